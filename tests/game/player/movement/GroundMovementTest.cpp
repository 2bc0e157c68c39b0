/*
 * Calls a hero's ground probe, contact handler, body step and ground behaviors directly and
 * compares the outcome with numbers worked out by hand. Probe tests place the hero, pass
 * MoveGround a copy of the position with two angles, and read the state it leaves; that state
 * feeds the next probe, so the order of calls counts. Step tests write the body's velocity or
 * acceleration and run StepPhysics under a tuned motion block. Behavior tests enter a behavior
 * with Start, then feed it stick and velocity by slices or single updates and watch its sub-state
 * or animation.
 */
#include "collision/CollisionSystem.h"
#include "game/player/behaviors/GroundBehaviors.h"
#include "game/player/behaviors/HeroAnimStates.h"
#include "game/player/motion/SplineRegistry.h"
#include "scene/script/BaseCreatureScript.h"
#include "tests/game/player/movement/HeroFixture.h"

#include <cmath>
#include <memory>

namespace game {
namespace {

using namespace support;

constexpr float kFrame = 1.0f / 60;

class GroundMovementTest : public HeroFixture {
protected:
    // Made for each test and destroyed before the base fixture ends, as scurrying finds its
    // splines through it.
    GroundMovementTest() { SplineRegistry::CreateOnce(); }
    ~GroundMovementTest() override { SplineRegistry::Destroy(); }

    // The probe after the birth lets a test begin on the ground and not at the height given: over
    // a floor, a hero born at z = 3 starts at 1. Tests that need other angles for the first probe
    // use BirthHeroAt.
    Player& BirthStanding(const Vec4& position, const HeroTune& tune = {}, const char* script = "")
    {
        Player& player = BirthHeroAt(position, tune, {}, script);
        Vec4 copy = hero->GetPosition();
        player.MoveGround(copy, 90, 90);
        return player;
    }
};

TEST_F(GroundMovementTest, TheGroundMoveSetsTheHeroOneAboveTheFloor)
{
    Player& player = BirthStanding({0, 0, 3, 1});
    const PlayerState& state = player.GetState();
    EXPECT_TRUE(player.IsInBehavior(PlayerBehaviorKind::Run));
    EXPECT_TRUE(state.grounded);
    EXPECT_FALSE(state.airborne);
    EXPECT_TRUE(Near(state.floorNormal, {0, 0, 1}));
    EXPECT_TRUE(Near(hero->GetPosition(), {0, 0, 1}, 1e-3f)) << "one along the axis above the hit";

    // Rising within the jump's grace, the ground lets go.
    player.GetState().jumpGraceTimer = 0.1f;
    player.GetBodyMass()->velocity.z = 50;
    Vec4 copy = hero->GetPosition();
    player.MoveGround(copy, 90, 90);
    EXPECT_FALSE(state.grounded);
    EXPECT_EQ(state.floorNormal, g_vecZero);
}

TEST_F(GroundMovementTest, OnlyAGapWiderThanTheLookAheadMakesTheHeroAirborne)
{
    const struct {
        const char* what;
        float gapFrom;
        float gapTo;
        bool airborne;
    } cases[] = {
        {"a gap of 8 under the hero", 1096, 1104, false},
        {"a gap of 40", 1080, 1120, true},
    };
    scene.AddScenery(support::CollisionShape()
                         .AddFloor({1000, -50, 0}, {1096, 50, 0})
                         .AddFloor({1104, -50, 0}, {1200, 50, 0})
                         .AddFloor({1300, -50, 0}, {1380, 50, 0})
                         .AddFloor({1420, -50, 0}, {1500, 50, 0}));
    Player& player = BirthStanding({0, 0, 1, 1});
    for (const auto& [what, from, to, airborne] : cases) {
        // The table gives both gaps as if centered on x = 1100; the second stands 300 farther
        // along, where 1080 to 1120 becomes 1380 to 1420.
        const float offset = from == 1096 ? 0 : 300;
        hero->SetPosition({offset + (from + to) / 2, 0, 1, 1});
        player.GetState().airborne = false;
        Vec4 copy = hero->GetPosition();
        player.MoveGround(copy, 90, 90);
        // Over the middle of either gap the straight probe misses; only the look ahead tells them
        // apart, with the edge 4 away in the first and 20 in the second.
        EXPECT_FALSE(player.GetState().grounded) << what;
        EXPECT_EQ(player.GetState().airborne, airborne) << what;
    }
}

TEST_F(GroundMovementTest, ASteepFloorGroundsTheHeroButDropsItsNormal)
{
    // A ramp rising 60 degrees along x.
    const float rise = 100 * std::tan(DegreesToRadians(60));
    // The rise is about 173.2, so the surface under x = 2050 is at 86.6 and the hero is born 2
    // above it.
    scene.AddScenery(support::CollisionShape().AddQuad({2000, -50, 0}, {2100, -50, rise},
                                                       {2100, 50, rise}, {2000, 50, 0}));
    HeroTune tune;
    tune.Float(0x0, 980);  // The gravity of the slope push.
    Player& player = BirthHeroAt({2050, 0, rise / 2 + 2, 1}, tune);
    Vec4 copy = hero->GetPosition();
    // The ramp's 60 degrees pass both angles, so this one probe shows the steep flag and the push
    // down the slope together.
    player.MoveGround(copy, 30, 45);
    const PlayerState& state = player.GetState();
    EXPECT_TRUE(state.grounded);
    EXPECT_TRUE(state.steepGround);
    EXPECT_EQ(state.floorNormal, g_vecZero) << "the next probe goes straight down";
    EXPECT_NEAR(state.slidePush.z, 0, 1e-6f);
    EXPECT_LT(state.slidePush.x, 0) << "pushed down the slope, as the slide-push angle is passed";
    // Half of 173.2 is 86.6; unlike on the flat floor, the hero is not set one above the hit.
    EXPECT_NEAR(hero->GetPosition().z, rise / 2, 0.2f) << "set to the hit's height";
}

/// The same ramp as a slide: once the first probe has found the slide, the next keeps the
/// floor's normal and turns the body's velocity onto the slope at its speed.
TEST_F(GroundMovementTest, OnASteepSlideTheProbeKeepsTheNormalAndTheSpeed)
{
    const float rise = 100 * std::tan(DegreesToRadians(60));
    const RefPtr<Model> model = CellFixture::LoadModel(
        "chute", {.render = MakeCube(),
                  .collision = CollisionShape().AddQuad({2000, -50, 0}, {2100, -50, rise},
                                                        {2100, 50, rise}, {2000, 50, 0}),
                  .attributes = Keywords().Name("GameSurface", "Slide")});
    Creature::Create({.model = model.Get()});
    Player& player = BirthHeroAt({2050, 0, rise / 2 + 2, 1});
    const PlayerState& state = player.GetState();
    Vec4 copy = hero->GetPosition();
    player.MoveGround(copy, 30, 45);
    ASSERT_TRUE(state.onSlide);
    EXPECT_EQ(state.floorNormal, g_vecZero) << "not on a slide yet when this probe began";

    PointMass& body = *player.GetBodyMass();
    // Straight down at 100: merely taking out the part along the normal would leave 86.6, so the
    // speed has to be restored, which makes about (-50, 0, -86.6).
    body.velocity = {0, 0, -100, 0};
    copy = hero->GetPosition();
    player.MoveGround(copy, 30, 45);
    EXPECT_TRUE(state.onSlide);
    EXPECT_TRUE(state.steepGround);
    const Vec4 normal{-std::sin(DegreesToRadians(60)), 0, 0.5f, 0};
    EXPECT_TRUE(Near(state.floorNormal, normal, 1e-3f)) << "kept on a slide";
    EXPECT_NEAR(Length(body.velocity), 100, 0.01f) << "the slide keeps the speed";
    EXPECT_NEAR(Dot(body.velocity, state.floorNormal), 0, 0.01f) << "turned onto the slope";
}

TEST_F(GroundMovementTest, SteppingFromOneScriptedCreatureOntoAnotherTellsBothAndHoldsThemWeakly)
{
    AsmClass& padScript = scene.scripts.Class("pad", "zubcreaturescript");
    // The script counts its own events, so the test can see who was told and how often.
    padScript.Member("enters", kInt).Member("exits", kInt);
    padScript.Event("onfootenter").Increment("enters");
    padScript.Event("onfootexit").Increment("exits");
    const RefPtr<Model> deck = CellFixture::LoadModel(
        "deck", {.render = MakeCube(),
                 .collision = support::CollisionShape().AddFloor({-20, -20, 0}, {20, 20, 0})});
    // A pad is 40 across at height 5, and the two stand 100 apart, so the hero at 7 is over one of
    // them at a time.
    auto birthPad = [&](float x) -> Creature& {
        Creature& pad = *Creature::Create({.position = {x, 0, 5, 1},
                                           .scriptClass = &scene.scripts.GetLoadedClass("pad"),
                                           .model = deck.Get()});
        CollisionSystem::SetCollisionFlags(*pad.GetCollisionOwner(), CollisionFlag::kSolid, 0);
        return pad;
    };
    Creature& first = birthPad(3000);
    Creature& second = birthPad(3100);
    Player& player = BirthStanding({3000, 0, 7, 1});
    EXPECT_EQ(player.GetStoodOnCreature(), &first);

    hero->SetPosition({3100, 0, 7, 1});
    Vec4 copy = hero->GetPosition();
    player.MoveGround(copy, 90, 90);
    EXPECT_EQ(player.GetStoodOnCreature(), &second);
    EXPECT_EQ(support::Member<int>(*first.GetScriptObject(), "enters"), 1);
    EXPECT_EQ(support::Member<int>(*first.GetScriptObject(), "exits"), 1);
    EXPECT_EQ(support::Member<int>(*second.GetScriptObject(), "enters"), 1);

    second.Destroy();
    // The pointer empties with the creature, so the next probe has no one to send an exit to and
    // just enters the first pad again.
    EXPECT_EQ(player.GetStoodOnCreature(), nullptr);
    hero->SetPosition({3000, 0, 7, 1});
    copy = hero->GetPosition();
    player.MoveGround(copy, 90, 90);
    EXPECT_EQ(player.GetStoodOnCreature(), &first);
    EXPECT_EQ(support::Member<int>(*first.GetScriptObject(), "enters"), 2);
}

TEST_F(GroundMovementTest, AFlatFloorContactWhileFallingStopsTheFallAndIsKeptAsTheGroundNormal)
{
    Player& player = BirthStanding({0, 0, 1, 1});
    PlayerState& state = player.GetState();
    const struct {
        const char* what;
        Vec4 normal;
        float fall;
        float after;
        bool kept;
    } cases[] = {
        {"a flat floor while falling", {0, 0, 1, 0}, -100, 0, true},
        {"a flat floor while rising", {0, 0, 1, 0}, 50, 50, true},
        {"a wall", {1, 0, 0, 0}, -100, -100, false},
        {"a slope of 30 degrees", {0.5f, 0, 0.866f, 0}, -100, -100, true},
        {"a slope of 60 degrees, steeper than the ground", {0.866f, 0, 0.5f, 0}, -100, -100, false},
    };
    // Of these contacts only the flat floor stops a fall; the 30 degree slope is kept as the
    // ground normal but leaves the speed, and a rising body is not slowed.
    for (const auto& [what, normal, fall, after, kept] : cases) {
        // The report points at this list, so the list has to outlive the call below.
        ContactList contacts{AllocKind::Misc};
        CollisionContact& contact = contacts.EmplaceBack();
        contact.other.owner = &floor;
        contact.other.normal = normal;
        const SolidContactReport report{.contacts = &contacts};
        state.contactThisFrame = false;
        state.lastGroundContactNormal = g_vecZero;
        player.GetBodyMass()->velocity = {0, 0, fall, 0};
        EXPECT_FALSE(player.OnCollisionReport(*std::make_unique<CollisionReportMessage>(report)))
            << what << ": the message goes on";
        EXPECT_TRUE(state.contactThisFrame) << what;
        EXPECT_EQ(player.GetBodyMass()->velocity.z, after) << what;
        EXPECT_EQ(state.lastGroundContactNormal == normal, kept) << what;
    }
}

TEST_F(GroundMovementTest, TheHeroStopsDeadWhenTheStickIsReleasedAtLowSpeed)
{
    HeroTune tune;
    MotionBlock(tune, 0x8b0, 100);
    Player& player = BirthStanding({0, 0, 1, 1}, tune);
    const struct {
        float speed;
        bool stops;
    } cases[] = {{10, true}, {19.9f, true}, {30, false}};
    for (const auto& [speed, stops] : cases) {
        player.GetBodyMass()->velocity = {speed, 0, 0, 0};
        hero->SetPosition({0, 0, 1, 1});
        // The position is checked along with the speed, as the step that stops the hero must not
        // move it first either; 19.9 still stops, 30 runs on.
        player.StepPhysics(kFrame);
        EXPECT_EQ(player.GetBodyMass()->velocity.x == 0, stops) << speed;
        EXPECT_EQ(hero->GetPosition().x == 0, stops) << speed;
    }
}

TEST_F(GroundMovementTest, BothResetStepsEmptyTheSurfaceSoundTypeInTheHerosScript)
{
    scene.scripts.Class("heroscript", "playerscript");
    Player& player = BirthStanding({0, 0, 1, 1}, {}, "heroscript");
    int32_t& soundType = Member<int32_t>(*hero->GetScriptObject(), "m_soundsurfacetype");
    for (void (Player::*reset)() : {&Player::ResetState, &Player::ResetPosition}) {
        // Soiled before each reset, or the second would pass on the first one's work.
        soundType = 7;
        (player.*reset)();
        EXPECT_EQ(soundType, 0);
        EXPECT_TRUE(player.GetSurfaceSoundName().IsEmpty());
    }
}

/// The body's speed after two steps of its push from rest, v = a step (2 - drag): the drag takes
/// its share of what the first step gave.
float SpeedAfterTwoSteps(Player& player)
{
    PointMass& body = *player.GetBodyMass();
    body.velocity = g_vecZero;
    body.acceleration = {100, 0, 0, 0};
    // From rest with a push of 100 and steps of 0.01, the first gives 1; at a drag of 0.5 the
    // second keeps half of it and adds 1, for 1.5.
    player.StepPhysics(2 * Player::kMassStep);
    return body.velocity.x;
}

TEST_F(GroundMovementTest, TheMotionBlocksFlagDecidesWhetherTheResistanceSlowsARise)
{
    constexpr uint32_t kDragged = 0x8b0;
    constexpr uint32_t kUndragged = 0x880;
    HeroTune tune;
    MotionBlock(tune, kDragged, 0, 0.5f);
    // Filled like the first except for the int at 0x0c; with it 0, the drag spares a rising speed.
    MotionBlock(tune, kUndragged, 0, 0.5f).Int(kUndragged + 0x0c, 0);
    Player& player = BirthStanding({0, 0, 100, 1}, tune);
    const struct {
        uint32_t block;
        float rise;
    } cases[] = {{kDragged, 50}, {kUndragged, 100}};
    for (const auto& [block, rise] : cases) {
        player.SetMotionBlock(player.GetTune().GetMotionBlock(block));
        PointMass& body = *player.GetBodyMass();
        body.velocity = {100, 0, 100, 0};
        player.StepPhysics(Player::kMassStep);
        EXPECT_NEAR(body.velocity.x, 50, 1e-3f) << block;
        // Gravity acts in the same step, so its share is taken out first: of a rise of 100 the
        // dragged block leaves 50, the other all of it, while x falls to 50 under both.
        EXPECT_NEAR(body.velocity.z - player.GetGravityForce().z * Player::kMassStep, rise, 1e-3f)
            << block;
    }
}

TEST_F(GroundMovementTest, WithoutAWalkerScriptTheBodyStepIsNotScaled)
{
    HeroTune tune;
    MotionBlock(tune, 0x8b0, 0, 0.5f);
    Player& player = BirthStanding({0, 0, 1, 1}, tune);
    EXPECT_NEAR(SpeedAfterTwoSteps(player), 100 * 0.01f * (2 - 0.5f), 1e-3f);
}

TEST_F(GroundMovementTest, TheHerosWalkerScriptScalesItsPushAndItsResistance)
{
    HeroTune tune;
    MotionBlock(tune, 0x8b0, 0, 0.5f);
    scene.scripts.Class("heroscript", "walkerscript");
    Player& player = BirthStanding({0, 0, 1, 1}, tune, "heroscript");
    ScriptObject& script = *hero->GetScriptObject();
    Member<float>(script, "accelmult") = 2;
    Member<float>(script, "resistmult") = 0.5f;
    // The push doubles to 200 and the drag halves to 0.25: the steps give 2, then 2 * 0.75 + 2 =
    // 3.5.
    EXPECT_NEAR(SpeedAfterTwoSteps(player), 200 * 0.01f * (2 - 0.25f), 1e-3f);
}

/// A straight scurry spline 200 long along x.
TEST_F(GroundMovementTest, ScurryingHoldsTheHeroOnTheSplineUntilTenPastItsEnd)
{
    const Vec4 points[] = {{-100, 0, 0, 1}, {100, 0, 0, 1}};
    const Vec4 before[] = {{-100, 0, 0, 1}, {100.0f / 3, 0, 0, 1}};
    const Vec4 after[] = {{-100.0f / 3, 0, 0, 1}, {100, 0, 0, 1}};
    const RefPtr<Spline> spline = new Spline(Symbol("ledge_scurry"), points, before, after);
    // The registry gathers splines that exist at this call, so the spline is made first.
    SplineRegistry::Get().AddScurrySplines(nullptr, SplineRegistry::kScurryRadius);
    // Born 5 beside the spline's middle, so scurrying has to draw the hero over to it; x = 0 is
    // 100 from the beginning at -100.
    Player& player = BirthStanding({0, 5, 1, 1});
    Start(player, PlayerBehaviorKind::Scurry);
    const auto& scurry = *static_cast<const PlayerScurryBehavior*>(player.GetCurrentBehavior());
    ASSERT_EQ(scurry.GetSpline(), spline.Get());
    EXPECT_EQ(scurry.GetSpline()->GetSubdivisions(), PlayerScurryBehavior::kSubdivisions);
    EXPECT_NEAR(scurry.GetDistance(), 100, 0.01f);

    // 600 for 0.05 is 30 a slice, from 100 to 130, 160, 190 and 220; the end at 200 plus ten is
    // passed with the fourth. The upward 30 must be dropped.
    player.GetBodyMass()->velocity = {600, 0, 30, 0};
    Slice(player, 0.05f);
    EXPECT_TRUE(Near(hero->GetPosition(), {30, 0, 0}, 0.01f)) << "on the spline, 30 along";
    EXPECT_TRUE(Near(player.GetBodyMass()->velocity, {600, 0, 0})) << "only along the spline";
    for (int slice = 0; slice < 2; ++slice) {
        Slice(player, 0.05f);
    }
    EXPECT_FALSE(player.IsBehaviorFinished()) << "190 along";
    Slice(player, 0.05f);
    EXPECT_TRUE(player.IsBehaviorFinished()) << "220 along";
}

TEST_F(GroundMovementTest, ATumbleEndsWhenSlowAfterALoopOrAfterSixLoops)
{
    HeroTune tune;
    tune.Float(0x86c, 10);  // The stop speed.
    const struct {
        float speed;
        int slices;
    } cases[] = {{5, 2}, {500, 7}};
    Player& player = BirthStanding({0, 0, 1, 1}, tune);
    // The counts are one above the loops in the test's name: the slow one ends with slice 2, the
    // fast one with slice 7.
    for (const auto& [speed, slices] : cases) {
        player.GetBodyMass()->velocity = {0, speed, 0, 0};
        Start(player, PlayerBehaviorKind::Tumble);
        EXPECT_NEAR(hero->GetRotation().z, kHalfPi, 1e-5f) << "it faces its way";
        int count = 0;
        // The cap of 20 makes a tumble that does not end fail on the count instead of hanging the
        // test.
        while (!player.IsBehaviorFinished() && count < 20) {
            Slice(player);
            ++count;
        }
        // Without an animation, every advance ends a loop.
        EXPECT_EQ(count, slices) << speed;
    }
}

TEST_F(GroundMovementTest, AClimbRaisesTheHeroAndMovesOnlyWhileTheStickIsPushed)
{
    HeroTune tune;
    tune.Float(0x340, 12);  // The climb's height offset.
    MotionBlock(tune, 0x34c, 100);
    Player& player = BirthStanding({0, 0, 1, 1}, tune);
    const float height = hero->GetPosition().z;
    player.GetBodyMass()->velocity = {50, 0, 0, 0};
    Start(player, PlayerBehaviorKind::Climb);
    const auto& climb = *static_cast<const PlayerClimbBehavior*>(player.GetCurrentBehavior());
    EXPECT_NEAR(hero->GetPosition().z, height + 12, 1e-4f);
    // The camera's focus goes down by what the hero goes up, so the two cancel out.
    EXPECT_EQ(player.GetState().cameraFocusOffset.z, -12);
    EXPECT_EQ(player.GetBodyMass()->velocity, g_vecZero);
    EXPECT_EQ(climb.GetClimbState(), PlayerClimbBehavior::ClimbState::Idle);

    const struct {
        float forward;
        PlayerClimbBehavior::ClimbState state;
    } cases[] = {{1, PlayerClimbBehavior::ClimbState::Moving},
                 {1, PlayerClimbBehavior::ClimbState::Moving},
                 {0, PlayerClimbBehavior::ClimbState::Idle}};
    for (const auto& [forward, state] : cases) {
        SetStick(player, 0, forward);
        // Cleared before each update, or the push of a moving case would still be there in the
        // idle one.
        player.GetBodyMass()->acceleration = g_vecZero;
        float time = 1.0f / 60;
        player.GetCurrentBehavior()->UpdateBehavior(time);
        EXPECT_EQ(climb.GetClimbState(), state) << forward;
        EXPECT_EQ(LengthSquared(player.GetBodyMass()->acceleration) > 0, forward != 0)
            << "the climb pushes only while the stick is pushed";
    }
    player.GetCurrentBehavior()->OnExit();
    EXPECT_EQ(player.GetState().cameraFocusOffset.z, 0);
    EXPECT_EQ(player.GetState().ladderNormal, Vec4(0, 0, 0, 1));
}

TEST_F(GroundMovementTest, TheRunAnimationFollowsTheSpeedWithHysteresis)
{
    HeroTune tune;
    tune.Int(kRunThresholdCount, 4).Float(0x8ac, 0.1f);
    Player& player = BirthHeroAt({0, 0, 1, 1}, tune, {1, 0, 2, 0, 3});
    const PlayerAnimRequester& animation = *player.GetAnimRequester();
    EXPECT_EQ(animation.GetCurrentState(), HeroAnim::kIdle);
    SetStick(player, 0, 1);
    const struct {
        float speed;  // Along the hero's facing; 300 a unit of the thresholds.
        int32_t state;
    } steps[] = {
        {345, HeroAnim::kJog},    {300, HeroAnim::kJog},   {255, HeroAnim::kIdle},
        {345, HeroAnim::kJog},    {645, HeroAnim::kRun},   {915, HeroAnim::kRun},
        {945, HeroAnim::kSprint}, {-945, HeroAnim::kIdle},
    };
    // The thresholds 1, 2 and 3 lie at speeds 300, 600 and 900 with 0.1, or 30, of slack either
    // way: 345 is above 330 and jogs, 300 stays a jog, 255 is below 270 and idles. 915 is not yet
    // above 930, 945 is; backward speed counts as below them all.
    for (const auto& [speed, state] : steps) {
        // Faced along x again for each step, since the speed is measured along the facing and an
        // update may turn the hero.
        hero->SetRotation(g_vecZero);
        player.GetBodyMass()->velocity = {speed, 0, 0, 0};
        float time = kFrame;
        player.GetCurrentBehavior()->UpdateBehavior(time);
        EXPECT_EQ(animation.GetCurrentState(), state) << speed;
    }
}

TEST_F(GroundMovementTest, DuckingAtSpeedWithTheStickForwardSprintsAtOnceAndSettlesAfterward)
{
    HeroTune tune;
    tune.Float(0x374, 50).Float(0x384, 5).Float(0x380, 0.25f);
    Player& player = BirthStanding({0, 0, 1, 1}, tune);
    SetStick(player, 0, 1);
    // Stick and speed have to be there before the start, as the sprint is chosen on entry.
    player.GetBodyMass()->velocity = {100, 0, 0, 0};
    Start(player, PlayerBehaviorKind::Duck);
    const auto& duck = *static_cast<const PlayerDuckBehavior*>(player.GetCurrentBehavior());
    EXPECT_EQ(duck.GetSubState(), PlayerDuckBehavior::SubState::Sprint);
    EXPECT_TRUE(player.GetState().doubleJump);

    SetStick(player, 0, 0);
    player.GetBodyMass()->velocity = g_vecZero;
    Slice(player, 0.125f);
    EXPECT_EQ(duck.GetSubState(), PlayerDuckBehavior::SubState::Settling);
    // The slice that began the settling does not count towards the 0.25; two more reach it, and
    // the third passes it.
    Slice(player, 0.125f);
    Slice(player, 0.125f);
    EXPECT_EQ(duck.GetSubState(), PlayerDuckBehavior::SubState::Settling) << "0.25 is not past";
    Slice(player, 0.125f);
    EXPECT_EQ(duck.GetSubState(), PlayerDuckBehavior::SubState::Crouched);
}

}  // namespace
}  // namespace game
