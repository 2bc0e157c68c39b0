/*
 * Turns each sprite's centre, size, rotation and colour into a four-corner strip that faces the
 * viewer. Only the centre goes through the matrix; the corners are offsets added in clip space.
 * The strip writer clips and projects them, and kicks what is left when it goes out of scope.
 */
#include "platform/graphics/microprograms/Programs.h"
#include "platform/graphics/microprograms/StripWriter.h"
#include "platform/graphics/microprograms/Vu1Layout.h"

#include <algorithm>

namespace host::vu {
namespace {

struct SpriteRun {
    Matrix worldToClip;
    ScreenMapping screen;
    Float4 viewToClipScale;
};

/// In strip order, with y up.
constexpr struct {
    float x, y;
} kCorners[] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};

}  // namespace

void DrawSprites(Vu1& vu)
{
    using namespace SpriteData;

    // Kept between batches: a continued one reuses what the first stored here.
    SpriteRun& run = vu.GetRegisters<SpriteRun>();
    if (!vu.IsContinued()) {
        // What is sent is half the projection's scale, to a picture that reaches from -1 to 1.
        constexpr Float4 kToClip{2 * kPictureReachX, 2 * kPictureReachY};
        run = {.worldToClip = LoadMatrix(vu, SceneData::kWorldToClip),
               .screen = {AsFloats(vu.Input(kScreenScale)), AsFloats(vu.Input(kScreenOffset))},
               .viewToClipScale = AsFloats(vu.Input(kProjectionScale)) * kToClip};
    }

    const GifTag pattern = GifTag::FromQword(vu.Input(kGifTag));
    StripWriter strip(vu, pattern, run.screen);
    // Positions fill 0x01 to 0x20, so a 33rd would be read from the shapes.
    for (uint32_t i = 0; i < std::min<uint32_t>(pattern.loops, kMaxSprites); ++i) {
        const Float4 centre = Transform(run.worldToClip, AsFloats(vu.Input(kPositions + i)));
        const Float4 colour = FromIntegers(vu.Input(kColours + i));
        const Float4 shape = AsFloats(vu.Input(kShapes + i));
        const float cos = shape[Z], sin = shape[W];
        // The scale's z and w are zero, so every corner keeps the centre's depth and w.
        const Float4 across = Float4{cos, sin} * shape[X] * run.viewToClipScale;
        const Float4 up = Float4{-sin, cos} * shape[Y] * run.viewToClipScale;
        for (int index = 0; const auto [x, y] : kCorners) {
            // The first two corners complete no triangle, which keeps this sprite apart from the
            // one before.
            strip.Add({.position = centre + across * x + up * y,
                       .colour = colour,
                       .texture = Float4{(x + 1) / 2, (y + 1) / 2, 1}},
                      index++ >= 2);
        }
    }
}

}  // namespace host::vu
