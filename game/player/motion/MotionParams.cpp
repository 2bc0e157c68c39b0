/*
 * Turns a target pose and a duration into a constant velocity and yaw rate, and hands out the
 * remaining time in slices.
 */
#include "game/player/motion/MotionParams.h"

#include "game/app/math/GameMath.h"
#include "scene/Creature.h"

namespace game {

void MotionParams::Set(const Vec4& targetPosition, const Vec4& exit, const Symbol& animation,
                       const Vec4& end, const Vec4& endAngles, float targetYaw, float exitAngle,
                       float endAngle, float duration)
{
    remainingTime = std::max(duration, 0.0f);
    // From 170 to -170 degrees the plain difference is -340, which wraps to a turn of 20.
    const float turn = GameMath::WrapAnglePi(targetYaw - m_creature->GetRotation().z);
    // Guards both divisions below against a duration of zero.
    const bool moves = remainingTime > 0;
    velocity =
        moves ? AsDirection(targetPosition - m_creature->GetPosition()) / remainingTime : g_vecZero;
    yawRate = moves ? turn / remainingTime : 0;
    exitPosition = exit;
    exitYaw = exitAngle;
    endYaw = endAngle;
    finalAnimation = animation;
    endPosition = end;
    endRotation = endAngles;
}

float DrainMeter(MotionParams& block, float dt)
{
    // Taken before the subtraction: with 0.01 seconds left, a `dt` of 0.03 returns 0.01 and leaves
    // 0.
    const float taken = std::min(dt, block.remainingTime);
    block.remainingTime = std::max(block.remainingTime - dt, 0.0f);
    return taken;
}

}  // namespace game
