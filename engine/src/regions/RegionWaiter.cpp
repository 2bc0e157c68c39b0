/*
 * Ties a creature's script to a region through the waiter manager, with m_region remembering the
 * key under which it must be taken off again.
 */
#include "regions/RegionWaiter.h"

#include "regions/RegionWaiterManager.h"
#include "scene/Creature.h"

namespace qelScene {

namespace {

constexpr float kWaiterUpdateInterval = 0.1f;

}  // namespace

void RegionWaiter::Finalize()
{
    UnregisterWaiter();
    CreatureScript::Finalize();
}

void RegionWaiter::RegisterWaiter(const Symbol& region)
{
    UnregisterWaiter();
    if (Creature* creature = GetCreature()) {
        creature->SetUpdateInterval(kWaiterUpdateInterval);
        creature->SetFlag(CreatureFlag::kNeverSkipped, true);
    }
    // An empty region leaves it unregistered, since the old registration is gone by now.
    if (region && RegionWaiterManager::Exists()) {
        RegionWaiterManager::Get().Register(region, *this);
        m_region = region;
    }
}

void RegionWaiter::UnregisterWaiter()
{
    // The manager may have been destroyed first; m_region is cleared all the same.
    if (m_region && RegionWaiterManager::Exists()) {
        RegionWaiterManager::Get().Unregister(m_region, *this);
    }
    m_region = kEmptySymbol;
}

}  // namespace qelScene
