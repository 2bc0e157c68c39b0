/*
 * Drives a turret through direct aim, script natives, pad and stick, and the hero's turret
 * behavior, then reads the result from its angles and its script. The script class counts the
 * events that the turret raises, so a test can tell one event from several. Most tests step the
 * turret alone with Tick; those with the behavior start it on a player who has been given the
 * turret's creature. Reload, ranges and angles come from script members that are written after the
 * birth.
 */
#include "game/player/turret/PlayerTurret.h"
#include "game/player/turret/PlayerTurretBehavior.h"
#include "tests/game/player/feats/FeatFixture.h"
#include "tests/support/script/ScriptWorld.h"

#include <numbers>

namespace game {
namespace {

using support::AsmClass;
using support::kInt;
using support::Member;

constexpr float kFrame = 1.0f / 60;
constexpr float kDegree = std::numbers::pi_v<float> / 180;

class TurretTest : public FeatFixture {
protected:
    TurretTest()
    {
        // "source" keeps the code of the last shot: 0 for a scripted one, 1 for the smash and 2
        // for the whip. "controls" goes up at the start of player control and down at its end, so
        // 1 means manned, and 0 means that starts and ends balance.
        AsmClass& turret = scene.scripts.Class("turret", "playerturret")
                               .Member("fires", kInt)
                               .Member("source", kInt)
                               .Member("limits", kInt)
                               .Member("controls", kInt);
        turret.Event("onfire", {{"code", kInt}}).Get("code").Set("source").Increment("fires");
        turret.Event("onhitconstraint").Increment("limits");
        turret.Event("onplayercontrolstart").Increment("controls");
        turret.Event("onplayercontrolend").Increment("controls", -1);
    }

    /// A turret at the origin facing +x, turning at up to 360 degrees per second squared.
    PlayerTurret& BirthTurret(bool sideLimited)
    {
        // Each call replaces turretCreature, so a test that needs several turrets must finish with
        // one before it asks for the next.
        turretCreature = &scene.Birth(
            {.position = {0, 0, 0, 1}, .scriptClass = &scene.scripts.GetLoadedClass("turret")});
        PlayerTurret& turret = *PlayerTurret::Of(turretCreature);
        Member<float>(turret, "m_maxsideangle") = 10;
        Member<bool>(turret, "m_sideanglelimited") = sideLimited;
        Member<float>(turret, "m_sideaccel") = 360;
        Member<float>(turret, "m_upaccel") = 360;
        Member<float>(turret, "m_minrange") = 100;
        Member<float>(turret, "m_maxrange") = 1000;
        return turret;
    }

    // Steps only the turret, in whole frames: 30 frames are half a second.
    void Tick(PlayerTurret& turret, int frames = 1)
    {
        for (int i = 0; i < frames; ++i) {
            turret.Tick(kFrame);
        }
    }

    Creature* turretCreature = nullptr;
};

TEST_F(TurretTest, AScriptedShotInsideTheMinimumRangeIsSilentButStillReloads)
{
    PlayerTurret& turret = BirthTurret(false);
    // Half a second without a shot lets the time since the last one grow, so that the 0 below
    // shows a restart.
    Tick(turret, 30);
    turret.AimFlatAt({50, 0, 0, 1});
    turret.Fire();
    Tick(turret);
    EXPECT_EQ(Member<int>(turret, "fires"), 0);
    // The shot is handled during the Tick: a time reset by Fire itself would already have grown by
    // a frame here.
    EXPECT_FLOAT_EQ(turret.GetTimeSinceShot(), 0);

    // 500 lies between the ranges of 100 and 1000, whereas the 50 above fell short of the least.
    turret.AimFlatAt({500, 0, 0, 1});
    turret.Fire();
    Tick(turret);
    EXPECT_EQ(Member<int>(turret, "fires"), 1);
    EXPECT_EQ(Member<int>(turret, "source"), 0);
    EXPECT_TRUE(Near(turret.GetTargetRaw(), {500, 0, 0, 1}, 1e-4f));
}

TEST_F(TurretTest, HoldingSmashAtAMannedTurretFiresOncePerReload)
{
    PlayerTurret& turret = BirthTurret(true);
    Member<float>(turret, "m_reloadtime") = 0.4f;
    turret.SetPlayerControlled(true);
    Pad(host::kPadCircle);
    // A reload of 0.4 seconds is 24 frames, so 100 frames hold shots near frames 24, 48, 72 and
    // 96. The next is due near 120.
    Tick(turret, 100);
    EXPECT_EQ(Member<int>(turret, "fires"), 4) << "at 0.4, 0.8, 1.2 and 1.6 seconds";
    EXPECT_EQ(Member<int>(turret, "source"), 1);

    Pad(host::kPadSquare);
    // These frames reach 130, just past the shot due near 120. The reload thus carries over from
    // one button to the other, and only the source changes.
    Tick(turret, 30);
    EXPECT_EQ(Member<int>(turret, "fires"), 5);
    EXPECT_EQ(Member<int>(turret, "source"), 2) << "the whip";
    // A full second with no button is longer than two reloads, so a turret that fired by itself
    // would raise the count.
    Pad(0);
    Tick(turret, 60);
    EXPECT_EQ(Member<int>(turret, "fires"), 5);
}

TEST_F(TurretTest, TheSideLimitStopsTheTurnAndIsReportedOnce)
{
    const struct {
        bool limited;
        float yaw;
        int limits;
    } cases[] = {{true, 10 * kDegree, 1}, {false, 90 * kDegree, 0}};
    for (const auto& [limited, yaw, limits] : cases) {
        PlayerTurret& turret = BirthTurret(limited);
        // The target lies 90 degrees to the left. The limited turret stops at 10 and the free one
        // turns all the way.
        turret.AimFlatAt({0, 500, 0, 1});
        // Three seconds leave the limited turret held at its stop for many frames, and still its
        // script hears of the limit once.
        Tick(turret, 180);
        EXPECT_NEAR(turretCreature->GetRotation().z, yaw, 1e-3f) << limited;
        EXPECT_EQ(Member<int>(turret, "limits"), limits) << limited;
        turretCreature->Destroy();
    }
}

TEST_F(TurretTest, ATrackedCreatureThatHasGoneLeavesTheModeButNothingToAimAt)
{
    PlayerTurret& turret = BirthTurret(true);
    // The target stands straight ahead, inside the side limit of 10 degrees, so the first check
    // depends only on the target being there.
    Creature& target = scene.Birth({.position = {300, 0, 0, 1}});
    turret.TrackCreatureFlat(&target);
    Tick(turret);
    EXPECT_TRUE(turret.IsTrackWithinConstraints());
    target.Destroy();
    Tick(turret);
    // Losing the target does not end the tracking; that takes StopTracking. Callers therefore have
    // to ask for the constraints as well before they rely on an aim.
    EXPECT_TRUE(turret.IsTracking());
    EXPECT_FALSE(turret.IsTrackWithinConstraints());
    turret.StopTracking();
    EXPECT_FALSE(turret.IsTracking());
}

TEST_F(TurretTest, ScriptsAimAndTrackThroughTheNatives)
{
    PlayerTurret& turret = BirthTurret(true);
    // The probe calls the natives by name on the turret's script object, so names and argument
    // types are tested along with the results.
    const support::Probe script = scene.scripts.Object(turret);
    EXPECT_EQ(script.Call<Vec4>("gettargetraw"), g_vecZero) << "before any aim";

    const Vec4 target{300, 300, 0, 1};
    script.Call("aimflatat", target);
    EXPECT_EQ(script.Call<Vec4>("gettargetraw"), target);
    // 45 degrees to the left, held to the side limit of 10, at the target's distance.
    const float distance = Length(AsDirection(target));
    // The distance is about 424.3, inside the range of 100 to 1000, so only the angle changes: the
    // result is near {417.8, 73.7, 0}.
    const Vec4 normalized = script.Call<Vec4>("normalizetarget", target);
    EXPECT_NEAR(normalized.x, distance * std::cos(10 * kDegree), 1e-2f);
    EXPECT_NEAR(normalized.y, distance * std::sin(10 * kDegree), 1e-2f);
    EXPECT_NEAR(normalized.z, 0, 1e-3f);
    EXPECT_EQ(script.Call<Vec4>("gettargetnormalized"), normalized);

    Creature& mark = scene.Birth({.position = {500, 0, 0, 1}});
    script.Call("trackcreaturelob", &mark, 1500.0f, 400.0f, false);
    EXPECT_TRUE(script.Call<bool>("istracking"));
    // The tracked aim is worked out in a Tick, so the constraints are asked for after one.
    Tick(turret);
    EXPECT_TRUE(script.Call<bool>("istrackwithinconstraints"));
    script.Call("stoptracking");
    EXPECT_FALSE(script.Call<bool>("istracking"));
    EXPECT_FALSE(script.Call<bool>("istrackwithinconstraints"));
}

TEST_F(TurretTest, TheStickTurnsAMannedTurretAndNamesTheWayItTurns)
{
    using Direction = PlayerTurret::MoveDirection;
    const struct {
        float x, forward;
        Direction direction;
    } cases[] = {{1, 0, Direction::Right},
                 {-1, 0, Direction::Left},
                 {0, 1, Direction::Down},
                 {0, -1, Direction::Up},
                 {0, 0, Direction::Idle}};
    Player& player = BirthSolidHero();
    for (const auto& [x, forward, direction] : cases) {
        PlayerTurret& turret = BirthTurret(false);
        for (const char* member : {"m_maxsidespeed", "m_maxupspeed", "m_maxdownspeed",
                                   "m_maxupangle", "m_maxdownangle", "m_downaccel"}) {
            Member<float>(turret, member) = 90;
        }
        // Even an acceleration of 90 gives 90 * 10 / 60 = 15 degrees a second after ten ticks.
        // That is above this idle speed, so a pushed stick gets its direction named.
        Member<float>(turret, "m_maxidlespeed") = 10;
        turret.SetPlayerControlled(true);
        SetStick(player, x, forward);
        Tick(turret, 10);  // At 60 degrees a second, turning a good 5 degrees.
        EXPECT_EQ(turret.GetMoveDirection(), direction) << x << " " << forward;
        const float yaw = turretCreature->GetRotation().z;
        // Comparing both signs in every case also proves that the other axis stays still, and that
        // an idle stick turns nothing. A positive yaw is to the left, a positive pitch is down.
        EXPECT_EQ(yaw < 0, direction == Direction::Right) << x;
        EXPECT_EQ(yaw > 0, direction == Direction::Left) << x;
        EXPECT_EQ(turret.GetPitch() > 0, direction == Direction::Down) << forward;
        EXPECT_EQ(turret.GetPitch() < 0, direction == Direction::Up) << forward;
        // This turret is not destroyed, so control is given back before the next one takes it.
        turret.SetPlayerControlled(false);
    }
}

TEST_F(TurretTest, TheHeroMansTheTurretUntilJumpOrUntilTheTurretHasGone)
{
    Player& player = BirthSolidHero();
    PlayerTurret& turret = BirthTurret(true);
    // The behavior finds its turret through the player, so the creature is set before Start.
    player.SetTurretCreature(turretCreature);
    player.GetRequests().turret = true;
    Start(player, PlayerBehaviorKind::Turret);
    EXPECT_FALSE(player.GetRequests().turret);
    EXPECT_TRUE(turret.IsPlayerControlled());
    EXPECT_EQ(Member<int>(turret, "controls"), 1);
    Slice(player);
    EXPECT_TRUE(Near(hero->GetPosition(), turretCreature->GetPosition(), 1e-3f));
    EXPECT_FALSE(player.IsBehaviorFinished());

    player.GetCurrentBehavior()->OnExit();
    EXPECT_FALSE(turret.IsPlayerControlled());
    EXPECT_EQ(Member<int>(turret, "controls"), 0);
    EXPECT_EQ(player.GetTurretCreature(), nullptr);

    // OnExit has cleared the player's turret, so manning it again means setting it again.
    player.SetTurretCreature(turretCreature);
    Start(player, PlayerBehaviorKind::Turret);
    turretCreature->Destroy();
    Slice(player);
    EXPECT_TRUE(player.IsBehaviorFinished());
}

TEST_F(TurretTest, DyingOnADeathSurfaceGivesTheTurretBack)
{
    using Death = FakeBehavior<PlayerBehaviorKind::Death>;
    Death::Reset();
    Death::Register();
    Player& player = BirthSolidHero();
    PlayerTurret& turret = BirthTurret(true);
    player.SetTurretCreature(turretCreature);
    Start(player, PlayerBehaviorKind::Turret);
    ASSERT_TRUE(turret.IsPlayerControlled());
    // Nothing calls OnExit here; the change to the death behavior in Update has to release the
    // turret, and the script must hear the end of control exactly once.
    player.OnDeathSurface(turretCreature);
    player.Update(kFrame);
    ASSERT_TRUE(player.IsInBehavior(PlayerBehaviorKind::Death));
    EXPECT_FALSE(turret.IsPlayerControlled());
    EXPECT_EQ(Member<int>(turret, "controls"), 0);
}

}  // namespace
}  // namespace game
