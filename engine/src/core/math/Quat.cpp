/*
 * Converts rotations between quaternions, matrices, Euler angles and axis-angle pairs, and
 * interpolates between quaternions. Conversions without a formula of their own go through a matrix
 * or a quaternion. For interpolation the target is first flipped into the near hemisphere; the
 * blend then follows the arc, or the straight chord when the keys nearly coincide and the sine is
 * too small to divide by.
 */
#include "core/math/Quat.h"

namespace qelSys {
namespace {

/// From this cosine on, the arc between two keys is taken as straight.
constexpr float kStraightCosine = 0.99999f;

/// Negates `to` if it lies in the far hemisphere, and returns the cosine between the two.
float TakeShorterArc(const Quat& from, Quat& to)
{
    const float cosine = Dot4(from, to);
    if (cosine < 0) {
        // q and -q are the same orientation, so the flip changes only the path taken.
        to = -to;
    }
    return std::fabs(cosine);
}

Quat AlongArc(const Quat& from, const Quat& to, float angle, float t)
{
    // The angle must not be 0, as its sine is a divisor; callers deal with nearly equal keys
    // first.
    const float sine = std::sin(angle);
    return from * (std::sin((1 - t) * angle) / sine) + to * (std::sin(t * angle) / sine);
}

Quat AlongChord(const Quat& from, const Quat& to, float t)
{
    Quat q = from * (1 - t) + to * t;
    Vector4Normalize(q);
    return q;
}

}  // namespace

Mat44 QuatToMatrix(const Quat& q)
{
    const auto [x, y, z, w] = q;
    return MatrixFromAxes({1 - 2 * (y * y + z * z), 2 * (x * y + z * w), 2 * (x * z - y * w)},
                          {2 * (x * y - z * w), 1 - 2 * (x * x + z * z), 2 * (y * z + x * w)},
                          {2 * (x * z + y * w), 2 * (y * z - x * w), 1 - 2 * (x * x + y * y)});
}

Quat MatrixToQuat(const Mat44& m)
{
    const float trace = m[0].x + m[1].y + m[2].z;
    if (trace > 0) {
        // For a unit quaternion the trace is 4 * w * w - 1, so root is 2 * |w|: the identity has
        // trace 3, root 2 and w = 1.
        const float root = std::sqrt(trace + 1);
        const Vec4 axis{m[1].z - m[2].y, m[2].x - m[0].z, m[0].y - m[1].x};
        return WithW(axis * (0.5f / root), root * 0.5f);
    }

    // Near a half turn, the largest diagonal element gives the steadiest root.
    int i = m[0].x < m[1].y ? 1 : 0;
    if (m[i][i] < m[2].z) {
        i = 2;
    }
    const int j = (i + 1) % 3;
    const int k = (i + 2) % 3;
    // Here root is 2 * |q[i]|. A half turn about z has the diagonal (-1, -1, 1), so i = 2, root =
    // 2 and q.z = 1.
    const float root = std::sqrt(m[i][i] - m[j][j] - m[k][k] + 1);
    const float factor = 0.5f / root;
    Quat q;
    q[i] = root * 0.5f;
    q[j] = (m[i][j] + m[j][i]) * factor;
    q[k] = (m[i][k] + m[k][i]) * factor;
    q.w = (m[j][k] - m[k][j]) * factor;
    return q;
}

Quat EulerToQuat(const Vec4& angles)
{
    const auto [sx, cx] = FastSinCos(angles.x * 0.5f);
    const auto [sy, cy] = FastSinCos(angles.y * 0.5f);
    const auto [sz, cz] = FastSinCos(angles.z * 0.5f);
    // The product of the three turns, about x first, then y, then z.
    return {sx * cy * cz - cx * sy * sz, cx * sy * cz + sx * cy * sz, cx * cy * sz - sx * sy * cz,
            cx * cy * cz + sx * sy * sz};
}

Vec4 QuatToEuler(const Quat& q)
{
    return MatrixToEuler(QuatToMatrix(q));
}

Quat AxisAngleToQuat(const Vec4& axis, float angle)
{
    return WithW(Normalize(axis) * std::sin(angle * 0.5f), std::cos(angle * 0.5f));
}

Mat44 AxisAngleToMatrix(const Vec4& axis, float angle)
{
    return QuatToMatrix(AxisAngleToQuat(axis, angle));
}

AxisAngle QuatToAxisAngle(const Quat& q)
{
    // A negative w gives an angle above pi: -0.5 gives 4 * pi / 3.
    const float half = SafeAcos(q.w);
    const float sine = std::sin(half);
    return {sine == 0 ? kOrigin : AsDirection(q) / sine, 2 * half};
}

AxisAngle MatrixToAxisAngle(const Mat44& m)
{
    return QuatToAxisAngle(MatrixToQuat(m));
}

Quat QuatSlerp(const Quat& from, const Quat& to, float t)
{
    Quat target = to;
    const float cosine = TakeShorterArc(from, target);
    if (cosine == 1) {
        return target;
    }
    if (cosine >= kStraightCosine) {
        return AlongChord(from, target, t);
    }
    Quat q = AlongArc(from, target, std::acos(cosine), t);
    Vector4Normalize(q);
    return q;
}

SlerpSetup QuatSlerpSetup(const Quat& from, Quat& to)
{
    const float cosine = TakeShorterArc(from, to);
    if (cosine >= kStraightCosine) {
        // invSin stays 0 here, so QuatSlerpWithSetup must test the same threshold, or its arc
        // formula would return zero.
        return {cosine};
    }
    return {cosine, 1 / std::sqrt(1 - cosine * cosine), std::acos(cosine)};
}

Quat QuatSlerpWithSetup(const Quat& from, const Quat& to, const SlerpSetup& setup, float t)
{
    if (setup.cos == 1) {
        return to;
    }
    if (setup.cos >= kStraightCosine) {
        return AlongChord(from, to, t);
    }
    return from * (FastSin((1 - t) * setup.angle) * setup.invSin) +
           to * (FastSin(t * setup.angle) * setup.invSin);
}

Quat QuatRotateTowards(const Quat& from, const Quat& to, float maxAngle)
{
    Quat target = to;
    const float cosine = TakeShorterArc(from, target);
    // Keys this close snap to the target even if maxAngle is 0, which also keeps the divisor below
    // from being 0.
    if (cosine > kStraightCosine) {
        return target;
    }
    const float angle = std::acos(cosine);
    // An angle of 0.6 with a limit of 0.15 gives t = 0.25.
    return angle < maxAngle ? target : AlongArc(from, target, angle, std::fabs(maxAngle / angle));
}

}  // namespace qelSys
