/*
 * Keeps a list of named groups, with one group to a name, since GetCreatureGroup searches before
 * it makes one. The list is weak: a group lives by the references handed out.
 */
#include "scene/senses/CreatureGroup.h"

#include "scene/Creature.h"

namespace qelScene {
namespace {

constinit WeakList<CreatureGroup> g_groups;

}  // namespace

void CreatureGroup::Add(Creature* creature)
{
    if (!m_members.Contains(creature)) {
        m_members.PushFront(creature);
    }
}

void CreatureGroup::Remove(Creature* creature)
{
    m_members.Remove(creature);
}

void CreatureGroup::RemoveDeadMembers()
{
    m_members.RemoveIf([](const WeakPtr<Creature>& member) { return !member; });
}

void CreatureGroup::OnLastRelease()
{
    // Taken off the list first, so that FindCreatureGroup cannot hand out a group that is about to
    // end.
    g_groups.Remove(this);
    RefCounted::OnLastRelease();
}

CreatureGroup* FindCreatureGroup(const Symbol& name)
{
    for (CreatureGroup* group : g_groups) {
        if (group->GetName() == name) {
            return group;
        }
    }
    return nullptr;
}

RefPtr<CreatureGroup> GetCreatureGroup(const Symbol& name)
{
    if (name.IsEmpty()) {
        return nullptr;
    }
    CreatureGroup* group = FindCreatureGroup(name);
    if (!group) {
        group = new (AllocKind::CreatureGroups) CreatureGroup(name);
        g_groups.PushFront(group);
    }
    // For a new group this makes the first reference, which the caller must keep if the group is
    // to last.
    return group;
}

const WeakList<CreatureGroup>& GetCreatureGroupList()
{
    return g_groups;
}

}  // namespace qelScene
