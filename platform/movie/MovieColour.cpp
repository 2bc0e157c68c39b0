#include "platform/movie/MovieColour.h"

#include <algorithm>
#include <cstring>

#ifdef __x86_64__
#include <immintrin.h>
#endif

namespace host {
namespace {

constexpr int kBlack = 16;
constexpr int kNeutral = 128;
constexpr uint32_t kOpaque = 0x8000'0000;

// Weights are in 256ths.
constexpr int kWeightBits = 8;
constexpr int kHalf = 1 << (kWeightBits - 1);

// The vector form of `Weights::Apply` is only ever inlined into code built for the wide lanes, so
// no call passes its vectors between code built for different processors.
#pragma GCC diagnostic ignored "-Wpsabi"

struct Weights {
    /// For one sample, or for a vector of them in lanes: integers, so any grouping gives the same.
    template <typename Value>
    [[gnu::always_inline]] Value Apply(Value x, Value y, Value z) const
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

constexpr int kMaxChannel = 255;
constexpr int kGreenShift = 8;
constexpr int kBlueShift = 16;

uint32_t ToPixel(int luma, int blue, int red)
{
    const auto channel = [&](Weights weights) -> uint32_t {
        return std::clamp(weights.Apply(luma - kBlack, blue - kNeutral, red - kNeutral), 0,
                          kMaxChannel);
    };
    return channel(kToRed) | channel(kToGreen) << kGreenShift | channel(kToBlue) << kBlueShift |
           kOpaque;
}

int Weigh(Weights weights, uint32_t pixel)
{
    return weights.Apply<int>(pixel & 0xff, pixel >> 8 & 0xff, pixel >> 16 & 0xff);
}

void ConvertMacroblockPortable(const PlanarPicture& picture, uint32_t left, uint32_t top,
                               Macroblock& pixels)
{
    for (uint32_t y = 0; y < kMacroblockSide; ++y) {
        const uint8_t* const lumaRow = picture.luma.At(left, top + y);
        const uint8_t* const blueRow = picture.blue.At(left / 2, (top + y) / 2);
        const uint8_t* const redRow = picture.red.At(left / 2, (top + y) / 2);
        for (uint32_t x = 0; x < kMacroblockSide; ++x) {
            pixels[y * kMacroblockSide + x] = ToPixel(lumaRow[x], blueRow[x / 2], redRow[x / 2]);
        }
    }
}

#ifdef __x86_64__
/// Pixels worked out at once, which is half a macroblock's row.
constexpr uint32_t kLanes = 8;
static_assert(kMacroblockSide % kLanes == 0);

/// Widens `kLanes` samples that lie one to a pixel.
[[gnu::target("avx2")]] __m256i LoadFullSamples(const uint8_t* samples)
{
    uint64_t bytes;
    std::memcpy(&bytes, samples, sizeof bytes);
    return _mm256_cvtepu8_epi32(_mm_cvtsi64_si128(static_cast<int64_t>(bytes)));
}

/// Widens `kLanes / 2` samples that each stand for two pixels side by side.
[[gnu::target("avx2")]] __m256i LoadHalfSamples(const uint8_t* samples)
{
    uint32_t bytes;
    std::memcpy(&bytes, samples, sizeof bytes);
    const __m256i each = _mm256_cvtepu8_epi32(_mm_cvtsi32_si128(static_cast<int>(bytes)));
    return _mm256_permutevar8x32_epi32(each, _mm256_setr_epi32(0, 0, 1, 1, 2, 2, 3, 3));
}

using Ints = int32_t __attribute__((vector_size(sizeof(__m256i))));

[[gnu::target("avx2")]] __m256i ToChannels(Weights weights, Ints luma, Ints blue, Ints red)
{
    const __m256i value = __m256i(weights.Apply(luma, blue, red));
    return _mm256_min_epi32(_mm256_max_epi32(value, _mm256_setzero_si256()),
                            _mm256_set1_epi32(kMaxChannel));
}

/// The same rule as `ToPixel`, for a vector of pixels.
[[gnu::target("avx2")]] __m256i ToPixels(__m256i luma, __m256i blue, __m256i red)
{
    const Ints y = Ints(luma) - kBlack;
    const Ints u = Ints(blue) - kNeutral;
    const Ints v = Ints(red) - kNeutral;
    const __m256i redAndGreen = _mm256_or_si256(
        ToChannels(kToRed, y, u, v), _mm256_slli_epi32(ToChannels(kToGreen, y, u, v), kGreenShift));
    return _mm256_or_si256(
        _mm256_or_si256(redAndGreen, _mm256_slli_epi32(ToChannels(kToBlue, y, u, v), kBlueShift)),
        _mm256_set1_epi32(static_cast<int>(kOpaque)));
}

/// Half a row at a time, straight from the rows of each plane.
[[gnu::target("avx2")]] void ConvertMacroblockLanes(const PlanarPicture& picture, uint32_t left,
                                                    uint32_t top, Macroblock& pixels)
{
    for (uint32_t y = 0; y < kMacroblockSide; ++y) {
        const uint8_t* const lumaRow = picture.luma.At(left, top + y);
        const uint8_t* const blueRow = picture.blue.At(left / 2, (top + y) / 2);
        const uint8_t* const redRow = picture.red.At(left / 2, (top + y) / 2);
        for (uint32_t x = 0; x < kMacroblockSide; x += kLanes) {
            const __m256i row =
                ToPixels(LoadFullSamples(lumaRow + x), LoadHalfSamples(blueRow + x / 2),
                         LoadHalfSamples(redRow + x / 2));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(&pixels[y * kMacroblockSide + x]), row);
        }
    }
}
#endif

}  // namespace

void ConvertToMacroblocks(const PlanarPicture& picture, Macroblock* macroblocks)
{
    auto convert = ConvertMacroblockPortable;
#ifdef __x86_64__
    if (__builtin_cpu_supports("avx2")) {
        convert = ConvertMacroblockLanes;
    }
#endif
    for (uint32_t left = 0; left < picture.width; left += kMacroblockSide) {
        for (uint32_t top = 0; top < picture.height; top += kMacroblockSide) {
            convert(picture, left, top, *macroblocks++);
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
