#pragma once

#include "platform/graphics/Graphics.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace host {

/// Where each colour of a 32-bit pixel lies, and the bits that make it opaque.
struct PixelLayout {
    uint32_t redShift = 0;
    uint32_t greenShift = 8;
    uint32_t blueShift = 16;
    uint32_t opaqueBits = 0;
};

/// A rectangle of 32-bit pixels to draw into.
struct PixelTarget {
    std::span<uint32_t> pixels;  ///< From the top left pixel to the bottom right one.
    uint32_t pitch = 0;          ///< Pixels from the start of a row to the start of the next.
    uint32_t width = 0;
    uint32_t height = 0;
    PixelLayout layout;
};

/// Stretches a picture over a target of any size, filtered as a graphics card filters a stretched
/// texture (each pixel is the linear mix of the four that surround its centre), and writes it in
/// the target's own layout: the one pass that it takes to show a picture in a window.
class PictureScaler {
public:
    void Draw(const Picture& picture, const PixelTarget& target);

    /// A target's row or column, as the mix of one of the picture's with the next.
    struct Tap {
        uint32_t first = 0;
        uint32_t weight = 0;  ///< Of the next, out of 256.
    };

    /// The weights of four columns, each twice: one for the odd bytes of a pixel, one for the even.
    using ColumnWeights = uint16_t __attribute__((vector_size(16)));

private:
    /// A row of the picture, stretched to the target's width and in its layout.
    struct Row {
        uint32_t y = 0;
        std::vector<uint32_t> pixels;
    };

    static void MakeTaps(uint32_t from, uint32_t to, std::vector<Tap>& taps);
    void MakeColumnWeights();
    const Row& GetStretchedRow(const Picture& picture, uint32_t y, const PixelLayout& layout);

    uint32_t m_pictureWidth = 0;
    uint32_t m_pictureHeight = 0;
    std::vector<Tap> m_columns;
    std::vector<ColumnWeights> m_columnWeights;  ///< For each whole four of `m_columns`.
    std::vector<Tap> m_rows;
    /// The last two rows that were stretched.
    std::array<Row, 2> m_stretched;
    /// A row of the picture in the target's layout, with its last pixel once more, so that every
    /// pixel has a next one.
    std::vector<uint32_t> m_converted;
};

}  // namespace host
