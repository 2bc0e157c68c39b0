#pragma once

#include "scene/behavior/Behavior.h"
#include "scene/classes/EtpData.h"
#include "world/models/ModelInst.h"

#include <span>

namespace qelResource {
struct EntityRecord;
}
namespace qelScript {
class ScriptClass;
}
namespace qelAnim {
class AnimReel;
}

namespace qelScene {

class CreatureRegion;

/// What sets one new creature apart from the others of its class.
struct CreatureBirth {
    Vec4 position = kOrigin;
    Vec4 rotation;  ///< Euler angles.
    Vec4 scale = g_vecOne;
    String name;
    /// The region that places it; null for a creature that code makes.
    CreatureRegion* region = nullptr;

    // Each takes the place of the class's own, unless it is null.
    ScriptClass* scriptClass = nullptr;
    Model* model = nullptr;
    AnimationDef* animation = nullptr;

    bool createBehavior = true;
};

/// A creature class, with all that it needs loaded. When its last reference goes it is kept as
/// pending, until it is asked for again or released.
class CreatureFactory final : public RefCounted {
public:
    /// Null when the class names a behaviour that nobody has registered.
    Creature* CreateCreature(const CreatureBirth& birth, TuningData* introData);
    /// With the intro data of that name, or the class's own for the empty name.
    Creature* Create(const CreatureBirth& birth, const Symbol& introDataName = kEmptySymbol);

    const String& GetName() const { return m_name; }
    const String& GetPropertyName() const { return GetProperties().propertyName; }
    const EtpProperties& GetProperties() const { return m_etpData->GetProperties(); }

    const ModelSet& GetModels() const { return *m_models; }
    /// Empty unless the class has `EtpFlag::KeepReels`.
    std::span<const RefPtr<AnimReel>> GetReels() const { return m_reels; }

    // Any of these may be null.
    AnimationDef* GetAnimation() const;
    BehaviorFactory GetBehaviorFactory() const { return m_behaviorFactory; }
    ScriptClass* GetScriptClass() const;
    const TuningData* GetClassData() const;

private:
    friend CreatureFactory* LoadCreatureFactory(const String& className);
    friend bool ReleasePendingCreatureFactory();

    CreatureFactory(const String& name, RefPtr<EtpData> etpData);
    ~CreatureFactory() override;

    void OnLastRelease() override;

    bool Load();
    bool LoadModels();
    void BuildCollisionSpheres();
    bool LoadAnimation();

    String m_name;
    RefPtr<EtpData> m_etpData;
    Array<RefPtr<AnimReel>> m_reels{AllocKind::CreatureFactories};
    RefPtr<ModelSet> m_models;
    RefPtr<AnimationDef> m_animation;
    BehaviorFactory m_behaviorFactory = nullptr;
    RefPtr<ScriptClass> m_scriptClass;
    RefPtr<TuningData> m_tuningData;
    RefPtr<TuningData> m_introData;
};

/// The class of that name, loaded if need be; null when it cannot be. Hold it by `RefPtr`.
CreatureFactory* FindCreatureFactory(const String& className);
/// Builds a class that is neither loaded nor pending from the resources that are there.
CreatureFactory* LoadCreatureFactory(const String& className);

/// Destroys one class that nothing refers to, and returns whether there are more.
bool ReleasePendingCreatureFactory();
/// Forgets all classes, and destroys those that nothing refers to.
void RemoveCreatureFactories();

/// A creature of no region, called "birthed <class>" unless it is given a name. Null on failure.
Creature* BirthCreature(const String& className, CreatureBirth birth = {},
                        const Symbol& introDataName = kEmptySymbol);

/// The creature of one of a region's actors. The model and the reels are its marker's, if any.
Creature* CreateCreatureFromEntity(CreatureFactory& factory, const EntityRecord& entity,
                                   CreatureRegion& region, Model* modelOverride = nullptr,
                                   std::span<const RefPtr<AnimReel>> extraReels = {});

/// By "class" or "package/class", in any case; null when there is none.
ScriptClass* ResolveScriptClass(const String& name, const Symbol& defaultPackage);

}  // namespace qelScene
