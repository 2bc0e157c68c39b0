/*
 * Drives the rabbit's states and the chain through a hero born with a real Player. A test changes
 * the hero's speed, behaviour, pad buttons or power-up, calls Tick, and then reads the rabbit's
 * state, its follow state and the counters that its script keeps for events. Several state changes
 * come one tick after their cause, so the number of ticks between two checks is part of what is
 * tested. The chain, the global scripts and the spline registry are reached through static or free
 * functions, so the code that sets them up also has to take them down. The last two tests have no
 * scene and run against the real clock, including its wrap.
 */
#include "game/app/state/GlobalScriptClasses.h"
#include "game/app/state/GlobalScripts.h"
#include "game/player/chain/Chain.h"
#include "game/player/chain/ChainLink.h"
#include "game/player/heroes/PlayerScript.h"
#include "game/player/motion/MotionParams.h"
#include "game/player/motion/SplineRegistry.h"
#include "game/player/motion/TransformBlend.h"
#include "game/player/rabbit/BaseRabbitScript.h"
#include "game/player/rabbit/RabbitOrbitHelper.h"
#include "game/player/rabbit/RabbitStates.h"
#include "platform/kernel/Clock.h"
#include "tests/support/game/player/ChainFakes.h"
#include "tests/support/game/player/PlayerFixture.h"
#include "tests/support/natives/NativeWorld.h"
#include "world/splines/Spline.h"

#include <gtest/gtest.h>

#include <array>

namespace game {
namespace {

using namespace support;

// A state is identified by the address of its maker function, which is what IsInState is given.
template <class State>
constexpr RabbitStateFactory kState = &MakeRabbitState<State>;

/// The hero with its script, a chain of two links, and the rabbit with a script that counts the
/// events of its states.
class RabbitScriptTest : public PlayerFixture {
protected:
    // The margins make two bands: running starts at 110 and ends at 80, dragging starts at 330 and
    // ends at 260. They all differ, so a mixed-up margin shows as a wrong threshold.
    static constexpr float kRunSpeed = 100;
    static constexpr float kRunUp = 10;
    static constexpr float kRunDown = 20;
    static constexpr float kDragSpeed = 300;
    static constexpr float kDragUp = 30;
    static constexpr float kDragDown = 40;
    static constexpr double kJumpUp = 500;
    static constexpr double kJumpForward = 100;
    static constexpr float kFrame = 1.0f / 60;
    /// The hero's acceleration while no motion block is bound, and where its tune keeps it.
    static constexpr float kHeroAcceleration = 800;
    static constexpr uint32_t kTuneUnboundAcceleration = 0x8cc;

    // What the hero's birth needs, the behaviours, the creature classes and the tune, is set up
    // before the birth at the end. The chain and its rabbit exist once that birth is done.
    RabbitScriptTest()
    {
        // The rabbit goes by the kind of the hero's current behaviour, so fakes of the right kind
        // are enough to make it jump or run.
        FakeBehavior<PlayerBehaviorKind::Run>::Register();
        FakeBehavior<PlayerBehaviorKind::SingleJump>::Register();
        RegisterChainBehavior();
        scene.AddClass("chain", {.behavior = ChainLink::kBehaviorName});
        AsmClass& rabbit = scene.scripts.Package("creatures").Class("myrabbit", "baserabbitscript");
        for (const char* event : {"onstartrunning", "onstartidling", "onstartdragging", "ongetup",
                                  "onjumpstart", "onheliumnorm", "onalignmove"}) {
            // An event gets a counter named after it with an n in front: "onjumpstart" counts in
            // "nonjumpstart", which is the name Count builds again.
            rabbit.Member(std::string("n") + event, kInt);
            rabbit.Event(event).Increment(std::string("n") + event);
        }
        // The first jump's end asks for the rabbit's align state, from within the state's exit.
        rabbit.Member("nonjumpend", kInt)
            .Event("onjumpend")
            .Increment("nonjumpend")
            .Get("nonjumpend")
            .Push(1)
            .Equal()
            .JumpIfFalse("done")
            .Call("unalign")
            .Label("done");
        rabbit.Body()
            .Set("runspeed", kRunSpeed)
            .Set("runhysteresisup", kRunUp)
            .Set("runhysteresisdown", kRunDown)
            .Set("dragspeed", kDragSpeed)
            .Set("draghysteresisup", kDragUp)
            .Set("draghysteresisdown", kDragDown);
        // The up speed comes first and the forward speed second; the jump tests find them again in
        // the velocity's z and x.
        scene.scripts.GetNativeClass("baserabbitscript")
            .SetInitial("m_jumpparams", ListOf({kJumpUp, kJumpForward}));
        scene.AddClass("rabbit", {.scriptClass = "myrabbit"});
        scene.scripts.Package("creatures").Class("myhero", "playerscript");

        support::TuningWriter writer;
        HeroTune tune;
        tune.Int(Player::kTuneChainLinkCount, 2)
            .Float(Player::kTuneChainMinLinkLength, 5)
            .Float(Player::kTuneChainMaxLinkLength, 6)
            .Float(kTuneUnboundAcceleration, kHeroAcceleration);
        writer.Block().Raw(tune.bytes.data(), tune.bytes.size());
        scene.Load(TuningDataLoader::kTag, "hero", writer.GetPayload());
        scene.AddClass(
            "hero",
            {.propertyName = "hero", .behavior = Player::kBehaviorName, .scriptClass = "myhero"});
        // The birth comes last, and player may be null after it. A constructor cannot use gtest's
        // fatal assertions, so the tests check the pointer themselves before using it.
        hero = &scene.Birth("hero");
        player = GetPlayer();
    }

    // The chain is not a member of the fixture, so it would outlive the test if it were not
    // destroyed here. This body runs before the base fixture and its scene are torn down.
    ~RabbitScriptTest() override { Chain::Destroy(); }

    /// What the first chain starts for good, it starts here.
    static void SetUpTestSuite() { WarmUpChain(); }

    // Looked up at each call instead of being kept. A missing script fails the expectation before
    // the pointer is used.
    BaseRabbitScript& Rabbit() const
    {
        BaseRabbitScript* script = BaseRabbitScript::Get();
        EXPECT_NE(script, nullptr);
        return *script;
    }
    int Count(const char* event) const
    {
        return Member<int>(Rabbit(), (std::string("n") + event).c_str());
    }
    int FollowState() const { return BaseRabbitScript::s_followState.Get(Rabbit()); }
    // The speed is written straight into the body mass, along x. Tick runs the rabbit's script and
    // not the hero's update, so the speed holds until the next call.
    void HeroSpeed(float speed) const { player->GetBodyMass()->velocity = {speed, 0, 0, 0}; }
    // The fixed step of 0.01 s is what the expected velocities and blend times below are worked
    // out from.
    void Tick() const { Rabbit().Tick(0.01f); }

    /// The player global script, through which the power-ups are switched.
    BasePlayerGlobalScript* MakeGlobals()
    {
        // The class has to be loaded before the global scripts are created from it. A test that
        // calls this ends with DestroyGlobalScripts.
        scene.scripts.Package("global").Class("playerglobalscript", "baseplayerglobalscript");
        scene.scripts.Load();
        CreateGlobalScripts();
        return GetPlayerGlobals();
    }
    static void SetPowerup(BasePlayerGlobalScript& globals, Powerup powerup)
    {
        BasePlayerGlobalScript::s_powerup.Set(globals, powerup);
    }

    Creature* hero = nullptr;
    Player* player = nullptr;
};

TEST_F(RabbitScriptTest, TheHerosSpeedMovesTheFollowStateAtItsThresholds)
{
    ASSERT_NE(player, nullptr);
    ASSERT_NE(Chain::GetRabbitCreature(), nullptr);
    // The first tick takes the rabbit into its run state, from which the thresholds are then
    // tried.
    Tick();
    EXPECT_TRUE(Rabbit().IsInState(kState<RabbitRunState>));
    const struct {
        float speed;
        int followState;
        const char* event;
    } steps[] = {
        {kRunSpeed + kRunUp - 1, 0, nullptr},
        {kRunSpeed + kRunUp, 1, "onstartrunning"},  // the test is >=
        {kDragSpeed + kDragUp, 1, nullptr},         // wandering: no dragging
        {kRunSpeed - kRunDown, 0, "onstartidling"},
    };
    // The rows build on each other: 109 leaves the state at 0, 110 makes it 1, 330 keeps it there,
    // and 80 brings it back to 0. A count of 1 means that the event came once in the whole
    // sequence so far.
    for (const auto& [speed, followState, event] : steps) {
        HeroSpeed(speed);
        Tick();
        EXPECT_EQ(FollowState(), followState) << speed;
        if (event) {
            EXPECT_EQ(Count(event), 1) << event;
        }
    }

    // Following a target, the rabbit is dragged once the hero is fast enough, and gets up.
    Rabbit().ComputeDestFromTarget(hero, 0);
    // Two ticks go up one step at a time, 110 to state 1 and then 330 to state 2.
    HeroSpeed(kRunSpeed + kRunUp);
    Tick();
    HeroSpeed(kDragSpeed + kDragUp);
    Tick();
    EXPECT_EQ(FollowState(), 2);
    EXPECT_EQ(Count("onstartdragging"), 1);
    // The follow state changed in the tick before; the rabbit enters its drag state one tick
    // later.
    Tick();
    EXPECT_TRUE(Rabbit().IsInState(kState<RabbitDragState>));
    // 260 is the lower edge of the dragging band but well above 80, so the rabbit falls back to
    // running and not to idling.
    HeroSpeed(kDragSpeed - kDragDown);
    Tick();
    EXPECT_EQ(FollowState(), 1);
    EXPECT_EQ(Count("ongetup"), 1);

    // From idling, a hero already at the dragging speed starts the rabbit running and dragging.
    HeroSpeed(kRunSpeed - kRunDown);
    Tick();
    ASSERT_EQ(FollowState(), 0);
    // The count so far is remembered, so that the check below is about this one start alone.
    const int runs = Count("onstartrunning");
    HeroSpeed(kDragSpeed + kDragUp);
    Tick();
    // 330 passes both upper thresholds, so a single tick goes from 0 to 2 and still sends the
    // running event as well as the dragging one.
    EXPECT_EQ(FollowState(), 2);
    EXPECT_EQ(Count("onstartrunning"), runs + 1);
    EXPECT_EQ(Count("onstartdragging"), 2);
}

TEST_F(RabbitScriptTest, WithNoMotionBlockBoundTheRabbitRunsWithTheTunesAcceleration)
{
    ASSERT_NE(player, nullptr);
    // The test means something only while no block is bound, because a bound one would supply its
    // own acceleration.
    ASSERT_EQ(player->GetMotionBlock(), nullptr);
    Tick();
    ASSERT_TRUE(Rabbit().IsInState(kState<RabbitRunState>));
    // Wandering with no distance, the destination is the hero; the hero at the reference speed
    // makes the base acceleration the whole of it.
    HeroSpeed(300);
    Creature* rabbit = Chain::GetRabbitCreature();
    // The rabbit is put 200 along x from the hero, so moving toward the hero means a negative x
    // speed and none in y.
    rabbit->SetPosition(AsPoint(hero->GetPosition() + Vec4{200, 0, 0, 0}));
    // Starting from rest, any speed after the tick comes from that tick. With an acceleration of
    // zero x would stay 0 and the check would fail.
    Rabbit().GetBodyMass()->velocity = {};
    Tick();
    EXPECT_LT(Rabbit().GetBodyMass()->velocity.x, 0) << "toward the hero";
    EXPECT_NEAR(Rabbit().GetBodyMass()->velocity.y, 0, 1e-3f);
}

TEST_F(RabbitScriptTest, AnAlignOrHopThatCannotStartLeavesNothingToWaitFor)
{
    ASSERT_NE(player, nullptr);
    Tick();
    // All zero: no time, and a hop target that is none.
    alignas(16) std::array<std::byte, 512> zeroes{};
    // The return value and the selector have to agree: null, and no align marked as playing. The
    // hop below is held to the same.
    EXPECT_EQ(PlayerScript::PlayAlign(hero, AlignRecord::At(zeroes.data())), nullptr);
    EXPECT_FALSE(player->GetSelector().IsAlignPlaying());
    EXPECT_EQ(PlayerScript::PlayHop(HopRecord::At(zeroes.data())), nullptr);
    EXPECT_FALSE(player->GetSelector().IsHopPlaying());
}

TEST_F(RabbitScriptTest, AHeroJumpMakesTheRabbitJumpOnceAndItStaysUpUntilGrounded)
{
    ASSERT_NE(player, nullptr);
    Tick();
    player->StartBehavior(FakeBehavior<PlayerBehaviorKind::SingleJump>::Factory(),
                          player->MakeTransition());
    // Without drag, each tick of one step takes gravity's 1000 * 0.01 off the up speed.
    Rabbit().GetBodyMass()->drag = 0;
    const float up = static_cast<float>(kJumpUp);
    // The jump starts and gravity acts in the same tick, so the first value is 490 and not 500;
    // the second is 480.
    for (const float expected : {up - 10, up - 20}) {
        Tick();
        EXPECT_NEAR(Rabbit().GetBodyMass()->velocity.z, expected, 1e-3f);
    }
    EXPECT_NEAR(Rabbit().GetBodyMass()->velocity.x, kJumpForward, 1e-3f) << "along the hero";
    EXPECT_TRUE(Rabbit().IsInState(kState<RabbitJumpState>));
    // The hero was still jumping in the second tick, yet that did not start another jump.
    EXPECT_EQ(Count("onjumpstart"), 1);
    // The hero goes back to running while the rabbit is in the air. That alone must not end the
    // rabbit's jump, which waits for ground.
    player->StartBehavior(FakeBehavior<PlayerBehaviorKind::Run>::Factory(),
                          player->MakeTransition());
    Tick();
    EXPECT_TRUE(Rabbit().IsInState(kState<RabbitJumpState>)) << "no ground yet";
    EXPECT_EQ(Count("onjumpend"), 0);
}

TEST_F(RabbitScriptTest, ARabbitOnTheGroundRisesAsItsJumpStarts)
{
    ASSERT_NE(player, nullptr);
    Tick();
    // A floor just above the rabbit, onto which its ground probe lifts it.
    const Vec4 at = Chain::GetRabbitCreature()->GetPosition();
    scene.AddScenery(
        support::CollisionShape().AddFloor(at + Vec4{-100, -100, 1, 0}, at + Vec4{100, 100, 1, 0}));
    // The step runs the ground probe, and the assertion after it makes sure that the jump really
    // starts from the ground.
    Rabbit().ChainStep(0.01f);
    ASSERT_TRUE(Rabbit().IsOnGround());
    player->StartBehavior(FakeBehavior<PlayerBehaviorKind::SingleJump>::Factory(),
                          player->MakeTransition());
    Rabbit().GetBodyMass()->drag = 0;
    Tick();
    ASSERT_TRUE(Rabbit().IsInState(kState<RabbitJumpState>));
    // 500 less one step of gravity is 490, the same as for the rabbit that jumps in the air in the
    // test above.
    EXPECT_NEAR(Rabbit().GetBodyMass()->velocity.z, static_cast<float>(kJumpUp) - 10, 1e-3f);
    EXPECT_FALSE(Rabbit().IsOnGround());
}

TEST_F(RabbitScriptTest, TheRabbitHopsForAsLongAsTheHeroAndKeepsTheBlendThatRanOut)
{
    ASSERT_NE(player, nullptr);
    // The fixture registers fakes for Run and SingleJump only, so this test adds the one for Hop.
    FakeBehavior<PlayerBehaviorKind::Hop>::Register();
    scene.AddClass("post");
    Creature& post = scene.Birth("post", {.position = {50, 0, 0, 1}});
    Tick();
    Creature& rabbit = *Chain::GetRabbitCreature();
    // The blend lasts 0.02 s, which is two ticks. The test does not free it, as it is handed over
    // to the rabbit here.
    Rabbit().SetHopBlend(new (AllocKind::Player)
                             TransformBlend(rabbit, post, -1, kOrigin, g_vecZero, 0.02f));
    player->StartBehavior(FakeBehavior<PlayerBehaviorKind::Hop>::Factory(),
                          player->MakeTransition());
    // Four ticks make 0.04 s, twice the blend's length, so the later ones check that the rabbit
    // stays in its hop after the blend has run out.
    for (int tick = 0; tick < 4; ++tick) {
        Tick();
        EXPECT_TRUE(Rabbit().IsInState(kState<RabbitHopState>)) << tick;
    }
    ASSERT_NE(Rabbit().GetHopBlend(), nullptr);
    // The time left stops at exactly zero and does not go negative.
    EXPECT_EQ(Rabbit().GetHopTimeLeft(), 0.0f);

    // It is the end of the hero's hop, not that of the blend, that sends the rabbit back to
    // running.
    player->StartBehavior(FakeBehavior<PlayerBehaviorKind::Run>::Factory(),
                          player->MakeTransition());
    Tick();
    EXPECT_TRUE(Rabbit().IsInState(kState<RabbitRunState>));
}

TEST_F(RabbitScriptTest, AStateAskedForFromWithinAStatesExitLeavesTheSwapUnderWayAlone)
{
    ASSERT_NE(player, nullptr);
    Tick();
    player->StartBehavior(FakeBehavior<PlayerBehaviorKind::SingleJump>::Factory(),
                          player->MakeTransition());
    Tick();
    ASSERT_TRUE(Rabbit().IsInState(kState<RabbitJumpState>));
    // Time left in the align block makes the next tick leave the jump for the align. Leaving sends
    // onjumpend, whose handler asks for the align again in the middle of the swap.
    Rabbit().GetAlignBlock()->remainingTime = 1;
    Tick();
    EXPECT_TRUE(Rabbit().IsInState(kState<RabbitAlignState>));
    // If the nested request started a swap of its own, the exit or the entry would be counted
    // twice.
    EXPECT_EQ(Count("onjumpend"), 1) << "the jump left once";
    EXPECT_EQ(Count("onalignmove"), 1) << "the align began once";
}

TEST_F(RabbitScriptTest, TheGrapplePressedInAFrameTakesTheChainOffItsRail)
{
    ASSERT_NE(player, nullptr);
    Tick();
    // The registry is made for this test alone and destroyed on its last line.
    SplineRegistry::CreateOnce();
    const Vec4 at = Chain::GetRabbitCreature()->GetPosition();
    // The rail passes through the rabbit's own position, 500 to either side along x, so the whip
    // finds it within reach.
    const Vec4 points[] = {at - Vec4{500, 0, 0, 0}, at + Vec4{500, 0, 0, 0}};
    // AddRailSplines is not handed the spline, so it has to exist before that call, and pipe keeps
    // it alive until the test ends.
    const RefPtr<Spline> pipe = new Spline(Symbol("pipe_rail"), points, points, points);
    SplineRegistry::Get().AddRailSplines(SplineRegistry::kRailRadius);
    player->GetSelector().SetTimeSinceZipline(10);
    Chain::StartWhip(nullptr, 0);
    Chain::Step(kFrame);
    // The chain must really hang on the rail, or being free at the end would say nothing about the
    // button.
    ASSERT_EQ(Chain::GetState(), ChainState::GrappledRail);

    // The frame: the hero's update and post-update, then the chain.
    Pad(host::kPadR2);
    player->Update(kFrame);
    player->PostUpdate(kFrame);
    // The chain is stepped last, so the press has to outlast both of the hero's calls for the
    // chain to let go.
    Chain::Step(kFrame);
    EXPECT_EQ(Chain::GetState(), ChainState::Free);
    SplineRegistry::Destroy();
}

TEST_F(RabbitScriptTest, AttachToTheHeroOrToAnotherCreatureAndLetGoOfOneThatIsGone)
{
    ASSERT_NE(player, nullptr);
    Tick();
    // Attaching to the hero gives a chain state of its own, different from the one for another
    // creature below.
    Rabbit().Attach(hero, 0, 0, 0, g_vecZero, g_vecZero);
    EXPECT_EQ(Chain::GetState(), ChainState::AttachedBunnyDorsk);
    Tick();
    EXPECT_TRUE(Rabbit().IsInState(kState<RabbitAttachState>));

    scene.AddClass("post");
    Creature& post = scene.Birth("post", {.position = {50, 0, 0, 1}});
    // The rabbit is still held by the hero here. The chain shows the new hold at once, while the
    // rabbit's state first goes through running and needs two ticks to get there.
    Rabbit().Attach(&post, 0, 0, 0, g_vecZero, g_vecZero);
    EXPECT_EQ(Chain::GetState(), ChainState::AttachedBunnyStationary) << "released first";
    Tick();  // the released hold ends
    EXPECT_TRUE(Rabbit().IsInState(kState<RabbitRunState>));
    Tick();
    EXPECT_TRUE(Rabbit().IsInState(kState<RabbitAttachState>));
    // The speed passed to Attach was 0, and one tick in the state was enough to reach the post at
    // x = 50.
    EXPECT_NEAR(Chain::GetRabbitCreature()->GetPosition().x, 50, 1e-3f) << "no speed limit";

    // The target goes while the rabbit is attached to it. Two ticks later the chain is free and
    // the rabbit runs, without any call to release.
    post.Destroy();
    Tick();
    Tick();
    EXPECT_EQ(Chain::GetState(), ChainState::Free);
    EXPECT_TRUE(Rabbit().IsInState(kState<RabbitRunState>));
}

TEST_F(RabbitScriptTest, ThePowerUpsTakeTheRabbitOutOfDragAndRunAndBackToRun)
{
    ASSERT_NE(player, nullptr);
    BasePlayerGlobalScript* globals = MakeGlobals();
    ASSERT_NE(globals, nullptr);
    const auto powerUp = [globals](Powerup powerup) { SetPowerup(*globals, powerup); };
    using enum Powerup;

    // A target is needed to get into dragging at all, since a wandering rabbit is not dragged. The
    // three ticks then run, choose dragging and enter the drag state.
    Rabbit().ComputeDestFromTarget(hero, 0);
    HeroSpeed(kRunSpeed + kRunUp);
    Tick();
    HeroSpeed(kDragSpeed + kDragUp);
    Tick();
    Tick();
    ASSERT_TRUE(Rabbit().IsInState(kState<RabbitDragState>));
    // Helium takes the rabbit straight out of dragging in one tick.
    powerUp(Helium);
    Tick();
    EXPECT_TRUE(Rabbit().IsInState(kState<RabbitHeliumState>));
    // Once as it starts, and again as its first update finds the normal speed from none.
    EXPECT_EQ(Count("onheliumnorm"), 2);
    // Going from one power-up to another passes through the run state, so this takes two ticks
    // where ending the power-up below takes one.
    powerUp(Hyper);
    Tick();
    EXPECT_TRUE(Rabbit().IsInState(kState<RabbitRunState>)) << "helium over";
    Tick();
    EXPECT_TRUE(Rabbit().IsInState(kState<RabbitHyperState>));
    powerUp(None);
    Tick();
    EXPECT_TRUE(Rabbit().IsInState(kState<RabbitRunState>));
    DestroyGlobalScripts();
}

TEST_F(RabbitScriptTest, UnderHeliumTheHeldButtonsChooseTheSpeedFrameAfterFrame)
{
    ASSERT_NE(player, nullptr);
    BasePlayerGlobalScript* globals = MakeGlobals();
    ASSERT_NE(globals, nullptr);
    Tick();
    SetPowerup(*globals, Powerup::Helium);
    Tick();
    ASSERT_TRUE(Rabbit().IsInState(kState<RabbitHeliumState>));
    // Cross wins while both buttons are held, and L2 counts once Cross is let go. Without a button
    // the speed is normal again.
    const struct {
        uint16_t buttons;
        int32_t mode;
    } frames[] = {
        {host::kPadCross, RabbitHeliumState::kFast},
        {host::kPadCross, RabbitHeliumState::kFast},  // held, no longer pressed this frame
        {host::kPadCross | host::kPadL2, RabbitHeliumState::kFast},
        {host::kPadL2, RabbitHeliumState::kSlow},
        {host::kPadL2, RabbitHeliumState::kSlow},
        {0, RabbitHeliumState::kNormal},
    };
    for (const auto& [buttons, mode] : frames) {
        Pad(buttons);
        Tick();
        EXPECT_EQ(Rabbit().GetHeliumMode(), mode) << buttons;
        // Ends the frame for the pad, so that the same buttons in the next row count as held and
        // not as newly pressed.
        PlayerInput::Get()->GetHandlerSet().ClearActive();
    }
    DestroyGlobalScripts();
}

TEST_F(RabbitScriptTest, ATugOfWarWithoutTheMachineFlagAsksForTheEnemyVariant)
{
    ASSERT_NE(player, nullptr);
    alignas(16) std::byte zeroes[256] = {};
    // The record is all zero, so its machine flag is off and the other request has to be the one
    // set. The hero serves as its own opponent, as a creature is all that is needed.
    PlayerScript::GoIntoTugOfWar(hero, TugOfWarRecord::At(zeroes));
    EXPECT_TRUE(player->GetRequests().tugOfWarEnemy);
    EXPECT_FALSE(player->GetRequests().tugOfWarMachine);
    EXPECT_TRUE(player->GetState().tugOfWarInProgress);
    EXPECT_EQ(player->GetTugOfWarOpponent(), hero);
}

TEST_F(RabbitScriptTest, TheHerosNativesTakeTheirArgumentsInScriptOrderAndSkipAGoneCreature)
{
    ASSERT_NE(player, nullptr);
    auto& heroScript = static_cast<PlayerScript&>(*hero->GetScriptObject());
    const Probe script = scene.scripts.Object(heroScript);
    scene.AddClass("post");
    Creature& turret = scene.Birth("post", {.position = {50, 0, 0, 1}});
    Creature& doomed = scene.Birth("post", {.position = {90, 0, 0, 1}});

    // Half a second passes first, so the zero checked below comes from recording the attack and
    // not from the starting value.
    heroScript.Tick(0.5f);
    script.Call("recordsuccessfulattack", 3, &turret);
    EXPECT_EQ(heroScript.GetSuccessfulAttackKind(), 3);
    EXPECT_EQ(heroScript.GetSuccessfulAttackTarget(), &turret);
    EXPECT_EQ(heroScript.GetTimeSinceSuccessfulAttack(), 0.0f);

    // The two bones get different numbers, so swapped arguments would show: 2 goes to the hero and
    // 3 to the rabbit.
    script.Call("gointoturret", &turret, 2, 3);
    EXPECT_TRUE(player->GetRequests().turret);
    EXPECT_EQ(player->GetTurretAttachBone(), 2);
    EXPECT_EQ(Rabbit().GetTurretBone(), 3);
    EXPECT_EQ(script.Call<WeakPtr<Creature>>("getturret").Get(), &turret);

    // The argument is made while the creature lives and passed after it is destroyed, as a script
    // could do with a reference it had kept.
    const ProbeArgument gone(&doomed);
    doomed.Destroy();
    // The kind is still recorded; only the target becomes none.
    script.Call("recordsuccessfulattack", 7, gone);
    EXPECT_EQ(heroScript.GetSuccessfulAttackKind(), 7);
    EXPECT_EQ(heroScript.GetSuccessfulAttackTarget(), nullptr) << "a gone creature is kept as none";
    // Cleared by hand, because the earlier call had set it. If it is still false afterwards, the
    // call with the gone creature asked for nothing, and the former turret stays.
    player->GetRequests().turret = false;
    script.Call("gointoturret", gone, 4, 5);
    EXPECT_FALSE(player->GetRequests().turret);
    EXPECT_EQ(player->GetTurretCreature(), &turret);
}

TEST_F(RabbitScriptTest, TheRabbitsNativesTakeTheirArgumentsInScriptOrderAndNeedALiveTarget)
{
    ASSERT_NE(player, nullptr);
    Tick();
    const Probe script = scene.scripts.Object(Rabbit());
    scene.AddClass("post");
    Creature& post = scene.Birth("post", {.position = {50, 0, 0, 1}});
    Creature& doomed = scene.Birth("post", {.position = {90, 0, 0, 1}});
    const ProbeArgument gone(&doomed);
    doomed.Destroy();

    Creature& roost = scene.Birth("post", {.position = {0, 70, 0, 1}});
    // The target and the sub-mode come from the script's arguments in that order.
    script.Call("computedestfromtarget", &roost, 2);
    const RabbitOrbitHelper& orbit = *Rabbit().GetOrbit();
    EXPECT_EQ(orbit.GetMode(), RabbitOrbitHelper::Mode::Target);
    EXPECT_EQ(orbit.GetSubMode(), 2);
    EXPECT_EQ(orbit.GetTarget(), &roost);
    roost.Destroy();
    EXPECT_EQ(orbit.GetTarget(), hero) << "the partner stands in for a target that has gone";
    // Wandering is set first, so that a call with a gone target would be seen if it changed the
    // mode.
    script.Call("computedestrandomly");
    EXPECT_EQ(orbit.GetMode(), RabbitOrbitHelper::Mode::Wander);
    script.Call("computedestfromtarget", gone, 1);
    EXPECT_EQ(orbit.GetMode(), RabbitOrbitHelper::Mode::Wander) << "nothing for a gone target";

    const Vec4 offset{1, 2, 3, 0};
    const NTRotation rotation(Vec4{0.1f, 0.2f, 0.3f, 0});
    // The same arguments are tried with a gone target first, while the chain is free, so a wrongly
    // accepted one would change the chain's state.
    script.Call("attach", gone, 4, 5, 2.5f, offset, rotation);
    EXPECT_EQ(Chain::GetState(), ChainState::Free) << "nothing without a live target";
    script.Call("attach", &post, 4, 5, 2.5f, offset, rotation);
    // The arguments all have different values, so two that changed places would fail here.
    const RabbitAttachRecord& record = Rabbit().GetAttachRecord();
    EXPECT_EQ(record.target.Get(), &post);
    EXPECT_EQ(record.targetBone, 4);
    EXPECT_EQ(record.rabbitBone, 5);
    EXPECT_EQ(record.speed, 2.5f);
    EXPECT_EQ(record.offset, offset);
    EXPECT_EQ(record.rotation, static_cast<Vec4>(rotation));
    EXPECT_EQ(Chain::GetState(), ChainState::AttachedBunnyStationary);
    // The hold is entered only with a tick, and the release below is meant to end one that is
    // under way.
    Tick();
    ASSERT_TRUE(Rabbit().IsInState(kState<RabbitAttachState>));

    // The speed before is kept because the release adds its velocity to what the rabbit already
    // has and does not replace it.
    const float before = Rabbit().GetBodyMass()->velocity.z;
    script.Call("release", Vec4{0, 0, 40, 0});
    EXPECT_EQ(Chain::GetState(), ChainState::Free);
    EXPECT_EQ(Rabbit().GetBodyMass()->velocity.z, before + 40.0f);
    Tick();
    EXPECT_TRUE(Rabbit().IsInState(kState<RabbitRunState>));
}

/// Waits until the counter, which wraps every 14.56 s, reads at least `from` seconds.
void WaitForClockPast(float from)
{
    // Looks ten times a second, so it may return about 0.1 s late. It returns at once when the
    // clock is already past the mark, and a mark beyond the wrap would never be reached.
    while (MicrosecondsToSeconds(GetCurrentTime()) < from) {
        host::WaitCycles(host::kCyclesPerSecond / 10);
    }
}

void WaitSeconds(float seconds)
{
    host::WaitCycles(static_cast<host::Cycles>(seconds * host::kCyclesPerSecond));
}

TEST(PlayerScriptHits, FourHitsWithinTwoSecondsMakeARun)
{
    const LeakCheck leaks;
    NativeWorld world({GetGameNativeTypes()});
    world.Class("myhero", "playerscript");
    const Probe hero = world.Object("myhero");
    // Far enough from the wrap for the whole test.
    while (MicrosecondsToSeconds(GetCurrentTime()) > 4) {
        WaitSeconds(0.5f);
    }
    // The hits start at a reading between 3 and a little over 4 s and the test takes about 3 s, so
    // it ends well before 14.56.
    WaitForClockPast(3);
    std::vector<bool> answers;
    for (int i = 0; i < 4; ++i) {
        answers.push_back(hero.Call<bool>("midiregisterhit"));
        WaitSeconds(0.4f);
    }
    // The hits come at 0, 0.4, 0.8 and 1.2 s. The first three are too few, and the fourth is 1.2 s
    // after the first, within the two seconds.
    EXPECT_EQ(answers, (std::vector<bool>{false, false, false, true}));
    // The fifth comes 2.5 s after the second.
    WaitSeconds(2.5f - 3 * 0.4f);
    // The last four hits now span 2.5 s, so a fifth hit is not enough by itself: the run is
    // measured from the fourth-latest hit.
    EXPECT_FALSE(hero.Call<bool>("midiregisterhit"));
}

/// Waits until the clock has wrapped and reads at least `from` seconds again.
void WaitForWrapThenPast(float from)
{
    // A reading below the first one shows that the clock has wrapped. This needs a start larger
    // than one 0.05 s step, which the callers have at about 5 and 14 s.
    const float start = MicrosecondsToSeconds(GetCurrentTime());
    while (MicrosecondsToSeconds(GetCurrentTime()) >= start) {
        WaitSeconds(0.05f);
    }
    WaitForClockPast(from);
}

TEST(PlayerScriptHits, TheClocksWrapDoesNotShortenTheTimeSinceAHit)
{
    const LeakCheck leaks;
    NativeWorld world({GetGameNativeTypes()});
    world.Class("myhero", "playerscript");
    // The hits lie 0.1 s apart and none of them may complete a run, so the answer to the fourth
    // depends on the wait before it alone.
    const auto threeHits = [](const Probe& hero) {
        for (int i = 0; i < 3; ++i) {
            EXPECT_FALSE(hero.Call<bool>("midiregisterhit"));
            WaitSeconds(0.1f);
        }
    };

    // Hits at about 5 s, the fourth at 1 s after the wrap: some ten seconds later.
    const Probe late = world.Object("myhero");
    while (MicrosecondsToSeconds(GetCurrentTime()) > 4.5f) {
        WaitSeconds(0.5f);
    }
    WaitForClockPast(5);
    threeHits(late);
    WaitForWrapThenPast(1);
    // From 5 s to the wrap is 9.56 s, and one more makes about 10.5. Plain subtraction would give
    // 1 - 5 = -4, which is below two seconds and would wrongly pass as a run.
    EXPECT_FALSE(late.Call<bool>("midiregisterhit"));

    // Hits just before the wrap, the fourth just after it: within the span.
    const Probe quick = world.Object("myhero");
    // A second object starts with no hits of its own, so those of the first do not count here.
    // From 13.6 s three hits still fit before the wrap at 14.56.
    WaitForClockPast(13.6f);
    threeHits(quick);
    WaitForWrapThenPast(0);
    // About one second has passed since the first of the three, so the wrap must not break the run
    // either.
    EXPECT_TRUE(quick.Call<bool>("midiregisterhit"));
}

}  // namespace
}  // namespace game
