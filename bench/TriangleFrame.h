#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

// The picture that the rasteriser's benchmarks draw, in terms that any renderer takes: the GS
// benchmark and the software OpenGL peer draw the same triangles with the same texture.

namespace bench {

inline constexpr uint32_t kFrameWidth = 512;
inline constexpr uint32_t kFrameHeight = 448;
inline constexpr uint32_t kTextureSide = 256;
inline constexpr uint32_t kPaletteSize = 256;
inline constexpr uint32_t kLayers = 3;
inline constexpr uint32_t kFrameFog = 200;  ///< Of 255, which leaves the colour as it is.

/// The grid of the picture of 50,000 triangles: 3 layers of 86 strips of 98 squares.
inline constexpr uint32_t kColumnsOf50000 = 98;
inline constexpr uint32_t kRowsOf50000 = 86;

struct FrameVertex {
    float x;  ///< In pixels, from the top left.
    float y;
    uint32_t colour;  ///< Red in the lowest byte.
    float s;          ///< Over the whole texture from 0 to 1.
    float t;
    float w;         ///< The distance that perspective divides by.
    uint32_t layer;  ///< From 1 at the back; a nearer layer passes the depth test.
};

struct TriangleFrame {
    std::vector<uint8_t> texels;                   ///< `kTextureSide` squared palette indices.
    std::vector<uint32_t> palette;                 ///< `kPaletteSize` colours.
    std::vector<std::vector<FrameVertex>> strips;  ///< Drawn in order, from back to front.
};

/// The picture covered three times from back to front by shaded triangles, each layer in
/// `rows` strips of `columns` squares, with a random indexed texture.
inline TriangleFrame MakeTriangleFrame(uint32_t columns, uint32_t rows)
{
    std::mt19937 random;
    std::vector<uint32_t> noise(kTextureSide * kTextureSide / 4);
    std::ranges::generate(noise, std::ref(random));

    TriangleFrame frame;
    for (const uint32_t word : noise) {
        for (uint32_t byte = 0; byte < 4; ++byte) {
            frame.texels.push_back(uint8_t(word >> (byte * 8)));
        }
    }
    frame.palette.assign(noise.begin(), noise.begin() + kPaletteSize);
    for (uint32_t layer = 1; layer <= kLayers; ++layer) {
        for (uint32_t row = 0; row < rows; ++row) {
            std::vector<FrameVertex>& strip = frame.strips.emplace_back();
            for (uint32_t i = 0; i < 2 * (columns + 1); ++i) {
                const float s = float(i / 2) / columns;
                const float t = float(row + i % 2) / rows;
                strip.push_back(
                    {s * kFrameWidth, t * kFrameHeight, uint32_t(random()), s, t, 1 + t, layer});
            }
        }
    }
    return frame;
}

}  // namespace bench
