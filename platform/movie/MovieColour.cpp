#include "platform/movie/MovieColour.h"

#include <algorithm>

namespace host {
namespace {

constexpr int kBlack = 16;
constexpr int kNeutral = 128;
constexpr uint32_t kOpaque = 0x8000'0000;

// Weights are in 256ths.
constexpr int kWeightBits = 8;
constexpr int kHalf = 1 << (kWeightBits - 1);

struct Weights {
    int Apply(int x, int y, int z) const
    {
        return (first * x + second * y + third * z + kHalf) >> kWeightBits;
    }

    int first, second, third;
};

// Of luma, blue difference and red difference.
constexpr Weights kToRed{298, 0, 409};
constexpr Weights kToGreen{298, -100, -208};
constexpr Weights kToBlue{298, 516, 0};

// Of red, green and blue.
constexpr Weights kToLuma{66, 129, 25};
constexpr Weights kToBlueDifference{-38, -74, 112};
constexpr Weights kToRedDifference{112, -94, -18};

uint32_t ToPixel(int luma, int blue, int red)
{
    const auto channel = [&](Weights weights) -> uint32_t {
        return std::clamp(weights.Apply(luma - kBlack, blue - kNeutral, red - kNeutral), 0, 255);
    };
    return channel(kToRed) | channel(kToGreen) << 8 | channel(kToBlue) << 16 | kOpaque;
}

int Weigh(Weights weights, uint32_t pixel)
{
    return weights.Apply(pixel & 0xff, pixel >> 8 & 0xff, pixel >> 16 & 0xff);
}

/// The samples are gathered first, which leaves one straight loop for the arithmetic.
[[gnu::target_clones("avx2", "default")]] void
ConvertMacroblock(const PlanarPicture& picture, uint32_t left, uint32_t top, Macroblock& pixels)
{
    std::array<uint8_t, kMacroblockSide * kMacroblockSide> luma, blue, red;
    for (uint32_t y = 0; y < kMacroblockSide; ++y) {
        const uint32_t row = y * kMacroblockSide;
        const uint8_t* const blueRow = picture.blue.At(left / 2, (top + y) / 2);
        const uint8_t* const redRow = picture.red.At(left / 2, (top + y) / 2);
        std::copy_n(picture.luma.At(left, top + y), kMacroblockSide, &luma[row]);
        for (uint32_t x = 0; x < kMacroblockSide / 2; ++x) {
            blue[row + 2 * x] = blue[row + 2 * x + 1] = blueRow[x];
            red[row + 2 * x] = red[row + 2 * x + 1] = redRow[x];
        }
    }
    for (size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = ToPixel(luma[i], blue[i], red[i]);
    }
}

}  // namespace

void ConvertToMacroblocks(const PlanarPicture& picture, Macroblock* macroblocks)
{
    for (uint32_t left = 0; left < picture.width; left += kMacroblockSide) {
        for (uint32_t top = 0; top < picture.height; top += kMacroblockSide) {
            ConvertMacroblock(picture, left, top, *macroblocks++);
        }
    }
}

void ConvertToPlanes(const uint32_t* pixels, const PlanarPicture& picture)
{
    for (uint32_t y = 0; y < picture.height; ++y) {
        for (uint32_t x = 0; x < picture.width; ++x) {
            *picture.luma.At(x, y) = kBlack + Weigh(kToLuma, pixels[y * picture.width + x]);
        }
    }
    for (uint32_t y = 0; y < picture.height / 2; ++y) {
        for (uint32_t x = 0; x < picture.width / 2; ++x) {
            const uint32_t* const upper = &pixels[2 * (y * picture.width + x)];
            const uint32_t* const lower = upper + picture.width;
            const auto mean = [&](Weights weights) {
                const int sum = Weigh(weights, upper[0]) + Weigh(weights, upper[1]) +
                                Weigh(weights, lower[0]) + Weigh(weights, lower[1]);
                return (4 * kNeutral + sum + 2) / 4;
            };
            *picture.blue.At(x, y) = mean(kToBlueDifference);
            *picture.red.At(x, y) = mean(kToRedDifference);
        }
    }
}

}  // namespace host
