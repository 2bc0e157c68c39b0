#pragma once

#include "core/math/Scalar.h"

// The scripts' operators where they differ from C++: each has a result for any operands.

namespace qelScript {

/// Dividing by 0 gives the farthest int on the dividend's side; the smallest int by -1 wraps.
constexpr int32_t DivideInts(int32_t dividend, int32_t divisor)
{
    if (divisor == 0) {
        return dividend < 0 ? INT32_MIN : dividend > 0 ? INT32_MAX : 0;
    }
    return divisor == -1 ? int32_t(0u - uint32_t(dividend)) : dividend / divisor;
}

constexpr int32_t GetRemainder(int32_t dividend, int32_t divisor)
{
    return divisor == 0 || divisor == -1 ? 0 : dividend % divisor;
}

/// Dividing by 0 gives the farthest float on the dividend's side.
constexpr float DivideFloats(float dividend, float divisor)
{
    if (divisor == 0.0f) {
        return dividend < 0.0f ? -kFloatMax : dividend > 0.0f ? kFloatMax : 0.0f;
    }
    return dividend / divisor;
}

inline constexpr int32_t kShiftMask = 31;

constexpr int32_t ShiftLeft(int32_t value, int32_t bits)
{
    return value << (bits & kShiftMask);
}

constexpr int32_t ShiftRight(int32_t value, int32_t bits)
{
    return value >> (bits & kShiftMask);
}

// The decimal number that a symbol's text starts with, or 0. Both saturate.
int32_t SymbolToInt(uint16_t symbolIndex);
float SymbolToFloat(uint16_t symbolIndex);

}  // namespace qelScript
