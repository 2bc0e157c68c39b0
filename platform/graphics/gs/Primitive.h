#pragma once

#include "platform/graphics/gs/DrawState.h"

#include <array>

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

/// One thing to draw. Lines and sprites give their second vertex again as the third; that is the
/// one whose colour a primitive has when it is not shaded.
struct Primitive {
    const DrawState* state;
    PrimitiveKind kind;
    std::array<Vertex, 3> vertices;

    /// The pixels that it may cover within the scissor.
    Bounds GetBounds() const;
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

/// A primitive of any kind as the pixel loops take it: the pixels of a rectangle that lie inside
/// three edges, with attributes that are planes. A pixel's values depend on its position alone,
/// not on the order in which pixels are visited.
struct Shape {
    /// False when the primitive covers nothing within `clip`.
    bool SetUp(const Primitive& primitive, const Bounds& clip);
    /// The same within `bounds`, which lie within the primitive's own and are not empty, for a
    /// caller that has them already. False when the primitive covers no pixel anywhere.
    bool SetUpWithin(const Primitive& primitive, const Bounds& bounds);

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
