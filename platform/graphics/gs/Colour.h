#pragma once

// Conversions between 16- and 32-bit colours, for single pixels and vectors of them alike. They
// are always inlined, so as to take on the instruction set of their caller.

namespace host::gs {

inline constexpr int kColour16AlphaBit = 0x8000;

/// The red, green and blue of a 16-bit colour, as the top five bits of their bytes.
template <typename T>
[[gnu::always_inline]] inline void WidenRgb(T& colour)
{
    colour = (colour & 0x001f) << 3 | (colour & 0x03e0) << 6 | (colour & 0x7c00) << 9;
}

template <typename T>
[[gnu::always_inline]] inline void NarrowRgba(T& colour)
{
    colour = (colour >> 3 & 0x001f) | (colour >> 6 & 0x03e0) | (colour >> 9 & 0x7c00) |
             (colour >> 16 & kColour16AlphaBit);
}

}  // namespace host::gs
