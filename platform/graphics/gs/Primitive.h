#pragma once

#include "platform/graphics/gs/DrawState.h"

#include <array>
#include <cstdlib>
#include <optional>

namespace host::gs {

struct Vertex {
    int32_t x = 0;  ///< 12.4 fixed point, from the target's top left pixel.
    int32_t y = 0;
    uint32_t z = 0;
    uint32_t fog = 0;
    std::array<uint8_t, 4> colour{};
    float s = 0;
    float t = 0;
    float q = 1;
};

enum class PrimitiveKind : uint8_t { Line, Triangle, Sprite };

/// Whether a line between these is measured across, along x, and reaches a pixel up and down:
/// true where it is at least as wide as it is tall.
/// The first pixel at or after a position in 12.4 fixed point.
constexpr int32_t CeilToPixel(int32_t position)
{
    return (position + int32_t{kSubpixels} - 1) >> kSubpixelBits;
}

[[gnu::always_inline]] inline bool IsWide(const Vertex& from, const Vertex& to)
{
    return std::abs(to.x - from.x) >= std::abs(to.y - from.y);
}

/// One thing to draw. Lines and sprites give their second vertex again as the third; that is the
/// one whose colour a primitive has when it is not shaded.
struct Primitive {
    const DrawState* state;
    PrimitiveKind kind;
    std::array<Vertex, 3> vertices;

    /// The pixels that it may cover within the scissor.
    Bounds GetBounds() const
    {
        return GetBounds(*state, kind, vertices[0], vertices[1], vertices[2]);
    }
    /// The same for the primitive that these would make, without making it. Inline, as a third of
    /// a model's triangles lie wholly beyond the scissor and are dropped on this alone.
    static Bounds GetBounds(const DrawState& state, PrimitiveKind kind, const Vertex& a,
                            const Vertex& b, const Vertex& c)
    {
        // Behind a branch, which hardly any primitive takes: a line reaches a pixel across its
        // axis.
        int32_t marginX = 0;
        int32_t marginY = 0;
        if (kind == PrimitiveKind::Line) {
            (IsWide(a, b) ? marginY : marginX) = kSubpixels;
        }
        return state.scissor.Intersect({
            CeilToPixel(std::min(a.x, std::min(b.x, c.x)) - marginX),
            CeilToPixel(std::min(a.y, std::min(b.y, c.y)) - marginY),
            CeilToPixel(std::max(a.x, std::max(b.x, c.x)) + marginX),
            CeilToPixel(std::max(a.y, std::max(b.y, c.y)) + marginY),
        });
    }
};

/// A triangle that is half of a rectangle whose sides lie along the axes, cut along a diagonal:
/// two of its sides lie along them. The rectangle and its corners are in 12.4 fixed point.
struct HalfRectangle {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
    int32_t cornerX;  ///< The right angle's corner.
    int32_t cornerY;

    /// Whether two of the primitive's corners share a column and two a row, as those of such a
    /// triangle do. Inline, as it is asked of every triangle that is drawn, and most share neither.
    static bool MayBeFound(PrimitiveKind kind, const Vertex& a, const Vertex& b, const Vertex& c)
    {
        const bool sharesColumn = (a.x == b.x) | (b.x == c.x) | (c.x == a.x);
        const bool sharesRow = (a.y == b.y) | (b.y == c.y) | (c.y == a.y);
        return sharesColumn & sharesRow & (kind == PrimitiveKind::Triangle);
    }
    /// Null where the primitive is no such triangle.
    static std::optional<HalfRectangle> Find(const Primitive& primitive);
    /// Whether `other` is the rest of the rectangle: the half on the other side of the diagonal.
    /// The diagonal gives each pixel on it to one of the two, so that together they cover each
    /// pixel of the rectangle once, just as the rectangle itself does.
    bool IsRestOf(const HalfRectangle& other) const;
};

/// A value at each pixel, which is inside where it is not negative.
struct Edge {
    int32_t perX = 0;
    int32_t perY = 0;
    int32_t atZero = 0;
};

enum Attribute { kRed, kGreen, kBlue, kAlpha, kS, kT, kQ, kDepth, kFog, kAttributeCount };

/// Padded to whole vectors, so that set-up works on four attributes at a time.
using Attributes = std::array<float, (kAttributeCount + 3) / 4 * 4>;

/// The pixel loops take float values beyond this, such as depths, as this when they truncate them
/// to integers; the depth bounds rely on the same limit.
inline constexpr float kGreatestRounded = float(1 << 30);

/// A primitive of any kind as the pixel loops take it: the pixels of a rectangle that lie inside
/// three edges, with attributes that are planes. A pixel's values depend on its position alone,
/// not on the order in which pixels are visited.
struct Shape {
    /// False when the primitive covers nothing within `clip`.
    bool SetUp(const Primitive& primitive, const Bounds& clip);
    /// The same within `bounds`, which lie within the primitive's own and are not empty, for a
    /// caller that has them already. False when the primitive covers no pixel anywhere.
    bool SetUpWithin(const Primitive& primitive, const Bounds& bounds);
    /// The same for a triangle of these corners, for a caller that has not made the primitive.
    bool SetUpTriangleWithin(const DrawState& state, const Vertex& a, const Vertex& b,
                             const Vertex& c, const Bounds& bounds);
    /// The same by the way that any processor can take, which gives each primitive the very shape
    /// that `SetUpWithin` gives it: for tests of the faster ways that some processors take.
    bool SetUpWithinPortably(const Primitive& primitive, const Bounds& bounds);

    /// Whether only S varies across the shape, only T down it, and nothing else at all, as over a
    /// sprite. Each column then has one texel and each row one row of texels, and the other
    /// attributes are those of the origin: adding a zero slope changes no value but the sign of a
    /// zero, which neither rounding nor a reciprocal of Q (not itself zero) can tell.
    bool IsFlat() const
    {
        for (int attribute = 0; attribute < kAttributeCount; ++attribute) {
            if ((attribute != kS && perX[attribute] != 0) ||
                (attribute != kT && perY[attribute] != 0)) {
                return false;
            }
        }
        return atOrigin[kQ] != 0;
    }
    /// Where this flat shape and `other` are the two halves of a rectangle (see `HalfRectangle`),
    /// with the same bounds, becomes the whole rectangle, if that gives each of its pixels the
    /// attributes that it has in its own half, as `sampler` takes them. Returns false, leaving the
    /// shape as it was, where it would not.
    bool TakeOtherHalf(const Shape& other, const Sampler& sampler);
    /// The same by the way that any processor can take, which gives the same answer and shape: for
    /// tests of the faster ways that some processors take.
    bool TakeOtherHalfPortably(const Shape& other, const Sampler& sampler);

    Bounds bounds;
    std::array<Edge, 3> edges;
    float originX;
    float originY;
    Attributes atOrigin;
    Attributes perX;
    Attributes perY;
    float leastQ;
    float greatestQ;
};

}  // namespace host::gs
