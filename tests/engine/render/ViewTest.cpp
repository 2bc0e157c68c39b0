/*
 * Checks the camera, the screen projection, the sound listener and the update intervals through a
 * main view, then the order in which a world draws its fallback list. The first group shares a
 * fixture that installs a plain view and tears it down again, so the free functions under test
 * find a main view. Its camera starts at the origin looking down the negative Z axis, and the
 * expected numbers build on that. The last test runs a real frame instead and reaches the world
 * through a cell renderer that it installs and removes itself.
 */
#include "render/view/View.h"
#include "render/view/Drawable.h"
#include "render/view/RenderWorld.h"
#include "render/view/UpdateInterval.h"
#include "tests/engine/render/RenderTest.h"
#include "tests/support/core/MathMatchers.h"

#include <numbers>

namespace qelRender {
namespace {

using support::Near;
using support::NearMatrix;

constexpr float kFov = std::numbers::pi_v<float> / 3;

struct PlainView : View {
    PlainView() : View(kFov) {}

    int SetMode(int mode, RefCounted*, bool) override { return mode; }
    void PushPreset(int, const Symbol&) override {}
    void PopPreset(int, const Symbol&) override {}
    int GetMode() const override { return 0; }
};

class ViewTest : public testing::Test {
protected:
    ViewTest() { SetMainView(&m_view); }
    // The fixture holds only a reference and has no delete of its own; the view's end is left to
    // this call.
    ~ViewTest() override { DestroyMainView(); }

    View& m_view = *new PlainView;
};

TEST_F(ViewTest, ACameraLooksAlongTheXAxisOfWhatItIsPlacedLike)
{
    Camera& camera = *m_view.GetCamera();
    EXPECT_TRUE(Near(camera.GetForward(), -kAxisZ));

    const Vec4 position{1, 2, 3, 1}, angles{0.3f, -0.4f, 2};
    // Rows are the object's axes, so row 0 is its X axis and row 3 its position. The camera looks
    // along row 0 and has row 2 as its up axis, which is what the axis conversion on the left of
    // the product achieves.
    const Mat44 object = ComposeMatrix(g_vecOne, angles, position);
    camera.SetFromPositionAndEuler(position, angles);
    EXPECT_TRUE(Near(camera.GetForward(), object[0]));
    EXPECT_TRUE(Near(camera.GetMatrix()[1], object[2]));
    EXPECT_TRUE(NearMatrix(camera.GetMatrix(), m_view.GetAxisConversion() * object));
    EXPECT_TRUE(NearMatrix(m_view.GetAxisConversionInverse() * camera.GetMatrix(), object));
}

TEST_F(ViewTest, WorldToScreenDividesByTheProjectedDepth)
{
    m_view.SetCameraMatrix(MatrixTranslation({10, 0, 0}));
    float screen[2] = {-1, -1};
    // At distance 4 the projected depth used below would be 4000 * 0 / 3996 = 0, which cannot be
    // divided by. The next point lies behind the camera. Both are refused and must leave the
    // output untouched.
    EXPECT_FALSE(m_view.WorldToScreen({10, 0, -4}, screen));
    EXPECT_FALSE(m_view.WorldToScreen({10, 0, 50}, screen));
    EXPECT_THAT(screen, testing::ElementsAre(-1, -1));

    ASSERT_TRUE(m_view.WorldToScreen({12, 1, -8}, screen));
    // The divisor is the projected depth, about 4.004 for a distance of 8, not the distance
    // itself. That gives some 103.8 pixels per unit, so the point 2 right and 1 up lands near
    // (527.6, 136.2).
    const float pixelsPerUnit = 240 / std::tan(kFov / 2) / (4000.0f * (8 - 4) / 3996);
    EXPECT_NEAR(screen[0], 320 + 2 * pixelsPerUnit, 0.1f);
    EXPECT_NEAR(screen[1], 240 - pixelsPerUnit, 0.1f);
}

TEST_F(ViewTest, TheListenerStandsAtItsCreatureWhileThatLives)
{
    struct Walker : RefCounted {
        Vec4 position{7, 8, 9};
    };
    struct Ear : ListenerPlacement {
        void PlaceListener(const Mat44& matrix) override { placed = matrix; }
        Mat44 placed;
    } ear;
    const Mat44 camera = ComposeMatrix(g_vecOne, {0, 0, 1}, {1, 2, 3});
    m_view.SetListenerPlacement(&ear);
    {
        Walker walker;
        m_view.SetListenerCreature(&walker, &walker.position);
        m_view.SetCameraMatrix(camera);
        // Rotation comes from the camera and only the last row from the creature.
        EXPECT_EQ(ear.placed, (Mat44{{camera[0], camera[1], camera[2], {7, 8, 9, 1}}}));
    }
    // The walker is gone by now, so the same camera matrix must place the listener at the camera
    // again.
    m_view.SetCameraMatrix(camera);
    EXPECT_EQ(ear.placed, camera);
    // The view lives until the fixture ends but the ear is a local, so it has to be taken out
    // first.
    m_view.SetListenerPlacement(nullptr);
}

TEST_F(ViewTest, UpdateIntervalsGrowWithDistanceAndShrinkWithSizeAndSpeed)
{
    struct Ball : BoundedShape {
        bool GetBounds(Vec4&, float& out) const override { return (out = radius) > 0; }
        float radius = 0;
    } ball;
    const float scale = 2 * std::tan(kFov / 2) / 512 / 60;
    EXPECT_FLOAT_EQ(ComputePixelScale(), scale);
    // The scale follows the angle the view was built with, so changing the camera's own leaves it
    // as it was.
    m_view.GetCamera()->SetFov(1);
    EXPECT_FLOAT_EQ(ComputePixelScale(), scale);

    Mat44 world = MatrixTranslation({0, 240, 0});
    DistanceIntervalProvider byDistance(0.5f, 2, world);
    SizeIntervalProvider bySize(0.5f, 2, world, &ball);
    // Up to a distance of 240 nothing is added to the base interval. At 1240 the remaining 1000
    // count, giving 0.5 + 2 * 1000 * scale / 0.6, or about 0.625.
    EXPECT_EQ(byDistance.Compute(1), 0.5f);

    world = MatrixTranslation({0, 1240, 0});
    const auto expected = [&](float size) { return 0.5f + 2 * 1000 * scale / size; };
    EXPECT_FLOAT_EQ(byDistance.Compute(1), expected(0.6f));
    // The sizes fit radius / 20 held between 0.6 and 48: 100 gives 5, 1 is raised to 0.6 and 2000
    // is lowered to 48. Radius 0 makes GetBounds fail and falls back to 0.6.
    for (const auto& [radius, size] : {std::pair(0, 0.6f), {1, 0.6f}, {2000, 48}, {100, 5}}) {
        ball.radius = radius;
        EXPECT_FLOAT_EQ(bySize.Compute(1), expected(size)) << radius;
    }
    EXPECT_FLOAT_EQ(ComputeViewDistanceFactor(world[3], 100), 1000 * scale / 5);

    world = MatrixTranslation({0, 1222, 0});
    // Built before the move, because the provider measures from the position it last saw. The 18
    // units moved add 18 / 0.6 / 3 = 10 to the size of 5; the second call sees no movement and is
    // back at 5.
    MotionIntervalProvider byMotion(0.5f, 2, world, &ball);
    world = MatrixTranslation({0, 1240, 0});
    EXPECT_FLOAT_EQ(byMotion.Compute(0), expected(5 + 18 / 0.6f / 3));
    EXPECT_FLOAT_EQ(byMotion.Compute(0), expected(5));
}

using RenderWorldTest = RenderTest;

TEST_F(RenderWorldTest, TheViewDrawsWhatIsDueOfTheFallbackListInOrder)
{
    struct Marker : Drawable {
        void Draw(int32_t frame) override
        {
            SetLastFrame(frame);
            drawn->push_back(this);
        }
        std::vector<const Marker*>* drawn;
    };
    std::vector<const Marker*> drawn;
    Marker markers[7];
    auto& [visible, hidden, stamped, behind, unculled, removed, late] = markers;
    const Mat44 ahead = Place(), back = MatrixTranslation({0, 0, 100});
    RenderWorld& world = *GetMainRenderWorld();
    for (Marker& marker : markers) {
        marker.drawn = &drawn;
        marker.SetTransform(&marker == &behind || &marker == &unculled ? &back : &ahead);
        marker.SetFlag(Drawable::kNeverCulled, &marker == &unculled);
        world.AddDrawable(&marker);
    }
    hidden.SetFlag(Drawable::kSuppressed, true);
    stamped.SetLastFrame(5);
    // Added twice and removed once, yet it must not be drawn, so one removal has to undo both.
    world.AddDrawable(&removed);
    world.RemoveDrawable(&removed);

    SetCellRenderer(
        [](const Viewport& viewport, Camera* camera, RenderWorld& world, CellSearchMemory*) {
            SceneParams params = MakeSceneParams(viewport, camera, SceneMode::Clear);
            RenderDevice::Get().DrawScene(params);
            // Frame 5 is also the stamp given to one marker above, which therefore counts as drawn
            // already.
            world.DrawFallbackList(5);
            RenderDevice::Get().EndScene();
        });
    RenderFrame([] { PlainView().Render(); });
    SetCellRenderer(nullptr);
    EXPECT_THAT(drawn, testing::ElementsAre(&visible, &unculled, &late));
}

}  // namespace
}  // namespace qelRender
