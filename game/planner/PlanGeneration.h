#pragma once

#include "game/planner/RegionPlanData.h"

namespace game {

/// Completes a region's record the first time the planner asks for it, and turns planning on.
void GenerateRegionPlanData(RegionPlanData& record, CreatureRegion& region);

}  // namespace game
