#pragma once

#include "core/math/Vec4.h"
#include "tests/support/anim/AnimDefWriter.h"
#include "tests/support/files/BundleWriter.h"
#include "tests/support/regions/RegionWriter.h"
#include "tests/support/script/NativePackages.h"
#include "tests/support/script/ScriptAssembler.h"
#include "tests/support/world/CellGroupWriter.h"

#include <span>

// The hero's feats, off the tour's path: in the grotto's west a rock shelf to grab and pull up
// onto and, across its east, a rail to slide down hanging from the chain; in the court's east a
// turret to man, with a target to shoot at, and a winch to hold out against in a tug of war.

namespace sample {
using namespace support;

namespace classes {
inline constexpr const char* kTurret = "turret";
inline constexpr const char* kTurretTarget = "turrettarget";
inline constexpr const char* kWinch = "winch";
inline constexpr const char* kHook = "grapplehook";
}  // namespace classes

/// The shelf stands against the grotto's west wall; its east face is the one to grab.
inline constexpr Vec4 kShelfMin = {640, 1890, 0, 1};
inline constexpr Vec4 kShelfMax = {800, 2010, 120, 1};
/// The rail runs down from its high end to its low end, which is the end that the hero reaches.
inline constexpr Vec4 kRailHigh = {700, 1930, 300, 1};
inline constexpr Vec4 kRailLow = {1260, 2140, 220, 1};
/// A hook hangs from the grotto's roof north of its south door; a hero that runs north under it and
/// whips the rabbit up at it swings from it and is flung on northwards.
inline constexpr Vec4 kHookSpot = {780, 1740, 280, 1};
/// How long the hook holds the rabbit before it lets go.
inline constexpr float kHookSeconds = 1.6f;
/// The turret looks north at its target.
inline constexpr Vec4 kTurretSpot = {1880, 2300, 0, 1};
inline constexpr Vec4 kTurretTargetSpot = {1880, 2640, 0, 1};
/// How near the hero comes before it takes the turret's seat, or the winch's rope.
inline constexpr float kMountRange = 70;
/// The turret's shots: seconds between them, and how many bring the target down.
inline constexpr float kTurretReload = 0.5f;
inline constexpr int kTargetHits = 3;
/// The winch pulls westwards from here; the hero that holds out against it wins.
inline constexpr Vec4 kWinchSpot = {1980, 2460, 0, 1};
/// Seconds that a tug of war against the winch lasts when neither side gets its way.
inline constexpr float kTugSeconds = 8;

/// One value of the hero's tune block, a float unless `isInt`.
struct FeatTune {
    uint32_t offset;
    float value;
    bool isInt = false;
};
/// What the hero's feats read of its tune block.
std::span<const FeatTune> GetFeatTuning();
/// The hero's states that its feats play: the air whip's throw, the hang, the pull-up onto the
/// ledge and the tug of war's leaning and fall. `prefix` names the hero's reels.
void AddFeatHeroStates(AnimDefSpec& animations, const std::string& prefix);

/// The turret's settings, which it reads as it starts.
void SetFeatSettings(const NativePackages& natives);
/// The shelf and the rail in the grotto.
void AddFeatGeometry(CellGroupWriter& garden, CellSpec& grotto);
void AddFeatClasses(BundleWriter& bundle);
/// Into the package that is being written.
void AssembleFeatScripts(ScriptAssembler& scripts);
void CastFeats(RegionWriter& region);

}  // namespace sample
