#pragma once

#include "platform/graphics/Graphics.h"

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

private:
    /// A target's row or column, as the mix of two of the picture's.
    struct Tap {
        uint32_t first = 0;
        uint32_t second = 0;
        uint32_t weight = 0;  ///< Of `second`, out of `kWeightOne`.
    };

    static void MakeTaps(uint32_t from, uint32_t to, std::vector<Tap>& taps);
    const uint32_t* GetSourceRow(const Picture& picture, const Tap& tap);

    uint32_t m_pictureWidth = 0;
    uint32_t m_pictureHeight = 0;
    std::vector<Tap> m_columns;
    std::vector<Tap> m_rows;
    std::vector<uint32_t> m_mixedRow;
};

}  // namespace host
