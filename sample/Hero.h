#pragma once

#include "tests/support/files/BundleWriter.h"

// The hero whom the pad steers, with its tuning and its animations.

namespace sample {
using namespace support;

namespace classes {
/// The class that the game flow's "makenewplayer" births.
inline constexpr const char* kHero = "dorsk";
}  // namespace classes

/// The bone at which the chain holds the hero.
inline constexpr uint16_t kHeroChainBone = 30;
/// How fast the hero runs flat out, in units a second.
inline constexpr float kHeroRunSpeed = 360;

/// The hero's model, animation set, tune data and class.
void AddHeroClass(BundleWriter& bundle);

}  // namespace sample
