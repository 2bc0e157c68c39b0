#include "platform/window/PictureScaler.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace host {
namespace {

constexpr uint32_t kWeightBits = 8;
constexpr uint32_t kWeightOne = 1u << kWeightBits;
constexpr uint32_t kRedBlueMask = 0x00ff00ff;
constexpr uint32_t kGreenMask = 0x0000ff00;
/// Half a step of each colour, for rounding: red and blue, and green.
constexpr uint32_t kRedBlueHalf = 0x00800080;
constexpr uint32_t kGreenHalf = 0x00008000;
constexpr uint32_t kChannelMask = 0xff;

/// `weight` of `second` and the rest of `first`, in each of the three colours. The colours are
/// mixed two at a time in one word: a product of a colour and a weight fits in 16 bits.
uint32_t Mix(uint32_t first, uint32_t second, uint32_t weight)
{
    const uint32_t rest = kWeightOne - weight;
    const uint32_t redBlue =
        ((first & kRedBlueMask) * rest + (second & kRedBlueMask) * weight + kRedBlueHalf) >>
        kWeightBits;
    const uint32_t green =
        ((first & kGreenMask) * rest + (second & kGreenMask) * weight + kGreenHalf) >> kWeightBits;
    return (redBlue & kRedBlueMask) | (green & kGreenMask);
}

/// From the picture's layout, red in the lowest byte, to the target's.
uint32_t Convert(uint32_t pixel, const PixelLayout& layout)
{
    const uint32_t red = pixel & kChannelMask;
    const uint32_t green = (pixel >> 8) & kChannelMask;
    const uint32_t blue = (pixel >> 16) & kChannelMask;
    return red << layout.redShift | green << layout.greenShift | blue << layout.blueShift |
           layout.opaqueBits;
}

}  // namespace

void PictureScaler::Draw(const Picture& picture, const PixelTarget& target)
{
    assert(picture.pixels.size() >= size_t{picture.width} * picture.height);
    assert(target.height == 0 ||
           target.pixels.size() >= size_t{target.pitch} * (target.height - 1) + target.width);
    if (picture.width == 0 || picture.height == 0) {
        return;
    }
    if (picture.width != m_pictureWidth || target.width != m_columns.size()) {
        MakeTaps(picture.width, target.width, m_columns);
    }
    if (picture.height != m_pictureHeight || target.height != m_rows.size()) {
        MakeTaps(picture.height, target.height, m_rows);
    }
    m_pictureWidth = picture.width;
    m_pictureHeight = picture.height;

    for (uint32_t y = 0; y < target.height; ++y) {
        const uint32_t* source = GetSourceRow(picture, m_rows[y]);
        uint32_t* out = target.pixels.data() + size_t{y} * target.pitch;
        for (const Tap& column : m_columns) {
            const uint32_t mixed = Mix(source[column.first], source[column.second], column.weight);
            *out++ = Convert(mixed, target.layout);
        }
    }
}

/// Pixel centres line up: the target's pixel `i` samples the picture at `(i + 0.5) * from / to`,
/// and the picture's edges stretch out beyond its outer centres.
void PictureScaler::MakeTaps(uint32_t from, uint32_t to, std::vector<Tap>& taps)
{
    taps.resize(to);
    const double step = static_cast<double>(from) / to;
    for (uint32_t i = 0; i < to; ++i) {
        const double position = std::max((i + 0.5) * step - 0.5, 0.0);
        const double whole = std::floor(position);
        Tap& tap = taps[i];
        tap.first = std::min(static_cast<uint32_t>(whole), from - 1);
        tap.second = std::min(tap.first + 1, from - 1);
        tap.weight = static_cast<uint32_t>(std::lround((position - whole) * kWeightOne));
    }
}

/// The picture's own row where a target's row falls on one, and otherwise the mix of two.
const uint32_t* PictureScaler::GetSourceRow(const Picture& picture, const Tap& tap)
{
    const uint32_t* first = picture.pixels.data() + size_t{tap.first} * picture.width;
    if (tap.weight == 0 || tap.first == tap.second) {
        return first;
    }
    const uint32_t* second = picture.pixels.data() + size_t{tap.second} * picture.width;
    m_mixedRow.resize(picture.width);
    for (uint32_t x = 0; x < picture.width; ++x) {
        m_mixedRow[x] = Mix(first[x], second[x], tap.weight);
    }
    return m_mixedRow.data();
}

}  // namespace host
