#pragma once

#include "sample/places/Plan.h"
#include "tests/support/files/BundleWriter.h"
#include "tests/support/regions/RegionWriter.h"
#include "tests/support/script/ScriptAssembler.h"

// The yard's foes: three brutes that guard its middle, a pen of imps at its far end, and a lookout
// on a tower that only the rabbit's whip reaches. They wake when the hero comes near, chase it and
// strike at it; the hero's attacks wear their health down, a juggle throws them up, and the last
// blow knocks them out of the game. A beacon at the yard's door is the checkpoint: the first time
// the hero comes to it, the game is saved there, and there the hero comes back after it dies.

namespace sample {
using namespace support;

namespace classes {
inline constexpr const char* kBrute = "brute";
inline constexpr const char* kImp = "imp";
inline constexpr const char* kLookout = "lookout";
inline constexpr const char* kWaymark = "waymark";
}  // namespace classes

/// Where the hero comes back, facing into the yard.
inline constexpr Vec4 kCheckpoint = {kYardDoor.x, kYardDoor.y + 110, 0, 1};
inline constexpr Vec4 kBruteSpots[] = {{1300, 3900, 0, 1}, {1520, 3920, 0, 1}, {1410, 4040, 0, 1}};
inline constexpr int kImpCount = 16;
/// The middle of the imps' pen.
inline constexpr Vec4 kImpPen = {1408, 4290, 0, 1};
/// The top of the lookout's tower, where it stands.
inline constexpr Vec4 kLookoutPerch = {1640, 3700, 150, 1};
inline constexpr float kTowerRadius = 30;
/// Foes that come to this much health or below are out of the game.
inline constexpr float kBruteHealth = 20;
inline constexpr float kImpHealth = 8;
inline constexpr float kLookoutHealth = 12;

/// The foes' and the beacon's models, animations and classes.
void AddYardClasses(BundleWriter& bundle);
/// Their scripts, in the package that is being written.
void AssembleYardScripts(ScriptAssembler& scripts);
void CastYard(RegionWriter& region);

}  // namespace sample
