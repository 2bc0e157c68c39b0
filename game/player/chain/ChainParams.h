#pragma once

#include "game/Namespace.h"

#include <cstdint>

namespace game {

/// The chain's shape, which the player's tune data sets before the chain is made.
struct ChainParams {
    int32_t numLinks = 14;
    float minLinkLength = 5.0f;
    float maxLinkLength = 6.0f;
    /// While the player moves, about one moved link in this many is probed against the world.
    int32_t numCollisionTicks = 6;
    int32_t cinematicNumCollisionTicks = 2;
};

/// The solver's fixed values. Distances are world units, times seconds.
struct ChainConstants {
    /// On the player's end and on the rabbit's.
    static constexpr int32_t kAttachBone = 30;
    static constexpr float kRabbitLinkDistance = 1.0f;
    /// How far above a surface the chain rests.
    static constexpr float kSurfaceOffset = 3.0f;
    /// A hit whose normal rises more steeply than this is a floor.
    static constexpr float kFloorNormalZ = 0.7f;
    static constexpr float kGravity = 3000.0f;
    /// Of the links' velocity, per second.
    static constexpr float kDamping = 5.0f;
    static constexpr float kMaxFallSpeed = 500.0f;
    static constexpr float kMaxRiseSpeed = 50.0f;
    static constexpr float kMaxHorizontalSpeed = 50.0f;
    /// Below this player speed the links are smoothed and all probed.
    static constexpr float kIdleSpeed = 10.0f;
    static constexpr float kTeleportDistance = 72.0f;
    static constexpr int32_t kChargeEffectCount = 50;
    /// The most links the chain has at once, whatever the tune data or the taut state ask for.
    static constexpr int32_t kMaxLinks = 128;
    /// Both heroes' shadow takes their models' detail at this distance.
    static constexpr float kLodDistance = 2000000.0f;
    /// The whip stretches the chain by this much for its attack.
    static constexpr float kWhipExtension = 1.5f;
    static constexpr float kRailHangDepth = 20.0f;
    static constexpr float kRailCatchDistanceSquared = 10000.0f;
};

}  // namespace game
