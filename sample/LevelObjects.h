#pragma once

#include "core/math/Vec4.h"
#include "tests/support/files/BundleWriter.h"
#include "tests/support/regions/RegionWriter.h"
#include "tests/support/script/NativePackages.h"
#include "tests/support/script/ScriptAssembler.h"
#include "tests/support/world/CellGroupWriter.h"

// Level objects on the grass before the court's pavilion, in the sight of one who comes in: a belt
// that carries riders along it, a wind that blows up a column beside it under a turning vane, a
// plank that teeters, a lift that goes up and down with a crate on it until it is taken away, and a
// slab that shakes, falls apart and comes back, with a sound for each.

namespace sample {
using namespace support;

namespace classes {
inline constexpr const char* kBelt = "belt";
inline constexpr const char* kVane = "vane";
inline constexpr const char* kPlank = "plank";
inline constexpr const char* kLift = "lift";
inline constexpr const char* kCrate = "crate";
inline constexpr const char* kSlab = "slab";
inline constexpr const char* kPatroller = "patroller";
inline constexpr const char* kBeacon = "beacon";
inline constexpr const char* kPress = "press";
}  // namespace classes

/// The belt's top runs from `kBeltStart` to `kBeltEnd`, along its spline; riders go that way.
inline constexpr Vec4 kBeltStart = {1420, 2560, 6, 1};
inline constexpr Vec4 kBeltEnd = {1540, 2560, 6, 1};
inline constexpr float kBeltSpeed = 40;
/// The wind's spline rises from the ground here.
inline constexpr Vec4 kWindFoot = {1580, 2610, 0, 1};
inline constexpr float kWindHeight = 240;
inline constexpr Vec4 kPlankSpot = {1300, 2670, 24, 1};
inline constexpr Vec4 kLiftSpot = {1462, 2640, 10, 1};
inline constexpr float kLiftRise = 60;
/// How many times the lift goes up and down before it is taken away.
inline constexpr int kLiftTrips = 60;
inline constexpr Vec4 kSlabSpot = {1560, 2660, 40, 1};
/// The slab's class data: how long it shakes and how long it stays gone.
inline constexpr float kSlabShakeSeconds = 1.45f;
inline constexpr float kSlabRegenerationSeconds = 2.05f;
/// Its script starts it shaking this long after it starts, and again after it is back.
inline constexpr float kSlabRestSeconds = 2;

/// A lamp on a post that turns, sweeping a cone of light about, its lamp this high.
inline constexpr Vec4 kBeaconSpot = {1590, 2760, 70, 1};
inline constexpr float kBeaconTurnSeconds = 6;
/// A parade of butterflies goes round the pond along the promenade, this high above it.
inline constexpr Vec4 kParadeSpot = {1408, 2900, 0, 1};
inline constexpr float kParadeHeight = 70;

/// A machine whose three cogs, placed in the court beside it, it finds and shows one a second.
inline constexpr Vec4 kPressSpot = {1240, 2560, 0, 1};
inline constexpr int kPressCogs = 3;

/// What the surface table, the wind, the light beam and the parade inherit: every one of the disc
/// has these.
void SetLevelObjectSettings(const NativePackages& natives);
/// The names of the surface table, which the level objects' models use.
namespace surfaces {
/// The property of a collision model or face that names its surface.
inline constexpr const char* kKey = "GameSurface";
inline constexpr const char* kStone = "Stone";
inline constexpr const char* kPlatform = "Platform";
inline constexpr const char* kConveyor = "Conveyor";
}  // namespace surfaces

/// The package of the table of surfaces, which the game keeps from start-up.
inline constexpr const char* kTunePackage = "tune";

/// A walker goes to and fro along this line, through a signal volume in its middle whose script
/// sounds as it enters and leaves.
inline constexpr Vec4 kPatrolStart = {1470, 2715, 0, 1};
inline constexpr Vec4 kPatrolEnd = {1670, 2715, 0, 1};
inline constexpr float kPatrolSeconds = 4;
inline constexpr Vec4 kSentryCorner = {1530, 2675, -20, 1};
inline constexpr Vec4 kSentrySize = {80, 80, 150, 0};

/// The package "tune", with the game's surface table.
void AssembleSurfaceTable(ScriptAssembler& scripts);
/// The splines of the belt and the wind, the signal volume and the press's cogs, in the court.
void AddLevelObjectGeometry(CellGroupWriter& group, CellSpec& court);
void AddLevelObjectClasses(BundleWriter& bundle);
/// Into the package that is being written.
void AssembleLevelObjectScripts(ScriptAssembler& scripts);
void CastLevelObjects(RegionWriter& region);

}  // namespace sample
