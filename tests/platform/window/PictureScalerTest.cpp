#include "platform/window/PictureScaler.h"

#include <gtest/gtest.h>

namespace host {
namespace {

constexpr PixelLayout kPictureLayout;

/// Stretches a row or a column of red levels, and reads back the reds.
std::vector<int> StretchReds(const std::vector<uint32_t>& reds, uint32_t to, bool alongRow)
{
    const auto from = static_cast<uint32_t>(reds.size());
    const Picture picture{alongRow ? from : 1, alongRow ? 1 : from, reds};
    std::vector<uint32_t> pixels(to);
    PictureScaler().Draw(picture, {.pixels = pixels,
                                   .pitch = alongRow ? to : 1,
                                   .width = alongRow ? to : 1,
                                   .height = alongRow ? 1 : to,
                                   .layout = kPictureLayout});
    return {pixels.begin(), pixels.end()};
}

TEST(PictureScaler, MixesTheTwoPixelsNearestToEachCentreInEitherDirection)
{
    // The target's pixel i lies at (i + 0.5) * from / to - 0.5 of the picture's pixels; beyond the
    // outer centres the edge pixel stands.
    const struct {
        std::vector<uint32_t> reds;
        uint32_t to;
        std::vector<int> expected;
    } cases[] = {
        {{0, 200}, 2, {0, 200}},           {{0, 200}, 4, {0, 50, 150, 200}},
        {{0, 200, 100, 40}, 2, {100, 70}}, {{255}, 3, {255, 255, 255}},
        {{0, 255}, 3, {0, 128, 255}},      {{0, 100, 250}, 5, {0, 40, 100, 190, 250}},
    };
    for (const auto& [reds, to, expected] : cases) {
        for (const bool alongRow : {true, false}) {
            const std::vector<int> stretched = StretchReds(reds, to, alongRow);
            ASSERT_EQ(stretched.size(), expected.size());
            for (size_t i = 0; i < expected.size(); ++i) {
                EXPECT_NEAR(stretched[i], expected[i], 1) << to << " " << alongRow << " " << i;
            }
        }
    }
}

TEST(PictureScaler, WritesEachColourWhereTheTargetHasItAndKeepsToItsRectangle)
{
    const Picture picture{1, 1, {0x80030201}};
    constexpr uint32_t kUntouched = 0x12345678;
    std::vector<uint32_t> pixels(6, kUntouched);
    // Red, green and blue the other way round, and opaque: two rows of two in rows of three.
    const PixelLayout layout{16, 8, 0, 0xff000000};
    PictureScaler().Draw(picture,
                         {.pixels = pixels, .pitch = 3, .width = 2, .height = 2, .layout = layout});
    EXPECT_EQ(pixels, (std::vector<uint32_t>{0xff010203, 0xff010203, kUntouched, 0xff010203,
                                             0xff010203, kUntouched}));
}

}  // namespace
}  // namespace host
