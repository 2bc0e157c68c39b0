/*
 * Paints, compares and shrinks images pixel by pixel in integer arithmetic; both functions here
 * that return an image build it with Make, from a function of x and y.
 */
#include "tests/support/render/Image.h"

#include <algorithm>

namespace support {

std::ostream& operator<<(std::ostream& out, const Rgba& colour)
{
    // The unary plus promotes each channel to int, as a uint8_t would print as a character.
    return out << '(' << +colour.red << ", " << +colour.green << ", " << +colour.blue << ", "
               << +colour.alpha << ')';
}

int GetColourDistance(Rgba a, Rgba b)
{
    return std::max(
        {std::abs(a.red - b.red), std::abs(a.green - b.green), std::abs(a.blue - b.blue)});
}

Image Image::Checkered(int size, int squares, Rgba first, Rgba second)
{
    // A size of 64 with 8 squares gives a side of 8, so x = 9, y = 0 gets `second`. `size` must be
    // at least `squares`, or the side is 0.
    const int side = size / squares;
    return Make(size, size,
                [&](int x, int y) { return (x / side + y / side) % 2 ? second : first; });
}

int Image::Count(Rgba colour, int tolerance) const
{
    return std::ranges::count_if(
        m_pixels, [&](Rgba pixel) { return GetColourDistance(pixel, colour) <= tolerance; });
}

Image Image::Halved() const
{
    // An odd last column or row is dropped.
    return Make(m_width / 2, m_height / 2, [this](int x, int y) {
        const auto mean = [&](uint8_t Rgba::*channel) -> uint8_t {
            return (At(2 * x, 2 * y).*channel + At(2 * x + 1, 2 * y).*channel +
                    At(2 * x, 2 * y + 1).*channel + At(2 * x + 1, 2 * y + 1).*channel) /
                   4;
        };
        return Rgba{mean(&Rgba::red), mean(&Rgba::green), mean(&Rgba::blue), mean(&Rgba::alpha)};
    });
}

}  // namespace support
