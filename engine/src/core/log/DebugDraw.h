#pragma once

#include "core/math/Vec4.h"
#include "core/text/String.h"

#include <span>

// Debug shapes and texts in the world. The game itself shows none of them.

namespace qelSys {

/// Takes the segments of every shape.
using DebugLineFunction = void (*)(const Vec4& from, const Vec4& to, const Vec4& colour,
                                   uint32_t style);

/// Null, as at start-up, discards the lines.
void SetDebugLineFunction(DebugLineFunction function);

/// Counter-clockwise about the Z axis, which `orientation` (Euler angles, or null) turns.
void DebugDrawArc(const Vec4& centre, const Vec4& colour, const Vec4* orientation, uint32_t style,
                  float radius, float startAngle, float endAngle);
void DebugDrawCircle(const Vec4& centre, const Vec4& colour, const Vec4* orientation, float radius);

/// The edges of a cube that is ten times `size` across.
void DebugDrawMarker(const Vec4& position, const Vec4& colour, float size);

struct DebugText3D {
    String text;
    float life = 3;  ///< Seconds.
    Vec4 position;
};

/// Keeps the first 255 characters, until ClearDebugTexts.
[[gnu::format(printf, 2, 3)]] void DebugPrint3D(const Vec4& position, const char* format, ...);
std::span<const DebugText3D> GetDebugTexts();
void ClearDebugTexts();

/// Where text for a pixel of the screen goes: nowhere.
inline void DebugPrintfStub([[maybe_unused]] int style, [[maybe_unused]] int x,
                            [[maybe_unused]] int y, [[maybe_unused]] const char* text,
                            [[maybe_unused]] const Vec4& colour)
{
}

}  // namespace qelSys
