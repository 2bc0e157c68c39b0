/*
 * Tests the small parts that move and animate the player, each on its own: the timed align, the
 * hop onto a moving target, the animation requester, the search for free space round the hero, the
 * ground snap and the button rate. Most get a plain creature as the hero and are advanced by hand
 * with chosen times, so each expected value can be worked out from the arguments. The free space
 * is searched in steps by a probe, which a checker paces and whose success it reports to the
 * hero's script.
 */
#include "anim/AnimTypes.h"
#include "core/input/InputFilters.h"
#include "core/math/Angle.h"
#include "game/player/motion/ButtonRateMeter.h"
#include "game/player/motion/CoIdleSpace.h"
#include "game/player/motion/CountdownProbe.h"
#include "game/player/motion/MotionParams.h"
#include "game/player/motion/PlayerAnimRequester.h"
#include "game/player/motion/TransformBlend.h"
#include "tests/support/game/creatures/CreatureFixture.h"

namespace game {
namespace {

class MotionComponentsTest : public CreatureFixture {
protected:
    // Born as a member from the base's scene, so it already exists when a derived constructor or a
    // test body runs.
    Creature& hero = scene.Birth({.position = kOrigin});
};

TEST_F(MotionComponentsTest, TheAlignBlockMovesAndTurnsTheShortestWayInItsTime)
{
    hero.SetRotation({0, 0, 3.0f, 0});
    MotionParams align(hero);
    align.Set({10, 20, 0, 1}, {1, 2, 3, 1}, Symbol("stand"), {4, 5, 6, 1}, {0, 0, 1, 0}, -3.0f,
              0.5f, 0.25f, 2);
    EXPECT_TRUE(Near(align.velocity, {5, 10, 0, 0}));
    // The plain difference of -6 is the long way round. Adding 2 pi leaves about 0.283, or 0.142 a
    // second over the 2 seconds.
    EXPECT_NEAR(align.yawRate, (kTwoPi - 6.0f) / 2, 1e-5f) << "from 3 to -3 through pi";
    EXPECT_EQ(align.finalAnimation, Symbol("stand"));
    EXPECT_EQ(align.exitYaw, 0.5f);

    // Draining gives the smaller of the time asked for and the time left, so several callers or a
    // long frame can never move the hero past the target.
    EXPECT_FLOAT_EQ(DrainMeter(align, 1.5f), 1.5f);
    EXPECT_FLOAT_EQ(align.remainingTime, 0.5f);
    EXPECT_FLOAT_EQ(DrainMeter(align, 1), 0.5f) << "no more than remained";
    EXPECT_EQ(align.remainingTime, 0.0f);
    EXPECT_EQ(DrainMeter(align, 1), 0.0f);

    // A time of 0 would divide by zero, so both rates are set to 0.
    align.Set({10, 0, 0, 1}, {}, {}, {}, {}, 1, 0, 0, 0);
    EXPECT_EQ(align.velocity, g_vecZero) << "no time: no move";
    EXPECT_EQ(align.yawRate, 0.0f);
}

TEST_F(MotionComponentsTest, TheHopBlendFollowsTheTargetOntoItsPlace)
{
    Creature& ship = scene.Birth({.position = {100, 0, 0, 1}, .rotation = {0, 0, kHalfPi, 0}});
    // The place {10, 0, 0} is in the ship's frame. The ship is turned by 90 degrees, so it lies at
    // {100, 10, 0} in the world, and half the way from the origin is {50, 5, 0}.
    TransformBlend hop(hero, ship, -1, {10, 0, 0, 1}, g_vecZero, 1);
    hop.Update(0.5f);
    EXPECT_TRUE(Near(hero.GetPosition(), {50, 5, 0}, 1e-3f)) << "halfway, in the ship's frame";
    EXPECT_FLOAT_EQ(hop.GetTimeLeft(), 0.5f);

    ship.SetPosition({100, 100, 0, 1});
    // The matrix is brought up to date by hand after the move, so that the hop sees the ship's new
    // place.
    ship.UpdateWorldMatrix();
    // 0.75 is more than the 0.5 left, so the blend stops at its end and does not overshoot.
    hop.Update(0.75f);
    EXPECT_TRUE(Near(hero.GetPosition(), {100, 110, 0}, 1e-3f)) << "on the place, which moved";
    EXPECT_NEAR(hero.GetRotation().z, kHalfPi, 1e-4f);
    EXPECT_EQ(hop.GetTimeLeft(), 0.0f);

    ship.Destroy();
    hero.SetPosition(kOrigin);
    hop.Update(0.1f);
    EXPECT_EQ(hero.GetPosition(), kOrigin) << "a gone target moves nothing";
}

TEST_F(MotionComponentsTest, AStatePlayedOnceReturnsToTheStateBeforeIt)
{
    PlayerAnimRequester requester(hero);
    requester.Play(130, false, false);
    requester.Play(5, false, true);
    // Saving 5 here would make the end of 6 return to another once-played state, and 130 would be
    // lost.
    requester.Play(6, false, true);
    EXPECT_EQ(requester.GetCurrentState(), 6);
    EXPECT_EQ(requester.GetSavedState(), 130) << "the second once-played state keeps the first's";
    // The loop replaces the saved 130, which is why ending state 6 leads to 2.
    requester.PlayLoop(2);
    EXPECT_EQ(requester.GetCurrentState(), 6) << "a loop waits for the once-played state";
    EXPECT_TRUE(requester.EndOnce());
    EXPECT_EQ(requester.GetCurrentState(), 2);
    EXPECT_FALSE(requester.EndOnce());

    // Without an animation every advance ends its sequence: a state played once then ends at the
    // advance after.
    EXPECT_EQ(requester.Play(2, false, false), PlayerAnimRequester::kStatusBits)
        << "the current state, not advanced yet, reports all it has not finished";
    requester.Play(7, false, true);
    float dt = 0.1f;
    EXPECT_TRUE(PlayerAnimRequester::HasEnded(requester.Advance(dt, false)));
    EXPECT_EQ(requester.GetCurrentState(), 7);
    // Advance takes the time by reference and may lower it, so it is set again before each call.
    dt = 0.1f;
    requester.Advance(dt, false);
    EXPECT_EQ(requester.GetCurrentState(), 2);
    EXPECT_FALSE(requester.IsPlayingOnce());
    EXPECT_EQ(requester.Play(2, false, false), 0) << "finished: it restarts";
}

/// The hero of an animated class, whose "walk" raises a joint by 30 in a second.
TEST_F(MotionComponentsTest, AnAdvanceGivesBackOnlyTheTimeTheAnimationDidNotUse)
{
    using namespace support;
    constexpr int kJoint = 5;
    // The joint rests at 10 and the reel takes it from 10 to 40, which makes the rise of 30.
    scene.AddModel("walker", {.render = MakeCube(), .joints = {{0}, {kJoint, 0, {0, 0, 10}}}});
    scene.Anim().LoadReel("walk", ReelWriter(31).Ramp(TranslationKey(kJoint, kZ), 10, 40));
    scene.Anim().LoadDef("walker", {.states = {Playing("walk", {"walk"})}});
    scene.AddClass("walker", {.parts = {{"walker"}}, .requiredReels = {"walk"}});
    Creature& walker = scene.Birth("walker");
    ASSERT_NE(walker.GetAnimInst(), nullptr);
    PlayerAnimRequester requester(walker);
    for (const bool rootMotion : {false, true}) {
        requester.PlayByName(Symbol("walk"));
        // A quarter of a second fits inside the walk's one second, so all of it is used and 0
        // comes back, with root motion or without.
        float dt = 0.25f;
        requester.Advance(dt, rootMotion);
        EXPECT_EQ(dt, 0) << "root motion " << rootMotion;
    }
}

/// "walk" lasts a second and loops itself; "onward" goes on to "walk" and so never ends itself.
TEST_F(MotionComponentsTest, AStatePlayedOnceFinishesOnlyWhenItsLayerHasNothingMoreToPlay)
{
    using namespace support;
    // The values are indexes into the states of the definition below, so both must keep the same
    // order.
    enum : int32_t { kWalk, kOnward, kStand };
    scene.AddModel("walker", {.render = MakeCube(), .joints = {{0}}});
    scene.Anim().LoadReel("walk", ReelWriter(31).Ramp(TranslationKey(0, kZ), 0, 30));
    scene.Anim().LoadDef(
        "walker", {.states = {Playing("walk", {"walk"}), Doing("onward", {GoToAction(kWalk)}),
                              Playing("stand", {"walk"})}});
    scene.AddClass("walker", {.parts = {{"walker"}}, .requiredReels = {"walk"}});
    Creature& walker = scene.Birth("walker");
    ASSERT_NE(walker.GetAnimInst(), nullptr);
    PlayerAnimRequester requester(walker);
    for (const auto& [state, ends] : {std::pair{kWalk, true}, std::pair{kOnward, false}}) {
        requester.PlayLoop(kStand);
        requester.Play(state, false, true);
        // One and a half seconds run past the end of the one-second reel, so both cases report an
        // ended sequence. HasEnded tells them apart, as "onward" still has "walk" to play.
        float dt = 1.5f;
        const uint8_t status = requester.Advance(dt, false);
        EXPECT_TRUE(status & kSequenceEnded) << state;
        EXPECT_EQ(PlayerAnimRequester::HasEnded(status), ends) << state;
        // A finished state stays current through the advance that ends it; the next one returns to
        // the loop.
        dt = 0.1f;
        requester.Advance(dt, false);
        EXPECT_EQ(requester.IsPlayingOnce(), !ends) << state;
        requester.EndOnce();
    }
}

/// A room of floor from -100 to 100, with a wall along x = 30.
class CoIdleSpaceTest : public MotionComponentsTest {
protected:
    CoIdleSpaceTest()
    {
        scene.AddScenery(CollisionShape()
                             .AddFloor({-100, -100, 0}, {100, 100, 0})
                             .AddWall({30, 100, 0}, {30, -100, 0}, 100));
    }

    static float Run(CoIdleSpaceProbe& probe)
    {
        // Step returns false once there is nothing left to cast. The cap of 100 turns a probe that
        // never finishes into a failed check instead of a hang.
        for (int steps = 0; steps < 100 && probe.Step(); ++steps) {
        }
        EXPECT_TRUE(probe.IsFinished());
        return probe.GetResult();
    }
};

TEST_F(CoIdleSpaceTest, TheFreeRadiusStopsAtWallsAndFailsAtDropsAndNearWalls)
{
    const struct {
        const char* what;
        Vec4 centre;
        float minDistance;
        float result;
    } cases[] = {
        {"open floor", {-40, 0, 0, 1}, 10, 50},
        {"a wall 20 away", {10, 0, 0, 1}, 10, 20},
        {"a wall nearer than the minimum", {25, 0, 0, 1}, 10, 0},
        {"the floor ends within the radius", {-80, 0, 0, 1}, 10, 0},
    };
    for (const auto& [what, centre, minDistance, result] : cases) {
        // The least radius is minDistance and the greatest 50. At x = 10 the wall is 20 away and
        // shrinks the radius to 20; at x = 25 it is 5 away, under the least, and gives 0. At x =
        // -80 the floor ends 20 away, and a drop gives 0 instead of a smaller radius.
        CoIdleSpaceProbe probe(&hero, centre, minDistance, 50, 20, 5, 8);
        EXPECT_NEAR(Run(probe), result, 1e-3f) << what;
    }

    CoIdleSpaceProbe nearWall(&hero, {25, 0, 0, 1}, 10, 50, 20, 5, 8);
    nearWall.Step();
    EXPECT_TRUE(nearWall.IsBlocked()) << "the first ray meets the wall";
    EXPECT_TRUE(nearWall.IsFinished());
}

TEST_F(CoIdleSpaceTest, TheCheckerCastsARayPerPeriod)
{
    CoIdleSpaceChecker checker(hero);
    checker.Update(1);
    EXPECT_EQ(checker.GetProbe(), nullptr);
    // The hero is moved before Start, so that the search is centred on open floor.
    hero.SetPosition({-40, 0, 0, 1});
    checker.Start(10, 50, 20, 5);
    // Three and a half periods give three rays; the half period left over casts nothing.
    checker.Update(CoIdleSpaceChecker::kPeriod * 3.5f);
    EXPECT_EQ(checker.GetProbe()->GetHorizontalRays().size(), 3u);
    checker.Update(1);
    EXPECT_TRUE(checker.IsDone());
    EXPECT_EQ(checker.GetProbe()->GetDropRays().size(), 8u);
    EXPECT_NEAR(checker.GetProbe()->GetResult(), 50, 1e-3f);
}

/// The same room, and a hero whose script keeps the free radius it is told.
TEST(CoIdleSpaceEvent, TheHerosScriptHearsTheFreeRadiusOnlyWhenTheProbeSucceeds)
{
    // Declared first and so destroyed last, after the scene has given up what it holds.
    const LeakCheck leaks;
    SceneFixture scene{{GetGameNativeTypes()}};
    scene.AddScenery(CollisionShape()
                         .AddFloor({-100, -100, 0}, {100, 100, 0})
                         .AddWall({30, 100, 0}, {30, -100, 0}, 100));
    // A free radius is never negative, so -1 means that the script has heard nothing.
    scene.scripts.Class("myhero", "playerscript")
        .Member("space", kFloat, -1.0)
        .Event("oncheckingforcoidlespacedone", {{"radius", kFloat}})
        .Get("radius")
        .Set("space");
    scene.scripts.Load();
    Creature& hero = *Creature::Create(
        {.position = {-40, 0, 0, 1}, .scriptClass = &scene.scripts.GetLoadedClass("myhero")});
    CoIdleSpaceChecker checker(hero);
    checker.Start(10, 50, 20, 5);
    checker.Update(1);
    ASSERT_TRUE(checker.IsDone());
    EXPECT_NEAR(Member<float>(*hero.GetScriptObject(), "space"), 50, 1e-3f);

    // Put back to -1, or the 50 from the first search would hide a missing event.
    Member<float>(*hero.GetScriptObject(), "space") = -1;
    hero.SetPosition({25, 0, 0, 1});
    checker.Start(10, 50, 20, 5);
    checker.Update(1);
    ASSERT_TRUE(checker.IsDone());
    EXPECT_EQ(Member<float>(*hero.GetScriptObject(), "space"), -1) << "a wall too near: nothing";
    hero.Destroy();
}

TEST_F(MotionComponentsTest, TheCountdownProbeSnapsOntoGroundOnlyWhenItsTimerHasRunOut)
{
    scene.AddScenery(CollisionShape().AddFloor({-100, -100, 0}, {100, 100, 0}));
    CountdownProbe probe(hero, false, true, 30, 30);
    probe.SetTimer(0.25f);
    hero.SetPosition({0, 0, -10, 1});
    // 0.25 - 0.2 leaves 0.05, so nothing moves yet. The second update runs past 0 and lifts the
    // hero by 10, within the reach of 30.
    EXPECT_FALSE(probe.Update(0.2f));
    EXPECT_NEAR(probe.GetTimer(), 0.05f, 1e-6f);
    EXPECT_TRUE(probe.Update(0.2f));
    EXPECT_EQ(probe.GetTimer(), 0.0f) << "clamped at 0";
    EXPECT_TRUE(Near(hero.GetPosition(), {0, 0, 0}, 1e-3f)) << "up onto the ground above";

    // The timer stays at 0, so only the direction of the ground can prevent a snap here.
    hero.SetPosition({0, 0, 10, 1});
    EXPECT_FALSE(probe.Update(0.1f)) << "ground below does not snap without snap down";
    EXPECT_EQ(hero.GetPosition().z, 10.0f);
    probe.SetEnabled(false);
    // The same place snapped before; now the probe is disabled.
    hero.SetPosition({0, 0, -10, 1});
    EXPECT_FALSE(probe.Update(0.1f));
}

TEST_F(MotionComponentsTest, TheButtonRateIsThePressesInTheWindowBetweenTheCounts)
{
    InputHandlerSet handlers;
    const Symbol jump("PlayerInput::JumpButtonId");
    ButtonRateMeter meter(handlers, jump, 2, 6, 1000);
    // The rate is (presses - 2) / (6 - 2), held at 0 below the lower count: three presses give 1/4
    // and four give 2/4.
    const float expected[] = {0, 0, 0.25f, 0.5f};
    for (float rate : expected) {
        handlers.OnActionPressed({jump});
        EXPECT_FLOAT_EQ(meter.Update(), rate);
        // Consuming the press keeps the next update from counting it twice.
        handlers.ConsumeAll();
        handlers.OnActionReleased({jump});
    }
    EXPECT_FLOAT_EQ(meter.Update(), 0.5f) << "no press this frame";

    // With counts of 0 and 1 one remembered press would read as a full rate, so the 0 below shows
    // that it was forgotten.
    ButtonRateMeter instant(handlers, jump, 0, 1, 0);
    handlers.OnActionPressed({jump});
    instant.Update();
    handlers.ConsumeAll();
    EXPECT_EQ(instant.Update(), 0.0f) << "a window of 0 forgets the press as the clock moves";
    EXPECT_EQ(instant.GetPressCount(), 0);
}

}  // namespace
}  // namespace game
