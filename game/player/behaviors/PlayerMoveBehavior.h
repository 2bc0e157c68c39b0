#pragma once

#include "game/Namespace.h"
#include "game/player/PlayerBehavior.h"

#include <cstdint>

namespace game {

// Small steps of the hero's movement behaviours.

/// Levels the creature: its x and y rotation become 0.
void ZeroTilt(Creature& creature);
/// Turns the yaw toward `target` the shortest way, by at most `maxStep` radians, stopping on it.
void TurnYawTowards(Creature& creature, float target, float maxStep);

/// Through the `Player`'s animation-state requester; 0 without one.
uint8_t PlayAnim(Player& player, int32_t state, bool once = false);
/// Advances the requester by the slice; without root motion `time` becomes what it did not use.
/// Without a requester the whole slice is used and nothing ends.
uint8_t AdvanceAnim(Player& player, float& time, bool rootMotion = false);
bool HasAnimEnded(uint8_t status);
/// The state the requester plays, or 0.
int32_t GetCurrentAnim(const Player& player);

/// Tells the creature scripts that listen of a change in the hero's behaviour.
void BroadcastBehaviorCode(int32_t code);

}  // namespace game
