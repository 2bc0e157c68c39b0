/*
 * Checks the conversion between planar luma and chroma and macroblocks of packed pixels. The first
 * test sends flat colours both ways and allows an error of 1 for rounding; the second goes one
 * way, with samples that vary, and demands exact pixels by a formula of its own. Both pictures
 * only point into local arrays, which must outlive them.
 */
#include "platform/movie/MovieColour.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace host {
namespace {

TEST(MovieColour, ConvertsTheStandardsColoursBothWays)
{
    // Red is the low byte of a pixel. By the formula in the next test, luma 81 and red chroma 240
    // give (298 * 65 + 409 * 112 + 128) >> 8 = 255.
    const struct {
        uint8_t luma, blue, red;
        uint32_t pixel;
    } cases[] = {{16, 128, 128, 0x000000},
                 {235, 128, 128, 0xffffff},
                 {81, 90, 240, 0x0000ff},
                 {145, 54, 34, 0x00ff00},
                 {41, 240, 110, 0xff0000}};
    for (const auto& [luma, blue, red, pixel] : cases) {
        std::array<uint8_t, 256> planes[3];
        planes[0].fill(luma);
        planes[1].fill(blue);
        planes[2].fill(red);
        const PlanarPicture picture{
            16, 16, {planes[0].data(), 16}, {planes[1].data(), 8}, {planes[2].data(), 8}};

        Macroblock pixels;
        ConvertToMacroblocks(picture, &pixels);
        for (const int shift : {0, 8, 16}) {
            EXPECT_NEAR(pixels.back() >> shift & 0xff, pixel >> shift & 0xff, 1) << pixel;
        }
        // The same picture is now the destination, so its planes are cleared lest the old samples
        // pass for converted ones.
        for (auto& plane : planes) {
            plane.fill(0);
        }
        ConvertToPlanes(pixels.data(), picture);
        EXPECT_NEAR(planes[0][255], luma, 1);
        EXPECT_NEAR(planes[1][63], blue, 1);
        EXPECT_NEAR(planes[2][63], red, 1);
    }
}

/// Every pixel of two macroblocks, each with its own samples, clamped where the sum falls outside a
/// byte: catches a pixel that takes its neighbour's chroma or another row's.
TEST(MovieColour, ConvertsEachPixelFromItsOwnLumaAndItsQuartersChroma)
{
    constexpr uint32_t kWidth = 2 * kMacroblockSide;
    constexpr uint32_t kHeight = kMacroblockSide;
    std::array<uint8_t, kWidth * kHeight> luma;
    std::array<uint8_t, kWidth * kHeight / 4> blue, red;
    for (uint32_t i = 0; i < luma.size(); ++i) {
        // The extra 13 a row keeps the pattern from repeating every 8 rows: 256 * 7 wraps to 0 in
        // a byte, but 8 * 13 adds 104.
        luma[i] = static_cast<uint8_t>(i * 7 + i / kWidth * 13);
    }
    for (uint32_t i = 0; i < blue.size(); ++i) {
        blue[i] = static_cast<uint8_t>(i * 29 + 50);
        red[i] = static_cast<uint8_t>(i * 71 + 200);
    }
    const PlanarPicture picture{kWidth,
                                kHeight,
                                {luma.data(), kWidth},
                                {blue.data(), kWidth / 2},
                                {red.data(), kWidth / 2}};

    // BT.601 in video range, in 256ths, rounded.
    const auto channel = [](int y, int u, int v, int fromBlue, int fromRed) {
        return static_cast<uint32_t>(std::clamp(
            (298 * (y - 16) + fromBlue * (u - 128) + fromRed * (v - 128) + 128) >> 8, 0, 255));
    };
    std::array<Macroblock, 2> pixels;
    ConvertToMacroblocks(picture, pixels.data());
    for (uint32_t y = 0; y < kHeight; ++y) {
        for (uint32_t x = 0; x < kWidth; ++x) {
            const int l = luma[y * kWidth + x];
            // Evaluated from the left, so y / 2 drops its remainder first: x = 17, y = 3 gives 1 *
            // 32 / 2 + 8 = 24, as for the other three pixels of that square.
            const int u = blue[y / 2 * kWidth / 2 + x / 2];
            const int v = red[y / 2 * kWidth / 2 + x / 2];
            const uint32_t expected = channel(l, u, v, 0, 409) | channel(l, u, v, -100, -208) << 8 |
                                      channel(l, u, v, 516, 0) << 16 | 0x8000'0000;
            const Macroblock& block = pixels[x / kMacroblockSide];
            ASSERT_EQ(block[y * kMacroblockSide + x % kMacroblockSide], expected) << x << ", " << y;
        }
    }
}

}  // namespace
}  // namespace host
