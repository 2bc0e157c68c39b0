#pragma once

#include "core/text/Symbol.h"
#include "game/Namespace.h"
#include "game/player/combat/AttackTypes.h"

namespace game {

/// One attack kind's target settings, as the hero's script gives them. Angles are degrees.
struct TargetInfo {
    Symbol aheadState;  ///< Also the state without a target.
    Symbol leftState;
    Symbol rightState;
    float coneAngle = 0;  ///< The search cone's half-angle.
    /// The turn toward a target is limited to the cone angle less this.
    float turnMargin = 0;
    float minDistance = 0;
    float maxDistance = 0;
    float maxHeight = 0;
    float keepAngle = 0;
    float angleWeight = 0;  ///< Per radian.
    float distanceWeight = 0;
    float sideAngle = 0;  ///< Only the whip's counts.
    float coneWidening = 0;
};

/// The degrees of the target settings in radians, as the hero's code has always turned them.
inline constexpr float kTargetDegree = 0.0174533f;

/// From the hero script's "targetinfo"; all zero (a cone that holds nothing) without it.
TargetInfo ReadTargetInfo(const Creature* hero, AttackKind kind);

}  // namespace game
