#pragma once

#include "tests/support/files/BundleWriter.h"
#include "tests/support/regions/RegionWriter.h"

namespace sample {
using namespace support;

/// The abbey's plan nodes, laid by hand: down the nave on both sides of the fountain, through the
/// door and along the gallery to the grotto's door.
void AddAbbeyPlan(BundleWriter& bundle);
/// The garden's planning file holds nothing: its nodes come from planning creatures when it loads.
void AddGardenPlan(BundleWriter& bundle);
/// The planning creatures of the garden: a grid over the grotto and one over the court, and a line
/// through the court's door.
void CastGardenPlanners(RegionWriter& garden);
/// The same for the yard: an empty file, and a grid over its floor.
void AddYardPlan(BundleWriter& bundle);
void CastYardPlanner(RegionWriter& yard);

}  // namespace sample
