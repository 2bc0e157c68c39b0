/*
 * Puts a rider with a two-mass body in a small scene and checks what platform, conveyor and wind
 * attachments make of its position. Each Update looks up what is under or around the rider: a
 * carrier turns into a velocity of the attachment's mass, a wind into pushes that Apply then hands
 * to the masses. Carriers are creatures born in the scene, and the tests run one frame between the
 * births and the first Update. Winds come from script packages through the single SplineRegistry,
 * which the fixture makes and destroys around each test.
 */
#include "game/player/motion/SurfaceAttachments.h"
#include "game/creatures/level/LevelScripts.h"
#include "game/creatures/level/MoundBehavior.h"
#include "game/creatures/level/PlatformBehaviors.h"
#include "game/player/motion/SplineRegistry.h"
#include "script/ScriptPackage.h"
#include "tests/support/game/creatures/CreatureFixture.h"
#include "world/splines/Spline.h"
#include "world/splines/SplineManager.h"

namespace game {
namespace {

constexpr float kStep = 1.0f / 60;

/// A rider with a body of two masses, as the heroes ride: one for the platform, one for the wind.
class SurfaceAttachmentsTest : public CreatureFixture {
protected:
    // Platforms are born by the name of their behavior, so the level behaviors are registered
    // before a test can call BirthPlatform.
    SurfaceAttachmentsTest() { RegisterLevelBehaviors(); }

    /// A platform whose top, 100 across, lies at its origin and names that surface.
    Creature& BirthPlatform(const Vec4& position, const char* surface = "Platform")
    {
        const std::string name = "deck" + std::to_string(++m_platforms);
        const RefPtr<Model> model = CellFixture::LoadModel(
            name.c_str(), {.render = MakeCube(),
                           .collision = CollisionShape().AddFloor({-50, -50, 0}, {50, 50, 0}),
                           .attributes = Keywords().Name("GameSurface", surface)});
        scene.AddClass(name, {.behavior = PlatformBehavior::kBehaviorName});
        return scene.Birth(name.c_str(), {.position = position, .model = model.Get()});
    }

    /// The registry must let go of its wind scripts before the scripts end.
    struct Registry {
        Registry() { SplineRegistry::CreateOnce(); }
        ~Registry() { SplineRegistry::Destroy(); }
    };

    // Members are built in this order and destroyed in reverse, so the registry is there before
    // the rider and outlives the attachment, yet still ends before the base fixture.
    Registry registry;
    Creature& rider = scene.Birth({.position = {0, 0, 1, 1}});
    Vec4 anchor = rider.GetPosition();
    PointMassSystem body{anchor, 2, kStep};
    PlatformAttachment platform{body, 0, rider};

private:
    int m_platforms = 0;
};

TEST_F(SurfaceAttachmentsTest, APlatformCarriesItsRiderOntoWhereItsLastMoveTakesIt)
{
    Creature& deck = BirthPlatform(kOrigin);
    scene.RunFrame();
    // Moved after the frame, so the deck's last move runs from x = 0 to 10; the rider at x = 0 is
    // still over its top, which now spans -40 to 60.
    deck.SetPosition({10, 0, 0, 1});

    platform.Update(0.5f);
    EXPECT_EQ(platform.GetCarrier(), &deck);
    EXPECT_TRUE(Near(platform.GetMass().velocity, {20, 0, 0, 0})) << "10 units in half a second";
    EXPECT_EQ(platform.GetMass().drag, 0.0f);
    EXPECT_TRUE(deck.GetThread().HasLinks());

    // In no time the platform takes the rider nowhere; nothing is divided by the step.
    platform.Update(0);
    EXPECT_EQ(platform.GetCarrier(), &deck);
    EXPECT_EQ(platform.GetMass().velocity, g_vecZero);
}

TEST_F(SurfaceAttachmentsTest, OnlyAPlatformWithinReachAndWithTheSurfaceCarries)
{
    // One rider serves both cases: this deck lies under it but too low, and the other stands at a
    // good height but 300 away until the rider is moved over it.
    BirthPlatform({0, 0, -5.5f, 1});
    BirthPlatform({300, 0, 0, 1}, "Conveyor");
    scene.RunFrame();
    platform.Update(kStep);
    EXPECT_EQ(platform.GetCarrier(), nullptr) << "6.5 below the rider's feet is out of reach";

    rider.SetPosition({300, 0, 1, 1});
    platform.Update(kStep);
    EXPECT_EQ(platform.GetCarrier(), nullptr) << "a conveyor is not a platform";

    // The same spot does carry for a conveyor attachment, which shows that the platform refused
    // the surface and not the height.
    ConveyorAttachment conveyor{body, 1, rider};
    conveyor.Update(kStep);
    EXPECT_NE(conveyor.GetCarrier(), nullptr);
}

/// A belt whose model names a spline along x carries a rider 40 units a second along it, turning
/// it not at all.
TEST_F(SurfaceAttachmentsTest, AConveyorCarriesItsRiderAlongItsSplineAtItsSpeed)
{
    // The inner handles at -33 and 33 split the line into nearly equal thirds, so the curve is
    // straight and runs along x at an almost even rate.
    const Vec4 points[] = {{-100, 0, 0, 1}, {100, 0, 0, 1}};
    const Vec4 before[] = {points[0], {33, 0, 0, 1}};
    const Vec4 after[] = {{-33, 0, 0, 1}, points[1]};
    const RefPtr spline =
        MakeRef<Spline>(AllocKind::QelScene, "beltline"_sym, points, before, after);
    world.Class("belt", "baseconveyorscript");
    const RefPtr<Model> model = CellFixture::LoadModel(
        "belt",
        {.render = MakeCube(),
         .collision = CollisionShape().AddFloor({-100, -50, 0}, {100, 50, 0}),
         .attributes = Keywords().Bool("Conveyor", true).Name("ConveyorSpline", "beltline")});
    scene.AddClass("belt", {.flags = {EtpFlag::Static}});
    Creature& belt =
        scene.Birth("belt", {.scriptClass = &world.GetLoadedClass("belt"), .model = model.Get()});
    // Set on the born object's own script; 40 over the half second below is a move of 20, and that
    // divided by the step gives 40 again.
    Member<float>(*belt.GetScriptObject(), "speed") = 40;
    scene.RunFrame();
    // A turn of one radian, so that a rider reset to zero or turned along the belt would show
    // below.
    rider.SetRotation({0, 0, 1, 0});
    // A scripted creature has no surface name of its own: the keyword of its model finds it.
    ConveyorAttachment conveyor{body, 1, rider};
    conveyor.Update(0.5f);
    ASSERT_EQ(conveyor.GetCarrier(), &belt);
    EXPECT_TRUE(Near(conveyor.GetMass().velocity, {40, 0, 0, 0})) << "20 units in half a second";
    EXPECT_EQ(rider.GetRotation(), Vec4(0, 0, 1, 0));
}

TEST_F(SurfaceAttachmentsTest, SteppingOntoAnotherCarrierRelinksOnceAndAGoneCarrierIsLetGo)
{
    // Tops 100 across and centers 200 apart leave a space between x = 50 and 150, so the rider is
    // over one deck at a time.
    Creature& first = BirthPlatform(kOrigin);
    Creature& second = BirthPlatform({200, 0, 0, 1});
    scene.RunFrame();
    platform.Update(kStep);
    ASSERT_EQ(platform.GetCarrier(), &first);

    rider.SetPosition({200, 0, 1, 1});
    platform.Update(kStep);
    EXPECT_EQ(platform.GetCarrier(), &second);
    EXPECT_FALSE(first.GetThread().HasLinks());
    EXPECT_TRUE(second.GetThread().HasLinks());

    // A forced carrier is ridden wherever the rider is, and may die while it is.
    platform.ForceCarrier(&first);
    // The rider still stands over the second deck at x = 200, so only the force can make it ride
    // the first.
    platform.Update(kStep);
    EXPECT_EQ(platform.GetCarrier(), &first);
    EXPECT_FALSE(second.GetThread().HasLinks());
    first.Destroy();
    EXPECT_EQ(platform.GetForcedCarrier(), nullptr);
    EXPECT_EQ(platform.GetCarrier(), nullptr);
    // With the force gone, the search by position is back and finds the second deck.
    platform.Update(kStep);
    EXPECT_EQ(platform.GetCarrier(), &second);
}

TEST_F(SurfaceAttachmentsTest, TheWindLiftsOnTheGroundOnlyWhenStrongerThanTheLimit)
{
    WindAttachment wind{body, 0, 1, rider};
    EXPECT_EQ(body.GetMass(1).drag, WindAttachment::kPushDrag);
    EXPECT_FALSE(wind.Update()) << "no wind anywhere";

    // Apply takes the pushes that Update found; these set them as a wind of 30 along y would.
    const struct {
        const char* what;
        bool onGround;
        float lift;
        bool lifted;
    } cases[] = {
        {"airborne", false, 500, true},
        {"on the ground, weaker than the limit", true, 500, false},
        {"on the ground, stronger", true, 1500, true},
        {"pointing down", true, -500, true},
    };
    for (const auto& [what, onGround, lift, lifted] : cases) {
        body.GetMass(0).acceleration = g_vecZero;
        body.GetMass(0).verticalDrag = false;
        body.GetMass(1).acceleration = g_vecZero;
        wind.SetPushesForTest({0, 30, 0, 0}, {0, 0, lift, 0});
        // The limit of 1000 holds back an upward 500 on the ground and lets 1500 through; in the
        // air 500 passes, and so does -500 on the ground, as a push down is no lift to hold back.
        wind.Apply(onGround, 1000);
        EXPECT_TRUE(Near(body.GetMass(1).acceleration, {0, 30, 0, 0})) << what;
        EXPECT_EQ(body.GetMass(0).acceleration.z, lifted ? lift : 0) << what;
        EXPECT_EQ(body.GetMass(0).verticalDrag, lifted) << what << ": mostly vertical";
        EXPECT_EQ(wind.GetVerticalPush(), g_vecZero) << what;
    }
}

/// A wind of 100 along x on a spline from x = 0 to 100, tapering from halfway.
TEST_F(SurfaceAttachmentsTest, TheWindPushesAlongItsSplineAndDiesOutPastItsTaperStart)
{
    // Handles at exact thirds make the way along the spline even, so x = 75 is 0.75 of its length;
    // the taper numbers below rest on that.
    const Vec4 points[] = {{0, 0, 0, 1}, {100, 0, 0, 1}};
    const Vec4 before[] = {{0, 0, 0, 1}, {200.0f / 3, 0, 0, 1}};
    const Vec4 after[] = {{100.0f / 3, 0, 0, 1}, {100, 0, 0, 1}};
    const RefPtr<Spline> spline = new Spline(Symbol("vent"), points, before, after);
    world.Package("vents");
    world.Class("basewindscript", "basescript");
    world.Class("gust", "basewindscript")
        .Member("spline", kSymbol, "vent")
        .Member("radius", kFloat, 50.0)
        .Member("accel", kFloat, 100.0)
        .Member("taperstart", kFloat, 0.5)
        .Member("type", kInt, 1);
    world.Class("nowhere", "basewindscript").Member("spline", kSymbol, "missing");
    world.Load();
    SplineRegistry& winds = SplineRegistry::Get();
    winds.AddWindsOfPackage(*ScriptManager::Get().GetPackage(Symbol("vents")));
    EXPECT_EQ(winds.GetWindCount(), 1) << "a wind without its spline adds nothing";

    WindAttachment wind{body, 0, 1, rider};
    const struct {
        float x;
        float push;
    } cases[] = {{20, 100}, {50, 100}, {75, 50}, {90, 20}};
    // From taperstart 0.5 to the end the push falls in a straight line: at x = 75 it is 100 * (1 -
    // 0.25 / 0.5) = 50, at 90 it is 100 * (1 - 0.4 / 0.5) = 20.
    for (const auto& [x, push] : cases) {
        rider.SetPosition({x, 10, 0, 1});
        ASSERT_TRUE(wind.Update()) << x;
        EXPECT_NEAR(wind.GetHorizontalPush().x, push, 0.5f) << x;
        EXPECT_EQ(wind.GetVerticalPush(), g_vecZero) << x;
        EXPECT_EQ(wind.GetType(), WindAttachment::Type::NoDrag);
    }
    rider.SetPosition({50, 50, 0, 1});
    EXPECT_FALSE(wind.Update()) << "exactly on the radius";

    rider.SetPosition({20, 10, 0, 1});
    EXPECT_TRUE(wind.Update()) << "a wind declared by a plain script has no switch";

    winds.RemovePackage(Symbol("elsewhere"));
    EXPECT_EQ(winds.GetWindCount(), 1);
    winds.RemovePackage(Symbol("vents"));
    EXPECT_EQ(winds.GetWindCount(), 0);
}

/// A wind of the wind's own type, which its script can switch off.
TEST_F(SurfaceAttachmentsTest, AWindSwitchedOffBlowsNothing)
{
    const Vec4 points[] = {{0, 0, 0, 1}, {100, 0, 0, 1}};
    const RefPtr<Spline> spline = new Spline(Symbol("vent"), points, points, points);
    world.GetNativeClass("basewindscript")
        .SetInitial("spline", "vent")
        .SetInitial("radius", 50.0)
        .SetInitial("accel", 100.0)
        .SetInitial("taperstart", 1.0);
    world.Package("vents");
    world.Class("gust", "basewindscript");
    world.Load();
    SplineRegistry& winds = SplineRegistry::Get();
    winds.AddWindsOfPackage(*ScriptManager::Get().GetPackage(Symbol("vents")));
    ASSERT_EQ(winds.GetWindCount(), 1);

    WindAttachment wind{body, 0, 1, rider};
    rider.SetPosition({20, 10, 0, 1});
    EXPECT_TRUE(wind.Update());
    // The cast holds because gust descends from the native class set up above.
    auto* gust = static_cast<BaseWindScript*>(winds.GetWindScript(0));
    gust->Enable(false);
    EXPECT_FALSE(wind.Update()) << "switched off";
    gust->Enable(true);
    EXPECT_TRUE(wind.Update()) << "switched on again";
    winds.RemovePackage(Symbol("vents"));
}

}  // namespace
}  // namespace game
