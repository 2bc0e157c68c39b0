/*
 * Renders a row of three rooms joined by portals and checks which cells and drawables are drawn,
 * partly by name and partly by the colour of single pixels. A test edits the writer, calls Load,
 * and then looks from a position and heading. After loading, portals are changed on the live cells
 * instead. What the camera saw last, the fog and the list of shadows carry over from one picture
 * to the next, so the order of the looks within a test matters.
 */
#include "world/cells/visibility/CellRenderer.h"

#include "render/RenderDevice.h"
#include "render/view/RenderWorld.h"
#include "tests/engine/world/cells/TestLevel.h"
#include "tests/support/core/MathMatchers.h"
#include "world/cells/CellDrawable.h"
#include "world/models/Shadow.h"

namespace qelScene {
namespace {

using namespace support;

constexpr Rgba kBlack{}, kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255};
constexpr Rgba kYellow{255, 255, 0};
constexpr int kMiddleX = kScreenWidth / 2, kMiddleY = kScreenHeight / 2;

// Counts how often it is drawn as itself and how often for a shadow. It hands out the address of
// its own matrix, so it must stay where it was made.
struct CountingDrawable final : CellDrawable {
    CountingDrawable(const Vec4& position, float radius) : matrix(MatrixTranslation(position))
    {
        SetTransform(&matrix);
        SetBounds(kOrigin, radius);
        SetFlag(kNeverCulled, false);
        // The bounds above are centred on the origin because the matrix carries the position; the
        // world wants the position itself.
        PlaceInWorld(GetMainRenderWorld(), position, radius);
    }

    void Draw(int32_t frame) override
    {
        // Notes the frame, as one drawable may lie in several cells and is expected once in a
        // picture.
        SetLastFrame(frame);
        ++draws;
    }
    void DrawInCell(int32_t, int32_t) override { ++shadowDraws; }

    Mat44 matrix;
    int draws = 0;
    int shadowDraws = 0;
};

/// The cells do not stream.
struct CellRendererTest : testing::Test, CellFixture {
    CellRendererTest() : CellFixture(false) {}

    // Kept apart from construction so that a test can change the rooms first.
    void Load() { lab = LoadGroup(writer); }

    static std::string See(const Vec4& position, float heading = 0)
    {
        Look(position, heading);
        return NamesOf(GetDrawnCells());
    }

    static Portal& GetPortal(const char* cell, const char* name)
    {
        return *GetCell(cell).FindPortal(Symbol(name));
    }

    ThreeRooms writer;
    // Declared here, it is released before the CellFixture base is destroyed.
    RefPtr<CellGroup> lab;
};

TEST_F(CellRendererTest, ARoomBehindAClosedPortalIsNotDrawn)
{
    Load();
    // From here the gate reaches 56 pixels to each side of the middle, and the hatch 18.
    const auto expectRow = [](Rgba inHatch, Rgba inGate) {
        // The three pixels fall inside the hatch, between the edges of hatch and gate, and on the
        // hall's own wall.
        const Image picture = Look(EyeIn(0));
        EXPECT_THAT(picture.At(kMiddleX + 10, kMiddleY), IsColour(inHatch));
        EXPECT_THAT(picture.At(kMiddleX + 45, kMiddleY), IsColour(inGate));
        EXPECT_THAT(picture.At(kMiddleX + 65, kMiddleY), IsColour(kRed));
    };
    expectRow(kBlue, kGreen);
    GetPortal("vault", "hatch").SetOpen(false);
    expectRow(kBlack, kGreen);
    // Opened again, so that the gate alone accounts for the last row.
    GetPortal("vault", "hatch").SetOpen(true);
    GetPortal("hall", "gate").SetOpen(false);
    expectRow(kBlack, kBlack);
}

TEST_F(CellRendererTest, DrawsOnlyTheCellsThatShowThroughEveryPortalOnTheWay)
{
    Load();
    const struct {
        Vec4 position;
        float heading;
        const char* seen;
    } cases[] = {
        {EyeIn(0), 0, "hall vault cellar"},
        {EyeIn(0), kPi, "hall"},
        {EyeIn(2), kPi, "cellar vault hall"},
        {{400, 200, 80}, -1, "hall vault"},         // The hatch is on screen, but behind the wall.
        {{510.5f, 0, 80}, 0, "hall vault cellar"},  // The gate is nearer than the near plane.
        {{512, 0, 80}, kHalfPi, "hall vault"},
    };
    for (const auto& [position, heading, seen] : cases) {
        EXPECT_EQ(See(position, heading), seen) << position << heading;
    }
}

TEST_F(CellRendererTest, PortalsNeedAFrontAndACommonMaskButNoPolygon)
{
    // The masks share no bit, so a view that came through the gate does not go on through the
    // hatch. A view that starts in the vault does.
    writer.hall.portals[0].mask = 0b01;
    writer.vault.portals[1].mask = 0b10;
    // Turned around, the way from the vault to the hall shows its back. The hall's own portal is
    // untouched and still leads into the vault.
    writer.vault.portals[0].normal = -writer.vault.portals[0].normal;
    writer.AddCell("sky", std::nullopt).portals = {{.to = "cellar"}};
    writer.cellar.portals.push_back({.to = "sky"});
    Load();
    EXPECT_EQ(See(EyeIn(0)), "hall vault");
    EXPECT_EQ(See(EyeIn(1), kPi), "vault");
    EXPECT_EQ(See(EyeIn(1)), "vault cellar sky");
}

TEST_F(CellRendererTest, WhatAPortalHidesIsCulledAndTheRestIsDrawnOnce)
{
    // Low in the picture, where a clip rectangle that is upside down would miss it.
    writer.AddInstance(writer.vault,
                       {"cube", writer.AddModel(MakeCube(ColorYellow)), {800, 0, 16}});
    Load();
    CountingDrawable inDoorway({512, 0, 80}, 10), inSight({800, 0, 16}, 10);
    CountingDrawable behindWall({600, 200, 80}, 10), outside({900, 0, 500}, 10);
    // Standing in the doorway, it belongs to both rooms, yet below it is drawn once.
    EXPECT_EQ(NamesOf(inDoorway.GetCells()), "hall vault");
    EXPECT_TRUE(outside.IsInList());

    const Image picture = Look({256, 0, 240});
    // The cube is 544 ahead and 224 below the eye, which puts it 224 * 224 / 544 = 92 pixels under
    // the middle.
    EXPECT_THAT(picture.At(kMiddleX, kMiddleY + 224 * 224 / 544), IsColour(kYellow));
    EXPECT_EQ(std::tuple(inDoorway.draws, inSight.draws, behindWall.draws, outside.draws),
              std::tuple(1, 1, 0, 1));

    outside.PlaceInWorld(GetMainRenderWorld(), EyeIn(2), 1);
    inDoorway.PlaceInWorld(GetMainRenderWorld(), EyeIn(2), 1);
    EXPECT_FALSE(outside.IsInList());
    EXPECT_TRUE(GetCell("hall").GetDrawables().empty());
    // The drawables outlive the cells here, so the cells must take themselves out of them.
    lab.Reset();
    EXPECT_TRUE(outside.GetCells().empty());
}

TEST_F(CellRendererTest, ACameraOutsideTheCellsStillSeesSomething)
{
    Load();
    EXPECT_EQ(See({9000, 0, 0}), "cellar") << "the nearest";
    EXPECT_EQ(NamesOf(GetCameraCells()), "");
    EXPECT_EQ(See(EyeIn(0), kPi), "hall");
    EXPECT_EQ(See({9000, 0, 0}), "hall") << "what it saw last";

    // Unloading must also clear the memory of what was seen, as its cells no longer exist.
    lab.Reset();
    EXPECT_EQ(See({9000, 0, 0}), "");
    Load();
    EXPECT_EQ(See({1900, 0, 0}), "vault cellar") << "those within reach";

    // A view with its own memory finds the vault on the first pass. From outside, on the second,
    // it keeps to the vault although the hall is nearer.
    CellSearchMemory memory;
    for (const Vec4& position : {EyeIn(1), Vec4{-500}}) {
        Camera camera(1, 1, 1, 1000);
        camera.SetFromPositionAndEuler(position, {});
        RenderFrame([&] {
            RenderCells(Viewport(0, 0, 1, 1, 0, 1), &camera, *GetMainRenderWorld(), &memory);
            RenderDevice::Get().EndScene();
        });
        EXPECT_EQ(NamesOf(GetCameraCells()), "vault");
    }
}

TEST_F(CellRendererTest, FogAndFarClipComeFromTheCamerasCells)
{
    writer.hall.SetFog(ColorYellow, 10, 100).SetClipFar(900);
    writer.vault.SetFog(ColorRed, 30, 400, 100).SetClipFar(700);
    Load();
    FogFader& fader = FogFader::Get();
    // The first look tells the fader where the camera is, Update moves the fog on, and the second
    // look shows the result.
    const auto stay = [&](const Vec4& position, float seconds) {
        Look(position, kHalfPi);
        fader.Update(seconds);
        return Look(position, kHalfPi).At(kMiddleX, kMiddleY);
    };

    EXPECT_THAT(stay(EyeIn(0), 1), IsColour(kYellow));
    EXPECT_EQ(fader.GetFarClip(), 900);
    EXPECT_THAT(stay(EyeIn(2), 1), IsColour(kBlue));
    EXPECT_NEAR(fader.GetFarClip(), Cell::kDefaultClipFar, 0.01f);

    stay(EyeIn(1), 2);
    // The far distance was left at 100 by the hall, as the cellar has no fog. At 100 a second it
    // comes to 300.
    EXPECT_EQ(fader.GetFog().far, 300) << "two seconds from where it was left";
    stay({512, 0, 80}, 1);
    // In the doorway the fogs of both cells are averaged: (10 + 30) / 2, (100 + 400) / 2, and half
    // of yellow's green. The far clip is the smaller of the two.
    EXPECT_EQ(std::tuple(fader.GetFog().near, fader.GetFog().far, fader.GetFog().green),
              std::tuple(20, 250, 0.5f));
    EXPECT_NEAR(fader.GetFarClip(), 700, 0.01f);
}

TEST_F(CellRendererTest, AShadowFallsOnTheFloorWhileItIsMarkedAsDrawn)
{
    Load();
    RenderObject* caster = MakeObject(ModelWriter(ModelType::Skinned).Add({Mesh::Sphere(16)}));
    Shadow* shadow = AddShadow(GetShadowList(), {&caster, 1}, 256);
    shadow->GetMatrices(0)[0] = MatrixTranslation({416, 0, 40});
    shadow->Update({416, 0, 200});
    CountingDrawable under({416, 0, 5}, 5), aside({416, 200, 5}, 5);

    // The floor under the caster is 160 ahead and 80 below the eye, so it shows 112 pixels under
    // the middle.
    constexpr int kUnderY = kMiddleY + 224 * 80 / 160;
    EXPECT_THAT(Look(EyeIn(0)).At(kMiddleX, kUnderY), IsColour(kRed));
    shadow->SetDrawn(true);
    const Image picture = Look(EyeIn(0));
    EXPECT_LT(picture.At(kMiddleX, kUnderY).red, 200);
    EXPECT_THAT(picture.At(kMiddleX + 80, kUnderY), IsColour(kRed));
    // The shadow's own pass draws what it falls on and leaves out what stands 200 to the side.
    EXPECT_EQ(std::pair(under.shadowDraws, aside.shadowDraws), std::pair(1, 0));
    EXPECT_EQ(See({9000, 0, 0}), "hall vault cellar") << "the shadow's pass hides no history";
    // The list is shared, so the shadow is taken off it before the test ends.
    RemoveShadow(GetShadowList(), shadow);
}

TEST_F(CellRendererTest, RoomsShowTheirTexturesInTheirLight)
{
    CellGroupWriter lit("lit");
    lit.AddTexture("tiles", TextureWriter(Image::Checkered(64, 2, kYellow, kBlue)));
    lit.SetAmbient(ColorBlack);
    lit.AddLight(MakeOmniLight({416, 96, 32}, ColorWhite, 250));
    lit.AddRoom("den", RoomBox(0), {.floor = {"tiles"}, .walls = {"tiles"}});
    lab = LoadGroup(lit);

    const Image picture = Look({288, 0, 80});
    // The wall at x = 512 is 224 away, where a pixel covers one unit. This one shows (512, 96,
    // 32), right in front of the light.
    EXPECT_THAT(picture.At(kMiddleX - 96, kMiddleY + 48), IsColour(kBlue, 40));
    // Beyond the light's range of 250, with black ambient light, nothing of the texture shows.
    EXPECT_THAT(picture.At(kMiddleX + 210, kMiddleY), IsColour(kBlack));
}

}  // namespace
}  // namespace qelScene
