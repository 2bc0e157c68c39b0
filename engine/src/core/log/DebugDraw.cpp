/*
 * Breaks debug shapes into line segments for one installable function, and collects formatted
 * texts for someone else to show. Shapes are passed on at once and not stored, while texts stay in
 * a shared array until they are cleared.
 */
#include "core/log/DebugDraw.h"

#include "core/containers/Array.h"
#include "core/math/Mat44.h"

#include <cstdarg>
#include <cstdio>

namespace qelSys {
namespace {

constinit DebugLineFunction s_drawLine = nullptr;
constinit Array<DebugText3D> s_texts{AllocKind::Debug};

void DrawLine(const Vec4& from, const Vec4& to, const Vec4& colour, uint32_t style)
{
    if (s_drawLine) {
        s_drawLine(from, to, colour, style);
    }
}

int CountSegments(float radius, float sweep)
{
    constexpr float kBasePerTurn = 12;
    constexpr float kExtraPerUnitOfRadius = 0.1f;
    constexpr int kMost = 100;

    const float perTurn = radius * kExtraPerUnitOfRadius + kBasePerTurn;
    // At radius 10 a turn has 13 segments, so a quarter turn gives 3.25 + 1, cut to 4. The added 1
    // leaves a segment for a sweep of 0, which also keeps the caller's division by the count
    // valid.
    return std::min(FloatToInt(perTurn * kTurnsPerRadian * sweep + 1), kMost);
}

}  // namespace

void SetDebugLineFunction(DebugLineFunction function)
{
    s_drawLine = function;
}

void DebugDrawArc(const Vec4& centre, const Vec4& colour, const Vec4* orientation, uint32_t style,
                  float radius, float startAngle, float endAngle)
{
    Mat44 placement = orientation ? EulerToMatrix(*orientation) : g_identityMatrix;
    placement.SetTranslation(centre);

    WrapAngleTwoPi(startAngle);
    WrapAngleTwoPi(endAngle);
    // An arc may pass through angle 0: from 270 to 90 degrees, the end becomes 450 and the sweep
    // 180.
    const float sweep = (endAngle < startAngle ? endAngle + kTwoPi : endAngle) - startAngle;
    const int segments = CountSegments(radius, sweep);

    Vec4 spoke{radius, 0, 0, 1};
    VectorRotateZ(spoke, startAngle);
    for (int i = 0; i < segments; ++i) {
        const Vec4 from = MatrixTransformPoint(placement, spoke);
        // The turned spoke is also the start of the next segment, so the segments join.
        VectorRotateZ(spoke, sweep / segments);
        DrawLine(from, MatrixTransformPoint(placement, spoke), colour, style);
    }
}

void DebugDrawCircle(const Vec4& centre, const Vec4& colour, const Vec4* orientation, float radius)
{
    // A whole turn would wrap to nothing.
    constexpr float kAlmostWholeTurn = 6.2830853f;
    DebugDrawArc(centre, colour, orientation, 0, radius, 0, kAlmostWholeTurn);
}

void DebugDrawMarker(const Vec4& position, const Vec4& colour, float size)
{
    constexpr float kExtentPerSize = 10;
    constexpr int kCornerCount = 8;

    // Bit n of a corner's number is its side on axis n.
    const auto cornerAt = [&](int corner) {
        // Corner 5, binary 101, has the sides 1, 0, 1; for size 1 it lies at 5, -5, 5 from the
        // centre.
        const Vec4 side{float(corner & 1), float(corner >> 1 & 1), float(corner >> 2)};
        return position + (side - g_vecOne * 0.5f) * (size * kExtentPerSize);
    };
    for (int corner = 0; corner < kCornerCount; ++corner) {
        for (const int axisBit : {1, 2, 4}) {
            // An edge joins two corners that differ in one bit. Drawing it only from the corner
            // where the bit is clear gives each of the 12 edges once.
            if (!(corner & axisBit)) {
                DrawLine(cornerAt(corner), cornerAt(corner | axisBit), colour, 0);
            }
        }
    }
}

void DebugPrint3D(const Vec4& position, const char* format, ...)
{
    char text[256];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    // `life` keeps its default.
    s_texts.PushBack({.text = text, .position = position});
}

// The span views the array itself, so do not hold it across `DebugPrint3D` or `ClearDebugTexts`.
std::span<const DebugText3D> GetDebugTexts()
{
    return s_texts;
}

void ClearDebugTexts()
{
    s_texts = Array<DebugText3D>(AllocKind::Debug);
}

}  // namespace qelSys
