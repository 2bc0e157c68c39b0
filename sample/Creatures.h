#pragma once

#include "tests/support/files/BundleWriter.h"
#include "tests/support/script/ScriptAssembler.h"

namespace sample {
using namespace support;

namespace classes {
/// A small round automaton with a lamp on its head.
inline constexpr const char* kKeeper = "keeper";
/// A keeper in other colours that walks by a Mover.
inline constexpr const char* kWalker = "walker";
inline constexpr const char* kButterfly = "butterfly";
/// Its script draws a text in its place.
inline constexpr const char* kSign = "sign";
/// It is never drawn.
inline constexpr const char* kMarker = "marker";
/// A boxer whose fist is an attack sphere, and the practice post whose shield it strikes, which is
/// a get-hit sphere.
inline constexpr const char* kSparrer = "sparrer";
inline constexpr const char* kQuintain = "quintain";
/// Planning creatures, never drawn: a box in which plan nodes are laid, and a line of them.
inline constexpr const char* kPlanHelper = "planhelper";
inline constexpr const char* kPlanHelperLine = "planhelperline";
/// A lever that tells a signal box, and the gate that listens to it and rises.
inline constexpr const char* kLever = "lever";
inline constexpr const char* kGate = "gate";
}  // namespace classes

// The animations, each a loop of a second.
namespace moves {
inline constexpr const char* kWalk = "walk";
inline constexpr const char* kWave = "wave";
inline constexpr const char* kFly = "fly";
}  // namespace moves

/// The speed at which a keeper's feet do not slide, in units a second.
inline constexpr float kWalkingSpeed = 48;

/// How far the middle of the sparrer's fist is in front of it, and how far its shoulder is up.
inline constexpr float kFistReach = 24;
inline constexpr float kShoulderHeight = 40;

/// Every class with its model, animations and script. Each bundle that needs them brings them, and
/// the game skips those that it has.
void AddCreatureClasses(BundleWriter& bundle, const ScriptAssembler& scripts);
/// The classes of the planning creatures, whose behaviours the planner registers.
void AddPlanningClasses(BundleWriter& bundle);
/// The sparrer and the quintain, with their scripts' names.
void AddSparringClasses(BundleWriter& bundle);
/// The lever and the gate.
void AddSignalClasses(BundleWriter& bundle);
/// The class that the game asks for at start-up. The sample places none.
void AddLevelKeeperClass(BundleWriter& bundle);

}  // namespace sample
