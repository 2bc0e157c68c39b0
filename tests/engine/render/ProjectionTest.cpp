/*
 * Checks shadows and textures that a light throws through a square onto a floor, and the culling
 * and batching that depend on them. DrawShadow or DrawProjectedTexture sets up the projection, and
 * DrawShadowReceiver then applies it to geometry that is already in the picture, so the floor is
 * drawn first. Two of the tests go on to end the projection with ReleaseShadowTarget or
 * ClearShadowTarget. All of this happens inside the callback of Render, since the projection
 * belongs to the frame being built.
 */
#include "render/model/RenderBatch.h"
#include "tests/engine/render/RenderTest.h"

namespace qelRender {
namespace {

/// The camera looks down on a white floor. A light 200 above the floor shines through a square
/// half way down, so that whatever lies in that square falls on the floor at twice its size.
class ProjectionTest : public RenderTest {
protected:
    // The square's half width of 40, at 100 below the light, becomes 80 on the floor, so the
    // volume covers x - 80 to x + 80 there. The corners go row by row, not round the edge.
    static ShadowVolume MakeVolume(float x, float falloff)
    {
        constexpr float kZ = 100 - kDistance;
        return {.lightPosition = {x, 0, 200 - kDistance, 1},
                .quad = {{x - 40, -40, kZ, 1},
                         {x + 40, -40, kZ, 1},
                         {x - 40, 40, kZ, 1},
                         {x + 40, 40, kZ, 1}},
                .distance = 100,
                .falloff = falloff};
    }

    /// The caster is 20 by 20 in the volume's square, towards +x and +y.
    void DrawShadowAt(float x, float darkness, float falloff)
    {
        // The caster spans 10 to 30 from the axis in the square, so its shadow spans 20 to 60 on
        // the floor, 40 by 40 pixels centred on (x + 40, 40).
        const Mat44 bone = MatrixTranslation({x + 20, 20, 100 - kDistance});
        // The rigid floor is listed as a caster too. Its sheet, 800 wide, would darken the whole
        // volume if it cast, so the white pixels expected beside the shadow show that it is passed
        // over.
        const ShadowCaster casters[] = {{m_caster, &bone}, {m_floor, &bone}};
        Device().DrawShadow({MakeVolume(x, falloff), casters, darkness});
    }

    RenderObject* m_floor = MakeObject(
        ModelWriter(ModelType::Rigid, ModelFlag::kUnlit).Add({.mesh = MakeSheet(400, 3)}));
    RenderObject* m_caster =
        MakeObject(ModelWriter(ModelType::Skinned).Add({.mesh = MakeSheet(10)}));
};

TEST_F(ProjectionTest, ShadowsFallWhereTheLightThrowsThemAndFadeWithDistance)
{
    const Image picture = Render([&] {
        m_floor->Draw(Place());
        // The expected greys fit a fade from full darkness at the square, 100 from the light, to
        // none at the falloff. With 500, the floor at 200 keeps (500 - 200) / (500 - 100) = 0.75
        // of the darkness, which leaves a quarter of the white, or 62. With 150 the floor is out
        // of reach and stays white.
        for (const auto& [x, darkness, falloff] :
             {std::tuple(-200, 0.5f, 1e6f), {-50, 1, 500}, {100, 1, 150}}) {
            DrawShadowAt(x, darkness, falloff);
            m_floor->DrawShadowReceiver(Place());
            Device().ReleaseShadowTarget();
        }
        // After the shadow program, this needs its entry slot back.
        Draw(MakeSquare(0, -150, 10, kDistance - 1, kRed), Material::kAlphaBlend);
    });
    EXPECT_THAT(At(picture, -160, 40), IsColour({128, 128, 128}));
    EXPECT_NEAR(picture.Count({128, 128, 128}, 8), 40 * 40, 160);
    EXPECT_THAT(At(picture, -10, 40), IsColour({62, 62, 62}));
    EXPECT_THAT(At(picture, -10, -40), IsColour(kWhite));
    EXPECT_THAT(At(picture, 140, 40), IsColour(kWhite));
    EXPECT_THAT(At(picture, 0, -150), IsColour(kRed));
}

TEST_F(ProjectionTest, AShadowIsCastWhateverTheScreenShows)
{
    // The casters draw with the second context, whose depth buffer would be the screen's memory.
    Device().SetFog({.red = 1, .green = 1, .blue = 1});
    Render([] {});
    Device().SetFog({});
    const Image picture = Render([&] {
        m_floor->Draw(Place());
        DrawShadowAt(0, 1, 1e6f);
        m_floor->DrawShadowReceiver(Place());
    });
    EXPECT_THAT(At(picture, 40, 40), IsColour(kBlack));
    EXPECT_THAT(At(picture, -40, -40), IsColour(kWhite));
}

TEST_F(ProjectionTest, AShadowHoldsOnAFloorSeenAtAShallowAngle)
{
    SceneParams params = WorldScene();
    // A pitch of 1.35 leaves the view about 13 degrees above the floor, from a height of 30.
    params.camera = ComposeMatrix(g_vecOne, {1.35f, 0, 0.2f}, {60, -100, 30 - kDistance});
    Vec4 corners[2];
    const Image picture = Render(
        [&] {
            m_floor->Draw(Place());
            DrawShadowAt(0, 1, 1e6f);
            m_floor->DrawShadowReceiver(Place());
            // Both points lie inside the shadow, 10 from its edges in x and 8 in y. They are
            // projected in the callback, while this scene's camera is in force, and come back as
            // fractions of the screen.
            corners[0] = Device().ProjectPoint({30, 52, -kDistance});
            corners[1] = Device().ProjectPoint({50, 28, -kDistance});
        },
        params);
    for (int y = corners[0].y * kScreenHeight + 1; y < corners[1].y * kScreenHeight; ++y) {
        for (int x = corners[0].x * kScreenWidth + 1; x < corners[1].x * kScreenWidth; ++x) {
            ASSERT_THAT(picture.At(x, y), IsColour(kBlack)) << x << ", " << y;
        }
    }
    // Keeps the loop above from passing without having looked at several rows.
    EXPECT_GT((corners[1].y - corners[0].y) * kScreenHeight, 4);
}

TEST_F(ProjectionTest, ATextureIsAddedBehindTheQuadOnly)
{
    Texture* texture = MakeTexture(MakeQuadrants());
    // The floor is made opaque black, so that what is added to it shows in its own colours.
    m_floor->SetColour(RenderObject::kAllTracks, 0, 1, 0, 0, 0);
    const auto project = [&](const Mat44& floor) {
        return Render([&] {
            m_floor->Draw(floor);
            Device().DrawProjectedTexture({texture, MakeVolume(0, 1e6f)});
            m_floor->DrawShadowReceiver(floor);
            Device().ClearShadowTarget();
        });
    };
    const Image picture = project(Place());
    ExpectQuadrants(picture, 0, 0, 75);
    EXPECT_NEAR(picture.Count(kBlack), kScreenWidth * kScreenHeight - 160 * 160, 320);
    // Here the floor is 10 above the square, on the light's side, and must receive nothing.
    EXPECT_EQ(project(MatrixTranslation({0, 0, 110 - kDistance})).Count(kBlack),
              kScreenWidth * kScreenHeight);
}

TEST_F(ProjectionTest, CullsAgainstTheVolume)
{
    const auto isSphereOutside = [](const Vec4& centre) {
        return Device().IsSphereOutsideShadow(Place(), centre, 5);
    };
    const auto isBoxOutside = [](const Vec4& centre) {
        return Device().IsBoxOutsideShadow(Place(), centre - g_vecOne * 3, centre + g_vecOne * 3);
    };
    Render([&] {
        DrawShadowAt(0, 1, 500);
        // These spheres and boxes straddle a face. On the floor the volume reaches to 80, and the
        // box round 82 starts at 79; the square is at a height of 100, and the box round 102
        // starts at 99.
        for (const Vec4 centre : {Vec4{}, {82, 0, 0}, {0, -82, 0}, {0, 0, 102}}) {
            EXPECT_FALSE(isSphereOutside(centre) || isBoxOutside(centre));
        }
        for (const Vec4 centre :
             {Vec4{-90, 0, 0}, {90, 0, 0}, {0, 90, 0}, {0, -90, 0}, {0, 0, 110}}) {
            EXPECT_TRUE(isSphereOutside(centre) && isBoxOutside(centre));
        }
        // The light is 200 above the local origin, so the box begins 507 from it, past the falloff
        // of 500.
        EXPECT_TRUE(isBoxOutside({0, 0, -310}));

        ShadowVolume collapsed = MakeVolume(0, 500);
        // With its corners in one point the volume encloses nothing, so even the origin is
        // outside, and a receiver must still be able to draw.
        std::ranges::fill(collapsed.quad, collapsed.quad[0]);
        Device().DrawShadow({collapsed});
        EXPECT_TRUE(isSphereOutside({}) && isBoxOutside({}));
        m_floor->DrawShadowReceiver(Place());
    });
}

TEST_F(ProjectionTest, ABatchShadesOnceWhatWasDrawnInThisView)
{
    RenderBatch batch;
    int32_t stamp = 0, hiddenStamp = 3;
    batch.Init(2);
    batch.Add(m_floor, Place(), &stamp);
    const Image picture = Render([&] {
        batch.DrawAll(10);
        // Added after DrawAll(10), this entry keeps its stamp of 3 and so does not count as drawn
        // in this view.
        batch.Add(m_floor, Place(), &hiddenStamp);
        DrawShadowAt(0, 0.25f, 1e6f);
        batch.DrawShadowReceivers(11, 10);
        // The first call moves the stamp from 10 to 11, so this one finds nothing marked 10.
        // Shading twice would darken the floor to about 143 instead of 190.
        batch.DrawShadowReceivers(11, 10);
    });
    EXPECT_THAT(At(picture, 40, 40), IsColour({190, 190, 190}));
    EXPECT_EQ(std::pair(stamp, hiddenStamp), std::pair(11, 3));
}

}  // namespace
}  // namespace qelRender
