/*
 * Render2D is called directly, and the tests read back the quads, lines, packed colours and flags
 * that reach a recording device. The fixture resets the global Render2D state on both sides of a
 * test and opens a scene, because nothing is drawn outside one. Overlays take two steps: one call
 * starts them and a later render call emits their quads. Time is moved in two ways: the letterbox
 * tests run the cycle counter on with Wait, while the full-screen colour tests step frames through
 * CoreFixture::RunFrames.
 */
#include "game/ui/Render2D.h"

#include "natives/render/TextureNatives.h"
#include "platform/kernel/Clock.h"
#include "tests/game/ui/RecordingDevice.h"
#include "tests/support/core/CoreFixture.h"

#include <gtest/gtest.h>

namespace game {
namespace {

using namespace support;

constexpr Color kRed{1, 0, 0, 1};
constexpr Color kHalfBlue{0, 0, 1, 0.5f};

/// Drawing into a device that keeps what it is given.
class Render2DTest : public testing::Test {
protected:
    Render2DTest()
    {
        Render2D::Reset();
        SceneParams params;
        device.DrawScene(params);
    }
    ~Render2DTest() override { Render2D::Reset(); }

    // Corners run from the top left to the top right, bottom right and bottom left. Index 2 is
    // therefore opposite index 0, which is why the tests read the far edges of a shape from
    // quads[2].
    static std::array<Vertex2D, 4> Square(float x0, float y0, float x1, float y1)
    {
        return {{{.x = x0, .y = y0, .u = 0, .v = 0},
                 {.x = x1, .y = y0, .u = 1, .v = 0},
                 {.x = x1, .y = y1, .u = 1, .v = 1},
                 {.x = x0, .y = y1, .u = 0, .v = 1}}};
    }

    /// Lets the cycle counter run on.
    static void Wait(float seconds)
    {
        host::WaitCycles(static_cast<host::Cycles>(seconds * host::kCyclesPerSecond));
    }

    // Declared before the device, so it is constructed first and destroyed last.
    CoreFixture core;
    RecordingDevice device;
};

TEST_F(Render2DTest, TransformsComposeInTheirLocalFrame)
{
    // The translation is set first but acts last: a point is scaled and then moved, as each new
    // transform applies inside the frame of those before it.
    Render2D::TranslateXY(0.25f, 0);
    Render2D::ScaleXY(2, 4, 0.5f, 0.5f);
    EXPECT_FALSE(Render2D::IsXYIdentity());
    // Scaling about (0.5, 0.5) keeps that point; the translation then moves it by 0.25.
    std::array<Vertex2D, 4> quad = Square(0.5f, 0.5f, 1, 1);
    Render2D::SetViewport2D(0.5f, 0, 0.5f, 1);
    Render2D::DrawQuad(Prim2D{}, quad);
    ASSERT_EQ(device.draws.size(), 1u);
    const std::vector<Vertex2D>& drawn = device.draws[0].quads;
    // Local (0.5, 0.5) -> (0.75, 0.5) -> viewport x: 0.75 * 0.5 + 0.5.
    EXPECT_FLOAT_EQ(drawn[0].x, 0.875f);
    EXPECT_FLOAT_EQ(drawn[0].y, 0.5f);
    // Local (1, 1) -> (0.5 + 2 * 0.5 + 0.25, 0.5 + 4 * 0.5) = (1.75, 2.5).
    EXPECT_FLOAT_EQ(drawn[2].x, 1.75f * 0.5f + 0.5f);
    EXPECT_FLOAT_EQ(drawn[2].y, 2.5f);

    Render2D::SetXYTransform(UITransform::kIdentity);
    EXPECT_TRUE(Render2D::IsXYIdentity());
    // Even a shift of 0.001 counts as a transform, so the identity test does not round small
    // offsets away.
    Render2D::SetXYTransform({1, 0, 0, 1, 0, 0.001f});
    EXPECT_FALSE(Render2D::IsXYIdentity());

    // A quarter turn about (0.5, 0.5) takes (1, 0.5) to (0.5, 1).
    Render2D::SetXYTransform(UITransform::kIdentity);
    // The first two arguments, 1 and 0, equal the sine and cosine of a quarter turn.
    Render2D::RotateXY(1, 0, 0.5f, 0.5f);
    const UITransform::Matrix m = Render2D::GetXYTransform();
    // A matrix maps x to m[0] * x + m[2] * y + m[4], and y to m[1] * x + m[3] * y + m[5].
    EXPECT_NEAR(m[0] * 1 + m[2] * 0.5f + m[4], 0.5f, 1e-6f);
    EXPECT_NEAR(m[1] * 1 + m[3] * 0.5f + m[5], 1.0f, 1e-6f);
}

TEST_F(Render2DTest, QuadsPackTheirColourWithTheGlobalAlpha)
{
    // Packed colours hold alpha, red, green and blue from the top byte down, and fractions are cut
    // off: 0.5 * 255 = 127.5 gives 0x7f. Flags are 8 for an opaque quad and 10 once the combined
    // alpha drops below one or the quad is marked translucent; clampU adds 0x20.
    const struct {
        Color colour;
        float globalAlpha;
        bool translucent;
        int clampU;
        uint32_t packed;
        MaterialFlags flags;
    } cases[] = {
        {kRed, 1, false, 0, 0xffff0000, 8},
        {kRed, 0.5f, false, 0, 0x7fff0000, 10},
        {kRed, 1, true, 0, 0xffff0000, 10},
        {kRed, 1, false, 1, 0xffff0000, 8 | 0x20},
        {kHalfBlue, 1, false, 0, 0x7f0000ff, 10},
        // Out of range components stay within their own byte.
        {{2, -1, 0.5f, 1}, 1, false, 0, 0xffff007f, 8},
    };
    for (const auto& [colour, globalAlpha, translucent, clampU, packed, flags] : cases) {
        device.draws.clear();
        // Set anew for each case, since the global alpha would otherwise carry over from the case
        // before.
        Render2D::SetAlpha(globalAlpha);
        std::array<Vertex2D, 4> quad = Square(0, 0, 1, 1);
        Render2D::DrawQuad({.clampU = clampU, .colour = colour, .translucent = translucent}, quad);
        ASSERT_EQ(device.draws.size(), 1u);
        EXPECT_EQ(device.draws[0].quads[0].colour, packed) << std::hex << packed;
        EXPECT_EQ(device.draws[0].quads[3].colour, packed);
        EXPECT_EQ(device.draws[0].flags, flags) << std::hex << packed;
        // The device takes v from the bottom of the image.
        EXPECT_EQ(device.draws[0].quads[0].v, 1);
        EXPECT_EQ(device.draws[0].quads[3].v, 0);
    }
}

TEST_F(Render2DTest, AShadedQuadModulatesEachCornersColour)
{
    std::array<Vertex2D, 4> quad = Square(0, 0, 1, 1);
    // Each corner is multiplied by the quad's colour, channel by channel, and its alpha also by
    // the global 0.5. Corner 1 has red 0x80 * 1 = 0x80 and green 0x80 * 0.5 = 0x40; corner 2 has
    // alpha 0x80 * 0.5 = 0x40.
    const uint32_t corners[] = {0xffffffff, 0xff808080, 0x80ffffff, 0xff00ff00};
    for (int i = 0; i < 4; ++i) {
        quad[i].colour = corners[i];
    }
    Render2D::SetAlpha(0.5f);
    Render2D::DrawShadedQuad({.colour = {1, 0.5f, 0, 1}}, quad);
    ASSERT_EQ(device.draws.size(), 1u);
    const std::vector<Vertex2D>& drawn = device.draws[0].quads;
    EXPECT_EQ(drawn[0].colour, 0x7fff7f00u);
    EXPECT_EQ(drawn[1].colour, 0x7f804000u);
    EXPECT_EQ(drawn[2].colour, 0x40ff7f00u);
    EXPECT_EQ(drawn[3].colour, 0x7f007f00u);
    EXPECT_EQ(device.draws[0].flags, 10u);

    device.draws.clear();
    Render2D::SetAlpha(1);
    quad = Square(0, 0, 1, 1);
    for (Vertex2D& vertex : quad) {
        vertex.colour = 0xffffffff;
    }
    Render2D::DrawShadedQuad(Prim2D{}, quad);
    EXPECT_EQ(device.draws[0].flags, 8u);  // all four opaque
}

TEST_F(Render2DTest, NothingIsDrawnOutsideAScene)
{
    // Closes the scene that the fixture opened. DrawLetterbox only starts the bars, so
    // RenderOverlays has to follow it for the letterbox to be covered too.
    device.EndScene();
    std::array<Vertex2D, 4> quad = Square(0, 0, 1, 1);
    Render2D::DrawQuad(Prim2D{}, quad);
    Render2D::DrawLine(0, 0, 3, kRed, 1, 1, kRed);
    Render2D::DrawScreenRect(3, kRed, 0, 0, 1, 1);
    Render2D::DrawLetterbox(kRed, 0, 0.1f, 0.1f);
    Render2D::RenderOverlays();
    EXPECT_TRUE(device.draws.empty());
}

TEST_F(Render2DTest, LinesTakeOneColourOrOnePerEnd)
{
    Render2D::SetAlpha(0.5f);
    Render2D::DrawLine(0, 0, 3, kRed, 1, 1, kRed);
    const Color clear{0, 1, 0, 0};
    Render2D::SetAlpha(1);
    Render2D::DrawLine(0, 0, 4, kRed, 1, 1, clear);
    Render2D::DrawLine(0, 0, 5, clear, 1, 1, clear);
    // The flags follow the more opaque end: alphas 127 and 127 blend, 255 and 0 do not, 0 and 0
    // blend.
    ASSERT_EQ(device.draws.size(), 3u);
    EXPECT_EQ(device.draws[0].lines[0].colour, 0x7fff0000u);
    EXPECT_EQ(device.draws[0].lines[1].colour, 0x7fff0000u);
    EXPECT_EQ(device.draws[0].lines[0].z, 3);
    EXPECT_EQ(device.draws[0].flags, 10u);
    // One opaque end is enough to draw without blending.
    EXPECT_EQ(device.draws[1].lines[0].colour, 0xffff0000u);
    EXPECT_EQ(device.draws[1].lines[1].colour, 0x0000ff00u);
    EXPECT_EQ(device.draws[1].flags, 8u);
    EXPECT_EQ(device.draws[2].flags, 10u);
}

TEST_F(Render2DTest, TheSafeFrameComesAfterTheOtherOverlaysInWhiteAtItsDepth)
{
    Render2D::DrawLetterbox(kRed, 0, 0.1f, 0.1f);
    Render2D::ShowSafeFrame(true);
    Render2D::SetAlpha(0.5f);
    Render2D::RenderOverlays();
    // Switched off ahead of the ASSERT, which would leave the test at once if it failed.
    Render2D::ShowSafeFrame(false);
    ASSERT_EQ(device.draws.size(), 3u);  // the two bars, then the frame
    const RecordingDevice::Draw& frame = device.draws[2];
    EXPECT_EQ(frame.count, 4);
    for (const LineVertex2D& vertex : frame.lines) {
        EXPECT_EQ(vertex.z, Render2D::kSafeFrameDepth);
        EXPECT_EQ(vertex.colour, 0x7fffffffu);  // under the global alpha like any line
    }
}

TEST_F(Render2DTest, AScreenRectKeepsItsOwnAlphaAndIgnoresTheState)
{
    Render2D::SetAlpha(0.25f);
    Render2D::SetViewport2D(0.5f, 0.5f, 0.5f, 0.5f);
    Render2D::TranslateXY(0.1f, 0.1f);
    // With the state applied, the left edge would land at (0.25 + 0.1) * 0.5 + 0.5 = 0.675; it
    // stays at 0.25. The flags are those of a blended quad although the colour is opaque.
    Render2D::DrawScreenRect(2, kRed, 0.25f, 0, 0.5f, 1);
    ASSERT_EQ(device.draws.size(), 1u);
    EXPECT_EQ(device.draws[0].texture, nullptr);
    EXPECT_EQ(device.draws[0].flags, 10u);
    EXPECT_EQ(device.draws[0].quads[0].colour, 0xffff0000u);
    EXPECT_EQ(device.draws[0].quads[0].x, 0.25f);
    EXPECT_EQ(device.draws[0].quads[2].x, 0.75f);
    EXPECT_EQ(device.draws[0].quads[2].y, 1);
}

TEST_F(Render2DTest, AFlatRectWithTheDefaultTextureIsUntextured)
{
    // The arguments are x, y, depth, width and height, so the far corner is (0.1 + 0.3, 0.2 + 0.4)
    // = (0.4, 0.6).
    Render2D::DrawFlatRect(0.1f, 0.2f, 9, 0.3f, 0.4f, kRed, NTTexture());
    ASSERT_EQ(device.draws.size(), 1u);
    EXPECT_EQ(device.draws[0].texture, nullptr);
    EXPECT_FLOAT_EQ(device.draws[0].quads[2].x, 0.4f);
    EXPECT_FLOAT_EQ(device.draws[0].quads[2].y, 0.6f);
    EXPECT_EQ(device.draws[0].quads[0].z, 9);
}

TEST_F(Render2DTest, TheLetterboxFadesInItsLastSecond)
{
    // fadeTime 0.5 starts at half alpha; fadeTime 3 stays clear for 2 s. Bars 0.1 and 0.2 high.
    const struct {
        float fadeTime, wait;
        uint32_t alpha;
    } cases[] = {{0.5f, 0, 127}, {0.5f, 0.6f, 255}, {3, 1.9f, 0}, {3, 2.5f, 127}, {3, 3.1f, 255}};
    for (const auto& [fadeTime, wait, alpha] : cases) {
        device.draws.clear();
        // Each call starts the fade again, even while a letterbox is active. Alpha is one less the
        // seconds left, clamped: with fadeTime 3, after 1.9 s 1.1 s are left and the bars are
        // clear, and after 2.5 s half a second is left, giving 127. The colour's own alpha of 0.1
        // plays no part.
        Render2D::DrawLetterbox({0, 0, 0, 0.1f}, fadeTime, 0.1f, 0.2f);
        EXPECT_TRUE(Render2D::IsLetterboxActive());
        Wait(wait);
        Render2D::RenderOverlays();
        ASSERT_EQ(device.draws.size(), 2u);
        const std::vector<Vertex2D>& top = device.draws[0].quads;
        const std::vector<Vertex2D>& bottom = device.draws[1].quads;
        EXPECT_NEAR(top[0].colour >> 24, alpha, 1) << fadeTime << " " << wait;
        EXPECT_EQ(top[0].z, 7);
        EXPECT_EQ(top[0].y, 0);
        EXPECT_FLOAT_EQ(top[2].y, 0.1f);
        EXPECT_FLOAT_EQ(bottom[0].y, 0.8f);
        // The bottom bar starts at 1 - 0.2 = 0.8 and runs 0.01 past the screen's lower edge.
        EXPECT_FLOAT_EQ(bottom[2].y, 1.01f);
    }
    Render2D::StopLetterbox();
    EXPECT_FALSE(Render2D::IsLetterboxActive());
}

/// The alpha byte of the full-screen quad, or -1 when none is drawn.
int FullColorAlpha(RecordingDevice& device)
{
    // Cleared first, so that after the call draws[0] is the quad just rendered and callers can go
    // on to read its colour.
    device.draws.clear();
    Render2D::RenderFullColorAnim();
    if (device.draws.empty()) {
        return -1;
    }
    EXPECT_EQ(device.draws[0].quads[0].z, 100);
    EXPECT_EQ(device.draws[0].quads[2].x, 1);
    return static_cast<int>(device.draws[0].quads[0].colour >> 24);
}

TEST_F(Render2DTest, AFullScreenColourRepeatsItsFadesUntilStopped)
{
    // Clear for 0.5 s, in over 1 s, held 1 s, out over 1 s, clear 0.1 s: 3.6 s a round.
    Render2D::StartFullColorAnim({1, 1, 1, 1}, /*loop=*/true, 0.5f, 1, 1, 1);
    // In the first round the fade in runs from 0.5 to 1.5 s, the hold to 2.5 s and the fade out to
    // 3.5 s. At 1.0 and 3.0 s the colour is halfway, at 127. 4.6 s is 1.0 s into the second round,
    // so it repeats the second step.
    const struct {
        float until;
        int alpha;
    } steps[] = {{0.25f, -1}, {1.0f, 127}, {2.0f, 255}, {3.0f, 127}, {3.55f, -1}, {4.6f, 127}};
    float now = 0;
    for (const auto& [until, alpha] : steps) {
        // Adding 0.5 before the cast rounds to the nearest whole frame, so a small float error in
        // the difference does not cost a frame.
        CoreFixture::RunFrames(static_cast<int>((until - now) * 100 + 0.5f), 0.01f);
        now = until;
        const int drawn = FullColorAlpha(device);
        // No tolerance is given where nothing should be drawn; otherwise a quad of alpha 0 or 1
        // would pass for -1.
        EXPECT_NEAR(drawn, alpha, alpha < 0 ? 0 : 2) << until;
    }
    EXPECT_TRUE(Render2D::IsFullColorAnimRunning());
    Render2D::StopFullColorAnim();
    EXPECT_FALSE(Render2D::IsFullColorAnimRunning());
    EXPECT_EQ(FullColorAlpha(device), -1);
}

TEST_F(Render2DTest, AScreenFadeStartsFromTheLastFadesColour)
{
    Render2D::StartScreenFade({0, 0, 0, 1}, 1);
    EXPECT_EQ(FullColorAlpha(device), -1);  // from the clear target colour
    CoreFixture::RunFrames(50, 0.01f);
    EXPECT_NEAR(FullColorAlpha(device), 127, 2);
    CoreFixture::RunFrames(300, 0.01f);
    EXPECT_EQ(FullColorAlpha(device), 255);  // the target holds

    Render2D::StartScreenFade({1, 0, 0, 0}, 1);  // from opaque black to clear red
    EXPECT_EQ(FullColorAlpha(device), 255);
    // The new fade begins at the colour on screen, not at its own red, and alpha and red then move
    // together: half a second later both are near 127.
    EXPECT_EQ(device.draws[0].quads[0].colour, 0xff000000u);
    CoreFixture::RunFrames(50, 0.01f);
    EXPECT_NEAR(FullColorAlpha(device), 127, 2);
    EXPECT_NEAR((device.draws[0].quads[0].colour >> 16) & 0xff, 127, 2);

    Render2D::SuspendFullColorAnim();
    EXPECT_FALSE(Render2D::IsFullColorAnimRunning());
    // Were the fade still counting, these 30 frames would bring it to 0.8 s and an alpha near 51.
    CoreFixture::RunFrames(30, 0.01f);
    Render2D::ResumeFullColorAnim();  // where it was parked
    EXPECT_NEAR(FullColorAlpha(device), 127, 2);
}

TEST_F(Render2DTest, AFadeThatEndsStaysHeldAndDrawsNothing)
{
    // Fade in, hold and fade out take 1 + 0.1 + 1 = 2.1 s, well within the 4 s that follow. The
    // animation still counts as running until it is stopped, although its last colour is clear.
    Render2D::StartFullColorAnim({0, 0, 0, 1}, /*loop=*/false, 0, 1, 0.1f, 1);
    CoreFixture::RunFrames(400, 0.01f);
    EXPECT_TRUE(Render2D::IsFullColorAnimRunning());
    EXPECT_EQ(FullColorAlpha(device), -1);
}

}  // namespace
}  // namespace game
