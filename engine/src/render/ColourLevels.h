#pragma once

#include "core/math/Scalar.h"

namespace qelRender {

/// A colour for the GS, in which 128 is full and the levels above it overbright.
struct ColourLevels {
    static constexpr uint8_t kFull = 128;

    uint8_t red = kFull, green = kFull, blue = kFull, alpha = kFull;

    bool operator==(const ColourLevels&) const = default;
};

/// Truncates, and saturates at 0 and 255.
constexpr uint8_t ToByte(float value)
{
    return std::clamp<int32_t>(FloatToInt(value), 0, UINT8_MAX);
}

/// From channels in which 1 is full.
constexpr ColourLevels ToColourLevels(float red, float green, float blue, float alpha)
{
    constexpr float kFull = ColourLevels::kFull;
    return {ToByte(red * kFull), ToByte(green * kFull), ToByte(blue * kFull),
            ToByte(alpha * kFull)};
}

}  // namespace qelRender
