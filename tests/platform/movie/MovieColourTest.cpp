#include "platform/movie/MovieColour.h"

#include <gtest/gtest.h>

namespace host {
namespace {

TEST(MovieColour, ConvertsTheStandardsColoursBothWays)
{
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
        for (auto& plane : planes) {
            plane.fill(0);
        }
        ConvertToPlanes(pixels.data(), picture);
        EXPECT_NEAR(planes[0][255], luma, 1);
        EXPECT_NEAR(planes[1][63], blue, 1);
        EXPECT_NEAR(planes[2][63], red, 1);
    }
}

}  // namespace
}  // namespace host
