/*
 * Checks models from loading to drawing: how they are filed by name, what they survive, and which
 * part, pose and colour an instance shows. Most of the drawing tests place an instance in front of
 * the camera, render a frame and look at single pixels. Shadows are checked through the quad they
 * compute, and material animation through the phases and values that VMOManager produces as time
 * is fed to it.
 */
#include "anim/AnimationInst.h"
#include "render/pixmap/Pixmap.h"
#include "tests/engine/world/cells/TestLevel.h"
#include "tests/support/core/MathMatchers.h"
#include "tests/support/files/Damage.h"
#include "tests/support/render/PixmapWriter.h"
#include "world/models/ModelInst.h"
#include "world/models/Shadow.h"
#include "world/models/VMOManager.h"

namespace qelScene {
namespace {

using namespace support;

constexpr Rgba kBlack{}, kRed{255, 0, 0}, kGreen{0, 255, 0};
constexpr int kMiddleX = kScreenWidth / 2, kMiddleY = kScreenHeight / 2;

struct ModelTest : testing::Test, CellFixture {
    static Mat44 InFront(float distance) { return MatrixTranslation({0, 0, -distance}); }

    static Image Draw(ModelInst& inst)
    {
        // The hierarchy has to be updated inside the callback, since that is what submits the
        // instance to the frame being rendered.
        return Render([&] { inst.UpdateHierarchy(); });
    }

    /// A red cube on the second of two bones.
    static ModelSpec MakeSkinnedCube()
    {
        ModelWriter render(ModelType::Skinned, ModelFlag::kUnlit);
        render.Add({Mesh::Box(g_vecOne * -8, g_vecOne * 8).Painted(ColorRed).BoundTo(1)});
        // The cube is bound to the second bone by its position, 1, while the animation in the
        // skinning test addresses the same bone by its number, 5.
        return {.render = render, .joints = {{0}, {5, 0}}};
    }
};

TEST_F(ModelTest, AModelIsFiledWhileItLives)
{
    ModelWriter render;
    render.Add({Mesh::Sphere(4)}).Add({Mesh::Sphere(4), {"rock"}});
    const ModelSpec spec{render, {{}}, CollisionShape().AddSphere({.radius = 4})};
    auto loaded = Stream(BundleWriter()
                             .Add("texture", "rock", WritePixmap(TextureWriter(Image(8, 8))))
                             .Add("model", "props/boulder", spec.Payload()));

    // Neither case nor the kind of slash matters when a model is looked up.
    RefPtr<Model> model = ModelManager::Get().GetModel("Props\\Boulder"_sym);
    ASSERT_TRUE(model);
    // A second load under a filed name returns the model already there instead of making another.
    EXPECT_EQ(LoadModel("props/boulder", {}).Get(), model.Get());
    // The texture list keeps a null entry for the part without a texture, so "rock" stays at index
    // 1.
    EXPECT_EQ(model->GetTextures()[0].Get(), nullptr);
    EXPECT_EQ(model->GetTextures()[1]->GetName(), "rock"_sym);
    // The model is filed under its first name. Its entry must still be removed at the end,
    // although the name has changed by then.
    model->SetName("other"_sym);

    Vec4 centre;
    float radius = 0;
    EXPECT_TRUE(model->GetBounds(centre, radius) && radius >= 4);
    model->ReleaseRenderData();
    EXPECT_FALSE(model->GetBounds(centre, radius));
    EXPECT_NE(model->GetSkeleton(), nullptr);

    // The plain pointer holds no reference, yet it has to stay readable after the replacement.
    const CollisionModel* replaced = model->GetCollisionModel();
    model->SetCollisionModel(CollisionShape().AddSphere({.radius = 9}).Build());
    EXPECT_EQ(replaced->GetSpheres()[0].radius, 4) << "bodies may still use it";

    // Both the streamed list and the local reference keep the model alive, so both must go before
    // it leaves the files.
    loaded.Reset();
    model.Reset();
    EXPECT_EQ(ModelManager::Get().FindModel("props/boulder"_sym), nullptr);
}

TEST_F(ModelTest, ReadsAModelSpelledOutInBytes)
{
    // clang-format off
    MemoryInput input(Bytes{
        105, 0, 0, 0,
        'a', 'n', 'y', 0, 0, 0, 0, 0, 52, 0, 0, 0, 0, 0, 0, 0,
        'o', 't', 'h', 'e', 'r', 0, 0, 0, 17, 0, 0, 0, 0, 0, 0, 0, 9, 0, 0, 0,
        'r', 'e', 'n', 'd', 'm', 'e', 's', 'h', 16, 0, 0, 0, 0, 0, 0, 0});
    // clang-format on
    const RefPtr<Model> model = ModelManager::Get().LoadModel(input, "bare"_sym);
    ASSERT_TRUE(model);
    // A model can load without any of the three, so callers have to check each pointer for null.
    EXPECT_FALSE(model->GetRenderModel() || model->GetSkeleton() || model->GetCollisionModel());
}

TEST_F(ModelTest, SurvivesDamage)
{
    ModelSpec spec{.render = MakeSheet(), .joints = {{}}};
    spec.collision = CollisionShape().AddFloor({}, {9, 9, 0}, 0);
    spec.surfaces = {Keywords().Bool("Sand", true)};
    ExpectSurvivesDamage(spec.Payload(), [](ResourceInput& input) {
        // Only a bool is kept, so the model dies with this statement and its name must be free
        // again on the next line, whether or not the load succeeded.
        const bool loaded = ModelManager::Get().LoadModel(input, "cube"_sym);
        EXPECT_EQ(ModelManager::Get().FindModel("cube"_sym), nullptr);
        // Exactly one of the two must hold: a model came back, or the input is marked as failed.
        EXPECT_NE(loaded, input.HasFailed());
        if (loaded) {
            FlushReleasedRenderData();
        }
        return loaded;
    });
}

TEST_F(ModelTest, AnInstanceShowsThePartThatSuitsItsDistance)
{
    const auto set = MakeRef<ModelSet>(AllocKind::Misc);
    // The limits are squares of distances. At 200 the fine model still shows; at 250 the square,
    // 62500, is past 40000 and the coarse one takes over. The second entry is an empty level of
    // detail.
    set->entries = {
        {{LoadModel("fine", MakeCube(ColorRed)), LoadModel("coarse", MakeCube(ColorGreen))},
         {100 * 100, 200 * 200}},
        {}};
    ModelInst inst({}, set, nullptr);
    const auto colourAt = [&](float distance) {
        inst.SetMatrix(InFront(distance));
        return Draw(inst).At(kMiddleX, kMiddleY);
    };
    EXPECT_THAT(colourAt(50), IsColour(kRed));
    EXPECT_THAT(colourAt(200), IsColour(kRed));
    EXPECT_THAT(colourAt(250), IsColour(kGreen));
    // The set has two parts, so 5 is past the end and the last one shows, even at a distance that
    // suits the fine part.
    inst.ForcePart(5);
    EXPECT_THAT(colourAt(50), IsColour(kGreen));
    // 8 has none of its low three bits set, which makes it part 0.
    inst.ForcePart(8);
    EXPECT_THAT(colourAt(250), IsColour(kRed)) << "only the low three bits count";
    // A negative number gives the choice back to the distance. Masked like the others it would be
    // 7 and show green, but red appears below.
    inst.ForcePart(-1);
    inst.SetTextureColor(kAllTextureTracks, {0.5f, 1, 1, 1});
    EXPECT_THAT(colourAt(50), IsColour({128, 0, 0}));

    // The instance does not fall back to the coarse part; it draws nothing at this distance.
    inst.GetPart(0)->ReleaseRenderData();
    EXPECT_THAT(colourAt(50), IsColour(kBlack)) << "its render model has gone";
    inst.SetLod(1);
    EXPECT_EQ(inst.GetPart(0), nullptr);
    EXPECT_FALSE(inst.UpdateHierarchy());
    inst.ResetLod();
    // The tint set above is still in force, but it halves only red, so green comes out unchanged.
    EXPECT_THAT(colourAt(250), IsColour(kGreen));
}

TEST_F(ModelTest, ASkinnedInstanceFollowsItsAnimationOrTheMatricesLentToIt)
{
    // The key moves bone 5 by 100 along x. At kPixelDistance a unit covers a pixel, so the cube
    // appears 100 pixels right of the middle.
    Anim().LoadReel("aside", ReelWriter(2).Constant(TranslationKey(5, kX), 100));
    AnimationDef& def = Anim().LoadDef("cube", {.states = {Playing("aside", {"aside"})}});
    // The reference from LoadModel ends here, so the set has to keep the model alive for both
    // instances.
    const RefPtr<ModelSet> set = ModelSet::Of(*LoadModel("cube", MakeSkinnedCube()));

    ModelInst animated(InFront(kPixelDistance), set, &def);
    float dt = 0.01f;
    // The pose must be computed before the matrices are kept and drawn, or the cube would stand at
    // rest.
    animated.GetAnimInst()->Update(dt, nullptr, nullptr);
    animated.KeepNodeMatrices();
    const Image picture = Draw(animated);
    EXPECT_THAT(picture.At(kMiddleX + 100, kMiddleY), IsColour(kRed));
    EXPECT_THAT(picture.At(kMiddleX, kMiddleY), IsColour(kBlack));
    animated.SetId(0);
    EXPECT_THAT(Draw(animated).At(kMiddleX + 100, kMiddleY), IsColour(kBlack));

    ModelInst still(InFront(kPixelDistance), set, nullptr);
    EXPECT_THAT(Draw(still).At(kMiddleX, kMiddleY), IsColour(kRed));
    // The kept matrices still have the shift after SetId(0). They are lent by an instance declared
    // earlier, which therefore outlives the borrower.
    still.SetNodeMatrices(animated.GetNodeMatrices());
    EXPECT_THAT(Draw(still).At(kMiddleX + 100, kMiddleY), IsColour(kRed));
}

TEST_F(ModelTest, AnInstanceCountsTheFramesOfItsTextureTracks)
{
    ModelWriter render;
    render.Add({.mesh = Mesh::Sphere(1), .textures = {"", "", ""}, .track = 0});
    render.Add({.mesh = Mesh::Sphere(1), .textures = {"", ""}, .track = 1});
    const ModelInst inst({}, ModelSet::Of(*LoadModel("sign", {render})), nullptr);
    EXPECT_EQ(inst.GetTextureTrackCount(), 2);
    EXPECT_EQ(inst.GetTrackFrameCount(0), 3);
    EXPECT_EQ(inst.GetTrackFrameCount(2), 0);
    // Asked for all tracks at once, the answer is 2, neither the 3 frames of track 0 nor the sum
    // of both.
    EXPECT_EQ(inst.GetTrackFrameCount(kAllTextureTracks), 2);
    EXPECT_EQ(ModelInst({}, nullptr, nullptr).GetTrackFrameCount(kAllTextureTracks), 0);
}

TEST_F(ModelTest, AShadowsQuadCoversAllItsParts)
{
    RenderObject* ball = MakeObject(ModelWriter().Add({Mesh::Sphere(2)}));
    Vec4 centre;
    float radius = 0;
    // The radius is read from the model because a sphere built of triangles need not have bounds
    // of exactly 2.
    ball->GetModel()->GetBounds(centre, radius);

    ShadowList list;
    // The null part must be skipped but keeps its place, so the second ball has the matrices of
    // index 2.
    RenderObject* parts[] = {ball, nullptr, ball};
    Shadow* first = AddShadow(list, {}, 64);
    Shadow* shadow = AddShadow(list, parts, 256);
    shadow->GetMatrices(0)[0] = MatrixTranslation({7, 0, 0});
    shadow->GetMatrices(2)[0] = MatrixTranslation({13, 0, 0});
    shadow->Update({10, 0, 50});

    const ShadowVolume& volume = shadow->GetParams().volume;
    // The balls stand 3 to either side of x = 10, so the quad must reach 3 plus their radius, with
    // a fifth added. For a radius of 2 that is 1.2 * 5 = 6, from 4 to 16 along x.
    const float half = 1.2f * (radius + 3);
    EXPECT_NEAR(volume.distance, 50, 0.01f);
    EXPECT_TRUE(Near(volume.quad[0], {10 + half, -half, 0}, 0.01f));
    EXPECT_TRUE(Near(volume.quad[1], {10 + half, half, 0}, 0.01f));
    EXPECT_TRUE(Near(volume.quad[2], {10 - half, -half, 0}, 0.01f));

    RemoveShadow(list, first);
    first = AddShadow(list, {}, 64);
    // The slot that was freed is used again, while the other shadow stays in the list.
    EXPECT_EQ(list.IndexOf(first), 0);
    RemoveShadow(list, first);
    RemoveShadow(list, shadow);
}

struct VMOManagerTest : testing::Test, RenderFixture {
    VMOManagerTest() { animator.AddChannel(object, VMOManager::kAllChannels); }
    // One test has already removed the object by now, so a second removal has to be harmless.
    ~VMOManagerTest() override { animator.Remove(object, VMOManager::kAllChannels); }

    // Needs channel 0 to exist, as the pointer is used without a check.
    float GetPhase() { return animator.GetChannel(object, 0)->phase; }

    VMOManager& animator = VMOManager::Instance();
    RenderObject* object =
        MakeObject(ModelWriter(ModelType::AnimatedMaterial).Add({Mesh::Sphere(1)}));
};

TEST_F(VMOManagerTest, RunsItsCyclesInEitherDirectionAndThenRests)
{
    animator.SetSpeed(object, 0, 1);
    animator.Play(object, 0, 2);
    // Two cycles at speed 1: the time passed is 0.75, 1.5 and 2.25. The second step wraps to 0.5,
    // and the third is past the end, so the phase rests at 0.
    for (const float phase : {0.75f, 0.5f, 0.0f, 0.0f}) {
        animator.Update(0.75f);
        EXPECT_FLOAT_EQ(GetPhase(), phase);
    }

    animator.SetSpeed(object, 0, -1);
    animator.Play(object, 0, 0);
    animator.Update(2.25f);
    // Running backwards, 2.25 leaves three quarters of a cycle, less the 0.001 that wrapping below
    // zero costs. A count of 0 did not end the run after the first cycle.
    EXPECT_NEAR(GetPhase(), 0.749f, 1e-4f);
    animator.SetPalette(object, 0, 8);
    // Stopping lets the current cycle run out: the phase still falls to 0.249 and rests only when
    // the next step would pass zero.
    animator.Stop(object, 0);
    animator.Update(0.5f);
    EXPECT_NEAR(GetPhase(), 0.249f, 1e-4f);
    animator.Update(0.5f);
    EXPECT_EQ(GetPhase(), 0);
}

TEST_F(VMOManagerTest, SamplesThePaletteOfChannelOneIntoBlockTwo)
{
    // At a quarter, a half and three quarters of the cycle.
    const float expected[][3] = {
        {0, 0, 0}, {1, 1, 1}, {0.5f, 0, 0.5f}, {0.75f, 0.5f, 0.25f}, {0.25f, 0.5f, 0.75f},
        {0, 0, 1}, {1, 1, 0}, {0.5f, 1, 0.5f}};
    animator.Play(object, 1, 0);
    for (int palette = 0; palette < std::ssize(expected); ++palette) {
        animator.SetPalette(object, 1, palette);
        animator.Update(1);
        // A block is 16 floats, four vectors of four, so block 2 starts at 32.
        const std::span<const float> block = object->GetChannelValues().subspan(32);
        for (int i = 0; i < 3; ++i) {
            // Vector 0 is left out. Vectors 1 to 3 hold the quarters in their first float, so
            // palette 4 gives 0.25, 0.5 and 0.75.
            EXPECT_NEAR(block[4 * (i + 1)], expected[palette][i], 1e-5f) << palette;
        }
    }
}

TEST_F(VMOManagerTest, KeepsAnObjectOnlyWhileItHasChannels)
{
    RenderObject* rigid = MakeObject(*MakeCube(ColorRed).render);
    // A rigid model has no animated material, so the call must leave no channel behind.
    animator.AddChannel(rigid, 0);
    EXPECT_EQ(animator.GetChannel(rigid, 0), nullptr);

    // The result tells whether the object was dropped altogether. Other channels remain here,
    // hence false.
    EXPECT_FALSE(animator.Remove(object, 1));
    // Playing all channels touches only those that exist and must not bring back the one just
    // removed.
    animator.Play(object, VMOManager::kAllChannels, 1);
    EXPECT_EQ(animator.GetChannel(object, 1), nullptr);
    EXPECT_TRUE(animator.Remove(object, VMOManager::kAllChannels));
}

}  // namespace
}  // namespace qelScene
