/*
 * Runs single player behaviours through their states: knock-down, squish, cheat flight, swing kick
 * and co-idle. A test puts the hero into a behaviour with Start, sets the state, stick or pad that
 * the behaviour reads, and then advances it slice by slice. Most tests call the behaviour's update
 * directly, so nothing else moves the hero or picks another behaviour in between. Results are read
 * from the state name, the body's velocity, the hero's pose, or counters kept by a small script
 * class.
 */
#include "core/math/Angle.h"
#include "game/player/behaviors/DamageBehaviors.h"
#include "game/player/behaviors/FightAnimStates.h"
#include "game/player/behaviors/PlayerBehaviors.h"
#include "game/player/behaviors/SwingBehaviors.h"
#include "scene/script/BaseCreatureScript.h"
#include "tests/game/player/combat/CombatFixture.h"
#include "tests/support/script/ScriptWorld.h"

#include <cmath>
#include <numbers>

namespace game {
namespace {

using Run = FakeBehavior<PlayerBehaviorKind::Run>;

// Tune keys for the cheat body. Its test stores 90 degrees a second under this one and 100 units a
// second under the next, and works out its expected values from them.
constexpr uint32_t kTuneCheatTurnRate = 0x31c;
constexpr uint32_t kTuneCheatSpeed = 0x324;

/// Without animation data every state the hero plays ends in the slice that advances it.
class StateBehaviorsTest : public CombatFixture {
protected:
    StateBehaviorsTest()
    {
        Run::Reset();
        Run::Register();
        RegisterPlayerDamageBehaviors();
    }

    // Advances the current behaviour alone, not the whole player as Frames does. Landing, for
    // example, is not noticed by itself, and a test has to clear the airborne flag by hand.
    static void Update(Player& player, float time = 1.0f / 60)
    {
        player.GetCurrentBehavior()->UpdateBehavior(time);
    }
    static int32_t CurrentAnim(const Player& player)
    {
        return player.GetAnimRequester()->GetCurrentState();
    }
    static std::string Name(const Player& player)
    {
        return player.GetCurrentBehavior()->GetName().CStr();
    }
    /// A taken hit, as the `Player` leaves it for the hit reactions.
    static void PendHit(Player& player, const Vec4& push)
    {
        // The push has to be pending before the behaviour starts, because the reactions deal with
        // it on entry. The fixture's destructor clears whatever push is still set when a test
        // ends.
        SetPendingHitPush(new (AllocKind::Player) PendingHitPush{&player, push});
        player.GetState().hitPending = true;
    }
};

TEST_F(StateBehaviorsTest, AKnockDownFliesWithThePushLandsAndGetsUp)
{
    Player& player = BirthHeroAt({0, 0, 0, 1});
    PendHit(player, {0, 300, 100, 0});
    Start(player, PlayerBehaviorKind::KnockDown);
    // The push becomes the velocity on entry, before any slice has run. Its yaw is that of (0,
    // 300), a quarter turn, and the upward 100 plays no part in it.
    EXPECT_TRUE(Near(player.GetBodyMass()->velocity, {0, 300, 100}));
    EXPECT_NEAR(hero->GetRotation().z, std::numbers::pi_v<float> / 2, 1e-5f) << "along the push";
    EXPECT_TRUE(player.GetState().airborne);
    EXPECT_FALSE(player.GetState().hitPending);
    EXPECT_EQ(Name(player), "Knock Down: KNOCKED_START");

    Update(player);
    EXPECT_EQ(Name(player), "Knock Down: KNOCKED_LOOP");
    EXPECT_EQ(CurrentAnim(player), FightAnim::kKnockedLoop);
    Update(player);
    EXPECT_EQ(Name(player), "Knock Down: KNOCKED_LOOP") << "flying until it lands";

    // Stands for the landing. The loop has no end of its own and goes on for as long as this flag
    // is set.
    player.GetState().airborne = false;
    Update(player);
    EXPECT_EQ(Name(player), "Knock Down: KNOCKED_LANDING");
    EXPECT_EQ(CurrentAnim(player), FightAnim::kKnockedLanding);
    Update(player);
    EXPECT_EQ(Name(player), "Knock Down: KNOCKED_GETUP");
    EXPECT_EQ(CurrentAnim(player), FightAnim::kKnockedGetUp);
    EXPECT_TRUE(Near(player.GetBodyMass()->velocity, {0, 0, 0}));
    EXPECT_FALSE(player.IsBehaviorFinished());
    // The get-up needs a slice of its own to play out, so the behaviour is finished one update
    // after entering it.
    Update(player);
    EXPECT_TRUE(player.IsBehaviorFinished());

    // Landing while the start still plays skips the loop.
    PendHit(player, {100, 0, 0, 0});
    Start(player, PlayerBehaviorKind::KnockDown);
    // Cleared before the first update, so the start state goes straight to the landing.
    player.GetState().airborne = false;
    Update(player);
    EXPECT_EQ(Name(player), "Knock Down: KNOCKED_LANDING");
}

TEST_F(StateBehaviorsTest, ASquishLastsASecondWhateverItsAnimationDoes)
{
    Player& player = BirthHeroAt({0, 0, 0, 1});
    // The hero is moving beforehand, so the check for zero shows that both its own speed and the
    // push are dropped.
    player.GetBodyMass()->velocity = {50, 0, 0, 0};
    player.GetState().hitReaction = HitReaction::GetSquished;
    PendHit(player, {0, 300, 0, 0});
    Start(player, PlayerBehaviorKind::GetSquished);
    EXPECT_FALSE(player.GetState().hitPending);
    EXPECT_TRUE(Near(player.GetBodyMass()->velocity, {0, 0, 0})) << "the push does not count";
    // 59 frames are 0.98 seconds and two more make 1.02. Without animation data an ending tied to
    // the animation would come in the first slice, so it is the timer that holds the hero here.
    Frames(player, 59);
    EXPECT_TRUE(player.IsInBehavior(PlayerBehaviorKind::GetSquished));
    Frames(player, 2);
    EXPECT_FALSE(player.IsInBehavior(PlayerBehaviorKind::GetSquished));
}

TEST_F(StateBehaviorsTest, TheCheatBodyTurnsByTheStickAndFliesAlongTheYaw)
{
    HeroTune tune;
    tune.Float(kTuneCheatTurnRate, 90).Float(kTuneCheatSpeed, 100);
    Player& player = BirthHeroAt({0, 0, 0, 1}, tune);
    Start(player, PlayerBehaviorKind::Cheat);

    // Diagonal, |x| = |y|: it only turns, by 90 degrees a second times x.
    SetStick(player, 1, 1);
    // Read back rather than taken as 1, since the input may scale a diagonal stick. An x of 1
    // would give -45 degrees in half a second; the minus sign means that the stick to the right
    // turns clockwise.
    const float x = player.GetMoveInput()->GetX();
    Update(player, 0.5f);
    EXPECT_NEAR(hero->GetRotation().z, DegreesToRadians(-90 * x * 0.5f), 1e-5f);
    EXPECT_TRUE(Near(hero->GetPosition(), {0, 0, 0}));

    // Ahead: 100 a second along the yaw, without turning.
    hero->SetRotation({0, 0, std::numbers::pi_v<float> / 2, 0});
    // The yaw is now a quarter turn, so ahead is +y, and half a second at 100 a second moves the
    // hero 50 that way.
    SetStick(player, 0, 1);
    Update(player, 0.5f);
    EXPECT_TRUE(Near(hero->GetPosition(), {0, 50, 0}, 1e-3f));
    EXPECT_NEAR(hero->GetRotation().z, std::numbers::pi_v<float> / 2, 1e-5f);
}

TEST_F(StateBehaviorsTest, OneWhipPressWhileSwingingStartsAndStopsOneSwingKick)
{
    using support::kInt;
    using support::Member;
    RegisterPlayerFeatBehaviors();
    // The script counts the events it receives. The class has to be assembled before the hero is
    // born with it.
    support::AsmClass& script =
        scene.scripts.Class("myhero", "playerscript").Member("starts", kInt).Member("stops", kInt);
    script.Event("onswingattackstart").Increment("starts");
    script.Event("onswingattackstop").Increment("stops");
    Player& player = BirthHeroAt({0, 0, 0, 1}, {}, {}, "myhero");
    const ScriptObject& events = *hero->GetScriptObject();
    // Holds the given buttons for a number of slices; 0 lets go of them all.
    const auto press = [&](uint16_t buttons, int slices) {
        Pad(buttons);
        for (int i = 0; i < slices; ++i) {
            Update(player);
        }
    };
    Start(player, PlayerBehaviorKind::Grapple);
    const auto& swing = static_cast<const PlayerSwingBehaviorBase&>(*player.GetCurrentBehavior());

    // A full press and release before the ability is granted: no event is sent and no held time
    // builds up.
    press(host::kPadSquare, 3);
    press(0, 3);
    EXPECT_EQ(Member<int>(events, "starts"), 0) << "without the swing kick";
    EXPECT_EQ(swing.GetHeldTime(), 0);

    Globals::s_abilitySwingKick.Set(GlobalsOf(), Ability::Available);
    press(host::kPadSquare, 3);
    // Three slices of 1/60 are 0.05 seconds. The press is held over all of them, yet it counts as
    // one start, and letting go gives one stop and puts the time back to 0.
    EXPECT_NEAR(swing.GetHeldTime(), 3.0f / 60, 1e-5f);
    press(0, 3);
    EXPECT_EQ(Member<int>(events, "starts"), 1);
    EXPECT_EQ(Member<int>(events, "stops"), 1);
    EXPECT_EQ(swing.GetHeldTime(), 0);
}

TEST_F(StateBehaviorsTest, TheCoIdleEndsWhenThePlayerMovesAndSaysSo)
{
    using support::kBool;
    using support::kInt;
    using support::Member;
    support::AsmClass& script = scene.scripts.Class("myhero", "playerscript")
                                    .Member("ends", kInt)
                                    .Member("interrupted", kBool);
    // The event's argument is stored and the calls are counted, so the test sees both why the idle
    // ended and that it was told once.
    script.Event("onendcoidle", {{"by", kBool}}).Get("by").Set("interrupted").Increment("ends");
    Player& player = BirthHeroAt({0, 0, 0, 1}, {}, {}, "myhero");
    const ScriptObject& events = *hero->GetScriptObject();
    // Entering the behaviour uses up the request; left set, it could ask for the idle again.
    player.GetRequests().coIdle = true;
    Start(player, PlayerBehaviorKind::CoIdle);
    EXPECT_FALSE(player.GetRequests().coIdle);
    auto& coIdle = static_cast<PlayerCoIdleBehavior&>(*player.GetCurrentBehavior());

    SetStick(player, 0, 1);
    Update(player);
    EXPECT_TRUE(coIdle.IsFinished());
    EXPECT_TRUE(coIdle.WasInterrupted());
    // Called by hand, since no other behaviour takes over in this test. By then the script must
    // have had its one event, with the argument true.
    coIdle.OnExit();
    EXPECT_EQ(Member<int>(events, "ends"), 1);
    EXPECT_TRUE(Member<bool>(events, "interrupted"));
}

}  // namespace
}  // namespace game
