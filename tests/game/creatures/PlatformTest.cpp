/*
 * Births platforms from tuning floats and steps their behaviours by hand, checking riders, timers,
 * states and tilt against worked values. A rider is carried by comparing the platform's present
 * place with the one recorded by the last PostUpdate(), so the order of moves and updates decides
 * the result. For crumbling and teetering platforms, carrying a rider also has an effect on the
 * platform: it starts the shaking or adds torque. The remaining tests cover attachment to a
 * carrier, script events, corrected tuning and mounds that die at birth.
 */
#include "core/math/Angle.h"
#include "core/math/Mat44.h"
#include "game/creatures/level/MoundBehavior.h"
#include "game/creatures/level/PlatformBehaviors.h"
#include "game/creatures/senses/DetectorVisibility.h"
#include "scene/CreatureFlags.h"
#include "tests/support/files/TuningWriter.h"
#include "tests/support/game/creatures/CreatureFixture.h"

#include <numbers>

namespace game {
namespace {

constexpr float kQuarterTurn = std::numbers::pi_v<float> / 2;

class PlatformTest : public CreatureFixture {
protected:
    // The behaviours are looked up by name when a class is born, so they have to be registered
    // before a test calls BirthWith().
    PlatformTest() { RegisterLevelBehaviors(); }

    /// A class of that behaviour, whose class data are these floats.
    Creature& BirthWith(const std::string& behavior, std::vector<float> classData = {},
                        const Vec4& position = kOrigin, ScriptClass* script = nullptr)
    {
        // The counter gives each birth its own class and tuning data, even when one test uses a
        // behaviour twice. The first platform of a test becomes "platform1", for example.
        const std::string name = behavior + std::to_string(++m_classes);
        // Without floats no tuning data is loaded at all, which is a different case from loading
        // an empty block.
        if (!classData.empty()) {
            TuningWriter tuning;
            tuning.Block().Floats(classData);
            scene.Load("tunedata", name, tuning.GetPayload());
        }
        scene.AddClass(name, {.behavior = behavior});
        return scene.Birth(name.c_str(), {.position = position, .scriptClass = script});
    }

    static void ExpectNear(const Vec4& actual, const Vec4& expected, const char* what)
    {
        // Compares x, y and z only. The fourth lane is left out, so a wrong w goes unnoticed here.
        for (int lane = 0; lane < 3; ++lane) {
            EXPECT_NEAR(actual[lane], expected[lane], 1e-4f) << what << " lane " << lane;
        }
    }

private:
    int m_classes = 0;
};

TEST_F(PlatformTest, ARiderIsCarriedByThePlatformsLastTurnAndMove)
{
    Creature& platform = BirthWith("platform");
    PlatformBehavior& behavior = *PlatformBehavior::Of(&platform);
    EXPECT_EQ(GetDetectorVisibility(&platform), uint32_t(DetectorVisibility::kPlatform));
    // Records the present place as the last one. With no move since then, the rider must come out
    // where it went in.
    behavior.PostUpdate(0);
    Vec4 position;
    Vec4 rotation;
    const Vec4 rider{5, 0, 0, 1};
    const Vec4 riderRotation{0, 0, 0.25f, 0};
    behavior.CarryRider(rider, riderRotation, position, rotation);
    ExpectNear(position, rider, "unmoved");
    ExpectNear(rotation, riderRotation, "unmoved");

    platform.SetPosition({10, 0, 0, 1});
    platform.SetRotation({0, 0, kQuarterTurn, 0});
    behavior.CarryRider(rider, riderRotation, position, rotation);
    // The rider at (5, 0, 0) turns to (0, 5, 0) about the old place, the origin, and the move of
    // 10 along x then gives (10, 5, 0). Moving before turning would give another answer.
    ExpectNear(position, {10, 5, 0, 1}, "turned a quarter about the last place, then moved");
    ExpectNear(rotation, {0, 0, kQuarterTurn + 0.25f, 0}, "turned");

    // A move of 10 in half a second is 20 a second, and a quarter turn in half a second is two
    // quarter turns a second.
    behavior.ComputeVelocities(0.5f);
    ExpectNear(behavior.GetLinearVelocity(), {20, 0, 0, 0}, "linear");
    ExpectNear(behavior.GetAngularVelocity(), {0, 0, 2 * kQuarterTurn, 0}, "angular");
    // A step of no length must give zero velocities, not a division by zero.
    behavior.ComputeVelocities(0);
    EXPECT_EQ(behavior.GetLinearVelocity(), g_vecZero);
    EXPECT_EQ(behavior.GetAngularVelocity(), g_vecZero);

    // The present place becomes the last one, so the next rider would be carried from (10, 0, 0).
    behavior.PostUpdate(0);
    EXPECT_EQ(behavior.GetLastPosition(), Vec4(10, 0, 0, 1));
}

/// Shaking for half a second, a quarter of a second a frame: it falls in the third frame, and the
/// second and third states take their share of that frame too. With a delay of one second it is
/// back in the eighth.
TEST_F(PlatformTest, ACrumblingPlatformShakesFallsAndComesBackOnTime)
{
    using State = CrumblePlatformBehavior::State;
    // A quarter is exact in binary, as are the timers made from it, which allows the exact
    // comparisons below.
    constexpr float kFrame = 0.25f;
    const Vec4 home{0, 0, 50, 1};
    // The first float is the shaking time and the last the delay before the platform returns.
    Creature& platform = BirthWith("crumble_plat", {0.5f, 0, 2, 1.0f}, home);
    CrumblePlatformBehavior& behavior = *CrumblePlatformBehavior::Of(&platform);
    ASSERT_EQ(behavior.GetState(), State::Resting);

    Vec4 position;
    Vec4 rotation;
    // Carrying a rider is what sets the platform off. No separate start is called.
    behavior.CarryRider({0, 0, 51, 1}, {}, position, rotation);
    EXPECT_EQ(behavior.GetState(), State::Shaking);
    behavior.StartCrumbling(9);
    EXPECT_EQ(behavior.GetTimer(), 0.5f) << "a second start is ignored";

    // A state ends when its timer falls below zero, not when it reaches it. The half second goes
    // 0.25, 0, and the third frame ends the shaking. The delay then starts at 1.0 and needs five
    // more frames to reach -0.25.
    const struct {
        State state;
        float timer;
        bool hidden;
    } frames[] = {{State::Shaking, 0.25f, false},    {State::Shaking, 0, false},
                  {State::Regenerating, 1.0f, true}, {State::Regenerating, 0.75f, true},
                  {State::Regenerating, 0.5f, true}, {State::Regenerating, 0.25f, true},
                  {State::Regenerating, 0, true},    {State::Resting, -0.25f, false}};
    for (int frame = 0; frame < int(std::size(frames)); ++frame) {
        behavior.Update(kFrame);
        EXPECT_EQ(behavior.GetState(), frames[frame].state) << frame + 1;
        EXPECT_EQ(behavior.GetTimer(), frames[frame].timer) << frame + 1;
        EXPECT_EQ(platform.HasFlag(CreatureFlag::kHidden), frames[frame].hidden) << frame + 1;
        if (frame < 2) {
            // While it shakes, the platform may be off by up to 2 on each axis, so the furthest it
            // can be is the diagonal, 2 times the root of 3.
            EXPECT_LE(Length(platform.GetPosition() - home), 2 * std::sqrt(3.0f)) << frame + 1;
        }
    }
    // Compared exactly: the platform must return to its birth place with nothing left over from
    // the shaking or the fall.
    EXPECT_EQ(platform.GetPosition(), home);
}

TEST_F(PlatformTest, APlatformsScriptHearsItCrumbleAndStartsAndPredictsIt)
{
    AsmClass& script = Script("crumbler", "baseplatformscript").Member("log", kInt);
    for (const auto& [event, digit] :
         {std::pair{"onshaking", 1}, {"oncrumbling", 2}, {"onregenerating", 3}}) {
        // Each event multiplies the log by 10 and adds its digit, so the events in the right order
        // read 1, 12, 123. A repeated or swapped event would change the number.
        script.Event(event).Get("log").Push(10).Multiply().Push(digit).Add().Set("log");
    }
    Creature& platform = BirthWith("crumble_plat", {0.5f, 0, 0, 0.5f}, {0, 0, 0, 1},
                                   &world.GetLoadedClass("crumbler"));
    const Probe probe = ScriptOf(platform);
    // The script's 0.1 takes the place of the 0.5 in the class data, as the timer shows.
    probe.Call("startcrumbling", &platform, 0.1);
    CrumblePlatformBehavior& behavior = *CrumblePlatformBehavior::Of(&platform);
    EXPECT_EQ(behavior.GetTimer(), 0.1f);
    // Eight frames make 2 seconds, well past the 0.1 of shaking and the 0.5 of delay, so the
    // platform has time for the whole cycle.
    for (int frame = 0; frame < 8; ++frame) {
        behavior.Update(0.25f);
    }
    EXPECT_EQ(IntOf(platform, "log"), 123);

    // Looking no time ahead must give the present position.
    EXPECT_EQ(probe.Call<Vec4>("naivepredictpos", 0.0), platform.GetPosition());
}

TEST_F(PlatformTest, ACrumblingPlatformWithoutARegenerationDelayStaysGone)
{
    Creature& platform = BirthWith("crumble_plat", {0.1f, 0, 0, 0});
    CrumblePlatformBehavior& behavior = *CrumblePlatformBehavior::Of(&platform);
    behavior.StartCrumbling(0.1f);
    // A delay of zero means that the platform does not come back, not that it comes back at once.
    // The 100 frames cover 25 seconds.
    for (int frame = 0; frame < 100; ++frame) {
        behavior.Update(0.25f);
    }
    EXPECT_EQ(behavior.GetState(), CrumblePlatformBehavior::State::Regenerating);
    EXPECT_TRUE(platform.HasFlag(CreatureFlag::kHidden));
}

TEST_F(PlatformTest, AnAttachedPlatformFollowsItsCarrierUntilTheCarrierIsGone)
{
    Creature& platform = BirthWith("attachable_plat");
    Creature* carrier = &BirthWith("platform", {}, {100, 0, 0, 1});
    carrier->UpdateWorldMatrix();
    AttachablePlatformBehavior& behavior = *AttachablePlatformBehavior::Of(&platform);
    // The offset of 10 along z is added to the carrier's place at (100, 0, 0). The carrier's world
    // matrix was updated above, before the platform follows it.
    behavior.Attach(carrier, {0, 0, 10, 0}, {}, -1, false);
    behavior.Update(kFrameTime);
    ExpectNear(platform.GetPosition(), {100, 0, 10, 1}, "at the carrier");

    behavior.Attach(nullptr, {}, {}, -1, true);
    EXPECT_EQ(behavior.GetCarrier(), carrier) << "no new carrier keeps the old one's values";

    carrier->Destroy();
    // The carrier's death is noticed by the next update, which drops the pointer and leaves the
    // platform where it stands.
    behavior.Update(kFrameTime);
    EXPECT_EQ(behavior.GetCarrier(), nullptr);
    ExpectNear(platform.GetPosition(), {100, 0, 10, 1}, "where it was let go");
}

TEST_F(PlatformTest, ATeeterCorrectsItsClassData)
{
    Creature& platform = BirthWith("teeter_plat", {0, -20, 0, 1.5f, 1, 0, 0});
    const TeeterPlatformBehavior::Tuning& tuning =
        TeeterPlatformBehavior::Of(&platform)->GetTuning();
    // A tilt limit and an inertia of 0 are raised to 0.1, the speed of -20 loses its sign, and the
    // damping of 1.5 is cut to 1.
    EXPECT_EQ(tuning.maxTiltDegrees, 0.1f);
    EXPECT_EQ(tuning.maxTiltSpeedDegrees, 20);
    EXPECT_EQ(tuning.inertia, 0.1f);
    EXPECT_EQ(tuning.damping, 1);
    EXPECT_FALSE(TeeterPlatformBehavior::Of(&platform)->HasCreak()) << "no sound named";
}

/// Pivot 2 above the origin, inertia 2 (so a half of 1), weight 1, no damping: a rider 1 along x
/// gives a torque of (0, 1, 0); a tenth of a second spins it at 0.1 and tips it by 0.01 about y,
/// so that the rider's side goes down about the pivot, which stays where it was.
TEST_F(PlatformTest, ATeeterTipsTowardsItsRiderAboutItsPivot)
{
    constexpr float kMaxTilt = 10;
    // In order, the floats are the tilt limit and speed limit in degrees, inertia, damping, rider
    // weight, choice of axes and pivot height.
    Creature& platform = BirthWith("teeter_plat", {kMaxTilt, 100, 2, 0, 1, 0, 2});
    TeeterPlatformBehavior& teeter = *TeeterPlatformBehavior::Of(&platform);
    ExpectNear(teeter.GetPivot(), {0, 0, 2, 1}, "pivot");
    Vec4 position;
    Vec4 rotation;
    teeter.CarryRider({1, 0, 0, 1}, {}, position, rotation);
    // The rider's arm along x crossed with a weight along -z gives +y. The pivot's height adds
    // nothing, because it lies along the weight.
    ExpectNear(teeter.GetTorque(), {0, 1, 0, 0}, "torque");

    // The spin is updated before the tilt: 1 * 0.1 = 0.1, and then 0.1 * 0.1 = 0.01 in the same
    // step.
    teeter.Step(0.1f);
    ExpectNear(teeter.GetSpin(), {0, 0.1f, 0, 0}, "spin");
    ExpectNear(teeter.GetTilt(), {0, 0.01f, 0, 0}, "tilt");
    EXPECT_EQ(teeter.GetTorque(), g_vecZero) << "used up by the step";
    const Mat44 turn = EulerToMatrix(platform.GetRotation());
    const Vec4 riderSide = MatrixTransformDirection(turn, kAxisX);
    EXPECT_NEAR(riderSide.z, -std::sin(0.01f), 1e-5f);
    // The pivot lies 2 along the platform's own z axis, so the platform must shift as it tips to
    // keep that point at (0, 0, 2).
    ExpectNear(AsPoint(platform.GetPosition() + turn[2] * 2), {0, 0, 2, 1}, "pivot kept");

    for (int frame = 0; frame < 200; ++frame) {
        // The rider has to be carried again in each frame because a step uses up the torque.
        // Undamped for 20 seconds, it would tip far beyond 10 degrees without the stop.
        teeter.CarryRider({1, 0, 0, 1}, {}, position, rotation);
        teeter.Step(0.1f);
        ASSERT_LE(Length(teeter.GetTilt()), DegreesToRadians(kMaxTilt) + 1e-6f) << frame;
    }
    EXPECT_NEAR(Length(teeter.GetTilt()), DegreesToRadians(kMaxTilt), 1e-5f) << "held at the stop";
}

TEST_F(PlatformTest, ATeeterOnTheYAxisIgnoresRidersAlongIt)
{
    Creature& platform = BirthWith("teeter_plat", {10, 100, 2, 0, 1, 1, 0});
    TeeterPlatformBehavior& teeter = *TeeterPlatformBehavior::Of(&platform);
    Vec4 position;
    Vec4 rotation;
    teeter.CarryRider({0, 1, 0, 1}, {}, position, rotation);
    // The rider stands on the y axis, so its torque is about x. It is still recorded, and the step
    // is what discards it, since this platform tilts about y alone.
    ExpectNear(teeter.GetTorque(), {-1, 0, 0, 0}, "a torque about x");
    teeter.Step(0.1f);
    EXPECT_EQ(teeter.GetTilt(), g_vecZero);
}

/// Level and still, it is given a swing of 5 degrees a second times a thirtieth of its tilt limit.
TEST_F(PlatformTest, ATeeterAtRestIsKeptRocking)
{
    Creature& platform = BirthWith("teeter_plat", {15, 100, 2, 0, 1, 0, 0});
    TeeterPlatformBehavior& teeter = *TeeterPlatformBehavior::Of(&platform);
    // The limit of 15 degrees gives 5 * 15 / 30 = 2.5 degrees a second. A step of no time sets the
    // spin without tilting anything, so the next update is needed to see movement.
    teeter.Update(0);
    ExpectNear(teeter.GetSpin(), kAxisY * DegreesToRadians(2.5f), "spin");
    teeter.Update(0.1f);
    EXPECT_GT(Length(teeter.GetTilt()), 0);
}

TEST_F(PlatformTest, AMoundWithoutItsBirthRecordDiesAtOnce)
{
    for (const char* behavior : {"snowmound", "sandmound"}) {
        const Creature& mound = BirthWith(behavior);
        // The flag is already set when the birth returns, with no update in between.
        EXPECT_TRUE(mound.HasFlag(CreatureFlag::kKilled)) << behavior;
    }
}

}  // namespace
}  // namespace game
