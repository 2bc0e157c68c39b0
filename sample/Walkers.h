#pragma once

#include "core/math/Bounds.h"
#include "tests/support/regions/RegionWriter.h"
#include "tests/support/script/ScriptAssembler.h"

// The court's walkers, which find their ways by the garden's planning data: a trekker that walks
// round a hedge to a spot behind it, a follower that catches up with the gardener on his round, a
// wanderer, one that flees the apprentice, and three that surround a keeper who stands still. The
// trekker, the follower and the besiegers hop once they have got where they were going, the
// wanderer and the fleer once they have gone on for a while, and their bodies say in the log where
// they land.

namespace sample {
using namespace support;

/// The hedge on the lawn east of the way to the pond, solid to the world. It is knee-high, so that
/// the chase camera sees the hero over it from its usual distance.
inline constexpr Box3 kHedgeWall = {{1580, 2630, 0, 1}, {1800, 2650, 30, 1}};
/// The trekker sets out south of the hedge for a spot just north of it, straight ahead.
inline constexpr Vec4 kTrekkerStart = {1690, 2560, 0, 1};
inline constexpr Vec4 kTrekkerGoal = {1690, 2720, 0, 1};
/// Where the surrounded keeper stands, and how far from it its besiegers keep.
inline constexpr Vec4 kQuarrySpot = {1040, 2470, 0, 1};
inline constexpr float kSurroundDistance = 110;
inline constexpr Vec4 kWandererStart = {1560, 3260, 0, 1};
inline constexpr Vec4 kFleerStart = {1780, 3040, 0, 1};
inline constexpr Vec4 kFollowerStart = {1160, 2740, 0, 1};

/// The scripts that every walker derives from, in the package that is being written.
void AssembleWalkerBase(ScriptAssembler& scripts);
/// The walkers' own scripts, in the package that is being written.
void AssembleWalkerScripts(ScriptAssembler& scripts);
void CastWalkers(RegionWriter& region);

}  // namespace sample
