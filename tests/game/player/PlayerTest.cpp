/*
 * Births a hero and steps it frame by frame to check how it picks, enters and leaves behaviours,
 * and what it shares with the chain, the cameras and the input. Fakes stand in for the behaviours;
 * they count inits, ticks and exits in static logs and take static switches. A test registers the
 * fakes it needs, raises a request or state flag or presses a button, and calls Update. Update
 * lets the selector choose first and then gives the frame's time to the running behaviour, so a
 * switch and the new behaviour's first tick fall in different frames.
 */
#include "core/config/Settings.h"
#include "game/app/camera/CameraManager.h"
#include "game/player/PlayerMoveInput.h"
#include "game/player/chain/Chain.h"
#include "game/player/chain/ChainHeroes.h"
#include "game/player/chain/ChainParams.h"
#include "render/view/View.h"
#include "scene/CreatureManager.h"
#include "tests/support/game/player/PlayerFixture.h"

#include <gmock/gmock.h>

namespace game {
namespace {

using Run = FakeBehavior<PlayerBehaviorKind::Run>;
using Duck = FakeBehavior<PlayerBehaviorKind::Duck>;
using CoIdle = FakeBehavior<PlayerBehaviorKind::CoIdle>;
using Death = FakeBehavior<PlayerBehaviorKind::Death>;
using Cheat = FakeBehavior<PlayerBehaviorKind::Cheat>;
using Fall = FakeBehavior<PlayerBehaviorKind::Fall>;
using Land = FakeBehavior<PlayerBehaviorKind::Land>;
using Launch = FakeBehavior<PlayerBehaviorKind::NoSpeedLimitJump>;
using GetSquished = FakeBehavior<PlayerBehaviorKind::GetSquished>;

class PlayerTest : public PlayerFixture {
protected:
    PlayerTest()
    {
        // The logs and switches of the fakes are static and would otherwise carry over from the
        // test before. A fake missing from this list has to be reset by the test that uses it.
        for (void (*reset)() : {Run::Reset, Duck::Reset, CoIdle::Reset, Death::Reset, Cheat::Reset,
                                Fall::Reset, Land::Reset, Launch::Reset, GetSquished::Reset}) {
            reset();
        }
        // Run has to be registered before any hero is born, because a hero starts out in it.
        Run::Register();
    }
};

TEST_F(PlayerTest, StartsRunningAndRegistersItsCreatureAsTheHero)
{
    Player& player = BirthHero(HeroTune().Float(Player::kTuneDefaultGravity, 980));
    EXPECT_TRUE(player.IsInBehavior(PlayerBehaviorKind::Run));
    EXPECT_TRUE(player.IsInBehavior(Run::Factory()));
    EXPECT_FALSE(player.IsInBehavior(PlayerBehaviorKind::Duck)) << "no factory, no kind";
    EXPECT_EQ(Run::log.inits, 1);
    EXPECT_EQ(player.GetGravity(), 980) << "bound with the default gravity";
    EXPECT_TRUE(IsPlayerHero(player.GetCreature()));
    EXPECT_THAT(CreatureManager::Get().GetPlayers(), testing::ElementsAre(player.GetCreature()))
        << "the senses find the hero in the players list";
    ASSERT_NE(player.GetBodyMass(), nullptr);
    EXPECT_NE(player.GetWindAttachment(), nullptr);
}

TEST_F(PlayerTest, TheReverbSwitchReachesTheHeroAlone)
{
    Player& player = BirthHero();
    EnableHeroReverb(*player.GetCreature(), true);
    EXPECT_EQ(player.GetState().reverb, 1.0f);
    EnableHeroReverb(*player.GetCreature(), false);
    EXPECT_EQ(player.GetState().reverb, 0.0f);

    scene.AddClass("bystander", {});
    EnableHeroReverb(scene.Birth("bystander"), true);
    // The hero's reverb was switched off just before, so a switch that reached it by mistake would
    // show as 1.
    EXPECT_EQ(player.GetState().reverb, 0.0f) << "another creature changes nothing";
}

TEST_F(PlayerTest, SetsUpTheChainFromItsTuneData)
{
    // Both values are set before the birth to tell the two cases apart: the tune data's 0 leaves
    // the 6 alone, while its 5 replaces the 2.
    Chain::SetCollisionTicks(6);
    Chain::SetCinematicCollisionTicks(2);
    Player& player = BirthHero(HeroTune()
                                   .Int(Player::kTuneChainLinkCount, 3)
                                   .Float(Player::kTuneChainMinLinkLength, 4)
                                   .Float(Player::kTuneChainMaxLinkLength, 7)
                                   .Int(Player::kTuneChainCollisionTicks, 0)
                                   .Int(Player::kTuneChainCinematicCollisionTicks, 5));
    const ChainParams& params = Chain::GetParams();
    EXPECT_EQ(params.numLinks, 3);
    EXPECT_EQ(params.minLinkLength, 4);
    EXPECT_EQ(params.maxLinkLength, 7);
    EXPECT_EQ(params.numCollisionTicks, 6) << "0 in the tune data keeps what was set";
    EXPECT_EQ(params.cinematicNumCollisionTicks, 5);
    EXPECT_EQ(GetPlayerHeroCreature(), player.GetCreature());
    player.GetState().grounded = true;
    EXPECT_TRUE(GetChainPlayerLink().IsGrounded()) << "the chain sees this hero";

    KillCreature(player.GetCreature());
    scene.RunFrame();
    EXPECT_FALSE(Chain::Exists()) << "the chain goes with its hero";
}

TEST_F(PlayerTest, ADamagedLinkCountLeavesTheChainItsOwn)
{
    // Each link is a creature: a count such as this would birth them until the heap ran out.
    Chain::SetNumLinks(3);
    testing::internal::CaptureStdout();
    BirthHero(HeroTune().Int(Player::kTuneChainLinkCount, 100000));
    EXPECT_THAT(
        testing::internal::GetCapturedStdout(),
        testing::HasSubstr(
            "player: the tune data of hero asks for 100000 chain links; the chain keeps 3"));
    EXPECT_EQ(Chain::GetParams().numLinks, 3);
}

TEST_F(PlayerTest, TheCheatChordsTakeTheHeroIntoTheCheatCameraAndBack)
{
    // The settings are shared beyond this test, so the switch is put back to 0 at the end.
    Settings::Get().SetInt("EnablePlayerSkewCheat"_sym, 1);
    Player& player = BirthHero();
    Cheat::Register();
    CreateCameraManager();
    CameraManager& cameras = *CameraManager::Get();
    cameras.SetMode(CameraManager::kChase);
    // Up goes down while Select is already held, as the chord asks. The release at the start makes
    // the second use a fresh press rather than a continued hold.
    const auto pressChord = [] {
        Pad(0);
        Pad(host::kPadSelect);
        Pad(host::kPadSelect | host::kPadUp);
    };

    pressChord();
    player.Update(0.1f);
    EXPECT_EQ(cameras.GetManagerMode(), CameraManager::kCheat);
    EXPECT_TRUE(player.IsCheating());

    // The request stays pending while the hero cheats, so that its absence after the second chord
    // proves the reset.
    player.GetRequests().grapple = true;
    player.Update(0.1f);
    EXPECT_TRUE(player.IsCheating()) << "the cheat row comes first";
    pressChord();
    player.Update(0.1f);
    EXPECT_EQ(cameras.GetManagerMode(), CameraManager::kChase);
    EXPECT_EQ(PlayerInput::Get()->GetMode(), PlayerInput::Mode::Default);
    EXPECT_FALSE(player.GetRequests().grapple) << "the hero was reset";
    EXPECT_TRUE(player.IsInBehavior(PlayerBehaviorKind::Run)) << "by the run restart";
    Settings::Get().SetInt("EnablePlayerSkewCheat"_sym, 0);
}

TEST_F(PlayerTest, TheCamerasSeeTheHeroWhileItLives)
{
    support::SceneFixture::PlaceCamera({0, 0, 500, 1});
    Player& player = BirthHero();
    EXPECT_NE(GetMainView()->GetListenerPlacement(), nullptr) << "the view hears at the hero";
    CameraHero* hero = CameraHero::Get();
    ASSERT_NE(hero, nullptr);
    // Compares addresses: the cameras must see the very creature of this player, not one like it.
    EXPECT_EQ(&hero->GetCreature(), player.GetCreature());

    Cheat::Register();
    hero->SetCheatInput(true);
    // Cheat input alone does not change the behaviour; the selector acts on it during the update.
    player.Update(0.1f);
    EXPECT_TRUE(hero->IsCheating());
    hero->SetInputEnabled(false);
    EXPECT_FALSE(PlayerInput::Get()->IsAttached());

    KillCreature(player.GetCreature());
    scene.RunFrame();
    EXPECT_EQ(CameraHero::Get(), nullptr);
    // The placement belongs to the hero, so the view has to let go of it when the hero dies or it
    // would keep a pointer to something gone.
    EXPECT_EQ(GetMainView()->GetListenerPlacement(), nullptr);
}

TEST_F(PlayerTest, HandsTheFrameToTheBehaviourInSlices)
{
    Player& player = BirthHero();
    // The fake returns half of every slice it is given.
    Run::handBack = 0.5f;
    player.Update(0.1f);
    // It keeps ticking while time is left: 0.1, 0.05, 0.025 ... until the slices are used up or
    // too small to matter; every slice adds to the selector's timers.
    EXPECT_GT(Run::log.ticks, 1);
    // Returned time is handed out again, so the slices add up to more than the frame: three of
    // them make 0.1 + 0.05 + 0.025 = 0.175. The timers have to match that sum, not the 0.1 passed
    // to Update.
    EXPECT_NEAR(player.GetCurrentBehavior()->GetTimeInBehavior(), Run::log.timeGiven, 1e-6f);
    EXPECT_NEAR(player.GetSelector().GetTimeSinceScurry(), Run::log.timeGiven, 1e-6f);

    const int ticks = Run::log.ticks;
    player.Update(0.0f);
    EXPECT_EQ(Run::log.ticks, ticks) << "a frame of no time ticks nothing";
}

TEST_F(PlayerTest, AFrameEndsEvenWhenTheBehaviourUsesNoTime)
{
    Player& player = BirthHero();
    // All of the slice comes back, so the time left never shrinks and a loop that waited for it to
    // run out would hang. The bounds below ask for several ticks but fewer than ten, without
    // fixing the exact limit.
    Run::handBack = 1;  // as with a stopped animation
    player.Update(1.0f / 60);
    EXPECT_GT(Run::log.ticks, 1);
    EXPECT_LT(Run::log.ticks, 10);
}

TEST_F(PlayerTest, ASwitchGivesTheRestOfTheFrameToNobody)
{
    Player& player = BirthHero();
    Duck::Register();
    // If Run did tick, half the frame would be left over, so this would also expose a remainder
    // passed on to Duck.
    Run::handBack = 0.5f;
    Pad(host::kPadL2);  // the Duck row: L2 down while running
    testing::internal::CaptureStdout();
    player.Update(0.1f);
    EXPECT_THAT(testing::internal::GetCapturedStdout(), testing::HasSubstr("player: Duck at (0.0"))
        << "the log names each behaviour entered";
    EXPECT_TRUE(player.IsInBehavior(PlayerBehaviorKind::Duck));
    EXPECT_EQ(Run::log.exits, 1);
    EXPECT_EQ(Run::log.ticks, 0) << "the selector runs before the slice";
    EXPECT_EQ(Duck::log.inits, 1);
    EXPECT_EQ(Duck::log.ticks, 0) << "the new behaviour first runs in the next frame";

    player.Update(0.1f);
    EXPECT_EQ(Duck::log.ticks, 1);
    Pad(0);
    player.Update(0.1f);
    EXPECT_TRUE(player.IsInBehavior(PlayerBehaviorKind::Run)) << "L2 let go";
}

TEST_F(PlayerTest, DeathBlocksEveryLaterRowButCheatStillWins)
{
    Player& player = BirthHero();
    // CoIdle must be registered too; otherwise the null below could mean that its factory is
    // missing and not that death blocks its row.
    for (void (*reg)() : {Death::Register, CoIdle::Register, Cheat::Register}) {
        reg();
    }
    player.GetRequests().death = true;
    player.Update(0.1f);
    ASSERT_TRUE(player.IsInBehavior(PlayerBehaviorKind::Death));

    player.GetRequests().coIdle = true;
    // Null means that the hero stays in its present behaviour.
    EXPECT_EQ(player.GetSelector().ChooseNext(0), nullptr);
    // The mode alone is enough for the cheat row, which is looked at before the row that death
    // holds.
    PlayerInput::Get()->SetMode(PlayerInput::Mode::Cheat);
    EXPECT_EQ(player.GetSelector().ChooseNext(0), Cheat::Factory());
}

TEST_F(PlayerTest, ARequestForTheRunningBehaviourIsDropped)
{
    Player& player = BirthHero();
    CoIdle::Register();
    GetSquished::Register();
    player.GetRequests().coIdle = true;
    player.Update(0.1f);
    ASSERT_TRUE(player.IsInBehavior(PlayerBehaviorKind::CoIdle));

    // A second co-idle request would hold its row forever; it is dropped, and Run follows the
    // finished co-idle.
    player.GetRequests().coIdle = true;
    CoIdle::finished = true;
    player.Update(0.1f);
    player.Update(0.1f);
    EXPECT_FALSE(player.GetRequests().coIdle);
    EXPECT_TRUE(player.IsInBehavior(PlayerBehaviorKind::Run));

    // A hit reaches the selector through two state fields, the pending flag and the kind of
    // reaction, and not through the requests.
    player.GetState().hitPending = true;
    player.GetState().hitReaction = HitReaction::GetSquished;
    player.Update(0.1f);
    ASSERT_TRUE(player.IsInBehavior(PlayerBehaviorKind::GetSquished));
    player.GetState().hitPending = true;
    // Choosing has a side effect here: it returns null and also clears the pending hit, which
    // would otherwise be waiting when the squish ends.
    EXPECT_EQ(player.GetSelector().ChooseNext(0), nullptr);
    EXPECT_FALSE(player.GetState().hitPending) << "a squish while squished is dropped";
}

TEST_F(PlayerTest, ANewLaunchRestartsTheJumpWithItsVelocity)
{
    Player& player = BirthHero();
    Launch::Register();
    player.RequestLaunch({0, 0, 500, 0});
    player.Update(0.1f);
    ASSERT_TRUE(player.IsInBehavior(PlayerBehaviorKind::NoSpeedLimitJump));
    EXPECT_EQ(Launch::log.inits, 1);
    // The fake does not clear the flag itself. With it down, the second jump can come only from
    // the second launch request.
    player.GetState().noSpeedLimitJump = false;  // as the jump's bind does

    player.RequestLaunch({100, 0, 700, 0});
    player.Update(0.1f);
    EXPECT_EQ(Launch::log.exits, 1);
    EXPECT_EQ(Launch::log.inits, 2) << "a new jump of the same kind";
    // The old jump exits before the new one starts. If that exit cleared the pending launch, the
    // new jump would have no velocity to start from.
    ASSERT_NE(GetPendingLaunch(), nullptr) << "the new launch outlives the old jump's exit";
    EXPECT_EQ(GetPendingLaunch()->velocity.z, 700);
}

TEST_F(PlayerTest, ALateJumpAfterWalkingOffAnEdgeStillJumps)
{
    constexpr uint32_t kLateJumpTime = 0x56c;
    Player& player = BirthHero(HeroTune().Float(kLateJumpTime, 0.2f));
    // This fake is not among those the fixture resets, so the test does it before registering.
    FakeBehavior<PlayerBehaviorKind::SingleJump>::Reset();
    FakeBehavior<PlayerBehaviorKind::SingleJump>::Register();
    Fall::Register();
    player.GetState().airborne = true;
    player.Update(0.1f);
    ASSERT_TRUE(player.IsInBehavior(PlayerBehaviorKind::Fall));

    // 0.1 in the air is inside the tuned 0.2, so the jump is still allowed although the hero is
    // already falling.
    player.GetState().timeAirborne = 0.1f;
    player.GetBodyMass()->velocity = {0, 0, -50, 0};
    Pad(host::kPadCross);
    player.Update(0.1f);
    EXPECT_TRUE(player.IsInBehavior(PlayerBehaviorKind::SingleJump));
    // The late jump puts the hero back on the ground and drops the fall speed of -50, so that it
    // starts like a jump from standing.
    EXPECT_TRUE(player.GetState().grounded);
    EXPECT_EQ(player.GetBodyMass()->velocity.z, 0);
}

TEST_F(PlayerTest, WithoutAPadL2CountsAsDownForDuckingButNotForRunning)
{
    Player& player = BirthHero();
    Duck::Register();
    host::SetPadInput(0, host::kNoPad);
    // Polls a fixed number of times, because the Pad helper waits for a ready pad and would never
    // return here.
    for (int i = 0; i < 10; ++i) {
        UpdateGameInputDevice(0.0f);
    }
    ASSERT_FALSE(GetGamePad()->IsReady());
    // The two rows read a missing pad in opposite ways, so the hero ducks in one frame and is back
    // to running in the next, with no input at all.
    player.Update(0.1f);
    EXPECT_TRUE(player.IsInBehavior(PlayerBehaviorKind::Duck));
    player.Update(0.1f);
    EXPECT_TRUE(player.IsInBehavior(PlayerBehaviorKind::Run)) << "the Run row reads L2 as up";
}

TEST_F(PlayerTest, ARunRestartWaitsWhileTheRabbitIsAHeliumBunny)
{
    Player& player = BirthHero();
    Duck::Register();
    // L2 stays down to the end of the test, so the return to Run can come only from the restart
    // request and not from letting go of the button.
    Pad(host::kPadL2);
    player.Update(0.1f);
    ASSERT_TRUE(player.IsInBehavior(PlayerBehaviorKind::Duck));

    Chain::SetState(ChainState::HeliumBunny);
    player.GetRequests().runRestart = true;
    player.Update(0.1f);
    EXPECT_TRUE(player.IsInBehavior(PlayerBehaviorKind::Duck));
    // The request is held back and not dropped, which is why one update after the chain is free is
    // enough without asking again.
    EXPECT_TRUE(player.GetRequests().runRestart);

    Chain::SetState(ChainState::Free);
    player.Update(0.1f);
    EXPECT_TRUE(player.IsInBehavior(PlayerBehaviorKind::Run));
    EXPECT_FALSE(player.GetRequests().runRestart);
}

TEST_F(PlayerTest, DeathAndRespawnRunOnceThroughTheirFlags)
{
    Player& player = BirthHero();
    Death::Register();
    player.GetState().deathPending = true;
    player.Update(0.1f);
    EXPECT_TRUE(player.IsInBehavior(PlayerBehaviorKind::Death));
    EXPECT_TRUE(player.GetState().deathStarted);
    EXPECT_FALSE(PlayerInput::Get()->IsAttached()) << "input is off while dead";

    player.GetState().teleportOnRespawn = true;
    player.GetState().respawnPosition = {50, 60, 70, 1};
    player.GetState().respawnPending = true;
    // A frame of no time still handles the respawn: the hero is moved, input comes back and a
    // respawn request is left for the selector.
    player.Update(0.0f);
    EXPECT_EQ(player.GetCreature()->GetPosition().y, 60);
    EXPECT_TRUE(player.GetRequests().respawn);
    // Both flags have to fall, or the hero would count as dying again right after the respawn.
    EXPECT_FALSE(player.GetState().deathPending || player.GetState().deathStarted);
    EXPECT_TRUE(PlayerInput::Get()->IsAttached());
}

TEST_F(PlayerTest, TheStickSteersByTheLockedHeading)
{
    Player& player = BirthHero();
    PlayerMoveInput& stick = *player.GetMoveInput();
    // The pad's y points down, so -1 is forward.
    stick.SetStick(0, -1);  // forward
    EXPECT_NEAR(player.GetMoveDirection().x, 1, 1e-5f) << "without a camera the yaw is 0";

    player.GetState().headingLockYaw = kHalfPi;
    stick.SetHeadingLocked(true);
    const Vec4 north = player.GetMoveDirection();
    // Forward is +x at yaw 0 and y points left, so a yaw of a quarter turn carries (1, 0) to (0,
    // 1).
    EXPECT_NEAR(north.x, 0, 1e-5f);
    EXPECT_NEAR(north.y, 1, 1e-5f) << "forward turned a quarter to the left";
    EXPECT_NEAR(player.GetInputYaw(), kHalfPi, 1e-6f);

    // On a slide, nothing of the stick pushes back up against the slide.
    EXPECT_NEAR(player.GetMoveDirection().y, 1, 1e-5f) << "a stick straight ahead has no side";
    player.GetState().onSlide = true;
    // The slide runs along -y while the stick asks for +y, straight against it, so the whole
    // direction is taken away and its length is 0.
    player.GetState().slideDirection = {0, -1, 0, 0};
    EXPECT_NEAR(Length(player.GetMoveDirection()), 0, 1e-5f);
}

TEST_F(PlayerTest, ResetClearsRequestsAndGroundState)
{
    Player& player = BirthHero();
    PlayerState& state = player.GetState();
    player.GetRequests() = {.grapple = true, .zipline = true};
    // Every field starts with a value that differs from the one expected after the reset, so a
    // field that was skipped shows up.
    state.grounded = state.airborne = state.tugOfWarInProgress = true;
    state.floorNormal = {0, 0, 1, 0};
    state.timeSinceClimb = 3;
    state.hitReaction = HitReaction::GetHit;
    state.noSpeedLimitJump = true;
    player.ResetState();
    EXPECT_FALSE(player.GetRequests().grapple || player.GetRequests().zipline);
    EXPECT_FALSE(state.grounded || state.airborne || state.tugOfWarInProgress);
    EXPECT_EQ(state.floorNormal.z, 0);
    // Reset does not mean zero throughout: a 0 here would read as a climb that has just ended, and
    // the hit reaction goes back to KnockDown.
    EXPECT_EQ(state.timeSinceClimb, 100);
    EXPECT_EQ(state.hitReaction, HitReaction::KnockDown);
    EXPECT_TRUE(state.noSpeedLimitJump) << "a state flag, not a request";
}

}  // namespace
}  // namespace game
