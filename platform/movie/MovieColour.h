#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// Between MPEG's pictures (BT.601, video range, chroma at half the size) and 32-bit pixels, whose
// bytes are red, green, blue and alpha.

namespace host {

inline constexpr uint32_t kMacroblockSide = 16;

/// Pixels row by row, with the GS's opaque alpha.
using Macroblock = std::array<uint32_t, kMacroblockSide * kMacroblockSide>;

constexpr uint32_t CountMacroblocks(uint32_t pixels)
{
    return (pixels + kMacroblockSide - 1) / kMacroblockSide;
}

struct SamplePlane {
    uint8_t* At(uint32_t x, uint32_t y) const { return samples + y * stride + x; }

    uint8_t* samples;
    ptrdiff_t stride;
};

/// The planes reach to whole macroblocks.
struct PlanarPicture {
    uint32_t width;
    uint32_t height;
    SamplePlane luma;
    SamplePlane blue;
    SamplePlane red;
};

/// The macroblocks go column by column, each from the top.
void ConvertToMacroblocks(const PlanarPicture& picture, Macroblock* macroblocks);

/// Fills a picture of even width and height from pixels that go row by row.
void ConvertToPlanes(const uint32_t* pixels, const PlanarPicture& picture);

}  // namespace host
