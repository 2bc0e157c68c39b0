#pragma once

#include "core/math/Vec4.h"
#include "core/object/RefCounted.h"
#include "core/text/String.h"
#include "core/text/Symbol.h"
#include "world/cells/CellGroup.h"

#include <span>

namespace qelRender {
class RenderWorld;
}

namespace qelScene {

class Creature;
class NavSetManager;

/// What a creature and its class need of the region that placed it or that it stands in. The
/// streamed regions implement it; the scene knows them only through it.
class CreatureRegion : public RefCounted {
public:
    virtual const String& GetName() const = 0;
    /// The world its creatures are drawn in.
    virtual RenderWorld* GetRenderWorld() const = 0;
    /// The package whose classes its actors' scripts come from.
    virtual const Symbol& GetPackageName() const = 0;
    /// Keeps a resource that its creatures share for as long as the region lives.
    virtual void KeepResource(RefCounted& resource) = 0;

    /// Where and how its actor was placed; zero for a name it does not know.
    virtual Vec4 GetActorPosition(const String& name, const String& className) = 0;
    virtual Vec4 GetActorRotation(const String& name, const String& className) = 0;

    /// A creature enters or leaves it; the second comes before the creature has left.
    virtual void AddCreature(Creature* visitor) = 0;
    virtual void RemoveCreature(Creature* visitor) = 0;

    /// The region that this one overlays, while that lives; else null.
    virtual CreatureRegion* GetBaseRegion() const = 0;
    /// The navigation sets that its creatures go by.
    virtual NavSetManager& GetNavSetManager() = 0;
    virtual std::span<const CellGroupEntry> GetCellGroups() const = 0;
};

}  // namespace qelScene
