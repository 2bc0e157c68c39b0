#pragma once

#include "core/Namespaces.h"

#include <cstdint>

// What a full-screen pass and the effect that owns it say to each other.

namespace qelRender {

/// The questions that a pass puts to its callback.
enum class FullScreenCode : int32_t {
    DepthTest = 0,             ///< 0 always passes, 1 at or before the scene, 2 before it.
    DestinationAlphaTest = 1,  ///< The top alpha bit of the pixels to draw on; -1 for any.
    AlphaTest = 2,             ///< The comparison times 256, plus the reference; -1 for none.
    Halvings = 3,              ///< Of the size of the picture's copy.
    Source = 4,                ///< A `FullScreenSource`. Always asked.
    Reserved = 5,
    WritesDepth = 6,
    SourceHasAlpha = 7,
    FeedbackColour = 8,  ///< Bytes red, green, blue and alpha, of which 128 is full.
    Columns = 9,         ///< Always asked.
    Rows = 10,           ///< Always asked.
    BlendA = 12,         ///< The terms of the GS's blend equation.
    BlendB = 13,
    BlendC = 14,
    BlendD = 15,
    BlendFixed = 16,
    TextureFunction = 17,
    Active = 18,
    VertexFunction = 19,  ///< The address of a `FullScreenVertexFunction`. Always asked.
    HasSettings = 20,     ///< When 0, only what is always asked is asked.
};

/// The image that a pass draws over the picture.
enum class FullScreenSource : int32_t {
    Display,   ///< The previous picture.
    Copy,      ///< A fresh copy of this picture.
    Feedback,  ///< A copy that takes on a little of each new picture.
    Frozen,    ///< A copy of the first picture.
};

/// A point of the grid. Positions run from 0 to 1, from the top left.
struct FullScreenVertex {
    float x = 0;
    float y = 0;
    float depth = 0;  ///< From 0, which is nearest, to 1.
    float u = 0;      ///< Where to sample the image; at first the point's own position.
    float v = 0;
    float q = 1;
    float red = 1;
    float green = 1;
    float blue = 1;
    float alpha = 1;
};

using FullScreenVertexFunction = void (*)(FullScreenVertex& vertex, float seconds);

/// The answer that stands when there are no settings; 0 for what is always asked.
constexpr int32_t GetDefaultAnswer(FullScreenCode code)
{
    switch (code) {
    case FullScreenCode::DestinationAlphaTest:
    case FullScreenCode::AlphaTest:
    case FullScreenCode::FeedbackColour:
        return -1;
    case FullScreenCode::BlendB:
    case FullScreenCode::BlendD:
        return 1;
    default:
        return 0;
    }
}

}  // namespace qelRender
