#pragma once

#include "core/math/Angle.h"
#include "core/math/Vec4.h"
#include "tests/support/render/Image.h"

// Colours and noise, of which the textures, the movie and the sounds are made.

namespace sample {
using namespace support;

/// Red, green, blue and alpha, with 1 for full.
using Colour = Vec4;

constexpr Colour Rgb(float red, float green, float blue)
{
    return {red, green, blue, 1};
}

constexpr Colour Grey(float level)
{
    return Rgb(level, level, level);
}

/// Darker or brighter, and no more transparent.
constexpr Colour Shaded(const Colour& colour, float brightness)
{
    return WithW(colour * brightness, colour.w);
}

Rgba ToRgba(const Colour& colour);

/// Eases from 0 at `from` to 1 at `to`, which may be the lower of the two.
constexpr float SmoothStep(float from, float to, float value)
{
    const float t = ClampFloat((value - from) / (to - from), 0, 1);
    return t * t * (3 - 2 * t);
}

inline float Fraction(float value)
{
    return value - std::floor(value);
}

/// From 0 to 1, and always the same for the same numbers.
float Scatter(int first, int second = 0);

/// Clouds from 0 to 1 over the unit square, which repeat without a seam. The largest are a
/// `columns`th of it wide and a `rows`th high.
float Clouds(float u, float v, int columns, int rows);

}  // namespace sample
