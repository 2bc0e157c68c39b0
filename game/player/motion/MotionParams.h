#pragma once

#include "core/math/Vec4.h"
#include "core/text/Symbol.h"
#include "game/Namespace.h"

namespace qelScene {
class Creature;
}

namespace game {

/// The align block: a scripted move of a creature to a place and heading in a given time, which the
/// align behaviour (or the rabbit's align state) plays out slice by slice. Its owner refills it for
/// every align. Angles are radians, times seconds.
class MotionParams {
public:
    explicit MotionParams(Creature& creature) : m_creature(&creature) {}

    /// Moves from where the creature is now to the target in `duration` seconds, turning the
    /// shortest way to the target yaw. A duration of 0 or less moves nothing and ends at once.
    void Set(const Vec4& targetPosition, const Vec4& exitPosition, const Symbol& finalAnimation,
             const Vec4& endPosition, const Vec4& endRotation, float targetYaw, float exitYaw,
             float endYaw, float duration);

    Creature& GetCreature() const { return *m_creature; }

    float remainingTime = 0;
    Vec4 velocity;      ///< Units per second.
    float yawRate = 0;  ///< Radians per second.
    Vec4 exitPosition;
    float exitYaw = 0;
    float endYaw = 0;
    Symbol finalAnimation;
    Vec4 endPosition;
    Vec4 endRotation;  ///< Euler angles.

private:
    Creature* m_creature;
};

/// Takes a slice of `dt` seconds off the block's remaining time, and returns how much of it the
/// align may still use: never more than remained.
float DrainMeter(MotionParams& block, float dt);

}  // namespace game
