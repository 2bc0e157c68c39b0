#pragma once

#include "core/math/Mat44.h"

namespace qelSys {

/// A turn by the angle a about the unit axis n is (n sin(a / 2), cos(a / 2)).
using Quat = Vec4;

inline constexpr Quat kIdentityQuat{0, 0, 0, 1};

/// The Hamilton product: as a rotation it applies `first`, then `second`.
constexpr Quat QuatMultiply(const Quat& second, const Quat& first)
{
    return WithW(first * second.w + second * first.w + Cross(second, first),
                 second.w * first.w - Dot(second, first));
}

/// The inverse of a unit quaternion.
constexpr Quat QuatConjugate(const Quat& q)
{
    return WithW(-q, q.w);
}

/// Scales all four lanes to unit length; zero stays zero.
inline void Vector4Normalize(Vec4& v)
{
    const float square = Dot4(v, v);
    v = square < kSmallestNormalFloat ? g_vecZero : v / std::sqrt(square);
}

/// Takes the quaternion as it is, without normalising it.
Mat44 QuatToMatrix(const Quat& q);
Quat MatrixToQuat(const Mat44& m);

Quat EulerToQuat(const Vec4& angles);
Vec4 QuatToEuler(const Quat& q);

/// The axis need not be unit length.
Quat AxisAngleToQuat(const Vec4& axis, float angle);
Mat44 AxisAngleToMatrix(const Vec4& axis, float angle);

struct AxisAngle {
    Vec4 axis;  ///< (0, 0, 0, 1) when there is no turn.
    float angle;
};

AxisAngle QuatToAxisAngle(const Quat& q);
AxisAngle MatrixToAxisAngle(const Mat44& m);

/// Spherical interpolation along the shorter arc.
Quat QuatSlerp(const Quat& from, const Quat& to, float t);

/// What every interpolation between one pair of keys has in common.
struct SlerpSetup {
    float cos = 1;
    float invSin = 0;  ///< This and the angle are 0 for keys that all but coincide.
    float angle = 0;
};

/// Negates `to` when that makes the arc shorter; pass the same keys to QuatSlerpWithSetup.
SlerpSetup QuatSlerpSetup(const Quat& from, Quat& to);
Quat QuatSlerpWithSetup(const Quat& from, const Quat& to, const SlerpSetup& setup, float t);

/// Moves along the shorter arc. `maxAngle` limits the angle between the quaternions, which is half
/// that between the orientations.
Quat QuatRotateTowards(const Quat& from, const Quat& to, float maxAngle);

}  // namespace qelSys
