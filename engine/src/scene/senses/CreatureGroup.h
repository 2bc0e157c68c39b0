#pragma once

#include "core/containers/SList.h"
#include "core/object/WeakPtr.h"
#include "core/text/Symbol.h"
#include "scene/CreatureHandle.h"

namespace qelScene {

/// A named set of creatures, which it does not keep alive. It lasts while a sensor or a script
/// holds it; after that, the name makes a new and empty one.
class CreatureGroup final : public RefCounted {
public:
    using Members = WeakList<Creature, AllocKind::CreatureGroups>;

    const Symbol& GetName() const { return m_name; }
    /// The newest first.
    const Members& GetMembers() const { return m_members; }

    // To these two, a null creature is the same as any member that has died.
    /// Does nothing to a member.
    void Add(Creature* creature);
    void Remove(Creature* creature);

    void RemoveDeadMembers();

private:
    friend RefPtr<CreatureGroup> GetCreatureGroup(const Symbol& name);

    explicit CreatureGroup(Symbol name) : m_name(std::move(name)) {}

    void OnLastRelease() override;

    Symbol m_name;
    Members m_members;
};

/// Null when there is none of that name.
CreatureGroup* FindCreatureGroup(const Symbol& name);
/// Makes the group if there is none yet. Null for the empty name.
RefPtr<CreatureGroup> GetCreatureGroup(const Symbol& name);
/// All groups, the newest first.
const WeakList<CreatureGroup>& GetCreatureGroupList();

}  // namespace qelScene
