/*
 * Checks what creatures look like by rendering them and reading pixels, and checks the components
 * behind the picture by stepping them directly. Most image tests put a creature at kInView, call
 * Render and read the pixel at (256, 224); tests with rooms load a cell group and use Look
 * instead. Frames, cell updates and drawing are separate steps here, so a change shows in the
 * picture after the step that carries it has run. Lights, cells and the active full-screen effect
 * are shared by what is drawn, and the effect has to be switched off again by hand.
 */
#include "anim/AnimationInst.h"
#include "core/math/Colors.h"
#include "core/time/FrameNumber.h"
#include "render/screen/FSFXEffects.h"
#include "render/view/RenderWorld.h"
#include "scene/CellLookup.h"
#include "scene/components/FadeComponent.h"
#include "scene/components/LightingComponent.h"
#include "scene/components/ShadowComponents.h"
#include "scene/components/TextureBlendComponent.h"
#include "tests/engine/scene/SceneTest.h"
#include "world/cells/CellGroup.h"
#include "world/cells/CellLight.h"
#include "world/cells/visibility/CellRenderer.h"
#include "world/models/Shadow.h"

namespace qelScene {
namespace {

using support::CollisionShape;
using support::Rgba;
using DrawingTest = SceneTest;

// A creature here covers pixel (256, 224), the one the image tests read.
constexpr Vec4 kInView{0, 0, -support::RenderFixture::kPixelDistance, 1};

// Makes Advance callable from a test and leaves the colours at zero, one for each value, so that
// the value track can be followed alone.
struct Steps : TintSequence {
    Steps(std::vector<float> durations, std::vector<float> values, FadeEnd end)
        : TintSequence(durations, std::vector<Vec4>(values.size()), values, {}, end)
    {
    }
    using TintSequence::Advance;
};

// The lamp is pure red, so its share can be told from a blue ambient light by channel.
RefPtr<CellLight> MakeLamp(const Vec4& position, float intensity)
{
    auto lamp = MakeRef<OmniLight>(AllocKind::Cell);
    lamp->SetPosition(position);
    lamp->SetColor(ColorRed);
    lamp->SetIntensity(intensity);
    return lamp;
}

TEST_F(DrawingTest, OutsideAllCellsItIsLitInMagenta)
{
    Creature& creature = Birth({.position = kInView});
    const Rgba lit = Render().At(256, 224);
    EXPECT_TRUE(lit.red > 64 && lit.green < 8 && lit.blue == lit.red) << lit;
    // Drawing stamps the creature with the current frame number.
    EXPECT_EQ(creature.GetLastDrawnFrame(), g_frameNumber);

    creature.SetHidden(true);
    creature.StorePreviousPosition();
    EXPECT_THAT(Render().At(256, 224), support::IsColour({0, 0, 0}));
}

TEST_F(DrawingTest, IsDrawnAndLitWithTheCellThatItWalksInto)
{
    support::CellGroupWriter lab("lab");
    // The rooms are plain black, so the green or red at the pixel comes from the ambient light on
    // the creature.
    const auto dark = support::RoomStyle::Plain(ColorBlack);
    lab.AddRoom("green", {{0, 0, 0}, {400, 400, 200}}, dark).SetAmbient(ColorGreen);
    lab.AddRoom("red", {{0, 400, 0}, {400, 800, 200}}, dark).SetAmbient(ColorRed);
    const RefPtr<CellGroup> group = LoadGroup(lab);
    Creature& creature = Birth({.position = {200, 200, 100, 1}});

    EXPECT_EQ(GetCellNameOfCreature(&creature), "green"_sym);
    const Rgba before = Look({100, 200, 100}).At(256, 224);
    EXPECT_TRUE(before.green > 64 && before.red < 8) << before;

    // Four steps of 100 lead from y = 200 to y = 600, past the border at 400 and into the middle
    // of the red room.
    Spy::AttachTo(creature).step = {0, 100, 0};
    RunFrames(4);
    EXPECT_EQ(GetCellNameOfCreature(&creature), "red"_sym);
    Rgba after;
    // Lighting is refreshed in one frame out of three after a move, so three rounds are needed to
    // be sure that the new light has arrived.
    for (int phase = 0; phase < 3; ++phase) {
        UpdateCellGroups();
        after = Look({100, 600, 100}).At(256, 224);
    }
    EXPECT_TRUE(after.red > 64 && after.green < 8) << after;
    EXPECT_EQ(FindCellInLoadedGroups("red"_sym), creature.GetDrawable().GetCells().front());
}

TEST_F(DrawingTest, AFadeWakesTheCreatureAndTintsItsModel)
{
    support::ModelWriter mesh;
    mesh.Add({.mesh = support::Mesh::Box({-9, -9, -9}, {9, 9, 9}), .track = 0});
    Creature& creature = Birth({.position = kInView, .model = &AddModel("tinted", {mesh})});
    // Lets the thread of the idle creature stop, so that the fade has something to wake.
    RunFrames(2);

    const float durations[] = {0.1f};
    EXPECT_TRUE(creature.SendMessage(FadeMessage(durations, {&ColorBlue, 1}, FadeEnd::Stop)));
    RunFrames(10);
    const Rgba faded = Render().At(256, 224);
    // The light outside cells has equal red and blue. A blue tint removes the red and leaves the
    // blue, and the tint stays once the fade is over.
    EXPECT_TRUE(faded.red < 8 && faded.blue > 64) << faded;
    EXPECT_FALSE(creature.GetThread().IsRunning());
}

TEST(TintSequence, MovesThroughItsKeysAndEndsAsAsked)
{
    // Values start at 0 and run to each goal in turn. With a step of 3, the second case passes the
    // keys that end at 1 s and 2 s, where the value is 4, and is 1 s into the 4 s towards 0, which
    // gives 3. The loop restarts from 0 and not from its last goal 4: its fourth value is 4,
    // halfway from 0 to 8, where a start from 4 would give 6. A duration of 0 shows its goal at
    // once, and a sequence without keys stays at 0 and is not active.
    const struct {
        std::vector<float> durations, goals;
        FadeEnd end;
        float dt;
        std::vector<float> shown;
        bool active;
    } cases[] = {
        {{2}, {8}, FadeEnd::Stop, 0.5f, {2, 4, 6, 8, 8}, false},
        {{1, 1, 4}, {8, 4, 0}, FadeEnd::Hold, 3, {3, 0, 0}, true},
        {{2, 1}, {8, 4}, FadeEnd::Loop, 1, {4, 8, 4, 4, 8}, true},
        {{0}, {8}, FadeEnd::Stop, 0, {8}, true},
        {{}, {}, FadeEnd::Stop, 1, {0}, false},
    };
    for (const auto& [durations, goals, end, dt, shown, active] : cases) {
        Steps steps(durations, goals, end);
        std::vector<float> actual;
        std::generate_n(std::back_inserter(actual), shown.size(),
                        [&] { return steps.Advance(dt).value; });
        EXPECT_EQ(actual, shown);
        EXPECT_EQ(steps.IsActive(), active);
    }
}

TEST_F(DrawingTest, AHighlightRemovesItselfAtZero)
{
    Creature& creature = Birth();
    // The value climbs from 0 to 4 in the first second and falls back to 0 in the next.
    const float durations[] = {1, 1}, values[] = {4, 0};
    const Vec4 colours[] = {ColorRed, ColorRed};
    creature.SendMessage(HiliteMessage(durations, colours, values, FadeEnd::Stop));

    creature.Update(0.5f);
    // Halfway through the first second, the value is half of 4.
    EXPECT_EQ(creature.GetComponent<HighlightComponent>()->GetOutput().value, 2);
    // This makes 2.5 s in total, past the end at 2 s, so the component is gone by the time Update
    // returns.
    creature.Update(2);
    EXPECT_EQ(creature.GetComponent<HighlightComponent>(), nullptr);
}

TEST_F(DrawingTest, AHighlightGlowsOnTopOfTheLight)
{
    Creature& creature = Birth({.position = kInView});
    const Rgba plain = Render().At(256, 224);

    creature.SetHighlight(ColorGreen, 0.5f);
    const Rgba glowing = Render().At(256, 224);
    EXPECT_EQ(glowing.red, plain.red);
    // The magenta light gives almost no green, so the green read here is the highlight's own. At
    // strength 0.5 it comes to about half of the fully lit red.
    EXPECT_NEAR(glowing.green, plain.red / 2, 3);

    creature.SetHighlight(ColorGreen, 0);
    EXPECT_EQ(Render().At(256, 224).green, plain.green);
}

TEST_F(DrawingTest, ATextureBlendRemovesItselfUnlessItHasNoDuration)
{
    Creature& creature = Birth();
    const auto blendFor = [&](float duration) {
        creature.SetComponent(MakeComponent<TextureBlendComponent>(
            Array<TextureBlendComponent::Layer>{{0, 1}}, duration, 0.25f, 0.75f));
        // One second passes for each blend from 0.25 to 0.75. With a duration of 2 it is halfway,
        // at 0.5; with 0 it stays at its start value for good; with 0.9 it is over and has been
        // removed.
        creature.Update(1);
        Render();
        return creature.GetComponent<TextureBlendComponent>();
    };
    EXPECT_EQ(blendFor(2)->GetAlpha(), 0.5f);
    EXPECT_EQ(blendFor(0)->GetAlpha(), 0.25f);
    EXPECT_EQ(blendFor(0.9f), nullptr);
}

TEST_F(DrawingTest, LightingIsRefreshedInOneFrameOfThreeAfterAMove)
{
    Creature& creature = Birth();
    // Not attached to the creature, so that nothing but this test asks it for a refresh.
    LightingComponent lighting;
    const auto countRefreshes = [&](float step) {
        int count = 0;
        for (int frame = 0; frame < 6; ++frame) {
            creature.SetPosition(creature.GetPosition() + kAxisX * step);
            UpdateCellGroups();
            // The bool counts as 0 or 1.
            count += lighting.NeedsRefresh(creature);
        }
        return count;
    };
    // A new component wants its first refresh without any move, so this is taken out of the way
    // before the counting starts.
    EXPECT_TRUE(lighting.NeedsRefresh(creature));
    // Six steps of 0.15 add up to 0.9, which is still too little to ask for new light.
    EXPECT_EQ(countRefreshes(0.15f), 0);
    EXPECT_EQ(countRefreshes(2), 2);
    creature.SetHidden(true);
    EXPECT_EQ(countRefreshes(2), 0);
}

TEST(LightCoefficients, AddTheLightsToTheAmbientAndPickTheMainOne)
{
    LightCoefficients coefficients;
    const RefPtr<CellLight> above = MakeLamp({0, 0, 10, 1}, 1);
    ComputeLightCoefficients(ColorBlue, {&above, 1}, kOrigin, coefficients);
    // The nine spherical harmonics for light from straight above. The last non-zero entry is
    // 0.315392 * (3 * z * z - 1) with z = 1. The blue ambient light reaches just the constant
    // term, as 4 * 0.282095 = 1.128379.
    const float red[] = {0.282095f, 0, 0.488603f, 0, 0, 0, 2 * 0.315392f, 0, 0};
    for (int i = 0; i < kSHCoefficientCount; ++i) {
        EXPECT_TRUE(Near(coefficients[i], {red[i], 0, i == 0 ? 1.128379f : 0})) << i;
    }

    // The lamp above has intensity 1 at distance 10. A nearer lamp takes over even at a tenth of
    // that. One at distance 11 does not at intensity 1.1, which merely matches the ratio of the
    // distances, but does at 1.2.
    const struct {
        float distance, intensity;
        bool takesOver;
    } cases[] = {{9, 0.1f, true}, {11, 1.1f, false}, {11, 1.2f, true}};
    for (const auto& [distance, intensity, takesOver] : cases) {
        const RefPtr<CellLight> lights[] = {above, MakeLamp({distance, 0, 0, 1}, intensity)};
        // The bool serves as the index: false picks the lamp above, true the newcomer.
        EXPECT_EQ(ComputeLightCoefficients({}, lights, kOrigin, coefficients), lights[takesOver]);
    }
}

TEST_F(DrawingTest, AGroundShadowTurnsAndShrinksAndLiesOnSlopes)
{
    AddScenery(CollisionShape()
                   .AddFloor({-99, -99, 0}, {99, 99, 0})
                   .AddQuad({900, -99, -100, 1}, {1100, -99, 100, 1}, {1100, 99, 100, 1},
                            {900, 99, -100, 1}));
    Creature& creature = Birth();
    GroundTextureShadow shadow(nullptr, 40, 80);
    const auto firstCornerAt = [&](const Vec4& position, float heading) {
        creature.SetTransform(position, {0, 0, heading});
        shadow.Update(creature, 0);
        const PrimitiveVertex& corner = shadow.GetCorners()[0];
        return Vec4{corner.x, corner.y, corner.z};
    };

    // Half of 40 and half of 80 from the centre, and 2 above the floor so that it does not lie in
    // the same plane.
    EXPECT_TRUE(Near(firstCornerAt({0, 0, 0}, 0), {20, -40, 2}, 0.1f));
    // At a height of 60 the shadow has half its size, so the corner is at (10, -20), which a
    // quarter turn carries to (20, 10).
    EXPECT_TRUE(Near(firstCornerAt({0, 0, 60}, kPi / 2), {20, 10, 2}, 0.1f));
    const float half = std::sqrt(0.5f);
    // The slope rises at 45 degrees. The corner lies 20 up the slope and is lifted by 2 along the
    // normal, which leans back: x gets (20 - 2) * half and z gets (20 + 2) * half.
    EXPECT_TRUE(Near(firstCornerAt({1000, 0, 0}, 0), {1000 + 18 * half, -40, 22 * half}, 0.1f));
    EXPECT_TRUE(shadow.IsValid());
    // Called just to move the shadow: at 121 above the floor it has shrunk away.
    firstCornerAt({0, 0, 121}, 0);
    EXPECT_FALSE(shadow.IsValid());
}

TEST_F(DrawingTest, ARenderedShadowLosesCastersThatDieAndGoesWithHibernation)
{
    AddModel("far");
    AddClass("imp", {.parts = {{kCube, "far=100"}}});
    Creature& owner = Birth("imp", {.position = kInView});
    Creature& other = Birth("imp", {.position = kInView});
    // The number is a distance that picks the model to cast with. The second model begins at 100,
    // so 99 gives the owner's object 0 and 100 gives the other's object 1.
    owner.CreateRenderedShadow(99);
    owner.AddShadowCaster(other, 100);
    owner.BuildShadowTexture();
    const Shadow& shadow = *owner.GetComponent<ShadowComponent>()->AsRendered()->GetShadow();

    Render();
    EXPECT_TRUE(shadow.IsDrawn());
    EXPECT_EQ(shadow.GetPart(0), owner.GetModelInst().GetRenderObject(0));
    EXPECT_EQ(shadow.GetPart(1), other.GetModelInst().GetRenderObject(1));
    EXPECT_TRUE(Near(shadow.GetParams().volume.lightPosition, kInView + Vec4{100, 0, 200}));

    other.Destroy();
    // The slot is emptied with the caster's death, before anything is drawn again, so the shadow
    // does not hold on to a render object that is gone.
    EXPECT_EQ(shadow.GetPart(1), nullptr);
    Render();
    QueueHibernate(&owner);
    RunFrames();
    EXPECT_FALSE(shadow.IsDrawn());
}

TEST_F(DrawingTest, ARenderedShadowFallsFromTheMainLight)
{
    support::CellGroupWriter lab("lab");
    lab.AddLight(support::MakeOmniLight({200, 500, 150}, ColorWhite, 2000));
    lab.AddRoom("hall", {{0, 0, 0}, {600, 600, 200}});
    const RefPtr<CellGroup> group = LoadGroup(lab);
    Creature& creature = Birth({.position = {200, 200, 100, 1}});
    creature.CreateRenderedShadow(0);
    creature.BuildShadowTexture();
    RenderedShadowTexture& shadow = *creature.GetComponent<ShadowComponent>()->AsRendered();

    // The creature stands at (200, 200, 100). With both switches off, the light sits at the plain
    // offset from it. With the first on, it sits at the lamp, but no lower than the offset's
    // height above the creature: 100 + 80 = 180 beats the lamp's 150, while 130 does not. With the
    // second on, it sits 10 from the creature towards the lamp, which is along y, and 30 above;
    // the 20 plays no part.
    const struct {
        RenderedShadowTexture::LightSource source;
        Vec4 light;
    } cases[] = {{{false, false, {10, 20, 30}}, {210, 220, 130}},
                 {{true, false, {10, 20, 30}}, {200, 500, 150}},
                 {{true, false, {10, 20, 80}}, {200, 500, 180}},
                 {{false, true, {10, 20, 30}}, {200, 210, 130}}};
    for (const auto& [source, light] : cases) {
        shadow.SetLightSource(source);
        Look({100, 200, 100});
        EXPECT_TRUE(Near(shadow.GetShadow()->GetParams().volume.lightPosition, light, 0.01f));
    }
}

TEST_F(DrawingTest, OneThatRidesOnAnothersBoneIsLeftWhereItIsDrawn)
{
    AddFigureClass();
    const Creature& mount = Birth("figure", {.position = kInView});
    // Born 50 to the side of the mount, so that the match below has to come from the link. Drawing
    // alone moves it; no frame is run.
    Creature& rider = Birth("figure", {.position = kInView + kAxisY * 50});
    rider.GetAnimInst()->LinkToBone(*mount.GetAnimInst(), kHead, 0);
    Render();
    EXPECT_TRUE(Near(rider.GetPosition(), mount.GetBonePosition(kHead), 0.01f));
}

TEST_F(DrawingTest, TheTargetOfAFullScreenEffectIsDrawnAgainForTheEffectToSpread)
{
    AddFigureClass();
    Creature& creature = Birth("figure", {.position = kInView});
    StartFSFXShadow(&creature, {.strength = 0.35f, .vertexBrightness = 0.5f});
    ASSERT_TRUE(creature.HasFlag(CreatureFlag::kFSFXTarget));
    // Counts the pixels left black, so a lower count means that the effect covers more of the
    // picture.
    const auto countUnlit = [] {
        return support::RenderFixture::Render([] {
                   GetMainRenderWorld()->DrawFallbackList(NextVisibilityFrame());
                   GetMainRenderWorld()->UpdateFullScreenEffect();
               })
            .Count({});
    };
    const int spread = countUnlit();
    // The effect stays on and just the flag is cleared, which takes away the copy that the effect
    // would spread.
    creature.SetFlag(CreatureFlag::kFSFXTarget, false);
    EXPECT_LT(spread, countUnlit()) << "only the copy drawn for the effect is spread";
    // The active effect is global and would go on into later tests.
    SetActiveFSFX(nullptr);
}

TEST_F(DrawingTest, ALinkedCreatureDropsItsRenderObjectsWithItsModel)
{
    Model& model = AddModel("streamed");
    Creature& creature = Birth({.position = kInView, .model = &model});
    CreateCreatureModelLink(creature, model);
    model.ReleaseRenderData();
    EXPECT_THAT(Render().At(256, 224), support::IsColour({0, 0, 0}));
    // Still 0: the creature has not been drawn even once, because the link dropped its render
    // objects along with the model's data.
    EXPECT_EQ(creature.GetLastDrawnFrame(), 0u);

    creature.Destroy();
    // With the creature dead, releasing the model again must not reach it through the link.
    model.ReleaseRenderData();
}

}  // namespace
}  // namespace qelScene
