#pragma once

#include "tests/support/files/BundleWriter.h"
#include "tests/support/script/ScriptAssembler.h"

namespace sample {
using namespace support;

namespace classes {
/// A small round automaton with a lamp on its head.
inline constexpr const char* kKeeper = "keeper";
inline constexpr const char* kButterfly = "butterfly";
/// Its script draws a text in its place.
inline constexpr const char* kSign = "sign";
/// It is never drawn.
inline constexpr const char* kMarker = "marker";
}  // namespace classes

// The animations, each a loop of a second.
namespace moves {
inline constexpr const char* kWalk = "walk";
inline constexpr const char* kWave = "wave";
inline constexpr const char* kFly = "fly";
}  // namespace moves

/// The speed at which a keeper's feet do not slide, in units a second.
inline constexpr float kWalkingSpeed = 48;

/// Every class with its model, animations and script. Each bundle that needs them brings them, and
/// the game skips those that it has.
void AddCreatureClasses(BundleWriter& bundle, const ScriptAssembler& scripts);
/// The class that the game asks for at start-up. The sample places none.
void AddLevelKeeperClass(BundleWriter& bundle);

}  // namespace sample
