#include "game/planner/PlanGeneration.h"

#include "game/planner/PlanPath.h"

namespace game {

void GenerateRegionPlanData(RegionPlanData& record, CreatureRegion& region)
{
    record.SetRegion(&region);
    // TODO(planner): question the region's planning creatures, lay their node grids and lines,
    // and join the new nodes by verified walks and shortcuts.
    if (PlanNodeDBase* database = record.GetDatabase()) {
        database->Compact();
    }
    SetPlanningOn();
    record.SetGenerated();
}

}  // namespace game
