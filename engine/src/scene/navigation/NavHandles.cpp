/*
 * Turns the indices, names and weak manager pointers that script handles hold into points and
 * sets. Binding takes the manager from the creature behind a script object. A set handle then
 * finds its set by name, and its searches give point handles that carry the same manager and set
 * index. Handles own nothing, so a point or set is reached through Resolve, which may give null.
 */
#include "scene/navigation/NavHandles.h"

#include "scene/Creature.h"
#include "scene/CreatureRegion.h"
#include "scene/script/BaseCreatureScript.h"

#include <functional>

namespace qelScene {
namespace {

bool BindManager(WeakPtr<NavSetManager>& manager, const ScriptObject& owner)
{
    const Creature* creature = GetCreatureOf(owner);
    // Without a creature or a home the manager stays as it was, so an earlier binding survives.
    // The result tells only whether the owner is a creature's script, not whether any sets were
    // found.
    if (NavSetManager* sets = creature ? GetNavSetsOf(*creature) : nullptr) {
        manager = sets;
    }
    return BaseCreatureScript::From(owner) != nullptr;
}

}  // namespace

NavSetManager* GetNavSetsOf(const Creature& creature)
{
    CreatureRegion* home = creature.GetHomeRegion();
    if (!home) {
        return nullptr;
    }
    CreatureRegion* base = home->GetBaseRegion();
    return &(base ? base : home)->GetNavSetManager();
}

bool NavPointHandle::BindToCreature(const ScriptObject& owner)
{
    return BindManager(m_manager, owner);
}

NavPoint* NavPointHandle::Resolve() const
{
    NavSet* set = m_manager ? m_manager->GetSet(m_setIndex) : nullptr;
    return set ? set->GetPoint(m_pointIndex) : nullptr;
}

void NavPointHandle::SetType(const Symbol& type)
{
    if (NavPoint* point = Resolve()) {
        point->type = type;
    }
}

void NavPointHandle::SetUserData(int32_t value)
{
    if (NavPoint* point = Resolve()) {
        point->userData = value;
    }
}

NavSetHandle::NavSetHandle(NavSetManager& manager, int32_t index)
{
    // Without such a set the members keep their defaults, so the handle has neither a manager nor
    // a name.
    if (const NavSet* set = manager.GetSet(index)) {
        m_index = index;
        m_manager = &manager;
        m_name = set->GetName();
    }
}

bool NavSetHandle::BindToCreature(const ScriptObject& owner)
{
    return BindManager(m_manager, owner);
}

NavSet* NavSetHandle::Resolve() const
{
    if (!m_manager) {
        return nullptr;
    }
    // A failed lookup leaves `kNoNavIndex`, for which GetSet gives null, so the next use tries
    // again and can find a set that was added since. A successful one is kept, and the name is not
    // compared again.
    if (m_index == kNoNavIndex) {
        m_index = m_manager->Find(m_name);
    }
    return m_manager->GetSet(m_index);
}

Symbol NavSetHandle::GetSymbol() const
{
    const NavSet* set = Resolve();
    // This is the set's own name, so a handle whose name is not found gives the empty symbol and
    // not the name it looks for.
    return set ? set->GetName() : kEmptySymbol;
}

int32_t NavSetHandle::Size() const
{
    const NavSet* set = Resolve();
    return set ? set->GetCount() : 0;
}

/// The point whose index `search` gives for the set.
template <class Search, class... Arguments>
NavPointHandle NavSetHandle::Find(Search search, const Arguments&... arguments) const
{
    // This has to come before `m_index` is read below, since it may be what fills that in.
    const NavSet* set = Resolve();
    return {set ? std::invoke(search, *set, arguments...) : kNoNavIndex, m_index, m_manager};
}

NavPointHandle NavSetHandle::FirstPoint() const
{
    return Find(&NavSet::First);
}

NavPointHandle NavSetHandle::LastPoint() const
{
    return Find(&NavSet::Last);
}

NavPointHandle NavSetHandle::NextPoint(int32_t index) const
{
    return Find(&NavSet::Next, index);
}

NavPointHandle NavSetHandle::PrevPoint(int32_t index) const
{
    return Find(&NavSet::Prev, index);
}

NavPointHandle NavSetHandle::GetPoint(int32_t index) const
{
    // An index outside the set is replaced, so that the new handle does not carry it: with 3
    // points, 2 stays 2 but 3 becomes `kNoNavIndex`.
    return Find([&](const NavSet& set) { return set.HasPoint(index) ? index : kNoNavIndex; });
}

NavPointHandle NavSetHandle::FindPointBySymbol(const Symbol& symbol) const
{
    return Find(&NavSet::FindPointBySymbol, symbol);
}

NavPointHandle NavSetHandle::GetClosestPoint(const Vec4& position, const Symbol& type) const
{
    return Find(&NavSet::FindClosestOfType, position, type);
}

NavPointHandle NavSetHandle::GetClosestPointWithSymbol(const Vec4& position, const Symbol& type,
                                                       const Symbol& symbol) const
{
    return Find(&NavSet::FindClosestWithSymbol, position, type, symbol);
}

NavPointHandle NavSetHandle::GetClosestPointWithUserData(const Vec4& position, const Symbol& type,
                                                         int32_t value) const
{
    return Find(&NavSet::FindClosestWithUserData, position, type, value);
}

}  // namespace qelScene
