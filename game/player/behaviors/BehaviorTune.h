#pragma once

#include "game/Namespace.h"
#include "game/player/Player.h"
#include "game/player/PlayerBehavior.h"

// What the heroes' behaviours read most: the hero's tuning and the mass of its own motion.

namespace game {

constexpr uint32_t kNoBlock = PlayerBehavior::kNoBlock;
constexpr float kDefaultGravity = PlayerBehavior::kDefaultGravity;

/// The hero's tuning float at this byte offset.
inline float Tune(const Player& player, uint32_t offset)
{
    return player.GetTune().GetFloat(offset);
}

/// The mass that carries the hero's own motion.
inline PointMass& Body(Player& player)
{
    return *player.GetBodyMass();
}

}  // namespace game
