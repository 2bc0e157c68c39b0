#pragma once

#include "tests/support/files/BundleWriter.h"

// The hero whom the pad steers, with its tuning and its animations.

namespace sample {
using namespace support;

namespace classes {
/// The class that the game flow's "makenewplayer" births.
inline constexpr const char* kHero = "dorsk";
/// The beads of the chain between the heroes, and the rabbit at its end; the chain births them.
inline constexpr const char* kChainLink = "chain";
inline constexpr const char* kRabbit = "rabbit";
/// The game keeps this class loaded with the heroes'; the sample has no use for it.
inline constexpr const char* kMouse = "mouse";
}  // namespace classes

namespace actors {
/// The hero, who waits at the entrance until the flow hands it the pad.
inline constexpr const char* kHero = "hero";
}  // namespace actors

/// The bone at which the chain holds the hero.
inline constexpr uint16_t kHeroChainBone = 30;
/// How fast the hero runs flat out, in units a second.
inline constexpr float kHeroRunSpeed = 360;

/// The hero's model, animation set, tune data and class, after the classes of the chain's links and
/// of the rabbit, and the glows that it keeps.
void AddHeroClass(BundleWriter& bundle);

}  // namespace sample
