#include "platform/window/PictureScaler.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>

namespace host {
namespace {

constexpr uint32_t kWeightBits = 8;
constexpr uint32_t kWeightOne = 1u << kWeightBits;
constexpr uint32_t kChannelMask = 0xff;
constexpr uint32_t kNoRow = UINT32_MAX;

/// Every other byte of a pixel, and half a step of each, for rounding.
constexpr uint32_t kAlternateBytes = 0x00ff00ff;
constexpr uint32_t kAlternateHalves = 0x00800080;

/// Mixes every other byte of two pixels: each product of a byte and a weight fits in 16 bits.
uint32_t MixAlternateBytes(uint32_t first, uint32_t second, uint32_t weight)
{
    const uint32_t mixed = (first & kAlternateBytes) * (kWeightOne - weight) +
                           (second & kAlternateBytes) * weight + kAlternateHalves;
    return mixed >> kWeightBits & kAlternateBytes;
}

/// `weight` of `second` and the rest of `first`, in each of the four bytes, whatever they hold.
uint32_t Mix(uint32_t first, uint32_t second, uint32_t weight)
{
    return MixAlternateBytes(first, second, weight) |
           MixAlternateBytes(first >> 8, second >> 8, weight) << 8;
}

/// Four pixels as eight 16-bit lanes, for `Mix` four at a time.
using Lanes = PictureScaler::ColumnWeights;
using Words = uint32_t __attribute__((vector_size(16)));
using Tap = PictureScaler::Tap;
constexpr size_t kPixelsPerLanes = sizeof(Lanes) / sizeof(uint32_t);
static_assert(kPixelsPerLanes == 4);

/// What `Mix` does, to four pixels.
Lanes MixLanes(Lanes first, Lanes second, Lanes rest, Lanes weight)
{
    constexpr uint16_t kLow = 0xff;
    constexpr uint16_t kHalf = 0x80;
    const Lanes low = ((first & kLow) * rest + (second & kLow) * weight + kHalf) >> kWeightBits;
    const Lanes high = ((first >> 8) * rest + (second >> 8) * weight + kHalf) >> kWeightBits;
    return low | high << 8;
}

/// Mixes two rows into a third.
void MixRows(const uint32_t* first, const uint32_t* second, uint32_t weight, uint32_t* out,
             size_t count)
{
    const Lanes weights = Lanes{} + static_cast<uint16_t>(weight);
    const Lanes rests = Lanes{} + static_cast<uint16_t>(kWeightOne - weight);
    size_t x = 0;
    for (; x + kPixelsPerLanes <= count; x += kPixelsPerLanes) {
        Lanes one;
        Lanes other;
        std::memcpy(&one, first + x, sizeof(Lanes));
        std::memcpy(&other, second + x, sizeof(Lanes));
        const Lanes mixed = MixLanes(one, other, rests, weights);
        std::memcpy(out + x, &mixed, sizeof(Lanes));
    }
    for (; x < count; ++x) {
        out[x] = Mix(first[x], second[x], weight);
    }
}

/// Stretches a row, four pixels at a time; `weights` has those of each four columns, each twice.
void StretchRow(const uint32_t* row, std::span<const Tap> columns, std::span<const Lanes> weights,
                uint32_t* out)
{
    const Lanes one = Lanes{} + static_cast<uint16_t>(kWeightOne);
    size_t x = 0;
    for (const Lanes& weight : weights) {
        // Built in registers: through memory, the four stores would stall the load.
        const Tap* tap = columns.data() + x;
        const Words first = {row[tap[0].first], row[tap[1].first], row[tap[2].first],
                             row[tap[3].first]};
        const Words second = {row[tap[0].first + 1], row[tap[1].first + 1], row[tap[2].first + 1],
                              row[tap[3].first + 1]};
        const Lanes mixed = MixLanes(Lanes(first), Lanes(second), one - weight, weight);
        std::memcpy(out + x, &mixed, sizeof(Lanes));
        x += kPixelsPerLanes;
    }
    for (; x < columns.size(); ++x) {
        out[x] = Mix(row[columns[x].first], row[columns[x].first + 1], columns[x].weight);
    }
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

/// Each row of the picture is stretched across once, and the target's rows mix two of those.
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
        MakeColumnWeights();
    }
    if (picture.height != m_pictureHeight || target.height != m_rows.size()) {
        MakeTaps(picture.height, target.height, m_rows);
    }
    m_pictureWidth = picture.width;
    m_pictureHeight = picture.height;
    // A new picture, whatever rows were kept of the last.
    for (Row& row : m_stretched) {
        row.y = kNoRow;
    }

    for (uint32_t y = 0; y < target.height; ++y) {
        const Tap& tap = m_rows[y];
        uint32_t* out = target.pixels.data() + size_t{y} * target.pitch;
        const Row& first = GetStretchedRow(picture, tap.first, target.layout);
        if (tap.weight == 0) {
            std::ranges::copy(first.pixels, out);
            continue;
        }
        const uint32_t next = std::min(tap.first + 1, picture.height - 1);
        const Row& second = GetStretchedRow(picture, next, target.layout);
        MixRows(first.pixels.data(), second.pixels.data(), tap.weight, out, target.width);
    }
}

/// Pixel centres line up: the target's pixel `i` samples the picture at `(i + 0.5) * from / to`,
/// and the picture's edges stretch out beyond its outer centres.
void PictureScaler::MakeTaps(uint32_t from, uint32_t to, std::vector<Tap>& taps)
{
    taps.resize(to);
    const double step = static_cast<double>(from) / to;
    for (uint32_t i = 0; i < to; ++i) {
        const double position = std::clamp((i + 0.5) * step - 0.5, 0.0, from - 1.0);
        const double whole = std::floor(position);
        taps[i] = {.first = static_cast<uint32_t>(whole),
                   .weight = static_cast<uint32_t>(std::lround((position - whole) * kWeightOne))};
    }
}

void PictureScaler::MakeColumnWeights()
{
    m_columnWeights.resize(m_columns.size() / kPixelsPerLanes);
    for (size_t group = 0; group < m_columnWeights.size(); ++group) {
        for (size_t i = 0; i < kPixelsPerLanes; ++i) {
            const auto weight =
                static_cast<uint16_t>(m_columns[group * kPixelsPerLanes + i].weight);
            m_columnWeights[group][2 * i] = m_columnWeights[group][2 * i + 1] = weight;
        }
    }
}

/// Rows are asked for in order, and each by the target's rows on either side of it, so the later
/// of the two that are kept stays, and the earlier gives way.
const PictureScaler::Row& PictureScaler::GetStretchedRow(const Picture& picture, uint32_t y,
                                                         const PixelLayout& layout)
{
    for (const Row& row : m_stretched) {
        if (row.y == y) {
            return row;
        }
    }
    auto& [one, other] = m_stretched;
    Row& row = one.y == kNoRow || (other.y != kNoRow && one.y < other.y) ? one : other;
    row.y = y;

    const uint32_t* source = picture.pixels.data() + size_t{y} * picture.width;
    m_converted.resize(picture.width + 1);
    std::transform(source, source + picture.width, m_converted.begin(),
                   [&layout](uint32_t pixel) { return Convert(pixel, layout); });
    m_converted.back() = m_converted[picture.width - 1];

    row.pixels.resize(m_columns.size());
    StretchRow(m_converted.data(), m_columns, m_columnWeights, row.pixels.data());
    return row;
}

}  // namespace host
