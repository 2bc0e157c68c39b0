/*
 * Exercises the physics body of a creature: how a kick or a carrier starts it, how it bounces,
 * rolls and rests, and how its end is told to the creature's script. Two script objects work
 * together: the ball's own script, which counts events, and a separate physics script, reached
 * through the ball's "physics" member and tied back to the ball with "setcreature". Both links
 * have to be in place before a kick or an attachment. Tests call the physics natives through a
 * Probe, run frames, then read the ball's position, its counters and HasBody, which turns false
 * when the body stops.
 */
#include "collision/Collideable.h"
#include "game/creatures/ZubCreatureScript.h"
#include "game/creatures/level/LevelCarriers.h"
#include "game/creatures/level/LevelScripts.h"
#include "game/creatures/level/MoundBehavior.h"
#include "game/creatures/level/PlatformBehaviors.h"
#include "game/creatures/motion/SurfaceAttachments.h"
#include "game/creatures/physics/CreaturePhysicsScript.h"
#include "tests/game/creatures/motion/MotionFixture.h"
#include "world/splines/Spline.h"

namespace game {
namespace {

/// A ball of radius 10 above a floor, whose script counts what its physics body tells it.
class PhysicsBodies : public MotionFixture {
protected:
    PhysicsBodies()
    {
        AddFloor();
        AsmClass& owner = world.Class("ball", "zubcreaturescript");
        owner.Member("stops", kInt).Member("touches", kInt).Member("bumps", kInt);
        // When set, the collision event calls "stopphysics" on the ball's own physics script, so
        // the body is ended while its collision is still being reported.
        owner.Member("stopsonbump", kBool);
        owner.Event("onstoppedmoving").Increment("stops");
        // The pair is a parameter's name and its script type: the normal is passed as a
        // "position".
        owner.Event("onterraincollide", {{"normal", "position"}}).Increment("touches");
        // clang-format off
        owner.Event("oncollide").Increment("bumps")
            .Get("stopsonbump").JumpIfFalse("done").Get("physics").CallOn("stopphysics")
            .Label("done");
        // clang-format on
        world.Class("ballphysics", "creaturephysicsscript");
    }

    /// A ball at `position` with a body, tuned as a bouncy ball; of another shape with a `model`.
    Creature& BirthBall(const Vec4& position, Model* model = nullptr)
    {
        Creature& ball =
            Birth({.position = position, .model = model ? model : sphere.Get()}, "ball");
        // A physics script of its own for each ball, so that a test can retune one ball without
        // touching another.
        ScriptObject& physics = world.Start("ballphysics");
        const auto tune = [&](const char* name, float value) {
            Member<float>(physics, name) = value;
        };
        Member<Vec4>(physics, "gravityaccel") = {0, 0, -980, 0};
        tune("simtickseconds", 0.01f);
        tune("maxspeed", 3000);
        tune("inertiafactor", 1);
        tune("groundresistence", 0.05f);
        tune("airresistence", 0.001f);
        tune("grabgrounddist", 4);
        tune("bouncereduction", 0.3f);
        tune("mindamagespeed", 100);
        tune("stopspeed", 20);
        // Has to come before Body(ball), which finds the physics script through this member.
        Member<ScriptRef<ScriptObject>>(*ball.GetScriptObject(), "physics") = &physics;
        // Ties the physics script to the ball, but starts no body: that takes a kick or a carrier.
        Body(ball).Call("setcreature", &ball);
        return ball;
    }

    static ScriptObject& PhysicsObjectOf(const Creature& ball)
    {
        // Needs a living ball whose "physics" member is set, as BirthBall leaves it.
        return *Member<ScriptRef<ScriptObject>>(*ball.GetScriptObject(), "physics");
    }
    Probe Body(const Creature& ball) { return world.Object(PhysicsObjectOf(ball)); }
    static CreaturePhysicsScript& PhysicsOf(const Creature& ball)
    {
        // Goes through the ball's native script instead of the script member, and so also checks
        // that the native side sees the link.
        return *ZubCreatureScript::Of(&ball)->GetPhysics();
    }
    static int Count(const Creature& ball, const char* member)
    {
        return Member<int>(*ball.GetScriptObject(), member);
    }

    // Initialised before the constructor's body but after the base fixture, so the scene already
    // exists. The radius of 10 is the height at which a ball rests on the floor.
    const RefPtr<Model> sphere = LoadSphereModel("sphere", 10);
};

TEST_F(PhysicsBodies, ADroppedBallBouncesAndComesToRestOnTheFloor)
{
    Creature& ball = BirthBall({0, 0, 200, 1});
    const Probe body = Body(ball);
    // The kick is what starts the body; gravity alone would leave the newborn ball hanging at 200.
    body.Call("applyvel", Vec4{0, 0, -10, 0});
    EXPECT_TRUE(PhysicsOf(ball).HasBody());
    scene.RunFrames(30);
    EXPECT_FALSE(body.Call<bool>("stoppedmoving")) << "a fresh body moves for a second at least";
    EXPECT_TRUE(ZubCreatureScript::Of(&ball)->WantsTick());

    // The bound makes a ball that never rests fail the check below instead of hanging the test.
    for (int frame = 0; frame < 600 && PhysicsOf(ball).HasBody(); ++frame) {
        scene.RunFrame();
    }
    EXPECT_FALSE(PhysicsOf(ball).HasBody());
    EXPECT_EQ(Count(ball, "stops"), 1);
    EXPECT_GE(Count(ball, "touches"), 1);
    EXPECT_NEAR(ball.GetPosition().z, 10, 1.0f) << "resting on the floor";
    // With the body gone, the natives answer for a creature at rest: stopped, and with no
    // velocity.
    EXPECT_TRUE(body.Call<bool>("stoppedmoving"));
    EXPECT_EQ(body.Call<Vec4>("getvel"), g_vecZero);
}

TEST_F(PhysicsBodies, AStepOfNoLengthIsAHundredthOfASecond)
{
    for (const float step : {0.0f, -1.0f}) {
        Creature& ball = BirthBall({0, 0, 100, 1});
        const Probe body = Body(ball);
        // Replaces the 0.01 from BirthBall before the kick starts the body. Were a step of 0 used
        // as it stands, the ball would never leave 100; falling below 90 shows that time passes
        // for it.
        Member<float>(PhysicsObjectOf(ball), "simtickseconds") = step;
        body.Call("applyvel", Vec4{0, 0, -10, 0});
        scene.RunFrames(20);
        EXPECT_LT(ball.GetPosition().z, 90) << step;
    }
}

TEST_F(PhysicsBodies, KicksThatLeaveNothingAreIgnored)
{
    Creature& ball = BirthBall({0, 0, 10, 1});
    const Probe body = Body(ball);
    // Not zero, but each part is so small that the kick counts as nothing and starts no body.
    body.Call("applyvel", Vec4{0.00005f, -0.00005f, 0, 0});
    EXPECT_FALSE(PhysicsOf(ball).HasBody());
    // Takes x and y out of the kick. 300 and 200 sideways with nothing vertical leaves zero, which
    // is ignored like the tiny kick above.
    Member<bool>(PhysicsObjectOf(ball), "restrictxy") = true;
    body.Call("applyvel", Vec4{300, 200, 0, 0});
    EXPECT_FALSE(PhysicsOf(ball).HasBody()) << "horizontal only, held to vertical motion";
    EXPECT_EQ(body.Call<Vec4>("getvel"), g_vecZero);

    // The factor scales what the restriction leaves: 40 upwards becomes 20, and the sideways parts
    // stay 0.
    Member<float>(PhysicsObjectOf(ball), "inertiafactor") = 0.5f;
    body.Call("applyvel", Vec4{300, 200, 40, 0});
    EXPECT_EQ(body.Call<Vec4>("getvel"), (Vec4{0, 0, 20, 0}));
    EXPECT_EQ(body.Call<CreatureValue>("getcreature").Get(), &ball);
}

TEST_F(PhysicsBodies, ACarrierHoldsTheBodyUntilDetached)
{
    Creature& ball = BirthBall({0, 0, 10, 1});
    Creature& belt = Birth({.position = {0, 0, -5, 1}});
    const Probe body = Body(ball);
    // Starts a body without any kick, and "stopphysics" cannot end it while the carrier holds it.
    body.Call("attachtoconveyor", &belt);
    EXPECT_TRUE(PhysicsOf(ball).HasBody());
    body.Call("stopphysics");
    EXPECT_TRUE(PhysicsOf(ball).HasBody());
    // Takes the place of the conveyor, so a single "detach" is enough to free the ball and end the
    // body, with one stop event.
    body.Call("attachtoplatform", &belt);
    body.Call("detach");
    EXPECT_FALSE(PhysicsOf(ball).HasBody());
    EXPECT_EQ(Count(ball, "stops"), 1);
    body.Call("stopphysics");
    EXPECT_EQ(Count(ball, "stops"), 1) << "without a body, no event";

    // The ball's script still holds the physics script, so PhysicsOf goes on working; the link
    // back to the ball is the one that is cut.
    body.Call("setcreature", nullptr);
    body.Call("attachtoconveyor", &belt);
    EXPECT_FALSE(PhysicsOf(ball).HasBody()) << "nothing without a creature";
}

/// Carriers beside the ball: a belt along x that moves what it carries 40 units a second, and a
/// platform that the test moves.
class CarriedBodies : public PhysicsBodies {
protected:
    CarriedBodies()
    {
        // Registered ahead of the "stand" class, which refers to its behaviour by name.
        RegisterLevelBehaviors();
        InstallLevelCarriers();
        world.Class("belt", "baseconveyorscript");
        scene.AddClass("stand", {.behavior = PlatformBehavior::kBehaviorName});
    }

    Creature& BirthBelt()
    {
        // 300 to the side of the ball, which therefore never lies on the belt: being carried can
        // come from the attachment alone.
        Creature& belt = Birth({.position = {0, 300, 0, 1}}, "belt");
        BaseConveyorScript::From(belt.GetScriptObject())->SetSpline(spline);
        Member<float>(*belt.GetScriptObject(), "speed") = 40;
        return belt;
    }

    static constexpr Vec4 kPoints[] = {{-1000, 0, 0, 1}, {1000, 0, 0, 1}};
    // The inner handles, at -333 and 333, split the 2000 units between the end points into even
    // thirds; the outer handles coincide with the end points.
    static constexpr Vec4 kBefore[] = {kPoints[0], {333, 0, 0, 1}};
    static constexpr Vec4 kAfter[] = {{-333, 0, 0, 1}, kPoints[1]};
    const RefPtr<Spline> spline =
        MakeRef<Spline>(AllocKind::QelScene, "belt"_sym, kPoints, kBefore, kAfter);
};

TEST_F(CarriedBodies, AnAttachedBodyRidesItsCarrierAndLetsGoOfItWhenDetached)
{
    Creature& belt = BirthBelt();
    Creature& ball = BirthBall({0, 0, 10, 1});
    const Probe body = Body(ball);

    body.Call("attachtoconveyor", &belt);
    const CreaturePhysicsScript& physics = PhysicsOf(ball);
    ASSERT_NE(physics.GetConveyorAttachment(), nullptr);
    EXPECT_EQ(physics.GetConveyorAttachment()->GetForcedCarrier(), &belt);
    scene.RunFrames(60);
    // 60 frames at the belt's 40 units a second, with no kick to add to it.
    EXPECT_NEAR(ball.GetPosition().x, 40 * 60 * kFrameTime, 1.0f) << "carried, not probed for";
    EXPECT_NEAR(ball.GetPosition().z, 10, 1.0f);
    // The links stand for the hold that the ball has on its carrier. They have to go when the
    // carrier is replaced or let go, as is checked for both carriers below.
    EXPECT_TRUE(belt.GetThread().HasLinks());
    scene.RunFrames(120);
    EXPECT_TRUE(physics.HasBody()) << "at rest on the floor, but carried";

    // The platform replaces the belt, and carries the ball as far as it moves itself.
    Creature& stand = scene.Birth("stand", {.position = {0, -300, 0, 1}});
    scene.RunFrame();
    body.Call("attachtoplatform", &stand);
    // The conveyor attachment itself stays after the change of carrier; what is cleared is its
    // forced carrier.
    EXPECT_EQ(physics.GetConveyorAttachment()->GetForcedCarrier(), nullptr);
    EXPECT_FALSE(belt.GetThread().HasLinks());
    EXPECT_EQ(physics.GetPlatformAttachment()->GetForcedCarrier(), &stand);
    const Vec4 start = ball.GetPosition();
    for (int frame = 0; frame < 10; ++frame) {
        // Ten moves of 2 make the 20 units expected below. The slack of 2.5 lets the ball lag one
        // move behind the stand.
        stand.SetPosition(stand.GetPosition() + Vec4{0, 2, 0, 0});
        scene.RunFrame();
    }
    EXPECT_NEAR(ball.GetPosition().x, start.x, 0.01f) << "the belt's speed is not kept";
    EXPECT_NEAR(ball.GetPosition().y, start.y + 20, 2.5f);
    EXPECT_TRUE(stand.GetThread().HasLinks());

    body.Call("detach");
    EXPECT_FALSE(physics.HasBody());
    EXPECT_EQ(physics.GetPlatformAttachment(), nullptr);
    EXPECT_FALSE(stand.GetThread().HasLinks());
    EXPECT_EQ(Count(ball, "stops"), 1);
}

/// A carrier keeps the body from stopping, so a roll that would end it must not end the tick.
TEST_F(CarriedBodies, ASlowRollOnACarrierGoesOnRunningTheScript)
{
    AsmClass& roller = world.Class("roller", "creaturephysicsscript").Member("ticks", kInt);
    // An endless loop that yields once per round, so "ticks" grows by one each time the script is
    // run.
    roller.Body().Label("again").Increment("ticks").Yield().Jump("again");
    Creature& belt = BirthBelt();
    Creature& ball = BirthBall({0, 0, 10, 1});
    ScriptObject& physics = world.Start("roller");
    // Replaces the physics script that BirthBall linked, and so needs its own "setcreature" below.
    Member<ScriptRef<ScriptObject>>(*ball.GetScriptObject(), "physics") = &physics;
    Member<bool>(physics, "rolls") = true;
    Member<float>(physics, "rollradius") = 10;
    // Far above the belt's 40 units a second, so the roll is too slow throughout and would end the
    // body if the belt did not hold it.
    Member<float>(physics, "minrollspeed") = 1000;
    const Probe body = world.Object(physics);
    body.Call("setcreature", &ball);
    body.Call("attachtoconveyor", &belt);
    // Lets the script start before the count is taken, so that the difference covers whole frames.
    scene.RunFrame();
    const int before = Member<int>(physics, "ticks");

    constexpr int kFrames = 120;  // well past the second in which a fresh body cannot rest
    scene.RunFrames(kFrames);
    EXPECT_TRUE(PhysicsOf(ball).HasBody()) << "the belt holds it";
    // One tick for each frame. A tick cut short by the slow roll would leave the script behind and
    // the count too low.
    EXPECT_EQ(Member<int>(physics, "ticks") - before, kFrames);
}

TEST_F(CarriedBodies, ABodyWhoseCarrierDiesStopsWhereItIsOnceAtRest)
{
    Creature& belt = BirthBelt();
    Creature& ball = BirthBall({0, 0, 10, 1});
    Body(ball).Call("attachtoconveyor", &belt);
    scene.RunFrames(10);
    belt.Destroy();
    // Gives the physics two frames to notice the death before x is noted; from then on the ball
    // may not drift.
    scene.RunFrames(2);
    const float x = ball.GetPosition().x;
    for (int frame = 0; frame < 300 && PhysicsOf(ball).HasBody(); ++frame) {
        scene.RunFrame();
    }
    EXPECT_FALSE(PhysicsOf(ball).HasBody());
    EXPECT_NEAR(ball.GetPosition().x, x, 0.01f);
    EXPECT_EQ(Count(ball, "stops"), 1);
}

/// A bar of two balls, 80 long and 20 high, rolled end over end through the air about its middle:
/// as it turns, it is lifted by the radius that it has upright less the part of it that still
/// stands up.
TEST_F(PhysicsBodies, RollingAboutTheCentreKeepsTheRadiusThatTheBodyHasUpright)
{
    constexpr float kEndRadius = 10;
    const CollisionSphere ends[] = {{.centre = {-30, 0, 0, 1}, .radius = kEndRadius},
                                    {.centre = {30, 0, 0, 1}, .radius = kEndRadius}};
    const RefPtr<Model> bar = CellFixture::LoadModel(
        "bar", {.render = MakeCube(),
                .collision = CollisionShape().AddSphere(ends[0]).AddSphere(ends[1])});
    const Vec4 start{0, 0, 500, 1};
    Creature& ball = BirthBall(start, bar.Get());
    const Box3 upright = ball.GetFirstCollideable()->GetWorldBounds();
    // Half the height of the bounds: 10 for this bar, while half its length is 40. The check below
    // makes sure that the two differ, since otherwise the test could not tell which one is used.
    const float radius = (upright.max.z - upright.min.z) / 2;
    ASSERT_LT(radius, (upright.max.x - upright.min.x) / 2);
    ScriptObject& physics = PhysicsObjectOf(ball);
    // Without gravity, and 500 above the floor, the height changes through the rolling alone.
    Member<Vec4>(physics, "gravityaccel") = g_vecZero;
    Member<bool>(physics, "rolls") = true;
    Member<bool>(physics, "rollaroundcenter") = true;
    Member<int32_t>(physics, "rollaroundsphereid") = -1;
    Member<float>(physics, "rollradius") = kEndRadius;
    Body(ball).Call("applyvel", Vec4{100, 0, 0, 0});

    bool turnedFar = false;
    for (int frame = 0; frame < 30; ++frame) {
        scene.RunFrame();
        // The height of the body's own up axis, which is the cosine of its tilt: 1 when upright, 0
        // when on end. At 60 degrees it is 0.5, so the bar should be lifted by 10 * (1 - 0.5) = 5,
        // to 505.
        const float standing = std::abs(ball.GetWorldMatrix()[2].z);
        turnedFar = turnedFar || standing < 0.5f;
        ASSERT_NEAR(ball.GetPosition().z, start.z + radius * (1 - standing), 0.01f) << frame;
    }
    // Without this, a bar that never turned would pass, since its lift would be 0 in each frame.
    EXPECT_TRUE(turnedFar);
}

TEST_F(PhysicsBodies, ThePrintSwitchesAreTheirOwnBits)
{
    Creature& ball = BirthBall({0, 0, 10, 1});
    const Probe body = Body(ball);
    const CreaturePhysicsScript& physics = PhysicsOf(ball);
    body.Call("printcreaturevelocity", true);
    // 0x20000000 is the velocity switch, and the lowest bit is the grounded state, set before
    // there is a body.
    EXPECT_EQ(physics.GetFlags(), 0x20000001u) << "grounded from the start";
    body.Call("printairgroundinfo", true);
    body.Call("printappliedvelocity", true);
    body.Call("printcreaturevelocity", false);
    // The other two switches add 0x40000000 and 0x10000000. Turning the velocity switch off clears
    // its own bit and leaves those two and the grounded bit alone.
    EXPECT_EQ(physics.GetFlags(), 0x50000001u);
}

TEST_F(PhysicsBodies, ABallBouncesOffAWallAndItsScriptMayStopItThen)
{
    AddWall(60);
    Creature& ball = BirthBall({0, 0, 10, 1});
    const Probe body = Body(ball);
    body.Call("applyvel", Vec4{800, 0, 0, 0});
    EXPECT_EQ(PhysicsOf(ball).GetSpinRate(), 0) << "no spin without a spin rate";
    // Set after the kick, so the spin checked above was still without a rate. 3600 is far beyond
    // the limit of 90, which makes the limit decide the result.
    Member<float>(PhysicsObjectOf(ball), "spinhitrate") = 3600;
    Member<float>(PhysicsObjectOf(ball), "maxspinrate") = 90;
    float lastX = 0;
    // Ends in the frame of the first bump, so the velocity and spin below are those just after the
    // bounce.
    for (int frame = 0; frame < 60 && Count(ball, "bumps") == 0; ++frame) {
        scene.RunFrame();
        lastX = ball.GetPosition().x;
    }
    ASSERT_EQ(Count(ball, "bumps"), 1);
    EXPECT_LT(lastX, 60);
    EXPECT_LT(body.Call<Vec4>("getvel").x, 0) << "reflected";
    EXPECT_FLOAT_EQ(std::abs(PhysicsOf(ball).GetSpinRate()), DegreesToRadians(90))
        << "a fast bounce spins it, up to the limit";

    // From here on the collision event itself calls "stopphysics".
    Member<bool>(*ball.GetScriptObject(), "stopsonbump") = true;
    body.Call("applyvel", Vec4{800, 0, 0, 0});
    for (int frame = 0; frame < 60 && Count(ball, "bumps") == 1; ++frame) {
        scene.RunFrame();
    }
    EXPECT_EQ(Count(ball, "bumps"), 2);
    EXPECT_FALSE(PhysicsOf(ball).HasBody()) << "stopped by its own event";
    EXPECT_EQ(Count(ball, "stops"), 1);
    // The frames after a stop from within the event have to run without the body.
    scene.RunFrames(5);
}

TEST_F(PhysicsBodies, EveryNativeToleratesAMissingOrDeadCreature)
{
    Creature& ball = BirthBall({0, 0, 50, 1});
    const Probe body = Body(ball);
    body.Call("applyvel", Vec4{0, 0, 100, 0});
    // Dies in mid-flight. PhysicsOf and Count need a living ball, so what follows goes through the
    // probes.
    ball.Destroy();
    scene.RunFrames(3);
    // Was never given a creature, whereas `body` had one and lost it; both have to answer alike.
    const Probe alone = world.Object("ballphysics");
    for (const Probe* probe : {&body, &alone}) {
        probe->Call("attachtoconveyor", nullptr);
        probe->Call("attachtoplatform", nullptr);
        probe->Call("applyvel", Vec4{10, 10, 10, 0});
        probe->Call("stopphysics");
        probe->Call("detach");
        probe->Call("printairgroundinfo", true);
        EXPECT_EQ(probe->Call<Vec4>("getvel"), g_vecZero);
        EXPECT_TRUE(probe->Call<bool>("stoppedmoving"));
        EXPECT_EQ(probe->Call<CreatureValue>("getcreature").Get(), nullptr);
        EXPECT_EQ(probe->Call<Vec4>("getplayerposition"), g_vecZero) << "no hero";
    }
    scene.RunFrames(3);
}

}  // namespace
}  // namespace game
