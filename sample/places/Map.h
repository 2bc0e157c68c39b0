#pragma once

#include "sample/Disc.h"
#include "tests/support/files/BundleWriter.h"
#include "tests/support/world/LevelMapWriter.h"

namespace sample {

/// The models that level maps show their markers and items by.
void AddMapIcons(BundleWriter& bundle);

/// A section for each room.
LevelMapWriter MakeLevelMap();
/// The map that joins the levels: a section for each region.
LevelMapWriter MakeFacilityMap();

}  // namespace sample
