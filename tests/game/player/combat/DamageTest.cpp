/*
 * Sends hits and deadly surfaces to a hero and checks what they leave behind in health, lives,
 * pending reactions and respawn data. A hit goes from MakeHit into Player::ReceiveHit, which
 * answers through m_result and writes to the player's state, while health and lives live in the
 * player's global script. The short tests read that state straight after the call, without running
 * a frame. The later ones register the damage behaviours and run whole frames, so that the pending
 * death becomes the Death behaviour and then Respawn.
 */
#include "game/creatures/HitInfo.h"
#include "game/creatures/senses/DetectorVisibility.h"
#include "game/player/behaviors/DamageBehaviors.h"
#include "game/player/behaviors/PlayerBehaviors.h"
#include "game/player/turret/PlayerTurretBehavior.h"
#include "tests/game/player/combat/CombatFixture.h"

namespace game {
namespace {

using Run = FakeBehavior<PlayerBehaviorKind::Run>;
using KnockDownFake = FakeBehavior<PlayerBehaviorKind::KnockDown>;

class DamageTest : public CombatFixture {
protected:
    DamageTest()
    {
        // Run is a fake, so no real running disturbs the checks. It is reset before it is
        // registered, so that nothing it recorded in an earlier test carries over.
        Run::Reset();
        Run::Register();
    }
};

TEST_F(DamageTest, AHitLowersHealthAndLeavesItsReactionForTheSelector)
{
    Player& player = BirthHeroAt({0, 0, 0, 1});
    Creature& enemy = BirthThing({100, 0, 0, 1});
    SetHealth(10, 10, 3);
    // Reaction 1 is the number for KnockDown, and 3 damage takes health from 10 to 7. No frame
    // runs afterwards, so the reaction is still waiting in the state when it is checked.
    HitInfo hit = MakeHit(
        {.source = &enemy, .damage = 3, .reaction = 1, .cooldown = 0.5f, .push = {0, 200, 50, 0}});
    EXPECT_EQ(player.ReceiveHit(hit), 1);

    EXPECT_EQ(hit.m_result, 1);
    EXPECT_EQ(Health(), 7);
    EXPECT_EQ(Lives(), 3);
    const PlayerState& state = player.GetState();
    EXPECT_TRUE(state.hitPending);
    EXPECT_EQ(state.hitReaction, HitReaction::KnockDown);
    EXPECT_EQ(state.hitCooldown, 0.5f);
    EXPECT_EQ(player.GetLastAttacker(), &enemy);
    ASSERT_NE(GetPendingHitPush(), nullptr);
    EXPECT_EQ(GetPendingHitPush()->push.y, 200);
    EXPECT_FALSE(player.GetRequests().death);
}

TEST_F(DamageTest, AHitOfNoDamageStillMakesTheHeroReact)
{
    Player& player = BirthHeroAt({0, 0, 0, 1});
    Creature& enemy = BirthThing({100, 0, 0, 1});
    SetHealth(10, 10, 3);
    // Negative damage must not heal: health stays at 10 and does not become 11. Reaction 0 is a
    // plain GetHit, and it is left pending even though nothing was lost.
    HitInfo hit = MakeHit({.source = &enemy, .damage = -1, .reaction = 0});
    player.ReceiveHit(hit);
    EXPECT_EQ(Health(), 10);
    EXPECT_TRUE(player.GetState().hitPending);
    EXPECT_EQ(player.GetState().hitReaction, HitReaction::GetHit);
    EXPECT_EQ(player.GetLastAttacker(), nullptr) << "only a hit that does damage names one";
}

TEST_F(DamageTest, AHitWhileMannedAtATurretHurtsButKeepsTheHeroThereAndShieldsIt)
{
    RegisterPlayerFeatBehaviors();
    scene.scripts.Class("turret", "playerturret");
    Player& player = BirthHeroAt({0, 0, 0, 1});
    Creature& turret = scene.Birth(
        {.position = {0, 0, 0, 1}, .scriptClass = &scene.scripts.GetLoadedClass("turret")});
    Creature& enemy = BirthThing({100, 0, 0, 1});
    SetHealth(10, 10, 3);
    // The turret creature is set before the behaviour starts, so that the hero already has a
    // turret to man on entry.
    player.SetTurretCreature(&turret);
    Start(player, PlayerBehaviorKind::Turret);
    const auto& manning = static_cast<const PlayerTurretBehavior&>(*player.GetCurrentBehavior());

    HitInfo hit = MakeHit({.source = &enemy, .damage = 3, .reaction = 0, .cooldown = 0.5f});
    player.ReceiveHit(hit);
    EXPECT_EQ(Health(), 7) << "the damage is taken before the turret sees the hit";
    EXPECT_FALSE(player.GetState().hitPending) << "the turret keeps the hero";
    // The hit asked for a cooldown of 0.5, but the turret's own hit time replaces it, and the
    // turret's timer starts at the same value.
    EXPECT_EQ(player.GetState().hitCooldown, PlayerTurretBehavior::kHitTime);
    EXPECT_EQ(manning.GetHitTimer(), PlayerTurretBehavior::kHitTime);

    // No time passes between the two hits, so this one falls into the cooldown the first one set.
    // It is refused with result 0, and health stays at 7.
    HitInfo next = MakeHit({.source = &enemy, .damage = 3});
    player.ReceiveHit(next);
    EXPECT_EQ(next.m_result, 0);
    EXPECT_EQ(Health(), 7);
    EXPECT_TRUE(player.IsInTurret());
}

TEST_F(DamageTest, RefusedAndIgnoredHitsChangeNothing)
{
    const struct {
        const char* what;
        int32_t code;
        float cooldown;
        float health;
        // Result 0 means the hit was refused, 2 that it was swallowed without effect. Code 14
        // gives 2 even during the cooldown, so the code has to be looked at before the cooldown
        // turns a hit away.
        int32_t result;
    } cases[] = {
        {"during the cooldown", 0, 0.2f, 10, 0},
        {"swallowed during the cooldown", 14, 0.2f, 10, 2},
        {"without health", 0, 0, 0, 0},
        {"swallowed", 14, 0, 10, 2},
        {"code 9", 9, 0, 10, 0},
        {"code 13", 13, 0, 10, 0},
    };
    Player& player = BirthHeroAt({0, 0, 0, 1});
    Creature& enemy = BirthThing({100, 0, 0, 1});
    for (const auto& c : cases) {
        SetHealth(c.health, 10, 3);
        // One hero serves all the rows, so the cooldown and the pending flag are set anew for
        // each. Otherwise a row could pass or fail because of the row before it.
        player.GetState().hitCooldown = c.cooldown;
        player.GetState().hitPending = false;
        HitInfo hit = MakeHit({.source = &enemy, .code = c.code, .damage = 4});
        player.ReceiveHit(hit);
        EXPECT_EQ(hit.m_result, c.result) << c.what;
        EXPECT_EQ(Health(), c.health) << c.what;
        EXPECT_FALSE(player.GetState().hitPending) << c.what;
    }
}

TEST_F(DamageTest, WhileKnockedDownOnlyASquishGetsThrough)
{
    // The knock-down is a fake too, so the hero stays in it for as long as the test needs, without
    // a push or an animation.
    KnockDownFake::Reset();
    KnockDownFake::Register();
    Player& player = BirthHeroAt({0, 0, 0, 1});
    Creature& enemy = BirthThing({100, 0, 0, 1});
    Start(player, PlayerBehaviorKind::KnockDown);
    SetHealth(10, 10, 3);
    // The two hits differ in their reaction alone: 1 is refused and health stays at 10, while 2,
    // the squish, goes through and leaves 9.
    HitInfo knock = MakeHit({.source = &enemy, .damage = 1, .reaction = 1});
    player.ReceiveHit(knock);
    EXPECT_EQ(Health(), 10);
    HitInfo squish = MakeHit({.source = &enemy, .damage = 1, .reaction = 2});
    player.ReceiveHit(squish);
    EXPECT_EQ(Health(), 9);
    EXPECT_EQ(player.GetState().hitReaction, HitReaction::GetSquished);
}

TEST_F(DamageTest, TheLastOfTheHealthCostsALifeAndRequestsDeath)
{
    // The last of all lives leads to the respawn point, which becomes the checkpoint too.
    const struct {
        // With 3 lives one is spent, 2 remain and the hero returns to the checkpoint at x = -40.
        // With 0 lives the count stays at 0 rather than going to -1, and the respawn point at x =
        // 60 is used.
        int32_t lives, livesAfter;
        float respawnX;
    } cases[] = {{3, 2, -40}, {0, 0, 60}};
    Player& player = BirthHeroAt({0, 0, 0, 1});
    Creature& enemy = BirthThing({100, 0, 0, 1});
    for (const auto& c : cases) {
        // Both rows use the same hero and the first leaves it dying, so its state is cleared
        // before the next fatal hit.
        player.ResetState();
        Globals::s_checkpoint.Set(
            GlobalsOf(), {.position = {-40, 30, 0, 1}, .rotation = {0, 0, 1.5f, 0}, .region = -1});
        Globals::s_respawn.Set(GlobalsOf(), {.position = {60, 0, 0, 1}, .region = -1});
        SetHealth(1, 10, c.lives);
        HitInfo hit = MakeHit({.source = &enemy, .damage = 1, .reaction = 0});
        player.ReceiveHit(hit);
        EXPECT_EQ(Health(), 0) << c.lives;
        EXPECT_EQ(Lives(), c.livesAfter) << c.lives;
        EXPECT_TRUE(player.GetRequests().death) << c.lives;
        EXPECT_FALSE(player.GetState().hitPending) << c.lives;
        // This stays false in the row with 0 lives as well, although the count is the same before
        // and after. The flag tells the kind of death, not a comparison of the counts.
        EXPECT_FALSE(player.GetState().livesUnchangedAtDeath) << c.lives;
        EXPECT_EQ(player.GetState().respawnPosition.x, c.respawnX) << c.lives;
    }
}

TEST_F(DamageTest, ADeathSurfaceKillsOnceAndRemembersWhereItLies)
{
    Player& player = BirthHeroAt({0, 0, 0, 1});
    Creature& pit = BirthThing({20, 30, -50, 1});
    pit.SetRotation({0, 0, 0.75f, 0});
    SetHealth(5, 10, 3);
    // The surface is touched twice in a row, as can happen while the hero lies on it. Health goes
    // from 5 to 4, not to 3.
    player.OnDeathSurface(&pit);
    player.OnDeathSurface(&pit);
    EXPECT_EQ(Health(), 4) << "a second touch while dying is ignored";
    EXPECT_TRUE(player.GetState().deathPending);
    // Health was left over, so no life is spent, and the respawn position is taken from the
    // surface instead of the checkpoint.
    EXPECT_TRUE(player.GetState().livesUnchangedAtDeath);
    const PlayerLocation where = Globals::s_deathSurface.Get(GlobalsOf());
    EXPECT_EQ(where.position.y, 30);
    EXPECT_EQ(where.rotation.z, 0.75f);
    EXPECT_EQ(player.GetState().respawnPosition.y, 30) << "where the surface is";
}

TEST_F(DamageTest, HitsOnThePlayersCreatureReachItsPlayer)
{
    Player& player = BirthHeroAt({0, 0, 0, 1});
    Creature& enemy = BirthThing({100, 0, 0, 1});
    SetHealth(10, 10, 3);
    HitInfo hit = MakeHit({.source = &enemy, .damage = 2});
    EXPECT_TRUE(SendHitToCreature(*player.GetCreature(), hit));
    EXPECT_EQ(Health(), 8);
    HitInfo other = MakeHit({.source = player.GetCreature(), .damage = 2});
    EXPECT_FALSE(SendHitToCreature(enemy, other)) << "a creature without script takes none";
}

/// Health falls to nothing, the hero dies, the flow waits for its region, and the hero comes back
/// at the checkpoint with its health and runs again.
TEST_F(DamageTest, AFatalHitRunsDeathAndRespawnToTheEnd)
{
    // These bring the real Death and Respawn behaviours, while Run remains the fake from the
    // fixture.
    RegisterPlayerDamageBehaviors();
    Player& player = BirthHeroAt({0, 0, 0, 1});
    Creature& enemy = BirthThing({100, 0, 0, 1});
    SetHealth(2, 10, 3);
    Globals::s_powerup.Set(GlobalsOf(), Powerup::Hyper);
    // The damage of 5 is more than the health of 2, and health must stop at 0 rather than go to
    // -3.
    HitInfo hit = MakeHit({.source = &enemy, .damage = 5});
    player.ReceiveHit(hit);
    // The hit merely requests the death. It takes a frame for the player to act on the request and
    // enter the behaviour.
    Frames(player, 1);
    ASSERT_TRUE(player.IsInBehavior(PlayerBehaviorKind::Death));
    // The cast holds because the assertion above ends the test if any other behaviour is current.
    const auto& death = static_cast<const PlayerDeathBehavior&>(*player.GetCurrentBehavior());

    // 119 frames come to 1.98 seconds, just short of the fade's end, and the two after them bring
    // it to 2.02. The margin keeps the checks clear of rounding in the sums of 1/60.
    Frames(player, 119);  // The slow fade of 2 seconds.
    EXPECT_EQ(death.GetPhase(), PlayerDeathBehavior::Phase::Fading);
    Frames(player, 2);
    EXPECT_EQ(death.GetPhase(), PlayerDeathBehavior::Phase::FadingOut);
    // A little over a second, enough for the fade-out to finish.
    Frames(player, 61);
    EXPECT_EQ(death.GetPhase(), PlayerDeathBehavior::Phase::WaitingForRegion);
    Frames(player, 120);
    EXPECT_EQ(death.GetPhase(), PlayerDeathBehavior::Phase::WaitingForRegion)
        << "dead until the region is ready";
    EXPECT_EQ(Health(), 0);

    // The wait has no time limit, as the two seconds above show. This call is what lets the death
    // go on to give back health and drop the power-up.
    MarkPlayerRegionReady();
    Frames(player, 3);
    EXPECT_EQ(Health(), 10);
    EXPECT_EQ(Globals::s_powerup.Get(GlobalsOf()), Powerup::None);
    EXPECT_TRUE(player.IsInBehavior(PlayerBehaviorKind::Respawn));
    Frames(player, 2);
    EXPECT_FALSE(player.IsDying()) << player.GetCurrentBehavior()->GetName().CStr();
    EXPECT_FALSE(player.GetRequests().runRestart) << "the run has started again";
    EXPECT_TRUE(PlayerInput::Get()->IsAttached());
}

TEST_F(DamageTest, ADeathWhoseTimersRunOutExactlyStillEnds)
{
    // Quarter seconds take each of the death's timers exactly to 0.
    RegisterPlayerDamageBehaviors();
    Player& player = BirthHeroAt({0, 0, 0, 1});
    Creature& enemy = BirthThing({100, 0, 0, 1});
    SetHealth(2, 10, 3);
    HitInfo hit = MakeHit({.source = &enemy, .damage = 5});
    player.ReceiveHit(hit);
    Frames(player, 1, 0.25f);
    ASSERT_TRUE(player.IsInBehavior(PlayerBehaviorKind::Death));
    const auto& death = static_cast<const PlayerDeathBehavior&>(*player.GetCurrentBehavior());
    // Twelve quarters are 3 seconds: 2 for the slow fade and 1 for the fade-out. A quarter is
    // exact in binary, unlike 1/60, so the timers meet 0 itself. A phase that waited for a timer
    // to fall below 0 would be a frame late here.
    Frames(player, 12, 0.25f);
    ASSERT_EQ(death.GetPhase(), PlayerDeathBehavior::Phase::WaitingForRegion);
    MarkPlayerRegionReady();
    Frames(player, 6, 0.25f);
    EXPECT_EQ(Health(), 10);
    EXPECT_FALSE(player.IsInBehavior(PlayerBehaviorKind::Death));
}

TEST_F(DamageTest, ADeathThatCostNoLifeRespawnsWhereTheSurfaceIs)
{
    RegisterPlayerDamageBehaviors();
    Player& player = BirthHeroAt({0, 0, 0, 1});
    Creature& pit = BirthThing({120, 0, 0, 1});
    SetHealth(5, 10, 3);
    player.OnDeathSurface(&pit);
    Frames(player, 1);
    ASSERT_TRUE(player.IsInBehavior(PlayerBehaviorKind::Death));
    // Health was left over, so this death goes straight on to Respawn: nothing in this test marks
    // a region as ready.
    Frames(player, 62);  // The quick fade of 1 second.
    EXPECT_TRUE(player.IsInBehavior(PlayerBehaviorKind::Respawn));
    EXPECT_EQ(player.GetCreature()->GetPosition().x, 120);
    EXPECT_EQ(Health(), 4) << "health is given back only to a dead hero";
}

}  // namespace
}  // namespace game
