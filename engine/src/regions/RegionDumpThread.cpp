/*
 * Takes one loaded region out of the world in many small steps, so that no step pays for freeing
 * all of it. Step runs the handler of m_state and stores the state it returns; a handler that
 * returns its own state is called again. The region leaves the registry first, then its creatures
 * go, then the database, then the resources, and the end is announced last. m_region carries the
 * database from Withdraw to DestroyDatabase.
 */
#include "regions/RegionDumpThread.h"

#include "regions/CreatureReset.h"
#include "regions/PersistentDataProvider.h"
#include "regions/RegionRegistry.h"
#include "regions/StreamEventListener.h"
#include "scene/Creature.h"
#include "scene/CreatureManager.h"
#include "scene/CreatureMessage.h"
#include "scene/classes/CreatureFactory.h"
#include "script/PersistentData.h"
#include "script/ScriptManager.h"
#include "world/cells/CellGroup.h"

#include <ranges>

namespace qelScene {

bool RegionDumpThread::Step()
{
    m_state = DumpRegion();
    return true;
}

void RegionDumpThread::OnStop()
{
    // Whoever still holds the stopped thread must not keep the region alive through it. If it
    // stops part way, all that is left goes at once.
    m_region.Reset();
    m_doomed = {};
    m_resources = {};
    RegionStreamThread::OnStop();
}

RegionDumpThread::State RegionDumpThread::DumpRegion()
{
    switch (m_state) {
    case State::Withdraw:
        return Withdraw();
    case State::Creatures:
        return DestroyNextCreature();
    case State::KilledCreatures:
        return CreatureManager::Get().DeleteOneKilledCreature() ? m_state : State::Database;
    case State::Database:
        return DestroyDatabase();
    case State::Resources:
        return ReleaseNextResource();
    case State::CreatureClasses:
        return ReleasePendingCreatureFactory() ? m_state : State::Announce;
    case State::Announce:
        break;
    }
    return Announce();
}

RegionDumpThread::State RegionDumpThread::Withdraw()
{
    // TakeLoadedRegion does not normalise, so the name must already be in its registered form.
    // From here on FindLoadedRegion no longer finds the region.
    m_region = TakeLoadedRegion(GetRegionName());
    if (!m_region) {
        Stop();
        return m_state;
    }
    NotifyDumpStarted(*m_region);
    // Captured while the region script and the creatures still exist.
    SavePersistentData();
    m_region->KillRegionScript();
    m_doomed = m_region->GetOwnedCreatures();
    // Creatures A, B, C are stored as C, B, A, so popping from the back destroys A first, in the
    // region's own order.
    std::ranges::reverse(m_doomed);
    return State::Creatures;
}

/// While a save is being written, the region goes without leaving its state.
void RegionDumpThread::SavePersistentData()
{
    PersistentDataProvider* provider = PersistentDataProvider::Get();
    const ScriptPackage* package = ScriptManager::Get().FindPackage(m_region->GetPackageName());
    if (!provider || !package || !provider->IsReady()) {
        return;
    }
    if (PersistentData* data = provider->GetData(Symbol(GetRegionName()))) {
        data->Capture(*package);
    }
}

RegionDumpThread::State RegionDumpThread::DestroyNextCreature()
{
    if (m_doomed.IsEmpty()) {
        return State::KilledCreatures;
    }
    // The pointer is weak: a creature that has gone since Withdraw reads as null and is only
    // dropped from the list.
    if (Creature* creature = m_doomed.Back()) {
        creature->Destroy();
    }
    m_doomed.PopBack();
    return State::Creatures;
}

RegionDumpThread::State RegionDumpThread::DestroyDatabase()
{
    // Must come before the Reset, as the objects are reached through m_region.
    TakeOverResources();
    OnRegionReleasesCreatureResources();
    m_region.Reset();
    return State::Resources;
}

/// So that the database frees none of them at once. The cells will go first, then the models, the
/// instances and the script classes; group by group, and each list from its end.
void RegionDumpThread::TakeOverResources()
{
    const auto hold = [this](const auto& objects) {
        for (RefCounted* object : objects) {
            m_resources.EmplaceBack(object);
        }
    };
    const auto holdOfEachGroup = [&](auto getObjects) {
        // Last group first, so that popping from the back begins with the first group.
        for (const CellGroupEntry& entry : m_region->GetCellGroups() | std::views::reverse) {
            if (entry.group) {
                hold(std::invoke(getObjects, *entry.group));
            }
        }
    };
    hold(m_region->GetResources());
    holdOfEachGroup(&CellGroup::GetInstances);
    holdOfEachGroup([](const CellGroup& group) {
        return group.GetModels() | std::views::transform(&GroupModel::model);
    });
    holdOfEachGroup(&CellGroup::GetCells);
}

RegionDumpThread::State RegionDumpThread::ReleaseNextResource()
{
    m_resources.PopBack();
    return m_resources.IsEmpty() ? State::CreatureClasses : State::Resources;
}

RegionDumpThread::State RegionDumpThread::Announce()
{
    RegionChangeMessage message;
    BroadcastCreatureMessage(message);
    NotifyDumped(GetRegionName());
    Stop();
    return m_state;
}

}  // namespace qelScene
