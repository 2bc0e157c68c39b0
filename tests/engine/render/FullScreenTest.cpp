/*
 * Renders full-screen passes and effects and checks single pixels of the result. Most tests lay
 * down a colour ramp first, so that a pixel's colour tells which point of the picture was sampled
 * there. The Pass fixture feeds a pass its settings through a callback that looks them up in a
 * map, while the other fixtures start whole effects and let the main render world update them. The
 * active effect, its time offset and the main view are shared by the whole process, so tests set
 * or clear what they depend on.
 */
#include "render/screen/FSFXEffects.h"
#include "render/screen/FullScreenPass.h"

#include "platform/kernel/Clock.h"
#include "render/view/RenderWorld.h"
#include "render/view/View.h"
#include "tests/support/render/RegisterWrites.h"
#include "tests/support/render/RenderFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <numbers>

namespace qelRender {
namespace {

using namespace support;

constexpr Rgba kBlack{0, 0, 0};
// The sine of this angle is 1, so a wave tuned to it shows its full amplitude at the point that is
// checked.
constexpr float kQuarterTurn = std::numbers::pi_v<float> / 2;

class FullScreen : public testing::Test {
protected:
    ~FullScreen() override
    {
        SetFSFXTimeOffset(0);
        DestroyMainView();
    }

    /// Red rises to the right and green downwards, so a pixel's colour says where it came from.
    void DrawRamp() const
    {
        // v falls from 1 at the top to 0 at the bottom, which puts the image's first row at the
        // top of the screen.
        const Vertex2D quad[] = {{0, 0, 100, ~0u, 0, 1},
                                 {1, 0, 100, ~0u, 1, 1},
                                 {1, 1, 100, ~0u, 1, 0},
                                 {0, 1, 100, ~0u, 0, 0}};
        RenderDevice::Get().DrawQuads2D(ramp, quad, 1, Material::kClamp);
    }
    static testing::Matcher<Rgba> ComesFrom(float u, float v, float brightness = 1)
    {
        // The ramp's channels run from 0 to 127 * 2 = 254, and the tolerance of 4 absorbs
        // filtering and rounding. ComesFrom(0.75, 0.1) expects red 189 and green 25. The products
        // must stay within a byte: at a brightness of 1.5, u and v may not go beyond about 0.67.
        return IsColour({uint8_t(u * 253 * brightness), uint8_t(v * 253 * brightness), 0}, 4);
    }
    static Rgba At(const Image& picture, float x, float y)
    {
        return picture.At(int(x * kScreenWidth), int(y * kScreenHeight));
    }

    Image RenderWithEffect(bool withRamp = true) const
    {
        return RenderFixture::Render(
            [&] {
                if (withRamp) {
                    DrawRamp();
                }
                GetMainRenderWorld()->UpdateFullScreenEffect();
            },
            RenderFixture::ScreenScene());
    }

    RenderFixture render;
    Texture* ramp = render.MakeTexture(TextureWriter(Image::Make(128, 128, [](int x, int y) {
        return Rgba{uint8_t(x * 2), uint8_t(y * 2), 0};
    })));
};

/// A pass whose settings a test spells out.
class Pass : public FullScreen {
protected:
    using enum FullScreenCode;

    // The pass was given this fixture as its callback's argument, so it is released here in the
    // body, while `answers` still exists.
    ~Pass() override { pass->Release(); }

    void SetVertices(FullScreenVertexFunction function)
    {
        answers[VertexFunction] = AddressToWord(function);
    }

    Image Render(bool withRamp = true)
    {
        return RenderFixture::Render(
            [&] {
                if (withRamp) {
                    DrawRamp();
                }
                pass->Render(0);
            },
            RenderFixture::ScreenScene());
    }

    // Numbers missing from the map get the default answer. The map is read at each call, which
    // lets a test change a setting between two renders of the same pass.
    static int32_t Answer(int32_t number, void* self)
    {
        const auto& answers = static_cast<Pass*>(self)->answers;
        const auto answer = answers.find(FullScreenCode(number));
        return answer == answers.end() ? GetDefaultAnswer(FullScreenCode(number)) : answer->second;
    }

    // Must stay declared before `pass`, whose creation receives the callback that reads this map.
    std::map<FullScreenCode, int32_t> answers{{HasSettings, 1},
                                              {Source, int32_t(FullScreenSource::Copy)}};
    FullScreenPass* pass = RenderDevice::Get().CreateFullScreenPass(Answer, this);
};

TEST_F(Pass, RedrawsThePictureThroughItsGridAtAnySize)
{
    // Mirrors the picture: the point at 0.25 shows what was at 0.75, and v is left alone.
    SetVertices([](FullScreenVertex& vertex, float) { vertex.u = 1 - vertex.x; });
    for (const int halvings : {0, 1, 2}) {
        answers[Halvings] = halvings;
        const Image picture = Render();
        EXPECT_THAT(At(picture, 0.25f, 0.1f), ComesFrom(0.75f, 0.1f)) << halvings;
        EXPECT_THAT(At(picture, 0.9f, 0.95f), ComesFrom(0.1f, 0.95f)) << halvings;
    }
}

TEST_F(Pass, BlendsEachPixelOnceAndIgnoresSettingsThatAreNotOnOffer)
{
    answers.insert({{Columns, 3}, {Rows, 4}, {BlendB, 2}, {Active, 1}});
    EXPECT_TRUE(pass->IsActive());
    // Half of the picture is added to the whole, which gives 1 + 0.5 = 1.5. A pixel covered twice,
    // where cells of the grid meet, would come out at 2, so the samples run down the picture in
    // small steps.
    SetVertices([](FullScreenVertex& vertex, float) { vertex.alpha = 0.5f; });
    const Image added = Render();
    for (float y = 0.05f; y < 0.6f; y += 0.05f) {
        for (const float x : {0.05f, 0.3f, 0.6f}) {
            EXPECT_THAT(At(added, x, y), ComesFrom(x, y, 1.5f)) << x << ", " << y;
        }
    }

    // The other answers are still in the map, but without this one they no longer count: the pass
    // is inactive and the picture keeps its plain brightness.
    answers[HasSettings] = 0;
    EXPECT_FALSE(pass->IsActive());
    EXPECT_THAT(At(Render(), 0.5f, 0.5f), ComesFrom(0.5f, 0.5f));
}

TEST_F(Pass, CanBeHeldBackByTheScenesDepth)
{
    answers[DepthTest] = 1;
    SetVertices([](FullScreenVertex& vertex, float) {
        // With u and v not named, the grid shows the picture's black corner at (0, 0). Held back
        // by the ramp, which was drawn at depth 100, it leaves the ramp visible; without the test
        // it covers everything.
        vertex = {.x = vertex.x, .y = vertex.y, .depth = 1};
    });
    EXPECT_THAT(At(Render(), 0.5f, 0.5f), ComesFrom(0.5f, 0.5f));
    answers[DepthTest] = 0;
    EXPECT_THAT(At(Render(), 0.5f, 0.5f), ComesFrom(0, 0));
}

TEST_F(Pass, CanDrawThePreviousPicture)
{
    RenderWithEffect();
    answers[Source] = int32_t(FullScreenSource::Display);
    EXPECT_THAT(At(Render(false), 0.3f, 0.8f), ComesFrom(0.3f, 0.8f));
}

TEST_F(Pass, CopiesAndDrawsWithItsOwnFilterAndAccumulatesPassingEveryPixel)
{
    using host::gs::Register;
    // Bilinear, with a level-of-detail offset of -15.5 in sixteen bits.
    constexpr uint64_t kPassFilter = 0xff08'0000'0060;
    // Copies pass every pixel by depth; the accumulation also sets the alpha test's function so.
    // The grid here has the default depth test, which passes all; the pass ends with its own.
    constexpr uint64_t kCopyTest = 0x30000, kAccumulationTest = 0x30002, kGridTest = 0x30000,
                       kTestAfterPass = 0x3001d;
    answers[Source] = int32_t(FullScreenSource::Feedback);
    support::RegisterWrites writes;
    // The depth and alpha tests of the pass's own copies and grid, in order.
    const auto getPassTests = [&] {
        std::vector<uint64_t> tests;
        bool inPass = false;
        for (const auto& [address, bits] : writes.GetAll()) {
            // Collecting starts at the first write of the pass's own filter, which skips the tests
            // set while the ramp is drawn. It stops after the closing value, which is still
            // recorded.
            inPass = inPass || (address == Register::Tex1 && bits == kPassFilter);
            if (inPass && address == Register::Test) {
                tests.push_back(bits);
                inPass = bits != kTestAfterPass;
            }
        }
        return tests;
    };

    Render();
    EXPECT_EQ(std::ranges::count(writes.Of(Register::Tex1), kPassFilter), 2) << "copy and grid";
    EXPECT_THAT(getPassTests(), testing::ElementsAre(kCopyTest, kGridTest, kTestAfterPass));

    // Without this the filter would be counted over both frames. The first frame has no earlier
    // picture to feed back and copies one; the second draws that picture and accumulates into it.
    writes.Clear();
    Render();
    EXPECT_EQ(std::ranges::count(writes.Of(Register::Tex1), kPassFilter), 2)
        << "grid and accumulation";
    EXPECT_THAT(getPassTests(), testing::ElementsAre(kAccumulationTest, kTestAfterPass));
}

TEST_F(FullScreen, DistortRipplesInItsShapeWithinItsRadius)
{
    // Seen from the middle, the point is 0.25 away on one axis and 0.1875 on the other.
    constexpr float kX = 0.75f, kY = 0.6875f, kDistance = 0.3125f;
    using Mode = FSFXDistortParams::Mode;
    // The offsets 0.25 and 0.1875 make a distance of 0.3125, a direction of (0.8, 0.6) and so a
    // radial shift of 0.2 * (0.8, 0.6) = (0.16, 0.12). Columns and rows measure along one axis and
    // fall off by 1 - 0.25 = 0.75 and 1 - 0.1875 = 0.8125. The radius of 0.2 does not reach the
    // point, which is then dimmed but not moved.
    const struct {
        int mode;
        float waveNumber, radius, u, v;
    } cases[] = {
        {Mode::kRadial | Mode::kNoFallOff, kQuarterTurn / kDistance, 1, kX + 0.16f, kY + 0.12f},
        {Mode::kRadial, kQuarterTurn / kDistance, 0.2f, kX, kY},
        {Mode::kColumns, kQuarterTurn / 0.25f, 1, kX + 0.2f * 0.75f, kY},
        {Mode::kRows, -kQuarterTurn / 0.1875f, 1, kX, kY - 0.2f * 0.8125f},
    };
    for (const auto& [mode, waveNumber, radius, u, v] : cases) {
        StartFSFXDistort(nullptr, {.mode = mode,
                                   .amplitude = 0.2f,
                                   .waveNumber = waveNumber,
                                   .radius = radius,
                                   .brightness = 0.5f});
        EXPECT_THAT(At(RenderWithEffect(), kX, kY), ComesFrom(u, v, 0.5f)) << mode;
    }
}

TEST_F(FullScreen, ImpulseDrawsOnlyItsRing)
{
    StartFSFXImpulse(nullptr, {.amplitude = 0.1f,
                               .speed = 0.5f,
                               .width = 0.125f,
                               .waveNumber = 2 * kQuarterTurn,
                               .brightness = 0.5f});
    SetFSFXTimeOffset(2.5f);
    // The first point is 0.25 from the middle, where the wave is at zero and only the dimming
    // shows. The second is 0.0625 further in, half the ring's width, so the phase is half of pi
    // and the full 0.1 is taken off: 0.6875 - 0.1 = 0.5875. The last two, 0.05 and 0.45 from the
    // middle, lie outside the ring.
    const Image picture = RenderWithEffect();
    EXPECT_THAT(At(picture, 0.75f, 0.5f), ComesFrom(0.75f, 0.5f, 0.5f));
    EXPECT_THAT(At(picture, 0.6875f, 0.5f), ComesFrom(0.5875f, 0.5f, 0.5f));
    EXPECT_THAT(At(picture, 0.55f, 0.5f), ComesFrom(0.55f, 0.5f));
    EXPECT_THAT(At(picture, 0.95f, 0.5f), ComesFrom(0.95f, 0.5f));
}

TEST_F(FullScreen, FadeIllusionFadesAFrozenPicture)
{
    // The pass that this one replaces dies a frame later, and must leave the copy's memory alone.
    StartFSFXSpeed(nullptr, {});
    RenderWithEffect();
    StartFSFXFadeIllusion({.duration = 200, .amplitude = 0.4f, .speed = kQuarterTurn / 100});
    RenderWithEffect();
    // Drawing six more textures puts video memory to use between the freezing and the check, so a
    // copy whose memory had been given up would be overwritten.
    std::vector<Texture*> textures(6);
    std::ranges::generate(textures, [&] { return render.MakeTexture(Image(256, 256)); });
    RenderFixture::Render([&] {
        for (const Sprite sprite{.z = -100}; Texture * texture : textures) {
            RenderDevice::Get().DrawSprites(texture, &sprite, 1, Material::kOpaque);
        }
    });

    // Half of the 200 has passed, so brightness is 0.5. The ramp is not drawn again and can only
    // come from the frozen copy. Its middle moves by 0.1, which makes the whole shift 0.2, half of
    // the amplitude.
    SetFSFXTimeOffset(100);
    // The right edge cannot sample further right, so half of the shift is left in the middle.
    EXPECT_THAT(At(RenderWithEffect(false), 0.5f, 0.9f), ComesFrom(0.6f, 0.9f, 0.5f));
    SetFSFXTimeOffset(201);
    EXPECT_EQ(RenderWithEffect(false).Count(kBlack), kScreenWidth * kScreenHeight);
}

class Creature final : public RefCounted, public FSFXTarget {
public:
    // Bone numbers double as heights, so bone 30 lies 30 units above the origin.
    Vec4 GetFSFXBonePosition(int32_t bone) override { return {0, float(bone), z, 1}; }
    void SetFSFXMarked(bool value) override { marked = value; }

    float z = -100;
    bool marked = false;
};

/// Effects that trail a marked creature: here a white square of 40 pixels in the middle, drawn
/// after the picture's alpha has been cleared.
class Trail : public FullScreen {
protected:
    Trail() { square->SetSortOffset(-1, 0, -2e7f); }

    Image Render(bool withSquare = true) const
    {
        return RenderFixture::Render([&] {
            if (withSquare) {
                const Mat44 place = MatrixTranslation({0, 0, -RenderFixture::kPixelDistance});
                square->Draw(place);
            }
            GetMainRenderWorld()->UpdateFullScreenEffect();
        });
    }
    static testing::Matcher<Rgba> IsGrey(uint8_t level) { return IsColour({level, level, level}); }

    RenderObject* square =
        render.MakeObject(ModelWriter(ModelType::Rigid, ModelFlag::kUnlit)
                              .Add({.mesh = Mesh::Grid({-20, -20, 0}, {40, 0, 0}, {0, 40, 0})}));
};

TEST_F(Trail, ShadowAndFlareSpreadTheCreatureAroundItself)
{
    // Each corner samples half way to the middle, which doubles the image.
    constexpr float kStrength = std::numbers::sqrt2_v<float> / 4;
    // A corner is 0.707 from the middle and the strength is 0.354, half of that. The square's
    // reach grows from 20 to 40 pixels, so 30 to the right lies in the halo alone, at half of 250,
    // and 50 up lies outside.
    const auto expectHalo = [&](const Image& picture) {
        EXPECT_THAT(picture.At(256, 224), IsGrey(250));
        EXPECT_THAT(picture.At(256 + 30, 224), IsGrey(125));
        EXPECT_THAT(picture.At(256, 224 - 50), IsGrey(0));
    };
    StartFSFXShadow(nullptr, {.strength = kStrength, .vertexBrightness = 0.5f});
    expectHalo(Render());
    EXPECT_THAT(Render(false).At(256 + 30, 224), IsGrey(0));

    StartFSFXFlare(nullptr, {.strength = kStrength, .vertexAlpha = 0.5f});
    expectHalo(Render());
    // Unlike the shadow, the flare outlasts the creature by a frame.
    EXPECT_THAT(Render(false).At(256 + 30, 224), IsGrey(125));
}

TEST_F(Trail, PhaseShiftsTheCreatureSideways)
{
    StartFSFXPhase(nullptr, {.amplitude = 0.5f});
    const Image picture = Render();
    // The left edge samples at a quarter and the right edge at the end, so the middle is at a
    // third.
    EXPECT_THAT(picture.At(512 / 3, 224), IsGrey(250));
    // From left to right u is 0.25 + 0.75 * x. It reaches the square at x = 1/3, where u is 0.5;
    // here, at x = 2/3, it is 0.75 and finds nothing.
    EXPECT_THAT(picture.At(512 - 512 / 3, 224), IsGrey(0));
}

TEST_F(Trail, SpeedLeavesAnImageThatTakesOnItsColour)
{
    StartFSFXSpeed(nullptr, {.feedbackGreen = 0.5f, .feedbackBlue = 0});
    Render();
    // The image first appears in its own colour. Each later pass halves green and drops blue, so
    // green goes 250, 125, 62, and the last value is already in the back buffer.
    EXPECT_THAT(Render(false).At(256, 224), IsGrey(250));
    EXPECT_THAT(Render(false).At(256, 224), IsColour({250, 125, 0}));
    host::WaitForVerticalBlank();
    EXPECT_THAT(RenderFixture::ReadBackBuffer().At(256, 224), IsColour({250, 62, 0}));
}

TEST_F(FullScreen, AnEffectTakesOverFromItsKindAndReplacesOthers)
{
    const RefPtr<Creature> first = new Creature;
    RefPtr<Creature> second = new Creature;
    const auto active = [] { return FindActiveFSFX(GetMainRenderWorld()); };
    SetActiveFSFX(nullptr);

    StartFSFXShadow(first.Get(), {});
    const FSFXEffect* shadow = active();
    EXPECT_TRUE(first->marked);
    StartFSFXShadow(second.Get(), {.feedbackBrightness = 0.5f, .feedbackAlpha = 0.25f});
    // Starting the same kind again keeps the effect object and changes its parameters and target.
    EXPECT_EQ(active(), shadow);
    // A factor of 1 is 0x80, so 0.5 becomes 0x40 in each colour and 0.25 becomes 0x20 in alpha,
    // the top byte.
    EXPECT_EQ(shadow->GetParameter(FullScreenCode::FeedbackColour), 0x20404040);
    EXPECT_TRUE(!first->marked && second->marked);

    StartFSFXDistort(first.Get(), {});
    EXPECT_EQ(active()->GetKind(), FSFXKind::Distort);
    EXPECT_TRUE(!first->marked && !second->marked);

    StartFSFXFlare(second.Get(), {});
    // The test gives up its own reference before the frame, so the effect has to cope with a
    // target that nobody else holds.
    second = nullptr;
    RenderWithEffect();
    SetActiveFSFX(nullptr);
    EXPECT_EQ(active(), nullptr);
}

TEST_F(FullScreen, TheCentreFollowsTheTargetWhileItIsInFront)
{
    struct FixedView final : View {
        FixedView() : View(kQuarterTurn) {}
        int SetMode(int, RefCounted*, bool) override { return 0; }
        void PushPreset(int, const Symbol&) override {}
        void PopPreset(int, const Symbol&) override {}
        int GetMode() const override { return 0; }
    };
    SetMainView(new FixedView);
    GetMainView()->SetCameraMatrix(Mat44());
    RefPtr<Creature> creature = new Creature;
    const FSFXTargetRef target = creature.Get();

    const float raised = GetFSFXCentre(target, 30, 1).y;
    EXPECT_LT(raised, 0.45f);
    // Bone 0 would be at mid-height, but a repeated last argument gets the earlier answer. The
    // next call changes it with the creature behind the camera, and the last visible centre is
    // kept; once the creature is gone, the centre returns to 0.5.
    EXPECT_EQ(GetFSFXCentre(target, 0, 1).y, raised);
    creature->z = 100;
    EXPECT_EQ(GetFSFXCentre(target, 0, 2).y, raised);
    creature = nullptr;
    EXPECT_EQ(GetFSFXCentre(target, 0, 3).y, 0.5f);
}

}  // namespace
}  // namespace qelRender
