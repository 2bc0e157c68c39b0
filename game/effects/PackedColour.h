#pragma once

#include "core/math/Scalar.h"
#include "core/math/Vec4.h"
#include "game/Namespace.h"

#include <algorithm>
#include <cstdint>

namespace game {

/// Four components from 0 to 1 as the device takes a colour: A<<24 | R<<16 | G<<8 | B, each channel
/// the component times 255, truncated. A component beyond 0 to 1 is held at its end, so that it
/// neither spills into the next channel nor wraps round to near black.
constexpr uint32_t PackColour(float red, float green, float blue, float alpha)
{
    const auto channel = [](float value, int shift) {
        constexpr int32_t kMostChannel = 255;
        const int32_t level = std::clamp(FloatToInt(value * kMostChannel), 0, kMostChannel);
        return static_cast<uint32_t>(level) << shift;
    };
    return channel(alpha, 24) | channel(red, 16) | channel(green, 8) | channel(blue, 0);
}

/// Red, green, blue and alpha in x, y, z and w.
constexpr uint32_t PackColour(const Vec4& colour)
{
    return PackColour(colour.x, colour.y, colour.z, colour.w);
}

}  // namespace game
