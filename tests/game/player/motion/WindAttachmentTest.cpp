/*
 * Checks how a wind attachment finds winds by the rider's position and how Apply hands their
 * pushes to a body of two masses. The winds are script classes in a package: the registry ties
 * each to a spline by name, Update reads the rider's place against that spline, and the pushes it
 * keeps wait for Apply. Apply itself is tested with pushes set by hand, so its cases need no
 * spline. The single SplineRegistry is made and destroyed around each test.
 */
#include "game/player/motion/WindAttachment.h"
#include "game/creatures/level/LevelScripts.h"
#include "game/player/motion/SplineRegistry.h"
#include "script/ScriptPackage.h"
#include "tests/support/game/creatures/CreatureFixture.h"
#include "world/splines/Spline.h"
#include "world/splines/SplineManager.h"

namespace game {
namespace {

constexpr float kStep = 1.0f / 60;

/// A rider with a body of two masses, as the heroes have: one for the lift, one for the push.
class WindAttachmentTest : public CreatureFixture {
protected:
    /// The registry must let go of its wind scripts before the scripts end.
    struct Registry {
        Registry() { SplineRegistry::CreateOnce(); }
        ~Registry() { SplineRegistry::Destroy(); }
    };

    // Declared first, so it is built before the rider and the body and destroyed after them, but
    // before the base fixture.
    Registry registry;
    Creature& rider = scene.Birth({.position = {0, 0, 1, 1}});
    Vec4 anchor = rider.GetPosition();
    PointMassSystem body{anchor, 2, kStep};
};

TEST_F(WindAttachmentTest, TheWindLiftsOnTheGroundOnlyWhenStrongerThanTheLimit)
{
    WindAttachment wind{body, 0, 1, rider};
    // Building the attachment sets the drag of the mass for the sideways push, here index 1; index
    // 0 takes the lift.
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
        // Cleared for each case, since a lift or flag left by the one before would hide a case
        // that should give none.
        body.GetMass(0).acceleration = g_vecZero;
        body.GetMass(0).verticalDrag = false;
        body.GetMass(1).acceleration = g_vecZero;
        wind.SetPushesForTest({0, 30, 0, 0}, {0, 0, lift, 0});
        wind.Apply(onGround, 1000);
        EXPECT_TRUE(Near(body.GetMass(1).acceleration, {0, 30, 0, 0})) << what;
        EXPECT_EQ(body.GetMass(0).acceleration.z, lifted ? lift : 0) << what;
        EXPECT_EQ(body.GetMass(0).verticalDrag, lifted) << what << ": mostly vertical";
        // Apply spends the vertical push even in the case where it is held back, so it does not
        // wait for a later call.
        EXPECT_EQ(wind.GetVerticalPush(), g_vecZero) << what;
    }
}

/// A wind of 100 along x on a spline from x = 0 to 100, tapering from halfway.
TEST_F(WindAttachmentTest, TheWindPushesAlongItsSplineAndDiesOutPastItsTaperStart)
{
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
    // The spline is looked up while the winds are added, as the count below shows, so it has to
    // exist by now, and the package has to be loaded.
    winds.AddWindsOfPackage(*ScriptManager::Get().GetPackage(Symbol("vents")));
    EXPECT_EQ(winds.GetWindCount(), 1) << "a wind without its spline adds nothing";

    WindAttachment wind{body, 0, 1, rider};
    const struct {
        float x;
        float push;
    } cases[] = {{20, 100}, {50, 100}, {75, 50}, {90, 20}};
    for (const auto& [x, push] : cases) {
        // Ten off the spline and inside the radius of 50; the push keeps its full strength there.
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
TEST_F(WindAttachmentTest, AWindSwitchedOffBlowsNothing)
{
    // The handles lie on their own points, so the way along the line is uneven; with the taper
    // starting at the very end that does not matter here.
    const Vec4 points[] = {{0, 0, 0, 1}, {100, 0, 0, 1}};
    const RefPtr<Spline> spline = new Spline(Symbol("vent"), points, points, points);
    // The values go on the native class and gust declares none, so it inherits them.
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
    auto* gust = static_cast<BaseWindScript*>(winds.GetWindScript(0));
    gust->Enable(false);
    EXPECT_FALSE(wind.Update()) << "switched off";
    gust->Enable(true);
    EXPECT_TRUE(wind.Update()) << "switched on again";
    winds.RemovePackage(Symbol("vents"));
}

}  // namespace
}  // namespace game
