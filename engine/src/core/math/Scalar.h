#pragma once

#include "core/Namespaces.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

// Single-precision helpers. The console has no NaN and no infinity and the game leans on that: use
// the Safe functions wherever an operand can really be degenerate.

namespace qelSys {

inline constexpr float kFloatMax = std::numeric_limits<float>::max();
inline constexpr float kSmallestNormalFloat = std::numeric_limits<float>::min();

/// Takes an overflowed result back to the largest float of its sign.
constexpr float Saturate(float value)
{
    return std::clamp(value, -kFloatMax, kFloatMax);
}

/// A division by zero, 0 / 0 included, gives the largest float with the quotient's sign.
inline float SafeDivide(float numerator, float denominator)
{
    if (denominator == 0.0f) {
        return std::signbit(numerator) == std::signbit(denominator) ? kFloatMax : -kFloatMax;
    }
    return Saturate(numerator / denominator);
}

/// 0 for a negative value.
inline float SafeSqrt(float value)
{
    return std::sqrt(std::max(0.0f, value));
}

inline float SafeAcos(float cosine)
{
    return std::acos(std::clamp(cosine, -1.0f, 1.0f));
}

inline float SafeAsin(float sine)
{
    return std::asin(std::clamp(sine, -1.0f, 1.0f));
}

/// Truncates toward zero and saturates at the ends of the range; a NaN from a file gives 0.
constexpr int32_t FloatToInt(float value)
{
    constexpr float kLimit = 2147483648.0f;
    if (value > -kLimit && value < kLimit) {
        return static_cast<int32_t>(value);
    }
    if (value >= kLimit) {
        return std::numeric_limits<int32_t>::max();
    }
    return value <= -kLimit ? std::numeric_limits<int32_t>::min() : 0;
}

constexpr float Square(float value)
{
    return value * value;
}

/// `from` at t = 0 and `to` at t = 1; t is not clamped.
constexpr float Lerp(float from, float to, float t)
{
    return from + (to - from) * t;
}

/// Unlike std::clamp this allows low > high, and then gives high.
constexpr float ClampFloat(float value, float low, float high)
{
    return std::min(std::max(value, low), high);
}

/// Returns the value before clamping.
constexpr float ClampInPlace(float& value, float low, float high)
{
    const float old = value;
    if (low > value) {
        value = low;
    } else if (high < value) {
        value = high;
    }
    return old;
}

/// Clamps to [-limit, limit] and returns the value before clamping.
constexpr float ClampMagnitudeInPlace(float& value, float limit)
{
    const float old = value;
    if (value > limit) {
        value = limit;
    } else if (value < -limit) {
        value = -limit;
    }
    return old;
}

}  // namespace qelSys
