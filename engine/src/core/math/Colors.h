/*
 * Names common opaque colours as compile-time Vec4 constants, with red, green, blue and alpha in
 * x, y, z and w. An alpha of 1 matters when one is scaled as a whole: halving ColorWhite also
 * halves its alpha.
 */
#pragma once

#include "core/math/Vec4.h"

// Red, green, blue and alpha, from 0 to 1.

namespace qelSys {

inline constexpr Vec4 ColorBlack{0.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Vec4 ColorRed{1.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Vec4 ColorGreen{0.0f, 1.0f, 0.0f, 1.0f};
inline constexpr Vec4 ColorBlue{0.0f, 0.0f, 1.0f, 1.0f};
inline constexpr Vec4 ColorCyan{0.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Vec4 ColorMagenta{1.0f, 0.0f, 1.0f, 1.0f};
inline constexpr Vec4 ColorYellow{1.0f, 1.0f, 0.0f, 1.0f};
inline constexpr Vec4 ColorWhite{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Vec4 ColorViolet{0.5f, 0.0f, 1.0f, 1.0f};
inline constexpr Vec4 ColorOrange{1.0f, 0.5f, 0.0f, 1.0f};
inline constexpr Vec4 ColorLightBlue{0.4f, 0.4f, 1.0f, 1.0f};

}  // namespace qelSys
