#pragma once

#include "core/math/Mat44.h"
#include "game/Namespace.h"

// Small sums that the heroes, the creatures and the cameras share. Angles are radians, and Euler
// angles turn about X, then Y, then Z.

namespace game {

struct GameMath {
    /// Into [-pi, pi].
    static float WrapAnglePi(float angle);
    /// Into [0, 2 pi], where a negative whole turn gives 2 pi.
    static void WrapAngleTwoPi(float& angle);
    /// The signed turn from a to b, in [-pi, pi).
    static float AngleDifference(float a, float b);
};

/// The middle of the output range when the input range is empty.
float MapRangeClamped(float x, float inLow, float inHigh, float outLow, float outHigh);

/// The forward, left and up directions of an orientation.
Vec4 EulerToAxisX(const Vec4& angles);
Vec4 EulerToAxisY(const Vec4& angles);
Vec4 EulerToAxisZ(const Vec4& angles);

/// Each angle is in [0, 2 pi). Both directions have unit length; a zero `forward` counts as +x.
Vec4 EulerFromDirection(const Vec4& forward, const Vec4& up);

void RotateEulerAngles(Vec4& angles, const Mat44& rotation);
/// Also returns the new up direction.
Vec4 RotateEulerAnglesWithUp(Vec4& angles, const Mat44& rotation);

/// `direction` has unit length.
inline void RemoveComponentAlong(Vec4& v, const Vec4& direction)
{
    v = ProjectOnPlane(v, direction);
}

/// Where the ray's line enters the sphere, if that is ahead; else where it leaves it, even behind.
bool RaySphereIntersect(const Vec4& origin, const Vec4& direction, const Vec4& centre,
                        float radiusSquared, Vec4& point);

struct Ramp {
    float value;
    /// The area under the value: for a speed, the way covered.
    float distance;
};

/// One time step of a value on its way to another.
Ramp MoveTowards(float from, float to, float rate, float dt);

/// The direction, turned a random way by up to `maxAngle`.
Vec4 RandomDeflect(const Vec4& direction, float maxAngle);

}  // namespace game
