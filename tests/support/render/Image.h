#pragma once

#include "tests/support/core/Support.h"

#include <cstdint>
#include <ostream>
#include <vector>

namespace support {

/// 255 is full in every channel.
struct Rgba {
    uint8_t red = 0, green = 0, blue = 0, alpha = 255;

    bool operator==(const Rgba&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Rgba& colour);

/// The largest difference in red, green or blue.
int GetColourDistance(Rgba a, Rgba b);

/// Pixels, with y = 0 at the top.
class Image {
public:
    Image(int width, int height, Rgba fill = {})
        : m_width(width), m_height(height), m_pixels(width * height, fill)
    {
    }

    /// `paint(x, y)` gives each pixel.
    template <class Paint>
    static Image Make(int width, int height, Paint paint)
    {
        Image image(width, height);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                image.At(x, y) = paint(x, y);
            }
        }
        return image;
    }

    /// A square of `squares` by `squares` fields, with `first` at the top left.
    static Image Checkered(int size, int squares, Rgba first, Rgba second);

    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    Rgba& At(int x, int y) { return m_pixels.at(y * m_width + x); }
    Rgba At(int x, int y) const { return m_pixels.at(y * m_width + x); }
    const std::vector<Rgba>& GetPixels() const { return m_pixels; }

    /// The pixels whose red, green and blue are all within the tolerance of the colour's.
    int Count(Rgba colour, int tolerance = 0) const;

    /// Half as wide and high, each pixel the mean of four.
    Image Halved() const;

private:
    int m_width;
    int m_height;
    std::vector<Rgba> m_pixels;
};

}  // namespace support
