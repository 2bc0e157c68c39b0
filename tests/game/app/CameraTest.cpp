/*
 * Drives the camera manager frame by frame over a small scene and checks where the eye ends up,
 * which way it looks and what the hero is told. The fixture assembles the camera scripts, installs
 * a test hero and creates the manager, which begins with the free camera; the tests after the
 * first call StartChasing and go on from there. Run is the clock: it sets the pad, updates the
 * input, runs the scene and collects garbage. Sixty frames count as one second, which is how the
 * rates in the presets turn into the expected positions.
 */
#include "game/app/camera/CameraManager.h"

#include "game/app/camera/BaseCameraScript.h"
#include "game/app/input/GameInput.h"
#include "game/app/state/GameState.h"
#include "game/bindings/GameNativeTypes.h"
#include "scene/Creature.h"
#include "tests/support/game/camera/CameraScript.h"
#include "tests/support/scene/SceneFixture.h"
#include "world/splines/Spline.h"

#include <gtest/gtest.h>

namespace game {
namespace {

using namespace support;

// Answers the cameras from a creature in the scene and records what they order, so that a test can
// read the flags back. The camera point is the creature's own position, with nothing added for its
// height, so expected eye positions are plain offsets from where it stands.
struct TestHero final : CameraHero {
    Creature& GetCreature() const override { return *creature; }
    Vec4 GetCameraPoint() const override { return creature->GetPosition(); }
    float GetHeading() const override { return creature->GetRotation().z; }
    void SetInputHeadingLock(bool locked) override { headingLocked = locked; }
    void SetInputEnabled(bool enabled) override { inputEnabled = enabled; }
    void SetCheatInput(bool cheat) override { cheatInput = cheat; }
    bool IsCheating() const override { return false; }

    // Borrowed from the scene. It must be set before the hero is installed, as the getters
    // dereference it unchecked.
    Creature* creature = nullptr;
    bool headingLocked = false;
    bool inputEnabled = true;
    bool cheatInput = false;
};

/// 400 behind and 300 above, with all that later fields add or change.
CameraFields Chase(CameraFields changes = {})
{
    CameraFields fields = {{"height", 300},      {"distance", 400},     {"mindistance", 400},
                           {"maxdistance", 400}, {"focuslag", 60},      {"yawrate", 90},
                           {"swingrate", 90},    {"slowdownangle", 30}, {"stickcontrol", true},
                           {"proberadius", 10}};
    for (const AsmEntry& change : changes) {
        // The old entry goes before the new one is added, so a key occurs once: Chase({{"height",
        // 0}}) loses the height of 300 and ends with a height of 0.
        std::erase_if(fields,
                      [&](const AsmEntry& field) { return field.key.text == change.key.text; });
        fields.push_back(change);
    }
    return fields;
}

class CameraTest : public testing::Test {
protected:
    CameraTest()
    {
        CreateGameInputDevice();
        CreateGameInput();
        // Distance 400 and height 300 put the eye 500 away along the slope, which gives view
        // directions of 0.8 and -0.6. The combat preset "steep" swaps the two and looks down at
        // 0.8 instead.
        AssembleCameraScript(
            scene.scripts, scene.scripts,
            {.free = {{"startoffset", -100},
                      {"startheight", 50},
                      {"yawrate", 90},
                      {"pitchrate", 180},
                      {"speed", 60},
                      {"fastspeed", 600}},
             .cheat = {{"blendintime", 1}, {"distance", 800}, {"height", 300}},
             .chase = {{"default", Chase()},
                       {"climbing", Chase({{"height", 0}})},
                       {"eased", Chase({{"height", 0}, {"blendintime", 1}})},
                       {"releasing", Chase({{"autorelease", true}, {"releasedelay", 1}})},
                       {"overlooking", Chase({{"lookheight", 100}, {"probeheight", 200}})}},
             .combat = {{"default",
                         {{"distance", 400},
                          {"height", 300},
                          {"initialscale", 1},
                          {"minscale", 1},
                          {"maxscale", 3},
                          {"zoomrate", 1},
                          {"autoturnrate", 180},
                          {"framedweight", 0.5},
                          {"gatherdistance", 1000}}},
                        {"steep",
                         {{"distance", 300},
                          {"height", 400},
                          {"blendintime", 1},
                          {"initialscale", 1},
                          {"minscale", 1},
                          {"maxscale", 1},
                          {"framedweight", 1},
                          {"gatherdistance", 1000}}}},
             .spline = {{"rail",
                         {{"cameraspline", "north"},
                          {"othercameraspline", "south"},
                          {"approachmax", 0.5}}},
                        {"lost", {{"cameraspline", "nowhere"}}}},
             .jitters =
                 {{"quake",
                   {{"enabled", true},
                    {"verticalduration", 1},
                    {"verticalfadestart", 1},
                    {"verticalamplitude", 8},
                    {"verticalrate", 360}}},
                  {"off",
                   {{"verticalduration", 1}, {"verticalamplitude", 8}, {"verticalrate", 360}}}},
             .notesCombatFlag = true});
        scene.scripts.Load();
        hero.creature = &scene.Birth();
        CameraHero::Install(&hero);
        CreateCameraManager();
        Run(10);
    }

    ~CameraTest() override
    {
        // The order matters: once the view is gone and the hero is uninstalled, the collection
        // frees the cameras, which hold input handlers. DestroyGameInput leaves the input standing
        // while handlers remain, and that is what the check after it detects.
        GameState::RemoveAllCombatants();
        DestroyMainView();
        CameraHero::Install(nullptr);
        GarbageCollector::Get().FullCollect();
        DestroyGameInput();
        EXPECT_FALSE(GameInput::Exists()) << "a camera has outlived the view";
        DestroyGameInputDevice();
    }

    void Run(int frames, const host::PadInput& pad = {})
    {
        // The pad state holds for all these frames. A later Run without a pad argument lets go of
        // everything, which is how a test ends a press.
        host::SetPadInput(0, pad);
        for (int frame = 0; frame < frames; ++frame) {
            UpdateGameInputDevice(kFrameTime);
            scene.RunFrames();
            // Collecting after every frame brings out an object that is still in use but that
            // nothing keeps alive.
            GarbageCollector::Get().FullCollect();
        }
    }

    void StartChasing()
    {
        // With the stack emptied the manager falls back to the chase preset "default", and two
        // frames bring the camera to its place.
        Script().PopAllPresets();
        Run(2);
    }

    static CameraManager& Manager() { return *CameraManager::Get(); }
    static BaseCameraScript& Script() { return *GetCameraScript(); }
    static Vec4 Forward() { return Manager().GetCamera()->GetForward(); }
    static Vec4 Eye() { return Manager().GetCamera()->GetPosition(); }

    static testing::AssertionResult Near(const Vec4& actual, const Vec4& expected,
                                         float tolerance = 3)
    {
        return testing::AssertionResult(Distance(actual, expected) <= tolerance)
               << actual.x << " " << actual.y << " " << actual.z;
    }

    SceneFixture scene{{GetGameNativeTypes()}};
    TestHero hero;
};

TEST_F(CameraTest, TheFreeCameraFliesAndIsFoundWhereItWasLeft)
{
    EXPECT_EQ(Script().GetCamMode(), CamMode::Free);
    EXPECT_FALSE(hero.inputEnabled);
    // One frame of the button pair and one without it put the camera at its start: 100 behind the
    // hero and 50 up, from "startoffset" and "startheight".
    Run(1, {.buttons = host::kPadL1 | host::kPadL2});
    Run(1);
    EXPECT_TRUE(Near(Eye(), {-100, 0, 50}, 0.01f));

    // One second at a yaw rate of 90 degrees is a quarter turn, from +x to +y.
    Run(60, {.left = {0, 128}});
    EXPECT_TRUE(Near(Forward(), kAxisY, 0.01f));
    Run(60, {.buttons = host::kPadTriangle | host::kPadR1});
    // L1 selects the fast speed: six frames at 600 cover 60, as much as the sixty frames at 60
    // before them. Facing +y, the sideways move goes along +x, from -100 to -40.
    Run(6, {.buttons = host::kPadL1 | host::kPadCircle});
    EXPECT_TRUE(Near(Eye(), {-40, 60, 110}, 1));
    // A second at 180 degrees would carry the view far past straight down. The expected value is
    // that of a pitch that stops 0.01 radians short of it.
    Run(60, {.left = {128, 0}});
    EXPECT_NEAR(Forward().z, -std::cos(0.01f), 1e-4f);

    Manager().CycleMode(false);
    // The button that flew the camera before must not move it now that it is parked, since the
    // hero has the input back.
    Run(30, {.buttons = host::kPadTriangle});
    EXPECT_EQ(Script().GetCamMode(), CamMode::ParkedFree);
    EXPECT_TRUE(Near(Eye(), {-40, 60, 110}, 1));
    EXPECT_TRUE(hero.inputEnabled);
}

TEST_F(CameraTest, TheChaseCameraFollowsSwingsAndCentres)
{
    StartChasing();
    EXPECT_TRUE(Near(Eye(), {-400, 0, 300}));
    // From 400 behind and 300 up the view runs along (400, 0, -300), which divided by its length
    // of 500 is (0.8, 0, -0.6).
    EXPECT_TRUE(Near(Forward(), {0.8f, 0, -0.6f}, 0.01f));

    hero.creature->SetTransform({5000, 0, 0, 1}, {0, 0, DegreesToRadians(15)});
    Run(5);
    EXPECT_TRUE(Near(Eye(), {4600, 0, 300})) << "no swing behind a hero who stands";
    // The notice makes the hero count as moving, which lets the swing begin. He is 15 degrees off,
    // half of the "slowdownangle" of 30, so the rate of 90 drops to 45 degrees a second, or 0.75
    // degrees in this one frame.
    Script().NotifyCamera(MovementNotice{1});
    Run(1);
    EXPECT_NEAR(Script().GetCameraAngles().z, DegreesToRadians(45) * kFrameTime, 1e-3f)
        << "half the rate";

    hero.creature->SetTransform(kOrigin, {});
    Run(200);
    // Sixty-one frames at 90 degrees a second come to 91.5 degrees at most. The surplus of 1.5
    // degrees is about 10 units at a distance of 400, hence the wide tolerance below.
    Run(61, {.right = {0, 128}});
    Run(30);
    EXPECT_TRUE(Near(Eye(), {0, 400, 300}, 25)) << "it stays where the stick left it";
    // A single press starts the centring, and the heading stays locked until it is done. The
    // quarter turn back takes about 60 frames at 90 degrees a second, so 65 are enough.
    Run(1, {.buttons = host::kPadL1});
    EXPECT_TRUE(hero.headingLocked);
    Run(65);
    EXPECT_TRUE(Near(Eye(), {-400, 0, 300}));
    EXPECT_FALSE(hero.headingLocked);
}

TEST_F(CameraTest, AChaseCameraTakesTheHoldFromTheOneBeforeAndReleasesItByItsOwnPreset)
{
    StartChasing();
    // A standing hero would get no swing anyway. With him moving, it is the hold from the stick
    // that keeps the camera at his side.
    Script().NotifyCamera(MovementNotice{1});
    const Vec4 turned = {0, 400, 300};
    Run(61, {.right = {0, 128}});
    Run(30);
    ASSERT_TRUE(Near(Eye(), turned, 25));

    Script().PushChasePreset("releasing"_sym, false, false);
    // Half a second is less than the "releasedelay" of 1, so the camera has not been let go yet.
    // The 300 frames after it leave one second for the delay and four for the swing back.
    Run(30);
    EXPECT_TRUE(Near(Eye(), turned, 25)) << "the hold is handed over";
    Run(300);
    EXPECT_TRUE(Near(Eye(), {-400, 0, 300}, 25)) << "and let go after the new preset's delay";

    Run(61, {.right = {0, 128}});
    Script().PushChasePreset("default"_sym, false, false);
    Run(300);
    EXPECT_TRUE(Near(Eye(), turned, 25)) << "a preset without the release keeps holding";
}

TEST_F(CameraTest, TheChaseCameraPullsInBeforeAWall)
{
    StartChasing();
    // A wall laid out towards +y faces +x, which is towards the hero. The probe of radius 10 stops
    // with its centre at x = -200, halfway along the way to (-400, 0, 300), and so at the height
    // 150.
    scene.AddScenery(CollisionShape().AddWall({-210, -500, 0}, {-210, 500, 0}, 1000));
    Run(120);
    EXPECT_TRUE(Near(Eye(), {-200, 0, 150}));
}

TEST_F(CameraTest, TheChaseCameraCutsToItsPlaceWhenEasingThereWouldGoThroughTheWall)
{
    StartChasing();
    ASSERT_TRUE(Near(Eye(), {-400, 0, 300}));
    // The wall comes between: easing in from behind it would show the wall from inside, and then
    // the hero from beyond it.
    scene.AddScenery(CollisionShape().AddWall({-210, -500, 0}, {-210, 500, 0}, 1000));
    // A single frame has to reach the place that the test before this one allows 120 frames for.
    Run(1);
    EXPECT_TRUE(Near(Eye(), {-200, 0, 150}));
}

/// A block on the ground whose sides and top face outwards.
CollisionShape Block(const Vec4& min, const Vec4& max)
{
    const float height = max.z - min.z;
    const Vec4 corners[] = {
        {min.x, min.y, min.z}, {max.x, min.y, min.z}, {max.x, max.y, min.z}, {min.x, max.y, min.z}};
    CollisionShape block;
    // The top spans the same rectangle as the corners, raised to the upper height.
    block.AddFloor(WithZ(min, max.z), max);
    for (size_t i = 0; i < std::size(corners); ++i) {
        // The corners run anticlockwise seen from above, and their order decides which side of a
        // wall is its face. The remainder closes the ring: the last wall goes from corner 3 back
        // to corner 0.
        block.AddWall(corners[i], corners[(i + 1) % std::size(corners)], height);
    }
    return block;
}

TEST_F(CameraTest, TheChaseCameraProbesTheWayFromItsProbePointAndNotFromWhereItLooks)
{
    // It looks at a point 100 above the hero from 400 behind and 300 up, and probes from a point
    // level with itself, which passes over the block.
    StartChasing();
    // The "probeheight" of 200 counts from the point looked at, itself 100 above the hero, which
    // makes 300 in all.
    Script().PushChasePreset("overlooking"_sym, false, false);
    Run(2);
    ASSERT_TRUE(Near(Eye(), {-400, 0, 300}));

    // The line of sight crosses the block's near face, at x = -150, 175 up.
    scene.AddScenery(Block({-250, -100, 0}, {-150, 100, 200}));
    // With a radius of 10 the probe reaches down to 290, well above the block's top at 200. A
    // probe along the line of sight would meet the near face at 175 and pull the camera in.
    Run(120);
    EXPECT_TRUE(Near(Eye(), {-400, 0, 300})) << "the probe passes over the block";
}

TEST_F(CameraTest, BlendsStartFastAndSettle)
{
    StartChasing();
    Script().PushChasePreset("eased"_sym, false, false);
    // Half of the blend time has passed, so the eye is still on its way down from 300 to 0. A
    // camera that cut to its place would already be at 0.
    Run(30);
    EXPECT_GT(Eye().z, 20) << "one follow camera takes over from another";
    Script().PopChasePreset("eased"_sym);
    Script().PopAllPresets();
    Run(2);

    Manager().SetMode(CameraManager::kChase);
    Run(2);
    ASSERT_TRUE(Manager().ToggleCheatCamera(false));
    Run(30);
    // Halfway through the second the blend has covered 0.8 of the 400 between the two distances,
    // which puts the eye at -720. The 32 frames that follow take it past the 60 of the whole
    // blend, so it must then stand exactly at -800.
    EXPECT_TRUE(Near(Eye(), {-400 - 0.8f * 400, 0, 300}, 6));
    Run(32);
    EXPECT_TRUE(Near(Eye(), {-800, 0, 300}, 0.01f));
    EXPECT_TRUE(hero.cheatInput);
}

TEST_F(CameraTest, PresetsStackAndWaitUnderACinematic)
{
    StartChasing();
    // Popping the last preset does not leave the stack empty here, because the default is selected
    // again.
    Script().PopTopPreset();
    EXPECT_EQ(Script().GetTopPresetName(), "default"_sym);

    Manager().PushPreset(CameraManager::kCinematic, "default"_sym);
    EXPECT_EQ(Manager().GetMode(), CameraManager::kCinematic);
    EXPECT_FALSE(hero.inputEnabled);
    // The repeated notice must not stack a second preset: a single end of climbing brings
    // "default" back below. Under the cinematic the preset waits its turn, and its height of 0
    // shows once the cinematic is popped.
    Script().NotifyCamera(MovementNotice::Climbing);
    Script().NotifyCamera(MovementNotice::Climbing);
    Run(2);
    EXPECT_EQ(Manager().GetMode(), CameraManager::kCinematic);

    Manager().PopPreset(CameraManager::kCinematic, "default"_sym);
    Run(2);
    EXPECT_TRUE(hero.inputEnabled);
    EXPECT_EQ(Script().GetTopPresetName(), "climbing"_sym);
    EXPECT_TRUE(Near(Eye(), {-400, 0, 0}));

    Script().NotifyCamera(EndOf(MovementNotice::Climbing));
    EXPECT_EQ(Script().GetTopPresetName(), "default"_sym);
}

TEST_F(CameraTest, TheCombatCameraFramesTheFightAndLeavesWhenItIsOver)
{
    StartChasing();
    Script().EnterTopCombatPresetRequest();
    EXPECT_EQ(Script().GetCamMode(), CamMode::Chase) << "not without an enemy";

    Creature& enemy = scene.Birth({.position = {0, 900, 0, 1}});
    GameState::AddCombatantForCombatAction(&enemy);
    Script().EnterTopCombatPresetRequest();
    Run(180);
    EXPECT_TRUE(Script().HasFlaggedPreset());
    EXPECT_TRUE(Near(Forward(), {0, 0.8f, -0.6f}, 0.01f));
    // The focus lies at y = 450, which is "framedweight" 0.5 of the way to the enemy at 900. The
    // distance comes to about 989, nearly twice the preset's own 500 and so within its "maxscale"
    // of 3.
    const float framingDistance = (450 * std::sqrt(1.5f) + 20) / std::tan(kPi / 6);
    EXPECT_NEAR(Distance(Eye(), {0, 450, 0}), framingDistance, 15);

    // The enemy is still a registered combatant, but 2000 is beyond the "gatherdistance" of 1000,
    // and that alone ends the fight.
    enemy.SetPosition({0, 2000, 0, 1});
    Run(3);
    EXPECT_EQ(Script().GetCamMode(), CamMode::Chase);
    EXPECT_FALSE(Script().HasFlaggedPreset());
}

TEST_F(CameraTest, ACombatCameraTakesOverAtItsOwnElevation)
{
    StartChasing();
    ASSERT_NEAR(Forward().z, -0.6f, 0.01f);
    Creature& enemy = scene.Birth({.position = {0, 900, 0, 1}});
    GameState::AddCombatantForCombatAction(&enemy);
    // Height 400 over distance 300 means a slope of 0.8, against 0.6 for the chase camera. The
    // fifteen frames cover a quarter of the one-second blend, and the new slope must hold from the
    // first of them.
    Script().PushCombatPreset("steep"_sym, /*forCombat=*/true);
    for (int frame = 0; frame < 15; ++frame) {
        Run(1);
        ASSERT_EQ(Script().GetCamMode(), CamMode::Combat);
        // The focus and the distance are still on their way from the chase camera's.
        EXPECT_NEAR(Forward().z, -0.8f, 0.01f) << "frame " << frame;
    }
}

TEST_F(CameraTest, WhenNoPresetIsLeftTheDefaultIsSelectedOutOfCombat)
{
    StartChasing();
    Creature& enemy = scene.Birth({.position = {0, 900, 0, 1}});
    GameState::AddCombatantForCombatAction(&enemy);
    Script().PushCombatPreset("default"_sym, /*forCombat=*/true);
    Script().PushCombatPreset("steep"_sym, /*forCombat=*/true);
    // This takes the chase preset out from under the two combat presets, so nothing else is left
    // to fall back on.
    Script().PopChasePreset("default"_sym);
    Run(2);
    ASSERT_EQ(Script().GetCamMode(), CamMode::Combat);

    // Both fights are over, so both presets go, and the walk finds nothing below them.
    GameState::RemoveAllCombatants();
    Script().PopTopPreset();
    EXPECT_EQ(Script().GetTopPresetName(), "none"_sym);
    // The flag goes together with the presets, before another frame runs. The default chase camera
    // is chosen in the frames that follow.
    EXPECT_FALSE(Member<bool>(Script(), "flagatpreset"));
    Run(2);
    EXPECT_EQ(Script().GetCamMode(), CamMode::Chase);
    EXPECT_FALSE(Script().HasFlaggedPreset());
}

/// A straight rail along x, at the height 0.
RefPtr<Spline> MakeRail(const char* name, float y)
{
    // The ends and the inner control points are 600 apart, at -900, -300, 300 and 900, so the
    // curve is straight and evenly paced along x.
    const Vec4 points[] = {{-900, y, 0, 1}, {900, y, 0, 1}};
    const Vec4 in[] = {points[0], {300, y, 0, 1}}, out[] = {{-300, y, 0, 1}, points[1]};
    return MakeRef<Spline>(AllocKind::Misc, Symbol(name), points, in, out);
}

TEST_F(CameraTest, TheSplineCameraRidesTheRailThatSuitsTheView)
{
    // The scripts name the rails by symbol, so these references have to keep them alive through
    // the collection in every frame.
    const RefPtr<Spline> rails[] = {MakeRail("north", 500), MakeRail("south", -500)};
    // A heading of 1 radian points mostly towards +y. The southern rail looks that way across the
    // hero, while the northern one would look back at him.
    hero.creature->SetTransform(kOrigin, {0, 0, 1});
    StartChasing();

    // The button is already down when the spline preset arrives. Holding it on must not count as a
    // press, or the camera would leave at once.
    Run(1, {.buttons = host::kPadTriangle});
    Script().PushSplinePreset("rail"_sym, /*forCombat=*/true);
    hero.creature->SetPosition({200, 0, 0, 1});
    Run(3, {.buttons = host::kPadTriangle});
    EXPECT_TRUE(Near(Eye(), {200, -500, 0}));
    EXPECT_TRUE(Near(Forward(), kAxisY, 0.01f));
    // The stick at its limit brings the eye in by "approachmax", here 0.5: from 500 away to 250.
    // The same frame releases the button, so that the next Run presses it anew and returns to the
    // chase.
    Run(1, {.right = {128, 0}});
    EXPECT_TRUE(Near(Eye(), {200, -250, 0}));

    Run(2, {.buttons = host::kPadTriangle});
    EXPECT_EQ(Script().GetCamMode(), CamMode::Chase);
}

TEST_F(CameraTest, ASplineCameraThatDoesNotBlendDoesNotShake)
{
    const RefPtr<Spline> rails[] = {MakeRail("north", 500), MakeRail("south", -500)};
    StartChasing();
    Script().PushSplinePreset("rail"_sym, /*forCombat=*/false);
    Run(3);
    ASSERT_EQ(Script().GetCamMode(), CamMode::Spline);
    Script().StartNamedJitter("quake"_sym);
    // Fifteen frames at 360 degrees a second is a quarter period, where the jitter would peak at
    // 8. The rail's height of 0 must show none of it.
    Run(15);
    EXPECT_NEAR(Eye().z, 0, 0.01f);
}

TEST_F(CameraTest, ASplineCameraWithoutItsRailDoesNothing)
{
    StartChasing();
    Script().PushSplinePreset("lost"_sym, /*forCombat=*/true);
    Run(2);
    ASSERT_EQ(Script().GetCamMode(), CamMode::Spline);
    Run(2, {.buttons = host::kPadTriangle});
    EXPECT_EQ(Script().GetCamMode(), CamMode::Spline) << "it does not listen to the pad either";
    EXPECT_EQ(Script().GetTopPresetName(), "lost"_sym);
}

TEST_F(CameraTest, JitterShakesAndSurvivesAChangeOfCamera)
{
    StartChasing();
    const float height = Eye().z;
    Script().StartNamedJitter("off"_sym);
    // One jitter lacks "enabled" and the other does not exist. Both requests must leave the height
    // exactly as it was.
    Script().StartNamedJitter("unknown"_sym);
    Run(15);
    EXPECT_EQ(Eye().z, height);

    Script().StartNamedJitter("quake"_sym);
    Run(15);
    EXPECT_NEAR(Eye().z, height + 8, 0.01f);
    Script().PushChasePreset("default"_sym, false, false);
    // The jitter runs on through the change: 45 frames in all are 270 degrees, the opposite peak
    // at -8. Twenty more make 65, past its duration of one second, and the height is back.
    Run(30);
    EXPECT_NEAR(Eye().z, height - 8, 0.1f);
    Run(20);
    EXPECT_NEAR(Eye().z, height, 0.01f);
}

}  // namespace
}  // namespace game
