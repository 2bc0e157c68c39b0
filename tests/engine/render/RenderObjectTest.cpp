/*
 * Draws render objects made from small generated meshes and checks how their settings, the
 * device's lights and the camera change the picture. A test builds a model with ModelWriter,
 * mostly through MakeUnlit, sets the state of the object or the device, and then renders with
 * RenderAt or its own callback. Device state such as ambient light, glow or modulation stays set
 * from one Render to the next, whereas spherical harmonics are given inside the callback and hold
 * for that frame. Sheets face the camera at one unit per pixel, so that positions and areas can be
 * worked out by hand.
 */
#include "render/Bendies.h"
#include "render/model/RenderBatch.h"
#include "tests/engine/render/RenderTest.h"

#include <numbers>

namespace qelRender {
namespace {

using support::MeshVertex;
using support::ModelPart;

constexpr float kQuarterTurn = std::numbers::pi_v<float> / 2;

class RenderObjectTest : public RenderTest {
protected:
    RenderObject* MakeUnlit(const ModelPart& part, const std::vector<Texture*>& textures = {},
                            ModelType type = ModelType::Rigid, uint32_t flags = 0)
    {
        // Without lighting, a part shows its own colour or texture before any light has been set.
        return MakeObject(ModelWriter(type, flags | ModelFlag::kUnlit).Add(part).SetMargin(50),
                          textures);
    }

    static Image RenderAt(const RenderObject* object, const Mat44& matrix = Place())
    {
        return Render([&] { object->Draw(matrix); });
    }

    static int CountDrawn(const Image& picture)
    {
        // Counts whatever is not black, so a part that is drawn in black counts as not drawn.
        return kScreenWidth * kScreenHeight - picture.Count(kBlack);
    }

    /// The default texture's white, which has five bits.
    static Rgba Lit(float red, float green, float blue)
    {
        // The largest five-bit value, 31, becomes 248, so a half gives 124 and not 128.
        return {uint8_t(248 * red), uint8_t(248 * green), uint8_t(248 * blue)};
    }
};

TEST_F(RenderObjectTest, ShowsOnlyItsFrontUnlessTwoSided)
{
    RenderObject* oneSided = MakeUnlit({.mesh = MakeSheet(50, 9)}, {MakeTexture(MakeQuadrants())});
    RenderObject* twoSided = MakeUnlit({.mesh = MakeSheet(50, 9), .twoSided = true});
    // Half a turn about y shows the sheet's back.
    const Mat44 turned = EulerToMatrix({0, 2 * kQuarterTurn, 0}) * Place();

    ExpectQuadrants(RenderAt(oneSided), 0, 0, 25);
    EXPECT_EQ(CountDrawn(RenderAt(oneSided)), 100 * 100);
    // Mirroring reverses the winding on the screen, yet the side facing the camera is still the
    // front and must not be culled.
    EXPECT_EQ(CountDrawn(RenderAt(oneSided, MatrixScaling({-1, 1, 1}) * Place())), 100 * 100);
    EXPECT_EQ(CountDrawn(RenderAt(oneSided, turned)), 0);
    EXPECT_EQ(CountDrawn(RenderAt(twoSided, turned)), 100 * 100);
}

TEST_F(RenderObjectTest, ClosedShapesShowTheirNearSidesFromAllAround)
{
    // Were a face or its normal inside out, the light from the camera would leave a black spot.
    const DirectionalLight fromCamera{{1, 1, 1}, -kAxisZ};
    Device().SetDirectionalLight(0, &fromCamera);
    for (const Mesh& mesh : {Mesh::Box(g_vecOne * -50, g_vecOne * 50), Mesh::Sphere(50),
                             Mesh::Cylinder(60, 40, 100).Moved({0, 0, -50})}) {
        RenderObject* object = MakeObject(ModelWriter().Add({.mesh = mesh}));
        for (int i = 0; i < 6; ++i) {
            // For i from 0 to 3 these are quarter turns about x. For 4 and 5 the factor 2 * i - 7
            // is 1 and 3, which brings the two remaining sides round to the camera.
            const Vec4 angles = (i < 4 ? kAxisX * i : kAxisY * (2 * i - 7)) * kQuarterTurn;
            EXPECT_GT(At(RenderAt(object, EulerToMatrix(angles) * Place()), 5, 5).red, 220) << i;
        }
    }
}

TEST_F(RenderObjectTest, ATextureMayRepeatMoreOftenThanAPacketsCoordinatesReach)
{
    // 50 repeats over 400 pixels make tiles of 8, and each of the 10 cells has to hold 5 of them.
    // Tile centres lie at -196, 4 and 196 among others, so the first, a middle and the last tile
    // are looked at.
    const Image picture = RenderAt(
        MakeUnlit({.mesh = MakeSheet(200, 10).Tiled(50, 50)}, {MakeTexture(MakeQuadrants())}));
    for (const int place : {-196, 4, 196}) {
        ExpectQuadrants(picture, place, place, 2);
    }
}

TEST_F(RenderObjectTest, IsLitByAmbientAndDirectionalLights)
{
    RenderObject* sphere = MakeObject(ModelWriter().Add({.mesh = Mesh::Sphere(1, 48)}));
    RenderObject* unlitPart =
        MakeObject(ModelWriter().Add({.mesh = MakeSheet(10), .flags = PartFlag::kUnlit}));
    const DirectionalLight fromRight{{1, 0, 0}, -kAxisX}, fromAbove{{0, 0.5f, 0}, -kAxisY};
    Device().SetAmbientLight(0, 0, 0.25f);
    Device().SetDirectionalLight(0, &fromRight);
    Device().SetDirectionalLight(1, &fromRight);
    // Light 1 was a copy of light 0 and is taken away again. Were it still on, red would come out
    // twice as strong.
    Device().SetDirectionalLight(1, nullptr);
    Device().SetDirectionalLight(2, &fromAbove);

    // Seen without perspective, a pixel's place gives its normal; the turn and scale change
    // nothing.
    SceneParams params = ScreenScene();
    params.orthoWidth = kScreenWidth;
    params.orthoHeight = kScreenHeight;
    const Image picture = Render(
        [&] {
            // A unit sphere scaled by 100 has a radius of 100 pixels, so the pixel at (80, 0) has
            // a normal of (0.8, 0, 0.6) and gets 0.8 of the red light. At (40, 60) it gets 0.4 of
            // the red and 0.6 of the half-strength green, which is 0.3. At (-50, -50) it is turned
            // away from both and keeps the ambient blue.
            sphere->Draw(ComposeMatrix(g_vecOne * 100, {1, 2, 3}, {0, 0, -kDistance}));
            unlitPart->Draw(Place(200, 0));
        },
        params);
    EXPECT_THAT(At(picture, 80, 0), IsColour(Lit(0.8f, 0, 0.25f)));
    EXPECT_THAT(At(picture, 40, 60), IsColour(Lit(0.4f, 0.3f, 0.25f)));
    EXPECT_THAT(At(picture, -50, -50), IsColour(Lit(0, 0, 0.25f)));
    EXPECT_THAT(At(picture, 200, 0), IsColour(kWhite));
}

TEST_F(RenderObjectTest, IsLitBySphericalHarmonicsForOneFrame)
{
    // A blue ambient of a half, and a red light from +x: the first two bands, and the third's
    // 3z^2 - 1 and x^2 - y^2.
    const Vec4 coefficients[kSHCoefficientCount] = {{0.5f * 0.282095f, 0, 0.5f * 1.128379f},
                                                    {},
                                                    {},
                                                    {0.5f * 0.488603f},
                                                    {},
                                                    {},
                                                    {0.5f * -0.315392f},
                                                    {},
                                                    {0.5f * 0.546274f}};
    const auto irradiance = [](float cosine) {
        // The three bands of a cosine clamped at 0, halved for the light's strength. Facing the
        // light this gives 0.5 * 1.0625 = 0.53, and side on 0.5 * 0.094 = 0.047 rather than 0, as
        // the higher bands are left out.
        return 0.5f * (0.25f + cosine / 2 + 5.0f / 32 * (3 * cosine * cosine - 1));
    };
    RenderObject* sheet = MakeObject(ModelWriter().Add({.mesh = MakeSheet(10)}));
    sheet->SetSHLit(true);
    // The green ambient light must not show while the harmonics are in use. It comes back in the
    // last picture, which sets none.
    Device().SetAmbientLight(0, 1, 0);

    for (const float angle : {0.0f, 0.5f, 1.2f}) {
        const Image picture = Render([&] {
            Device().SetSHLighting(coefficients);
            sheet->Draw(EulerToMatrix({0, angle, 0}) * Place());
        });
        // Turning the sheet about y by the angle tips its normal towards +x, so its cosine with
        // the red light is the sine of the angle.
        EXPECT_THAT(At(picture, 0, 0), IsColour(Lit(irradiance(std::sin(angle)), 0, 0.5f), 3));
    }
    EXPECT_THAT(At(RenderAt(sheet), 0, 0), IsColour(kGreen));
}

TEST_F(RenderObjectTest, GlowFadesWithDistanceAndLastsUntilSwitchedOff)
{
    // Cells are 400 / 40 = 10 wide, so the points looked at below are corners of the grid. A black
    // sheet shows the glow and nothing else.
    const Mesh dark = MakeSheet(200, 40).Painted({0, 0, 0, 1});
    RenderObject* sheet = MakeUnlit({.mesh = dark});
    RenderObject* immune = MakeUnlit({.mesh = dark, .flags = PartFlag::kNoGlow});
    const Vec4 position{50, 0, 30 - kDistance};
    // The glow falls linearly to nothing at 100. Straight below the light the distance is 30,
    // which leaves 0.7. At 40 to the side it is 50, from 30 and 40 at a right angle, which leaves
    // 0.5. The point at x = -60 is 110 to the side and gets nothing.
    Device().SetGlowLight(&position, 1, 0.5f, 0, 100);

    const Image picture = RenderAt(sheet);
    EXPECT_THAT(At(picture, 50, 0), IsColour(Lit(0.7f, 0.35f, 0), 3));
    EXPECT_THAT(At(picture, 50, 40), IsColour(Lit(0.5f, 0.25f, 0), 3));
    EXPECT_THAT(At(picture, 10, 0), IsColour(Lit(0.5f, 0.25f, 0), 3));
    EXPECT_THAT(At(picture, -60, 0), IsColour(kBlack, 0));
    EXPECT_EQ(CountDrawn(RenderAt(immune)), 0);
    Device().SetGlowLight(nullptr);
    EXPECT_EQ(CountDrawn(RenderAt(sheet)), 0);
}

TEST_F(RenderObjectTest, ColourTintsFadesAndHides)
{
    RenderObject* object = MakeUnlit({.mesh = MakeSheet(20)});
    const auto overBlue = [&] {
        return At(Render([&] {
                      object->Draw(Place());
                      // The blue square is farther away but submitted later. It is sorted to come
                      // first, so the object blends over it.
                      Draw(MakeSquare(0, 0, 50, 300, kBlue), Material::kAlphaBlend);
                  }),
                  0, 0);
    };
    object->SetColour(RenderObject::kAllTracks, 0, 1, 1, 0.5f, 0);
    EXPECT_THAT(overBlue(), IsColour(Lit(1, 0.5f, 0)));
    // Opacity comes before the colour here. Half of the red's 248 is 124, over half of the blue.
    object->SetColour(RenderObject::kAllTracks, 0, 0.5f, 1, 0, 0);
    EXPECT_THAT(overBlue(), IsColour({124, 0, 128}));
    // The factors multiply the object's own: red becomes 0.5 and opacity 0.25, so red is 248 * 0.5
    // * 0.25 = 31 and three quarters of the blue, 191, remain. The 9s meet a green and a blue of 0
    // and change nothing. The blue square itself is not modulated.
    Device().SetGlobalLightModulation(0.5f, 9, 9, 0.5f);
    EXPECT_THAT(overBlue(), IsColour({31, 0, 191}));
    Device().SetGlobalLightModulation(1, 1, 1, 0);
    EXPECT_THAT(overBlue(), IsColour(kBlue, 0));
}

TEST_F(RenderObjectTest, TracksAndGroupsSelectParts)
{
    Texture *red = MakeTexture(Image(8, 8, kRed)), *green = MakeTexture(Image(8, 8, kGreen));
    // Track 0 has the left part in group 0, with red and green as its frames, and the right part
    // in group 1, which has no texture. The middle part is on track 1.
    RenderObject* object = MakeObject(
        ModelWriter(ModelType::Rigid, ModelFlag::kUnlit)
            .Add({.mesh = MakeSheet(20).Moved({-100}), .textures = {"a", "b"}, .track = 0})
            .Add({.mesh = MakeSheet(20), .textures = {"c"}, .track = 1})
            .Add({.mesh = MakeSheet(20).Moved({100}), .track = 0, .group = 1}),
        {red, green, MakeTexture(MakeQuadrants())});
    EXPECT_EQ(object->GetTextureTrackCount(), 2);
    EXPECT_EQ(object->GetTrackFrameCount(0, 0), 2);
    EXPECT_EQ(object->GetTrackFrameCount(1, 1), 0);

    // Frame 1 is green on track 0, while track 1 has a single frame and stays on it. The frames 2
    // and -1 asked for next do not exist and must leave green in place.
    object->SetTextureFrame(RenderObject::kAllTracks, 1, 0);
    object->SetTextureFrame(0, 2, 0);
    object->SetTextureFrame(0, -1, 0);
    // Half a texture in both directions, once the whole repeat is dropped from 1.5, brings yellow
    // to where red was.
    object->SetTextureScroll(1, 0, 1.5f, -0.5f);
    object->SetTexture(RenderObject::kAllTracks, red, 1);
    Image picture = RenderAt(object);
    EXPECT_THAT(At(picture, -100, 0), IsColour(kGreen));
    EXPECT_THAT(At(picture, -10, 10), IsColour(kYellow));
    EXPECT_THAT(At(picture, 100, 0), IsColour(kRed));

    // A null texture takes the override away, and the left part turns to the default white.
    object->SetTexture(0, nullptr, 0);
    object->SetBlendOverride(RenderObject::kAllTracks, false, true);
    object->SetBlendOverride(0, true, true);
    picture = RenderAt(object);
    EXPECT_THAT(At(picture, -100, 0), IsColour(kWhite));
    EXPECT_EQ(At(picture, 100, 0), (Rgba{0, 0, 0, 128}));
}

TEST_F(RenderObjectTest, PassesAndOffsetsDecideTheOrderOfTranslucentParts)
{
    const auto make = [&](Vec4 colour, uint16_t flags) {
        return MakeUnlit({.mesh = MakeSheet(20),
                          .colour = colour,
                          .material = Material::kAlphaBlend,
                          .flags = flags});
    };
    RenderObject *red = make({1, 0, 0, 1}, 0), *green = make({0, 1, 0, 1}, 0);
    // This part is the nearest of the three, but its pass comes before the others' and they cover
    // it. The pass counts before the distance.
    RenderObject* early = make({0, 0, 1, 1}, PartFlag::kSecondPass);
    const auto onTop = [&] {
        return At(Render([&] {
                      red->Draw(MatrixTranslation({0, 0, -200}));
                      green->Draw(MatrixTranslation({0, 0, -300}));
                      early->Draw(MatrixTranslation({0, 0, -100}));
                  }),
                  0, 0);
    };
    EXPECT_THAT(onTop(), IsColour(kRed));
    // The offset makes green sort as if at 300 - 150 = 150, in front of red at 200. It can then
    // cover red although it is farther away, because the translucent red part leaves no depth
    // behind that would reject it.
    green->SetSortOffset(RenderObject::kAllTracks, 0, -150);
    EXPECT_THAT(onTop(), IsColour(kGreen));
}

TEST_F(RenderObjectTest, FlatDepthAndNoDepthWriteLetFartherThingsThrough)
{
    RenderObject* flat = MakeUnlit({.mesh = MakeSheet(20), .flags = PartFlag::kFlatDepth});
    RenderObject* masked = MakeUnlit({.mesh = MakeSheet(20)});
    masked->SetDepthWrite(RenderObject::kAllTracks, false);
    const Image picture = Render([&] {
        flat->Draw(Place(-50));
        masked->Draw(Place(50));
        // The square reaches from y = -2000 to 0 at a distance of 3000, so its upper edge crosses
        // the middle of both sheets. Drawn after them and far behind, it shows over their lower
        // halves if they left no depth in its way, and the white upper halves prove that the
        // sheets were drawn.
        Draw(MakeSquare(0, -1000, 1000, 3000, kRed), Material::kAlphaBlend);
    });
    for (const int x : {-50, 50}) {
        EXPECT_THAT(At(picture, x, 10), IsColour(kWhite));
        EXPECT_THAT(At(picture, x, -10), IsColour(kRed));
    }
}

TEST_F(RenderObjectTest, FollowsOrFacesTheCamera)
{
    SceneParams params = WorldScene();
    params.camera = ComposeMatrix(g_vecOne, {kQuarterTurn, 0, 0.7f}, {5000, 300, 0});
    // A point straight ahead of the camera, without the camera's rotation. The object has to turn
    // by itself to be seen face on.
    const Mat44 ahead = MatrixTranslation(MatrixTransformPoint(params.camera, {0, 0, -kDistance}));
    // The edges run along -y and +z, so the grid stands upright and its front looks along -x.
    const Mesh facingMinusX = Mesh::Grid({0, 50, -50}, {0, -100}, {0, 0, 100});
    // The sheet is placed in front of the camera's direction but without its position of (5000,
    // 300, 0). Drawn with the identity matrix, it appears in the centre if it moves along with the
    // camera.
    const Mesh sky = MakeSheet(50).Transformed(Place() * EulerToMatrix({kQuarterTurn, 0, 0.7f}));
    Texture* texture = MakeTexture(MakeQuadrants());

    for (const auto& [flag, mesh] : {std::pair(ModelFlag::kFacesScreen, MakeSheet(50)),
                                     {ModelFlag::kTurnsToCamera, facingMinusX},
                                     {ModelFlag::kFollowsCamera, sky}}) {
        RenderObject* object = MakeUnlit({.mesh = mesh}, {texture}, ModelType::Rigid, flag);
        const Mat44 matrix = flag == ModelFlag::kFollowsCamera ? g_identityMatrix : ahead;
        const Image picture = Render([&] { object->Draw(matrix); }, params);
        ExpectQuadrants(picture, 0, 0, 45);
        EXPECT_NEAR(CountDrawn(picture), 100 * 100, 200) << flag;
    }
}

TEST_F(RenderObjectTest, SkinFollowsItsBonesByTheirWeights)
{
    // A column whose foot is on bone 3, whose head is on bone 7, and whose middle row is shared.
    const Mesh column =
        Mesh::Grid({-10, -100}, {20}, {0, 200}, 1, 2).Changed([](MeshVertex& vertex) {
            vertex.bones = {{{3, 0.25f}, {7, 0.75f}}};
            // The foot and the head replace the shared weights with a single bone of weight 1.
            if (vertex.v != 0.5f) {
                vertex.bones = {{{vertex.v == 0 ? 3u : 7u, 1}}};
            }
        });
    RenderObject* object = MakeObject(ModelWriter(ModelType::Skinned).Add({.mesh = column}));
    ASSERT_EQ(object->GetModel()->GetBoneCount(), 2);
    // The model lists the bones that its vertices use, so index 1 stands for bone 7. The pose
    // below has one matrix per listed bone, not one for each number up to 7.
    EXPECT_EQ(object->GetModel()->GetBone(1), 7u);
    EXPECT_EQ(object->GetModel()->GetRenderFlags(), 0x19u);
    const DirectionalLight head{{1, 1, 1}, -kAxisZ};
    Device().SetDirectionalLight(0, &head);

    const Mat44 pose[] = {Place(), Place(120)};
    const Image picture = Render([&] { object->Draw(pose); });
    // The head moves by 120 and the middle row by 0.75 * 120 = 90, with straight edges between
    // them. Half way up the lower half the column is therefore at 45. Sliding the rows sideways
    // keeps its area at 20 * 200.
    for (const auto& [x, y] : {std::pair(2, -98), {45, -50}, {90, 0}, {119, 98}}) {
        EXPECT_THAT(At(picture, x, y), IsColour(kWhite)) << y;
    }
    EXPECT_NEAR(CountDrawn(picture), 20 * 200, 40);

    // One matrix moves every bone, and turns the normals with them.
    const Image turned = RenderAt(object, EulerToMatrix({0, std::acos(0.5f), 0}) * Place());
    EXPECT_THAT(At(turned, 0, 90), IsColour(Lit(0.5f, 0.5f, 0.5f)));
}

TEST_F(RenderObjectTest, MoreBonesThanFitAtOnceGoInSeveralSubPackets)
{
    constexpr int kBoneCount = 120;
    Mesh tiles;
    std::vector<Mat44> pose;
    for (int i = 0; i < kBoneCount; ++i) {
        // In an order that leaves gaps in each sub-packet's run of bones.
        tiles = tiles.With(MakeSheet(5).BoundTo(i * 7 % kBoneCount));
        pose.push_back(Place(i % 12 * 20, i / 12 * 20));
    }
    // The first part is fully transparent and adds one sub-packet but no pixels, so the tiles,
    // which need three, do not come first in the model.
    RenderObject* object = MakeObject(ModelWriter(ModelType::Skinned, ModelFlag::kUnlit)
                                          .Add({.mesh = MakeSheet(9), .colour = {1, 1, 1, 0}})
                                          .Add({.mesh = tiles}));
    EXPECT_EQ(object->GetModel()->GetSubPackets().size(), 1u + 3);
    EXPECT_EQ(CountDrawn(Render([&] { object->Draw(pose); })), kBoneCount * 10 * 10);
}

TEST_F(RenderObjectTest, BendsByTheDevicesVectors)
{
    const Mesh reed = MakeSheet(20).Changed([](MeshVertex& vertex) {
        vertex.bendVector = 2;
        // The weight grows from 0 at the foot to a half at the top, so a vector of 200 moves the
        // top by 100 and leaves the foot where it is.
        vertex.bendWeight = vertex.v / 2;
    });
    Device().SetVu1Constant(2, {200, 0, 0});
    Device().SetVu1Constant(8 + 2, {-200, 0, 0});
    for (const ModelType type : {ModelType::Rigid, ModelType::Skinned}) {
        RenderObject* object = MakeUnlit({.mesh = reed, .flags = PartFlag::kBends}, {}, type);
        for (const auto& [index, top] : {std::pair(0, 100), {8, -100}}) {
            // The index is added to the vertex's own vector number: with 0 it reads constant 2,
            // with 8 it reads constant 10, which bends the other way.
            object->SetConstantIndex(index);
            const Image picture = RenderAt(object);
            EXPECT_THAT(At(picture, top, 19), IsColour(kWhite));
            EXPECT_THAT(At(picture, 0, 19), IsColour(kBlack));
            EXPECT_THAT(At(picture, 0, -19), IsColour(kWhite));
        }
    }
}

TEST_F(RenderObjectTest, TheWindSwingsEachSetByItsOwnAmplitude)
{
    // At a speed of 0, vector 4 stands at 15 along x.
    const Mesh leaf = MakeSheet(5).Changed([](MeshVertex& vertex) {
        vertex.bendVector = 4;
        vertex.bendWeight = 1;
    });
    RenderObject* object = MakeUnlit({.mesh = leaf, .flags = PartFlag::kBends});
    // The last argument scales the swing: 15 * 2 = 30 for set 0 and 15 * -4 = -60 for set 1, whose
    // vectors begin at constant 8.
    SetBendyData(0, 0, 2);
    SetBendyData(1, 0, -4);
    // Must disturb neither of the two sets checked below.
    SetBendyData(8, 1, 1);
    // The new data reaches the vectors here, so it has to follow the calls that set it.
    UpdateBendies(1);
    EXPECT_THAT(At(RenderAt(object), 30, 0), IsColour(kWhite));
    object->SetConstantIndex(8);
    EXPECT_THAT(At(RenderAt(object), -60, 0), IsColour(kWhite));
    // This data belongs to no object or fixture and would outlast the test, so both sets get a
    // speed and an amplitude of 1 again.
    SetBendyData(0, 1, 1);
    SetBendyData(1, 1, 1);
}

TEST_F(RenderObjectTest, ChannelsLiftShiftAndBrightenAnAnimatedMaterial)
{
    const Mesh sheet = MakeSheet(20).Changed([](MeshVertex& vertex) {
        // Each phase picks one of the 16 values of its block: the first for the lift, the second
        // for the shift of the texture and the third for the brightness.
        vertex.wavePhases = {1, 5, 15};
    });
    const RenderModel* model =
        MakeModel(ModelWriter(ModelType::AnimatedMaterial, ModelFlag::kUnlit)
                      .Add({.mesh = sheet, .waveAmplitudes = {kDistance / 2, 0.5f, 0, -0.5f}}),
                  {MakeTexture(MakeQuadrants())});
    RenderObjectPtr object(Device().CreateRenderObject(model));
    const auto peakAt = [](int phase) {
        std::array<float, 16> values{};
        values[phase] = 1;
        return values;
    };
    ExpectQuadrants(RenderAt(object.get()), 0, 0, 10);

    // A lift of half of kDistance brings the sheet twice as near, and its 40 pixels become 80.
    object->SetChannelBlock0(peakAt(1));
    EXPECT_EQ(CountDrawn(RenderAt(object.get())), 80 * 80);
    // Half a texture sideways puts green where red was.
    object->SetChannelBlock1(peakAt(5));
    EXPECT_THAT(At(RenderAt(object.get()), -10, 10), IsColour(kGreen));

    // The frame must not depend on the object once it is submitted.
    object->SetChannelBlock2(peakAt(15));
    const Image picture = Render([&] {
        object->Draw(Place());
        // This sets the value at phase 15 back to 0. If the frame still read from the object it
        // would come out at full brightness, but the amplitude of -0.5 taken at the draw has to
        // hold and give 128.
        object->SetChannelBlock2(peakAt(0));
        object.reset();
    });
    EXPECT_THAT(At(picture, -10, 10), IsColour({0, 128, 0}));
}

TEST_F(RenderObjectTest, AScreenCopyShowsWhatIsBehindItTinted)
{
    Texture* texture = MakeTexture(MakeQuadrants());
    const Mesh pane = MakeSheet(60);
    for (const ModelType type :
         {ModelType::Rigid, ModelType::Skinned, ModelType::AnimatedMaterial}) {
        RenderObject* object = MakeUnlit(
            {.mesh = pane, .colour = {0.5f, 0.5f, 1, 1}, .flags = PartFlag::kScreenCopy}, {}, type);
        const Image picture = Render([&] {
            // The panes are submitted before the square but show it, so the copy is taken after
            // the opaque drawing.
            object->Draw(Place());
            object->Draw(Place(0, 150));
            Draw(MakeSquare(0, 0, 400, 400, kWhite), 0, texture);
        });
        // The tint halves red and green and leaves blue whole, so the same pane gives 124 over red
        // and the full blue over blue. The last point, at x = 100, is beside the pane and shows
        // the square untinted.
        EXPECT_THAT(At(picture, -30, 30), IsColour({124, 0, 0}));
        EXPECT_THAT(At(picture, 30, 150), IsColour({0, 124, 0}));
        EXPECT_THAT(At(picture, -30, -30), IsColour(kBlue));
        EXPECT_THAT(At(picture, 30, -30), IsColour({124, 124, 0}));
        EXPECT_THAT(At(picture, 100, -30), IsColour(kYellow));
    }
}

TEST_F(RenderObjectTest, AScreenCopyLooksAsideAlongItsNormals)
{
    Texture* texture = MakeTexture(MakeQuadrants());
    const auto countRed = [&](const Vec4& normal) {
        const Mesh pane =
            MakeSheet(50).Changed([&](MeshVertex& vertex) { vertex.normal = normal; });
        RenderObject* object = MakeUnlit({.mesh = pane, .flags = PartFlag::kScreenCopy});
        const Image picture = Render([&] {
            // From y = 50 to 150 the pane is wholly above the centre, where red on the left meets
            // green on the right at x = 0. Moving the lookup sideways moves that border.
            object->Draw(Place(0, 100));
            Draw(MakeSquare(0, 0, 400, 400, kWhite), 0, texture);
        });
        // The wide tolerance takes in pixels that are not quite pure red, so the border counts in
        // whole pixels.
        return picture.Count(kRed, 127);
    };
    // A 256th of the picture is two pixels, either way, on each of the pane's 100 lines.
    EXPECT_EQ(countRed(-kAxisX) - countRed(kAxisX), 4 * 100);
}

TEST_F(RenderObjectTest, ABatchDrawsWhatTouchesTheClipRectangleOncePerStamp)
{
    // Adding a quarter of red leaves 62 where the object is drawn once and would leave 124 where
    // it is drawn twice, which the counts at the end would notice.
    RenderObject* object = MakeObject(ModelWriter(ModelType::Rigid, ModelFlag::kUnlit)
                                          .Add({.mesh = MakeSheet(20),
                                                .colour = {0.25f, 0, 0, 1},
                                                .material = Material::kAdditive}));
    const std::unique_ptr<RenderBatch> batch(Device().CreateRenderBatch());
    int32_t stamps[5] = {};
    batch->Init(4);
    batch->Add(object, Place(-100, 100), &stamps[0]);
    batch->Add(object, Place(10, -100), &stamps[1]);
    batch->Add(object, Place(100, 100), &stamps[2]);
    batch->Add(object, Place(900, 0), &stamps[3]);
    // The batch has room for 4, so this fifth entry is turned away. Its stamp stays 0 although an
    // object at the centre would touch the rectangle.
    batch->Add(object, Place(), &stamps[4]);

    const Image picture = Render([&] {
        // The left half and the lower half of the screen. The object at (10, -100) reaches to x =
        // -10, which is enough to be drawn, and it is drawn whole rather than cut at the edge.
        Device().SetClipRect(0, 0.5f, 0.5f, 1);
        batch->DrawAll(7);
        EXPECT_THAT(stamps, testing::ElementsAre(0, 7, 0, 0, 0));
        batch->SetObject(2, nullptr);
        Device().SetClipRect(0, 1, 0, 1);
        // With the whole screen open, the second entry is skipped because it already carries 7,
        // the third has no object and the fourth is off the screen. That leaves the first as the
        // one drawn.
        batch->DrawAll(7);
        EXPECT_EQ(batch->GetDrawnCount(), 1);
    });
    EXPECT_EQ(picture.Count({62, 0, 0}, 2), 2 * 40 * 40);
    EXPECT_EQ(CountDrawn(picture), 2 * 40 * 40);
}

}  // namespace
}  // namespace qelRender
