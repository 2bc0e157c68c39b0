#pragma once

#include "anim/graph/AnimFunctionTable.h"
#include "game/Namespace.h"

namespace game {

/// The numbers by which animation definitions name the game's events, with their parameters.
enum GameAnimEvent {
    kEventPlaySound,       ///< Sound.
    kEventPlayNamedSound,  ///< Name.
    kEventUnused2,
    kEventUnused3,
    kEventFootDown,  ///< 0 for the left foot.
    kEventAttack,    ///< Two values for the player.
    kEventAttackDone,
    kEventGetUpDone,
    kEventFireGun,
    kEventStartEffect,  ///< Effect, bone, rotation, offset.
    kEventStartRumble,  ///< Name.
    kEventStopRumble,   ///< Name.
    kGameAnimEventCount,
};

/// The engine's animation functions followed by the game's.
class GameAnimFunctionTable final : public AnimFunctionTable {
public:
    GameAnimFunctionTable();
};

/// Starts the animation manager with that table, and tells it where definitions find their sounds
/// and effects.
void StartAnimation();

}  // namespace game
