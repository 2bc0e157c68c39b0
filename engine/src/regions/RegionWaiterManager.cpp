/*
 * Maps each region to its waiter, where the latest registration wins and the start of a dump
 * clears out entries that would otherwise keep a waiter alive.
 */
#include "regions/RegionWaiterManager.h"

#include "regions/RegionDBase.h"
#include "regions/RegionWaiter.h"
#include "scene/Creature.h"

namespace qelScene {

void RegionWaiterManager::Create()
{
    if (!Exists()) {
        Singleton::Create();
    }
}

void RegionWaiterManager::Register(const Symbol& region, RegionWaiter& waiter)
{
    m_waiters[region] = &waiter;
}

void RegionWaiterManager::Unregister(const Symbol& region, const RegionWaiter& waiter)
{
    // If A and then B registered for the region, the entry is B's, and a late call for A must not
    // erase it.
    if (Find(region) == &waiter) {
        m_waiters.erase(region);
    }
}

RegionWaiter* RegionWaiterManager::Find(const Symbol& region) const
{
    const auto entry = m_waiters.find(region);
    return entry == m_waiters.end() ? nullptr : entry->second.Get();
}

void RegionWaiterManager::OnDumpStarted(RegionDBase& region)
{
    std::erase_if(m_waiters, [&](const auto& entry) {
        const RegionWaiter* waiter = entry.second;
        const Creature* creature = waiter ? waiter->GetCreature() : nullptr;
        // Goes by where the creature is now, not by the key, so a waiter for another region is
        // dropped too.
        return !creature || creature->GetCurrentRegion() == &region;
    });
}

}  // namespace qelScene
