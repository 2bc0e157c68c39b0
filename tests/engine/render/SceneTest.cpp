/*
 * Draws small scenes of squares, a floor and a bent sheet, reads the picture back and compares
 * pixels, or counts of them, with values worked out by hand. Tests of one plain scene hand their
 * draws to Render; those with several scenes or a viewport pair DrawScene with EndScene inside
 * RenderFrame. kDistance is 224: there a unit covers one pixel, and at a distance d a point shows
 * at 224 / d times its x and y.
 */
#include "tests/engine/render/RenderTest.h"

namespace qelRender {
namespace {

using SceneTest = RenderTest;

// The squares overlap from x = -20 to 20, one unit apart in depth. Red keeps all its 80 by 80
// pixels in both orders only if the depth test decides; x = 40 is past its edge.
TEST_F(SceneTest, TheNearerSurfaceWinsInEitherOrder)
{
    const Quad near = MakeSquare(-20, 0, 40, kDistance, kRed);
    const Quad far = MakeSquare(20, 0, 40, kDistance + 1, kGreen);
    for (const auto& [first, second] : {std::pair(&near, &far), {&far, &near}}) {
        const Image picture = Render([&] {
            Draw(*first);
            Draw(*second);
        });
        EXPECT_EQ(picture.Count(kRed, 4), 80 * 80);
        EXPECT_THAT(At(picture, 40, 0), IsColour(kGreen));
    }
}

TEST_F(SceneTest, TranslucentDrawsGoBackToFrontAndWriteNoDepth)
{
    const Image picture = Render([] {
        Draw(MakeSquare(0, 0, 50, 100, {255, 0, 0, 128}), Material::kAlphaBlend);
        Draw(MakeSquare(0, 0, 50, 200, {0, 255, 0, 128}), Material::kAlphaBlend);
        Draw(MakeSquare(0, 0, 50, 400, kWhite), Material::kAlphaBlend);
        Draw(MakeSquare(0, 0, 50, 300, kBlue));
    });
    // Blue goes first, being opaque. Green at half alpha makes it (0, 128, 128), then red gives
    // (128, 64, 64); red before green would give (64, 128, 64). White at 400 is hidden by blue at
    // 300.
    EXPECT_THAT(At(picture, 0, 0), IsColour({128, 64, 64}));
}

TEST_F(SceneTest, BlendsByEachClass)
{
    // The background's alpha is a quarter, and the source's a half.
    constexpr Rgba kBehind{200, 100, 40, 64}, kSource{40, 80, 200, 128};
    // Red, with 200 behind and 40 in front, shows the sums: blended 100 + 20, added 200 + 20,
    // subtracted 200 - 20. By the background's alpha it is 150 + 10 blended and 200 + 10 added.
    // Blue subtracted, 40 - 100, stops at 0. Multiplying halves the background and ignores the
    // source's colour.
    const struct {
        MaterialFlags flags;
        Rgba expected;
    } cases[] = {
        {Material::kOpaque, kSource},
        {Material::kAlphaBlend, {120, 90, 120}},
        {Material::kAdditive, {220, 140, 140}},
        {Material::kSubtractive, {180, 60, 0}},
        {Material::kDestAlphaBlend, {160, 95, 80}},
        {Material::kDestAlphaAdditive, {210, 120, 90}},
        {Material::kMultiply, {100, 50, 20}},
        {Material::kAlphaBlend | Material::kNoColourWrite, kBehind},
    };
    for (const auto& [flags, expected] : cases) {
        const Image picture = Render([&] {
            // Drawn without blending, so that its alpha reaches the frame for the classes that
            // weigh by it.
            Draw(MakeSquare(0, 0, 100, 300, kBehind));
            Draw(MakeSquare(0, 0, 50, 200, kSource), flags);
        });
        EXPECT_THAT(At(picture, 0, 0), IsColour(expected, 5)) << flags;
    }
}

TEST_F(SceneTest, MasksAlphaAndDepthAndTestsAlpha)
{
    const Image picture = Render([] {
        Draw(MakeSquare(-100, 0, 20, kDistance, kRed), Material::kNoAlphaWrite);
        // Nearer than the green at 200, but leaves no depth, so green passes the depth test and
        // covers it.
        Draw(MakeSquare(0, 0, 20, 100, kRed), Material::kNoDepthWrite);
        Draw(MakeSquare(0, 0, 20, 200, kGreen), Material::kAlphaBlend);
        Draw(MakeSquare(100, 30, 20, kDistance, {255, 0, 0, 120}), Material::kAlphaTested);
        Draw(MakeSquare(100, -30, 20, kDistance, {255, 0, 0, 136}), Material::kAlphaTested);
    });
    EXPECT_EQ(At(picture, -100, 0), (Rgba{255, 0, 0, 0}));
    EXPECT_THAT(At(picture, 0, 0), IsColour(kGreen));
    EXPECT_THAT(At(picture, 100, 30), IsColour(kBlack));
    EXPECT_THAT(At(picture, 100, -30), IsColour(kRed));
}

// The quad has to land after opaque red and before translucent green: red keeps its colour but
// loses its alpha, and green then writes its own, read back as 128, which the GS counts as one.
TEST_F(SceneTest, AFullScreenQuadCanClearAlphaAloneAtItsPlaceInTheOrder)
{
    const Image picture = Render([] {
        Draw(MakeSquare(-50, 0, 20, kDistance, kRed));
        Device().DrawFullScreenQuad(Material::kNoColourWrite, 250);
        Draw(MakeSquare(50, 0, 20, kDistance, kGreen), Material::kAlphaBlend);
    });
    EXPECT_EQ(At(picture, -50, 0), (Rgba{255, 0, 0, 0}));
    EXPECT_EQ(At(picture, 50, 0), (Rgba{0, 255, 0, 128}));
}

TEST_F(SceneTest, CutsWhatCrossesTheNearPlaneOrLeavesTheDrawingSpace)
{
    // A floor 2 below the eye, from behind it to 112 ahead. The near plane meets it at y = -112.
    const uint32_t green = ToWord(kGreen);
    // The far edge shows at y = -2 * 224 / 112 = -4. At the near plane, 4 ahead, the corners would
    // be 9000 * 224 / 4 = 504000 pixels to the side, far outside the GS's 4096, so the sides must
    // be cut as well.
    const Quad floor{{{-9000, -2, 50, green},
                      {9000, -2, 50, green},
                      {9000, -2, -112, green},
                      {-9000, -2, -112, green}}};
    const Image picture = Render([&] { Draw(floor); });
    EXPECT_NEAR(picture.Count(kGreen, 4), 512 * (112 - 4), 512);
    EXPECT_THAT(At(picture, -250, -110), IsColour(kGreen));
    EXPECT_THAT(At(picture, 250, -6), IsColour(kGreen));
    EXPECT_THAT(At(picture, 0, -114), IsColour(kBlack));
    // Points behind the eye would show up here, mirrored above the horizon, if they were projected
    // uncut.
    EXPECT_THAT(At(picture, 0, 50), IsColour(kBlack));
}

TEST_F(SceneTest, SharedEdgesHaveNoGapAndNoDoubleBlend)
{
    // A slanted, uneven sheet that fills the view; its outer triangles are cut by the guard band.
    const Mesh sheet = MakeSheet(4000, 41).Changed([](support::MeshVertex& vertex) {
        Vec4& p = vertex.position;
        p = {p.x + 40 * std::sin(p.y), p.y + 40 * std::cos(p.x), 0.2f * p.x};
    });
    RenderObject* object = MakeObject(ModelWriter(ModelType::Rigid, ModelFlag::kUnlit)
                                          .Add({.mesh = sheet,
                                                .colour = {0.25f, 0.25f, 0.25f, 1},
                                                .material = Material::kAdditive}));
    const Image picture = Render([&] { object->Draw(EulerToMatrix({0, 0, 0.3f}) * Place()); });
    // Each layer adds about 62, so a gap would leave 0 and a doubled edge about 124.
    EXPECT_EQ(picture.Count({62, 62, 62}, 2), kScreenWidth * kScreenHeight);
}

TEST_F(SceneTest, FogGrowsEvenlyBetweenItsDistancesAndAddsNoLight)
{
    // The fog's share is (distance - 100) / 400, kept within 0 and 1: none at 100, a quarter at
    // 200, all at 600.
    Device().SetFog({.near = 100, .far = 500, .blue = 1, .enabled = true});
    const Image picture = Render([] {
        Draw(MakeSquare(-80, 0, 10, 100, kRed));
        Draw(MakeSquare(-100, 0, 20, 200, kRed));
        Draw(MakeSquare(0, 0, 40, 600, kRed));
        Draw(MakeSquare(0, 400, 60, 600, kRed), Material::kNoFog);
        // An additive draw fades with fog but must not add the fog's blue: at 299 half of red is
        // left, over black that has no fog of its own.
        Draw(MakeSquare(200, 0, 40, 300, kBlack), Material::kNoFog);
        Draw(MakeSquare(200, 0, 40, 299, kRed), Material::kAdditive);
    });
    EXPECT_THAT(At(picture, -179, 0), IsColour(kRed));
    EXPECT_THAT(At(picture, -112, 0), IsColour({191, 0, 64}));
    EXPECT_THAT(At(picture, 0, 0), IsColour(kBlue));
    EXPECT_THAT(At(picture, 0, 149), IsColour(kRed));
    EXPECT_THAT(At(picture, 149, 0), IsColour({128, 0, 0}));
}

TEST_F(SceneTest, ClearsColourAndDepthAsTheModeSays)
{
    // Green lies behind red, so it shows at the centre only if its scene cleared the depth.
    // ClearColour removes red but keeps its depth, so the centre stays black.
    const struct {
        SceneMode mode;
        Rgba besideTheNewDraw, underIt;
    } cases[] = {{SceneMode::Keep, kRed, kRed},
                 {SceneMode::ClearColour, kBlack, kBlack},
                 {SceneMode::ClearDepth, kRed, kGreen},
                 {SceneMode::Clear, kBlack, kGreen}};
    for (const auto& [mode, beside, under] : cases) {
        const Image picture = RenderFrame([&] {
            SceneParams params = WorldScene();
            Device().DrawScene(params);
            Draw(MakeSquare(0, 0, 50, 100, kRed));
            Device().EndScene();
            params.mode = mode;
            Device().DrawScene(params);
            Draw(MakeSquare(0, 0, 50, 200, kGreen));
            Device().EndScene();
        });
        EXPECT_THAT(At(picture, 100, 0), IsColour(beside)) << int(mode);
        EXPECT_THAT(At(picture, 0, 0), IsColour(under)) << int(mode);
    }
}

TEST_F(SceneTest, AViewportCentresAndConfinesItsScene)
{
    SceneParams params = WorldScene();
    params.x = params.y = params.w = params.h = 0.5f;
    // Meant to be overwritten: for a scene drawn to the screen, DrawScene puts the screen's size
    // here.
    params.width = params.height = 1;
    const Image picture = RenderFrame([&] {
        Device().DrawScene(params);
        Draw(MakeSquare(0, 0, 2000, 300, kGreen));
        Draw(MakeSquare(0, 0, 20, kDistance, kRed));
        Device().EndScene();
    });
    EXPECT_EQ(std::pair(params.width, params.height), std::pair(512, 448));
    EXPECT_EQ(picture.Count(kRed, 4), 20 * 20);
    EXPECT_EQ(picture.Count(kGreen, 4), 256 * 224 - 20 * 20);
    EXPECT_THAT(picture.At(384, 336), IsColour(kRed));
}

TEST_F(SceneTest, ScenesOfTheirOwnBecomeTextures)
{
    Texture* quadrants = MakeTexture(MakeQuadrants());
    const Image picture = RenderFrame([&] {
        SceneParams small = WorldScene(), copy = WorldScene(), screen = WorldScene();
        small.ownTarget = copy.ownTarget = true;
        small.width = small.height = 64;
        copy.width = copy.height = 128;
        copy.mode = SceneMode::CopyBackBuffer;

        Device().DrawScene(screen);
        Draw(MakeSquare(0, 0, 500, kDistance, kGreen));
        Device().EndScene();
        RenderTarget* first = Device().DrawScene(small);
        Draw(MakeSquare(0, 0, 256, kDistance, kWhite), Material::kOpaque, quadrants);
        Device().EndScene();
        RenderTarget* second = Device().DrawScene(copy);
        Device().EndScene();
        EXPECT_EQ(first->GetGsBlock(), 0x2800u);
        // A GS page holds 64 by 32 pixels of 32 bits in 32 blocks, so the first target's picture
        // takes 2 pages; the second starts after twice that.
        EXPECT_EQ(second->GetGsBlock(), 0x2800u + 2 * 2 * 32);

        Device().DrawScene(screen);
        Draw(MakeSquare(-100, 0, 50, kDistance, kWhite), Material::kOpaque, first);
        Draw(MakeSquare(100, 0, 50, kDistance, kWhite), Material::kOpaque, second);
        Device().EndScene();
    });
    // A target's first row is its top, where an image's is its bottom.
    EXPECT_THAT(At(picture, -125, -25), IsColour(kRed));
    EXPECT_THAT(At(picture, -75, 25), IsColour(kYellow));
    EXPECT_THAT(At(picture, 100, 0), IsColour(kGreen));
}

TEST_F(SceneTest, TheDepthBufferCanBeCopiedAsColours)
{
    // Half way through the depth range, the top byte of the depth is about 0x7f.
    SceneParams params = ScreenScene();
    // With both limits equal, the quad's own z of 10 has no say in the depth written.
    params.depthNear = params.depthFar = 0.5f;
    const Quad left{{{0, 0, 10}, {0.5f, 0, 10}, {0.5f, 1, 10}, {0, 1, 10}}};
    const Image picture = RenderFrame([&] {
        Device().DrawScene(params);
        Device().DrawQuads2D(nullptr, left.data(), 1, Material::kOpaque);
        Device().EndScene();
        params.mode = SceneMode::CopyDepthBuffer;
        params.ownTarget = true;
        params.width = params.height = 64;
        RenderTarget* depths = Device().DrawScene(params);
        Device().EndScene();
        params = WorldScene();
        Device().DrawScene(params);
        Draw(MakeSquare(0, 0, 50, kDistance, kWhite), Material::kClamp, depths);
        Device().EndScene();
    });
    // The target shows the picture's middle, where the quad ends.
    EXPECT_NEAR(At(picture, -25, 0).blue, 0x7f, 8);
    EXPECT_THAT(At(picture, 25, 0), IsColour(kBlack, 0));
}

TEST_F(SceneTest, TheViewOverrideLastsForOneScene)
{
    const auto draw = [] { Draw(MakeSquare(0, 0, 10, kDistance, kRed)); };
    // A camera 100 to the right shows the origin 100 to the left. The second Render sets no
    // override and must see the normal view.
    Device().SetViewOverride(MatrixTranslation({100, 0, 0}));
    EXPECT_THAT(At(Render(draw), -100, 0), IsColour(kRed));
    EXPECT_THAT(At(Render(draw), 0, 0), IsColour(kRed));
}

TEST_F(SceneTest, ProjectsPointsAndCullsSpheresForAMovedCamera)
{
    SceneParams params = WorldScene();
    params.camera = ComposeMatrix(g_vecOne, {0.4f, -1, 2}, {100, -50, 30});
    const auto isOutside = [&](float x, float y, float distance, float radius) {
        return Device().IsSphereOutside(params.camera, {x, y, -distance}, radius);
    };
    Render(
        [&] {
            const Vec4 point =
                Device().ProjectPoint(MatrixTransformPoint(params.camera, {128, 112, -kDistance}));
            // From the centre, 128 of 256 pixels right gives 0.75 and 112 of 224 up gives 0.25, as
            // y runs down. Depth falls from 1 at the near plane, 4, to 0 at the far one, 4000.
            EXPECT_NEAR(point.x, 0.75f, 1e-4f);
            EXPECT_NEAR(point.y, 0.25f, 1e-4f);
            EXPECT_NEAR(point.z, (4 / kDistance - 0.001f) / 0.999f, 1e-4f);

            // The top plane leans at 45 degrees: 20 above it is 14.1 from it.
            EXPECT_FALSE(isOutside(0, 120, 100, 15));
            EXPECT_TRUE(isOutside(0, 120, 100, 14));
            EXPECT_TRUE(isOutside(0, 0, 1, 2));
            EXPECT_TRUE(isOutside(0, 0, 4003, 2));

            // Leaves the upper right quarter, so two planes pass through the view's axis and miss
            // the spheres of radius 49 by one unit.
            Device().SetClipRect(0.5f, 1, 0, 0.5f);
            EXPECT_FALSE(isOutside(50, 50, 100, 1));
            EXPECT_TRUE(isOutside(-50, 50, 100, 49));
            EXPECT_TRUE(isOutside(50, -50, 100, 49));
            EXPECT_TRUE(isOutside(200, 50, 100, 10));
        },
        params);
    Render([&] { EXPECT_FALSE(isOutside(1e6f, 0, 0, 1)); }, ScreenScene());
}

}  // namespace
}  // namespace qelRender
