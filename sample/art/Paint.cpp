/*
 * Makes repeatable noise out of hashed whole numbers, and turns colours into bytes.
 */
#include "sample/art/Paint.h"

#include "render/ColourLevels.h"

namespace sample {
namespace {

float SmoothNoise(float u, float v, int columns, int rows)
{
    const float x = Fraction(u) * columns, y = Fraction(v) * rows;
    const int left = FloatToInt(x), bottom = FloatToInt(y);
    const auto alongRow = [&](int row) {
        // Columns and rows are taken modulo their count, so the last blends into the first and
        // leaves no seam: of 4 columns, 3.5 lies between 3 and 0.
        return Lerp(Scatter(left % columns, row % rows), Scatter((left + 1) % columns, row % rows),
                    SmoothStep(0, 1, x - left));
    };
    return Lerp(alongRow(bottom), alongRow(bottom + 1), SmoothStep(0, 1, y - bottom));
}

}  // namespace

Rgba ToRgba(const Colour& colour)
{
    const Colour levels = colour * UINT8_MAX;
    return {ToByte(levels.x), ToByte(levels.y), ToByte(levels.z), ToByte(levels.w)};
}

float Scatter(int first, int second)
{
    // Any large odd numbers would stir the bits as well.
    uint32_t bits = (uint32_t(first) + 1) * 0x9E3779B1u ^ (uint32_t(second) + 7) * 0x7A3D91C5u;
    for (int round = 0; round < 2; ++round) {
        bits = (bits ^ bits >> 15) * 0x5C6B2E97u;
    }
    // 24 bits fit a float exactly, so the result stays below 1.
    return float(bits >> 8) * 0x1p-24f;
}

float Clouds(float u, float v, int columns, int rows)
{
    // The weights add up to 7, which keeps the sum within 0 and 1.
    return (4 * SmoothNoise(u, v, columns, rows) + 2 * SmoothNoise(u, v, 2 * columns, 2 * rows) +
            SmoothNoise(u, v, 4 * columns, 4 * rows)) /
           7;
}

}  // namespace sample
