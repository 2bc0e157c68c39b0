/*
 * Wraps angles and computes sines, cosines and arctangents from short polynomials. The sine and
 * cosine functions first reduce the angle to a signed fraction of a turn, and the cosine is then a
 * shifted sine, so one polynomial serves both. Atan2 reduces its arguments to a ratio no larger
 * than 1 and adds the offset of the quadrant.
 */
#include "core/math/Angle.h"

namespace qelSys {
namespace {

/// The part of a turn that is left over, with the angle's sign.
float FractionOfTurn(float angle)
{
    const float turns = angle * kTurnsPerRadian;
    // Truncating rounds toward zero, so -1.25 turns leave -0.25 and not 0.75.
    return turns - std::trunc(turns);
}

float SineOfTurns(float turns)
{
    constexpr float kC3 = -0.166666567f;
    constexpr float kC5 = 0.0083330255f;
    constexpr float kC7 = -0.000198074136f;
    constexpr float kC9 = 2.60188699e-6f;

    const float angle = turns * kPi + turns * kPi;
    // Reflects angles beyond a quarter turn back into [-pi/2, pi/2], where the polynomial fits: 3
    // pi/4 becomes pi/4, which has the same sine. One reflection reaches three quarters of a turn;
    // past that x leaves the range and the error grows.
    const float x = std::max(std::min(angle, kPi - angle), -kPi - angle);
    const float x2 = x * x;
    const float x3 = x * x2;
    const float x5 = x3 * x2;
    const float x7 = x5 * x2;
    const float x9 = x7 * x2;
    return x + kC3 * x3 + kC5 * x5 + kC7 * x7 + kC9 * x9;
}

float CosineOfTurns(float turns)
{
    // Cosine is even, so the sign can go. For turns in (-1, 1) the argument stays within (-0.75,
    // 0.25], which the reflection in SineOfTurns covers. Half a turn gives -0.25, whose sine is
    // -1.
    return SineOfTurns(0.25f - std::fabs(turns));
}

/// For ratios in [-1, 1].
float Arctangent(float ratio)
{
    constexpr float kCoefficients[] = {-0.00405405788f, 0.0257674791f, -0.055909887f, 0.0964200422f,
                                       -0.139085338f,   0.199465364f,  -0.333298564f, 0.999999344f};
    const float square = ratio * ratio;
    float sum = 0;
    for (const float coefficient : kCoefficients) {
        // Horner's scheme in the square of the ratio: the coefficients run from the highest power
        // down to the linear term.
        sum = sum * square + coefficient;
    }
    return ratio * sum;
}

}  // namespace

void WrapAngleTwoPi(float& angle)
{
    const float turns = angle * kTurnsPerRadian;
    // Rounding down makes negative angles positive: -0.25 turns give 0.75.
    const float fraction = turns - std::floor(turns);
    // A tiny negative angle rounds up to a whole turn.
    angle = fraction < 1.0f ? fraction * kTwoPi : 0.0f;
}

void WrapAnglePi(float& angle)
{
    WrapAngleTwoPi(angle);
    // The angle is in [0, 2 pi) here, so one subtraction is enough, and pi itself stays positive.
    if (angle > kPi) {
        angle -= kTwoPi;
    }
}

float FastSin(float angle)
{
    return SineOfTurns(FractionOfTurn(angle));
}

float FastCos(float angle)
{
    return CosineOfTurns(FractionOfTurn(angle));
}

SinCos FastSinCos(float angle)
{
    const float turns = FractionOfTurn(angle);
    return {SineOfTurns(turns), CosineOfTurns(turns)};
}

float Atan2(float y, float x)
{
    constexpr float kOnAxis = 0x1p-13f;
    constexpr float kAtOrigin = 0.0001f;

    if (std::fabs(x) < kOnAxis) {
        return std::fabs(y) > kAtOrigin ? std::copysign(kHalfPi, y) : 0.0f;
    }
    // Swapping the division keeps the ratio within [-1, 1], where the polynomial holds. For y = 2
    // and x = 1 this is pi/2 + Arctangent(-0.5), about 1.107.
    if (std::fabs(y) > std::fabs(x)) {
        return std::copysign(kHalfPi, y) + Arctangent(-x / y);
    }
    // A negative x needs half a turn with the sign of y, so a y of -0.0 gives -pi and +0.0 gives
    // pi.
    const float base = x > 0 ? 0.0f : std::copysign(kPi, y);
    return std::fabs(y) < kOnAxis ? base : base + Arctangent(y / x);
}

}  // namespace qelSys
