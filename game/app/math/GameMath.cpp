/*
 * Does the angle, direction and motion sums for game objects. Orientations pass between Euler
 * angles and axis directions: RotateByEuler turns an axis about X, Y and Z in that order, and
 * EulerFromDirection undoes those turns in reverse. RotateEulerAnglesWithUp joins the two, turning
 * the axes by a matrix and reading the angles back. The order of turns must stay the same in both
 * directions.
 */
#include "game/app/math/GameMath.h"

#include "core/math/Random.h"
#include "scene/SceneObject.h"

namespace game {
namespace {

/// For an angle that is out by less than a turn.
float FoldIntoTurn(float angle)
{
    if (angle < 0.0f) {
        angle += kTwoPi;
    }
    // A tiny negative angle can round to exactly a full turn in the addition above; this makes it
    // 0.
    return angle >= kTwoPi ? angle - kTwoPi : angle;
}

Vec4 RotateByEuler(Vec4 v, const Vec4& angles)
{
    VectorRotateX(v, angles.x);
    VectorRotateY(v, angles.y);
    VectorRotateZ(v, angles.z);
    return v;
}

}  // namespace

float GameMath::WrapAnglePi(float angle)
{
    float wholeTurns;
    // The fraction keeps the sign of the angle. Three quarters of a turn gives 0.75, which becomes
    // -0.25, or -pi/2; exactly half a turn keeps its sign.
    float turn = std::modf(angle * kTurnsPerRadian, &wholeTurns);
    if (std::abs(turn) > 0.5f) {
        turn -= std::copysign(1.0f, turn);
    }
    return 2 * turn * kPi;
}

void GameMath::WrapAngleTwoPi(float& angle)
{
    const float turns = std::abs(angle) / kTwoPi;
    const float wrapped = (turns - std::floor(turns)) * kTwoPi;
    angle = angle < 0.0f ? kTwoPi - wrapped : wrapped;
}

float GameMath::AngleDifference(float a, float b)
{
    // From 350 to 10 degrees, b - a is -340, which wraps to 20. The other way gives 340, which the
    // last line turns into -20.
    WrapAngleTwoPi(a);
    WrapAngleTwoPi(b);
    float difference = b - a;
    WrapAngleTwoPi(difference);
    return difference >= kPi ? difference - kTwoPi : difference;
}

float MapRangeClamped(float x, float inLow, float inHigh, float outLow, float outHigh)
{
    if (inLow == inHigh) {
        return (outLow + outHigh) / 2;
    }
    // The output range may run downwards: 7.5 in 5 to 10, mapped onto 1 to 0, gives 0.5.
    return outLow + (outHigh - outLow) * (ClampFloat(x, inLow, inHigh) - inLow) / (inHigh - inLow);
}

Vec4 EulerToAxisX(const Vec4& angles)
{
    return RotateByEuler(kAxisX, angles);
}

Vec4 EulerToAxisY(const Vec4& angles)
{
    return RotateByEuler(kAxisY, angles);
}

Vec4 EulerToAxisZ(const Vec4& angles)
{
    return RotateByEuler(kAxisZ, angles);
}

Vec4 EulerFromDirection(const Vec4& forward, const Vec4& up)
{
    constexpr float kShortestHorizontalSquared = 0.0001f;

    const Vec4 ahead = VectorIsNearZero(forward) ? kAxisX : forward;
    const float pitch = SafeAcos(ahead.z) - kHalfPi;
    float yaw = 0.0f;
    // A direction this close to vertical has no usable heading, so yaw stays 0 and roll takes up
    // the rest.
    if (LengthSquared(Horizontal(ahead)) > kShortestHorizontalSquared) {
        const float turn = SafeAcos(Normalize(Horizontal(ahead)).x);
        yaw = ahead.y < 0.0f ? -turn : turn;
    }

    // With yaw and then pitch undone, what is left of `up` is its roll about X. A positive roll
    // tips +z towards -y, hence the sign test on y.
    Vec4 rolledUp = up;
    VectorRotateZ(rolledUp, -yaw);
    VectorRotateY(rolledUp, -pitch);
    const float roll = SafeAcos(rolledUp.z);
    return {FoldIntoTurn(rolledUp.y >= 0.0f ? -roll : roll), FoldIntoTurn(pitch),
            FoldIntoTurn(yaw)};
}

void RotateEulerAngles(Vec4& angles, const Mat44& rotation)
{
    RotateEulerAnglesWithUp(angles, rotation);
}

Vec4 RotateEulerAnglesWithUp(Vec4& angles, const Mat44& rotation)
{
    // Both axes must come from the old angles, so `up` is taken before they are overwritten.
    const Vec4 up = MatrixTransformDirection(rotation, EulerToAxisZ(angles));
    angles = EulerFromDirection(MatrixTransformDirection(rotation, EulerToAxisX(angles)), up);
    return up;
}

bool RaySphereIntersect(const Vec4& origin, const Vec4& direction, const Vec4& centre,
                        float radiusSquared, Vec4& point)
{
    const Vec4 unit = Normalize(direction);
    const float closest = Dot(unit, centre - origin);
    // Pythagoras: the squared radius less the squared distance from the centre to the line. A line
    // that just touches the sphere gives 0 and counts as a miss.
    const float halfChordSquared =
        Square(closest) - (DistanceSquared(origin, centre) - radiusSquared);
    if (halfChordSquared <= 0.0f) {
        return false;
    }
    const float halfChord = std::sqrt(halfChordSquared);
    point = origin + unit * (closest > halfChord ? closest - halfChord : closest + halfChord);
    return true;
}

Ramp MoveTowards(float from, float to, float rate, float dt)
{
    if (rate == 0.0f) {
        return {from, from * dt};
    }
    const float slope = from <= to ? rate : -rate;
    // The ramp ends when the target is reached or the step is over. From 0 to 10 at rate 5 with dt
    // 3, it lasts 2 and covers 10; the remaining 1 at value 10 makes the distance 20.
    const float time = std::min(dt, SafeDivide(std::abs(to - from), rate));
    const float ramped = from * time + slope * Square(time) / 2;
    if (dt <= time) {
        return {from + slope * time, ramped};
    }
    return {to, ramped + (dt - time) * to};
}

Vec4 RandomDeflect(const Vec4& direction, float maxAngle)
{
    Vec4 toward;
    do {
        // Draws again if the vector is nearly zero or equals `direction`, as neither gives a way
        // to turn.
        toward = {g_random.NextUnit(), g_random.NextUnit(), g_random.NextUnit(), direction.w};
        for (int axis = 0; axis < 3; ++axis) {
            toward[axis] *= g_random.NextUnit() < 0.5f ? -1.0f : 1.0f;
        }
    } while (VectorIsNearZero(toward) || toward == direction);
    return AngleHelper(direction, toward, g_random.NextUnit() * maxAngle);
}

}  // namespace game
