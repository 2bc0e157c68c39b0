#pragma once

#include "core/math/Vec4.h"
#include "tests/support/files/BundleWriter.h"
#include "tests/support/regions/RegionWriter.h"
#include "tests/support/script/ScriptAssembler.h"

// Things that move by themselves in the hall's east aisle: a ball that drops, bounces and rolls to
// rest, and a pebble that lobs itself onto a red mark on the floor. Their bodies say in the log
// where they meet the floor and where they rest.

namespace sample {
using namespace support;

namespace classes {
inline constexpr const char* kBall = "ball";
inline constexpr const char* kPebble = "pebble";
inline constexpr const char* kMark = "mark";
}  // namespace classes

/// The ball's origin is its middle; the pebble's is its lowest point.
inline constexpr float kBallRadius = 16;
inline constexpr float kPebbleRadius = 6;
inline constexpr Vec4 kBallDrop = {300, 240, 120, 1};
inline constexpr Vec4 kPebbleStart = {330, 520, 40, 1};
/// Where the pebble is to come down, on the floor.
inline constexpr Vec4 kMark = {330, 900, 0, 1};
/// The pull of the world, in units a second squared.
inline constexpr float kGravity = 980;

/// The physics class `name`, and its function "tune" that sets it up; its code, to go on with.
AsmCode& AssembleBody(ScriptAssembler& scripts, const char* name, float bounce);

void AddMotionClasses(BundleWriter& bundle);
/// Into the package that is being written.
void AssembleMotionScripts(ScriptAssembler& scripts);
void CastMotion(RegionWriter& region);

}  // namespace sample
