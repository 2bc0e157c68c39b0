#pragma once

#include "core/math/Vec4.h"

// The scripts' positions are plain `Vec4`s. These are their other two kinds of vector.

namespace qelNatives {

/// Euler angles in radians.
struct NTRotation : Vec4 {
    constexpr NTRotation() = default;
    constexpr NTRotation(const Vec4& angles) : Vec4(angles) {}

    static constexpr NTRotation FromDegrees(float x, float y, float z)
    {
        return Vec4{DegreesToRadians(x), DegreesToRadians(y), DegreesToRadians(z)};
    }
};

/// Unlike a `Vec4`, it is aligned to 4 bytes only.
struct NTColor {
    constexpr NTColor() = default;
    constexpr NTColor(float r, float g, float b, float a) : red(r), green(g), blue(b), alpha(a) {}
    constexpr NTColor(const Vec4& v) : NTColor(v.x, v.y, v.z, v.w) {}

    constexpr operator Vec4() const { return {red, green, blue, alpha}; }

    float red = 0;
    float green = 0;
    float blue = 0;
    float alpha = 0;
};

}  // namespace qelNatives
