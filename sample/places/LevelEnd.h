#pragma once

#include "tests/support/regions/RegionWriter.h"
#include "tests/support/script/ScriptAssembler.h"

// The way out of the level, at the yard's far side beyond the imps' pen: the hero who has fought
// through the yard to it has finished the level, and the game goes back to the front end.

namespace sample {
using namespace support;

/// Where the way out stands, on the floor.
inline constexpr Vec4 kWayOut = {1300, 4375, 0, 1};
/// How near the hero must come to it.
inline constexpr float kWayOutReach = 90;

/// The scripts of the way out and of its sign, into the package that is being written.
void AssembleLevelEndScripts(ScriptAssembler& scripts);
/// Places the way out and its sign.
void CastLevelEnd(RegionWriter& region);

}  // namespace sample
