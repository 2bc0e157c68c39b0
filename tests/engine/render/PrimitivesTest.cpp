/*
 * Draws small scenes through the device's direct calls for quads, triangles, sprites, lines and
 * grab packets, and checks the pixels that come out. A test queues its draws in the callback it
 * gives to Render and reads the returned Image, by raw pixel with picture.At or relative to the
 * centre, with y up, through At(picture, x, y). At kDistance one world unit spans one pixel, so
 * expected areas follow from the geometry. Counts are exact for upright shapes and have a
 * tolerance for diagonals and line ends.
 */
#include "tests/engine/render/RenderTest.h"

#include <numbers>

namespace qelRender {
namespace {

using PrimitivesTest = RenderTest;

// 2D positions are fractions of the 512 by 448 screen, so 0.25 to 0.5 across and 0.25 to 0.75 down
// make 128 by 224 pixels. The red quad starts at 0 and overlaps the white one drawn before it.
// White must stay on top there, which leaves red 128 columns too.
TEST_F(PrimitivesTest, ScreenQuadsCoverExactPixelsInEitherProjection)
{
    const auto rectangle = [](float z, Rgba colour, float left) {
        const uint32_t word = ToWord(colour);
        return Quad{{{left, 0.25f, z, word},
                     {0.5f, 0.25f, z, word},
                     {0.5f, 0.75f, z, word},
                     {left, 0.75f, z, word}}};
    };
    for (const SceneParams& params : {ScreenScene(), WorldScene()}) {
        const Image picture = Render(
            [&] {
                Device().DrawQuads2D(nullptr, rectangle(6, kWhite, 0.25f).data(), 1, 8);
                Device().DrawQuads2D(nullptr, rectangle(7, kRed, 0).data(), 1, 8);
                // With left at 1 the corners run from right to left, which reverses the winding. A
                // count of 1 takes the first three corners, half of a 256 by 224 rectangle.
                Device().DrawTriangles2D(nullptr, rectangle(100, kGreen, 1).data(), 1, 10);
            },
            params);
        EXPECT_EQ(picture.Count(kWhite), 128 * 224);
        EXPECT_EQ(picture.Count(kRed), 128 * 224);
        EXPECT_NEAR(picture.Count(kGreen), 256 * 224 / 2, 256);
        EXPECT_THAT(picture.At(128, 112), IsColour(kWhite, 0));
        EXPECT_THAT(picture.At(255, 335), IsColour(kWhite, 0));
    }
}

TEST_F(PrimitivesTest, AFilteredTextureAtItsOwnSizeIsSharp)
{
    Texture* texture = MakeTexture(support::TextureWriter(Image::Checkered(64, 64, kRed, kGreen)));
    // 64 texels fall on 64 pixels. Sampling off the texel centres would blend red with green and
    // break the exact counts.
    const Image picture =
        Render([&] { Draw(MakeSquare(0, 0, 32, kDistance, kWhite), Material::kOpaque, texture); });
    EXPECT_EQ(picture.Count(kRed), 64 * 64 / 2);
    EXPECT_EQ(picture.Count(kGreen), 64 * 64 / 2);
}

TEST_F(PrimitivesTest, LongListsAreDrawnWholeAndWorldPositionsTruncated)
{
    std::vector<PrimitiveVertex> quads, triangles;
    std::vector<Sprite> sprites;
    for (int i = 0; i < 49; ++i) {
        // Centres run from -245 to 235 in steps of 10, so the 8 pixel squares do not touch and a
        // lost one changes the count.
        const float x = 10.0f * i - 245;
        const Quad red = MakeSquare(x, 100.9f, 4, kDistance, kRed);
        const Quad green = MakeSquare(x, 0, 4, kDistance, kGreen);
        quads.insert(quads.end(), red.begin(), red.end());
        triangles.insert(triangles.end(),
                         {green[0], green[1], green[2], green[0], green[3], green[2]});
        sprites.push_back({x, -100, -kDistance, 0, 4, 4, 0, 0, 1, 1});
    }
    const Image picture = Render([&] {
        Device().DrawQuads(nullptr, quads.data(), 49, 0);
        Device().DrawTriangles(nullptr, triangles.data(), 2 * 49, 0);
        Device().DrawSprites(nullptr, sprites.data(), 49, 0);
    });
    for (const Rgba colour : {kRed, kGreen, kBlue}) {
        EXPECT_EQ(picture.Count(colour), 49 * 8 * 8) << colour;
    }
    // With i = 25 a square stands at x = 5. Its lower edge at 96.9 is cut to 96, so the pixel at
    // 97 is already red; rounding up would leave it black.
    EXPECT_THAT(At(picture, 5, 97), IsColour(kRed));
    EXPECT_THAT(At(picture, 5, 96), IsColour(kBlack));
}

TEST_F(PrimitivesTest, SpritesFaceTheCameraAtTheSizeOfAQuadInTheirPlace)
{
    constexpr float kQuarterTurn = std::numbers::pi_v<float> / 2;

    Texture* texture = MakeTexture(MakeQuadrants());
    SceneParams params = WorldScene();
    params.camera = EulerToMatrix({kQuarterTurn, 0, 0});  // Along y, with z up.
    // The first sprite is twice as far away as its screen size suggests: half sizes of 80 and 40
    // at 2 * kDistance give 80 by 40 pixels centred on x = -100. The second has the same area, but
    // its quarter turn stands it upright. The third is behind the camera and would hide the others
    // if it were drawn.
    const Sprite sprites[] = {{-200, 2 * kDistance, 0, 0, 80, 40, 1, 1, 1, 1},
                              {100, kDistance, 0, kQuarterTurn, 40, 20, 1, 1, 1, 0.5f},
                              {0, -kDistance, 0, 0, 500, 500, 1, 1, 1, 1}};
    const Image picture =
        Render([&] { Device().DrawSprites(texture, sprites, 3, Material::kAlphaBlend); }, params);

    ExpectQuadrants(picture, -100, 0, 10);
    EXPECT_EQ(picture.Count(kBlack), kScreenWidth * kScreenHeight - 2 * 80 * 40);
    // The turn is anticlockwise: green moves from the top right to the top left and red from there
    // to the bottom left. An alpha of a half over black gives 128.
    EXPECT_THAT(At(picture, 90, 35), IsColour({0, 128, 0}));
    EXPECT_THAT(At(picture, 90, -35), IsColour({128, 0, 0}));
}

TEST_F(PrimitivesTest, LinesAreShadedClippedAndDepthTested)
{
    const uint32_t red = ToWord(kRed), blue = ToWord(kBlue);
    const LineVertex lines[] = {{-200, 100, -kDistance, red},
                                {200, 100, -kDistance, blue},
                                // Half way along it meets the near plane, at y = -112.
                                {0, -2, 4, red},
                                {0, -2, -12, blue},
                                {0, 0, 10, red},
                                {50, 0, 20, red}};
    const LineVertex2D frame[] = {{0.25f, 0, 10, ToWord(kGreen)},
                                  {0.25f, 0.125f, 10, ToWord(kGreen)}};

    const Image picture = Render([&] {
        Device().DrawLines(lines, 3, 0);
        // This repeats the third line, which lies wholly behind the camera, so neither call can
        // show any of it.
        Device().DrawLines(lines + 4, 1, Material::kAlphaBlend);
        Device().DrawLines2D(frame, 1, Material::kAlphaBlend);
        // At half of kDistance the square appears at (100, 100) and twice as large. Being nearer,
        // it hides the line there.
        Draw(MakeSquare(50, 50, 5, kDistance / 2, kWhite));
    });
    EXPECT_THAT(At(picture, -198, 100), IsColour(kRed));
    EXPECT_THAT(At(picture, 0, 100), IsColour({128, 0, 128}));
    EXPECT_THAT(At(picture, 0, 101), IsColour(kBlack));
    EXPECT_THAT(At(picture, 100, 100), IsColour(kWhite));
    EXPECT_THAT(At(picture, 0, -111), IsColour({128, 0, 128}));
    EXPECT_THAT(At(picture, 0, -114), IsColour(kBlack));
    EXPECT_THAT(picture.At(128, 30), IsColour(kGreen));
    EXPECT_NEAR(picture.Count(kGreen), 56, 1);
}

TEST_F(PrimitivesTest, AGrabsPacketRunsAtItsPlaceInTheOrder)
{
    const GrabPacketBuilder fillWithBlue{[](FrameList& list, const GrabTarget& target, void*) {
        EXPECT_EQ(target.GetGsBlock(), FrameList::kFirstFreeBlock);
        // The room is claimed up front: 2 for the register write and the rest for the fill sprite.
        DirectPacket out(list, 2 + kFillSpriteSize);
        out.SetRegisters(host::gs::Test{});
        WriteFillSprite(out, host::packed::Rgba(0, 0, 255, 0));
        return out.Close();
    }};
    // The grab's 250 lies between the squares' distances. The red one at 300 is drawn first and
    // filled over with blue, and the green one at 200 comes after the fill and survives.
    // Perspective puts their centres at -50 * 224 / 300 = -37 and 50 * 224 / 200 = 56.
    const Image picture = Render([&] {
        Draw(MakeSquare(-50, 0, 20, 300, kRed), Material::kAlphaBlend);
        Draw(MakeSquare(50, 0, 20, 200, kGreen), Material::kAlphaBlend);
        Device().GrabFrameTo(fillWithBlue, 4, 250);
    });
    EXPECT_THAT(At(picture, -37, 0), IsColour(kBlue));
    EXPECT_THAT(At(picture, 56, 0), IsColour(kGreen));
}

}  // namespace
}  // namespace qelRender
