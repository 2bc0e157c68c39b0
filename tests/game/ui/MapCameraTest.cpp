#include "game/ui/map/BaseMapCameraScript.h"

#include "core/math/Angle.h"
#include "game/app/flow/GameFlowBase.h"
#include "game/app/input/GameInput.h"
#include "game/app/input/GameInputDevice.h"
#include "game/bindings/GameNativeTypes.h"
#include "render/RenderDevice.h"
#include "render/view/Viewport.h"
#include "tests/support/game/camera/CameraScript.h"
#include "tests/support/regions/RegionFixture.h"
#include "tests/support/render/Mesh.h"
#include "tests/support/world/CellGroupWriter.h"
#include "tests/support/world/LevelMapWriter.h"
#include "world/map/LevelMapManager.h"

#include <gtest/gtest.h>

#include <cmath>

namespace game {
namespace {

using namespace support;

constexpr float kMinZoom = 10;
constexpr float kMaxZoom = 1000;

void AssembleCamera(NativeWorld& scripts)
{
    AssembleCameraScript(scripts, scripts, {});
}

/// The interface's hold on the pad, below the map's.
class GameplayInput final : public GameInputHandler {
public:
    GameplayInput() : GameInputHandler(InputPriority::Gameplay) { Enable(); }
    ~GameplayInput() override { Disable(); }

    bool attached = false;

private:
    void Attach() override { attached = true; }
    void Detach() override { attached = false; }
};

/// The maps "atrium" (sections "east" and "west") and "facility_map" (sections "atrium" and
/// "waste") on the disc, and the game's one map camera.
class MapCameraTest : public testing::Test {
protected:
    MapCameraTest() : world({GetGameNativeTypes()}, /*streamCells=*/false, AssembleCamera)
    {
        LevelMapManager::Create();
        CreateGameInputDevice();
        CreateGameInput();
        player = std::make_unique<GameplayInput>();
        AsmClass& camera =
            world.scripts.Package("camera").Class("mapcamerascript", "basemapcamerascript");
        camera.Member("started", kInt).Body().Increment("started");
        world.scripts.Package(kGameFlowPackage).Class("mapflow", "gameflowbase");
        world.scripts.Package(ScriptAssembler::kDefaultPackage);
        world.scripts.Load();

        AddMap("atrium", {{"east", {100, 0, 0}}, {"west", {-100, 0, 0}}});
        AddMap(kFacilityMapName, {{"atrium", {0, 500, 0}}, {"waste", {0, -500, 0}}});
        BaseMapCameraScript::Acquire();
        if (GetMapCameraScript()) {
            Member<float>(Map(), "minzoom") = kMinZoom;
            Member<float>(Map(), "maxzoom") = kMaxZoom;
        }
    }
    ~MapCameraTest() override
    {
        BaseMapCameraScript::Release();
        SetGameFlow(nullptr);
        GarbageCollector::Get().FullCollect();
        player.reset();
        DestroyGameInput();
        DestroyGameInputDevice();
        LevelMapManager::Destroy();
    }

    /// Each section is the room of the cell of its name, and has a lit floor plate under its lines.
    void AddMap(const std::string& name, std::vector<std::pair<std::string, Vec4>> sections)
    {
        LevelMapWriter map(name);
        for (const auto& [section, position] : sections) {
            MapSectionWriter writer{.name = section, .cells = {section}, .position = position};
            writer.outline.emplace().Add(
                {.mesh =
                     Mesh::Grid({-kPlate, -kPlate, 0}, kAxisX * 2 * kPlate, kAxisY * 2 * kPlate)});
            writer.EdgeLoop({{-10, -10, 0}, {10, -10, 0}, {10, 10, 0}, {-10, 10, 0}});
            map.Add(writer);
        }
        world.AddDiscFile(map.GetPath(), map.GetBytes());
    }

    /// The game flow in the level "atrium", and a hero in the cell "east" of that map's room.
    Creature& PutHeroInTheEast()
    {
        SetGameFlow(GameFlowBase::New("mapflow"_sym));
        GetGameFlow()->SetCurrentLevelName("atrium"_sym);
        CellGroupWriter rooms("rooms");
        rooms.AddRoom("east", {{50, -50, 0}, {150, 50, 100}});
        m_rooms = world.LoadGroup(rooms);
        Creature& hero = world.Birth({.position = {100, 0, 10, 1}});
        CreatureManager::Get().AddPlayer(hero);
        return hero;
    }

    static constexpr float kPlate = 40;

    static BaseMapCameraScript& Map() { return *GetMapCameraScript(); }

    RegionFixture world;
    std::unique_ptr<GameplayInput> player;
    RefPtr<CellGroup> m_rooms;
};

TEST_F(MapCameraTest, OpeningAMapHoldsThePadAndFocusesTheSection)
{
    ASSERT_TRUE(GetMapCameraScript());
    EXPECT_TRUE(player->attached);
    Map().OpenLevelMap("atrium"_sym, "west"_sym, {0, DegreesToRadians(30), 0});
    ASSERT_TRUE(Map().IsMapOpen());
    EXPECT_FALSE(player->attached);
    EXPECT_STREQ(Map().GetMapName().GetText(), "atrium");
    EXPECT_STREQ(Map().GetMapSectionName().GetText(), "west");
    EXPECT_TRUE(Map().GetSelectedSection()->HasFlag(MapSection::kSelected));
    EXPECT_NEAR(Map().GetTiltAngle(), 30, 1e-4f);
    // The section fills the view: its size over tan(30 degrees).
    const MapSection& west = *Map().GetSelectedSection();
    EXPECT_NEAR(Map().GetZoom(), west.GetBounds().radius / std::tan(DegreesToRadians(30)), 1e-3f);
    EXPECT_NEAR(Map().GetPivot().x, west.GetPosition().x + west.GetBounds().centre.x, 1e-3f);

    Map().ChangeSelectedSectionTo(String("east"));
    EXPECT_STREQ(Map().GetMapSectionName().GetText(), "east");
    EXPECT_FALSE(west.HasFlag(MapSection::kSelected));

    Map().CloseMap();
    EXPECT_FALSE(Map().IsMapOpen());
    EXPECT_TRUE(player->attached);
    EXPECT_TRUE(Map().GetMapSectionName().IsEmpty());
    EXPECT_TRUE(LevelMapManager::Get().Find("atrium"_sym));  // maps stay loaded
}

TEST_F(MapCameraTest, TheGameMakesTheMapCameraWithoutStartingItsScript)
{
    ASSERT_TRUE(GetMapCameraScript());
    RegionFixture::RunFrame();
    EXPECT_EQ(Member<int>(Map(), "started"), 0);
}

TEST_F(MapCameraTest, TheShoulderButtonsLiftAndZoomEvenWhereTheSticksMayNotPan)
{
    Map().OpenFacilityMap({});
    ASSERT_TRUE(Map().IsOnFacilityMap());
    Member<bool>(Map(), "facilitylspanenabled") = false;
    Member<float>(Map(), "zoomspeed") = 100;
    Member<float>(Map(), "panupdownspeed") = 100;
    const float zoom = Map().GetZoom();
    const Vec4 pivot = Map().GetPivot();
    host::SetPadInput(0, {.buttons = static_cast<uint16_t>(host::kPadR1 | host::kPadL1)});
    for (int frame = 0; frame < 10; ++frame) {
        UpdateGameInputDevice(0.0f);
        RegionFixture::RunFrame();
    }
    EXPECT_GT(Map().GetZoom(), zoom);
    EXPECT_GT(Map().GetPivot().z, pivot.z);  // untilted, the camera's up is the world's
}

TEST_F(MapCameraTest, AMapThatCannotBeLoadedGivesThePadBack)
{
    const std::function<void()> openings[] = {
        [] { Map().OpenLevelMap("nowhere"_sym, {}, {}); },
        [] { Map().OpenMapToMarker("nowhere"_sym, "door"_sym); },
        [] { Map().OpenMapToPlayer(false); },
        [] { Map().OpenLevelMap("atrium"_sym, "nosuchsection"_sym, {}); },
    };
    for (const auto& open : openings) {
        Map().OpenLevelMap("atrium"_sym, {}, {});
        ASSERT_FALSE(player->attached);
        open();
        EXPECT_FALSE(Map().IsMapOpen());
        EXPECT_TRUE(player->attached);
    }
}

TEST_F(MapCameraTest, SwappingToTheFacilityMapKeepsTheAnglesAndTheLevelsMap)
{
    Map().OpenLevelMap("atrium"_sym, {}, {0, DegreesToRadians(20), DegreesToRadians(-45)});
    Map().SwapFacilityToLevelMap();
    ASSERT_TRUE(Map().IsOnFacilityMap());
    EXPECT_NEAR(Map().GetTiltAngle(), 20, 1e-4f);
    EXPECT_NEAR(Map().GetYawAngle(), -45, 1e-4f);
    // "atrium" is not the current level's map here, so the swap unloaded it.
    EXPECT_FALSE(LevelMapManager::Get().Find("atrium"_sym));
    EXPECT_TRUE(Map().IsAnySectionDrawn());  // the facility map shows all its sections
}

TEST_F(MapCameraTest, SettingsWrapClampAndHide)
{
    Map().SetTiltAngle(190);
    const float wrapped = Map().GetTiltAngle();
    Map().SetTiltAngle(-170);
    EXPECT_NEAR(wrapped, Map().GetTiltAngle(), 1e-3f);
    Map().SetZoom(5000);
    EXPECT_EQ(Map().GetZoom(), kMaxZoom);
    Map().SetZoom(1);
    EXPECT_EQ(Map().GetZoom(), kMinZoom);

    EXPECT_TRUE(Map().IsVisible());  // with no map open too
    Map().OpenLevelMap("atrium"_sym, {}, {});
    Map().SetHidden(true);
    EXPECT_FALSE(Map().IsVisible());
    EXPECT_TRUE(Map().IsMapOpen());

    // Limits the wrong way round hold the zoom at the lower one, as the pad's zoom does.
    Member<float>(Map(), "minzoom") = kMaxZoom;
    Member<float>(Map(), "maxzoom") = kMinZoom;
    Map().SetZoom(5000);
    EXPECT_EQ(Map().GetZoom(), kMaxZoom);
}

TEST_F(MapCameraTest, OpeningTheMapToTheHeroLetsATurnUnderWayGoOn)
{
    PutHeroInTheEast();
    Map().OpenLevelMap("atrium"_sym, "west"_sym, {});
    RegionFixture::RunFrame();
    Map().RotateMapTo({0, 0, 0, 0}, 1);
    Map().OpenMapToPlayer(false);
    ASSERT_STREQ(Map().GetMapSectionName().GetText(), "east");
    // One frame on, the camera has only begun to move from the west to the east.
    RegionFixture::RunFrame();
    const Vec4 moving = Map().GetCameraMatrix()[3];
    for (int frame = 0; frame < 120; ++frame) {
        RegionFixture::RunFrame();
    }
    EXPECT_GT(Distance(moving, Map().GetCameraMatrix()[3]), 100);
}

TEST_F(MapCameraTest, TheMapIsLitByTheGlobalModulationWhateverTheWorldLeftBehind)
{
    Member<NTColor>(Map(), "selectedcolor") = {1, 1, 1, 1};
    Member<NTColor>(Map(), "othercolor") = {1, 1, 1, 1};
    Member<float>(Map(), "vieww") = 1;
    Member<float>(Map(), "viewh") = 1;
    SceneFixture::PlaceCamera(kOrigin);  // the game's main view, whose axes the map camera takes
    Map().OpenFacilityMap({0, DegreesToRadians(20), 0});
    RegionFixture::RunFrame();
    const auto draw = [](float worldAmbient) {
        const Image picture = RenderFixture::RenderFrame([&] {
            RenderDevice& device = RenderDevice::Get();
            SceneParams clear = RenderFixture::WorldScene();
            device.DrawScene(clear);
            device.EndScene();
            device.SetAmbientLight(worldAmbient, worldAmbient, worldAmbient);
            Map().RenderMapPass(Viewport(0, 0, 1, 1, 0.001f, 0.01f));
        });
        int brightness = 0;
        for (const Rgba& pixel : picture.GetPixels()) {
            brightness += pixel.red + pixel.green + pixel.blue;
        }
        return brightness;
    };
    const int dark = draw(0);
    EXPECT_GT(dark, 0);
    EXPECT_EQ(dark, draw(1));
}

TEST_F(MapCameraTest, TurningTakesItsTimeOnceTheMapHasTicked)
{
    const Vec4 target{0, 0, DegreesToRadians(90), 0};
    Map().OpenLevelMap("atrium"_sym, {}, {});
    Map().RotateMapTo(target, 1);  // before the first tick: it snaps
    RegionFixture::RunFrame();
    EXPECT_NEAR(Map().GetYawAngle(), 90, 1e-3f);
    const Mat44 snapped = Map().GetCameraMatrix();

    Map().RotateMapTo({0, 0, 0, 0}, 1);
    RegionFixture::RunFrame();
    RegionFixture::RunFrame();
    // Part of the way back: the camera's x axis lies between the two headings.
    const Vec4 axis = Map().GetCameraMatrix()[0];
    EXPECT_GT(axis.x, 0.05f);
    EXPECT_GT(axis.y, 0.05f);

    // Closed in the middle of the turn and opened again, it starts as a clean opening does.
    Map().CloseMap();
    Map().OpenLevelMap("atrium"_sym, {}, target);
    RegionFixture::RunFrame();
    const Mat44 reopened = Map().GetCameraMatrix();
    for (int row = 0; row < 4; ++row) {
        EXPECT_NEAR(Distance(reopened[row], snapped[row]), 0, 1e-2f) << row;
    }
}

}  // namespace
}  // namespace game
