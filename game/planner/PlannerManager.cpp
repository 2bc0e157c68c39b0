/*
 * Links the engine's region events to the loader of planning files: the record obtained on load
 * travels through the engine as an opaque pointer and comes back on unload.
 */
#include "game/planner/PlannerManager.h"

#include "game/planner/PlanDBaseLoader.h"
#include "game/planner/PlannerBehaviors.h"
#include "regions/RegionDBase.h"

namespace game {

PlannerManager::PlannerManager() : m_loader(std::make_unique<PlanDBaseLoader>())
{
    RegisterPlannerBehaviors();
}

PlannerManager::~PlannerManager() = default;

RegionPlanningInfo* PlannerManager::OnRegionLoaded(RegionDBase& region)
{
    RegionPlanData* record = m_loader->GetRegionPlanData(region);
    return record ? record->AsInfo() : nullptr;
}

void PlannerManager::OnRegionUnloaded(RegionPlanningInfo* info)
{
    // Null is what OnRegionLoaded gave for a region without planning data.
    if (info) {
        m_loader->Cleanup(RegionPlanData::From(info), kFreeRecord);
    }
}

void PlannerManager::Install()
{
    PlannerService::Install(std::make_unique<PlannerManager>());
}

}  // namespace game
