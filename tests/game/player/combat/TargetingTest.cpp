/*
 * Checks which registered target the player picks for an attack, and how the attack then turns,
 * leans and aims. Targets are registered with a priority. The lowest positive priority that has a
 * target in the cone wins, and within it the lowest score, which is the distance plus the weighted
 * bearing. The chosen target stays in the player between searches and may be kept, so the order of
 * the Find calls within a test matters. The registry is shared by the whole process and has to
 * exist before a target is registered.
 */
#include "core/math/Angle.h"
#include "game/creatures/targets/AutoTarget.h"
#include "game/player/chain/Chain.h"
#include "game/player/combat/PlayerTargetFinder.h"
#include "game/player/combat/TargetInfo.h"
#include "scene/script/BaseCreatureScript.h"
#include "tests/game/player/combat/CombatFixture.h"
#include "tests/support/natives/Probe.h"

#include <cmath>
#include <limits>

namespace game {
namespace {

using Run = FakeBehavior<PlayerBehaviorKind::Run>;

/// The hero at the origin, facing +x, with the stick at rest, among registered targets.
class TargetingTest : public CombatFixture {
protected:
    TargetingTest()
    {
        Run::Reset();
        Run::Register();
        AutoTargetRegistry::Create();
    }
    // Runs before the destructors of the base fixtures, so the registry and its weak references go
    // before the scene with its creatures does.
    ~TargetingTest() override { AutoTargetRegistry::Destroy(); }

    /// A cone of 45 degrees either side out to 500, 100 high; a radian of bearing scores as 100
    /// units of distance.
    static TargetInfo Info()
    {
        // The side angle of 90 lies outside the cone of 45, so a target found with these values
        // does not make the attack lean. Tests that want a lean lower it.
        return {.coneAngle = 45,
                .turnMargin = 15,
                .minDistance = 0,
                .maxDistance = 500,
                .maxHeight = 100,
                .keepAngle = 10,
                .angleWeight = 100,
                .distanceWeight = 1,
                .sideAngle = 90};
    }

    /// A target `distance` away at `bearing` degrees from +x.
    Creature& Target(float distance, float bearing, int32_t priority = 1, bool nitro = true,
                     float height = 0)
    {
        // Positive bearings lie towards +y, to the left of a hero that faces +x.
        const float radians = DegreesToRadians(bearing);
        Creature& creature =
            BirthThing({distance * std::cos(radians), distance * std::sin(radians), height, 1});
        AutoTargetRecord record;
        record.creature = WeakPtr<Creature>(&creature);
        record.isNitroLungeTarget = nitro ? 1 : 0;
        AutoTargetRegistry::Get().Register(priority, record);
        return creature;
    }

    // Searches with the same values for both infos and returns the player's new target, or null if
    // there is none. The result stays in the player and affects the next call.
    static Creature* Find(Player& player, AttackKind kind = AttackKind::Whip,
                          const TargetInfo& info = Info())
    {
        player.FindAttackTarget(kind, info, info);
        return player.GetTarget().creature;
    }
};

TEST_F(TargetingTest, TheLowestScoreWinsAndEqualsGoToTheFirstRegistered)
{
    Player& player = BirthHeroAt({0, 0, 0, 1});
    // Scores: 200 + 0; 100 + 100 * 1.047 = 204.7; 100 + 100 * 0.785 = 178.5 (twice).
    Target(200, 0);
    Target(100, 60);
    // Ties with the target at -45 degrees, at 178.5 each. It wins because it was registered first,
    // so swapping these two lines would change the result.
    Creature& left = Target(100, 45);
    Target(100, -45);
    EXPECT_EQ(Find(player), &left);
}

TEST_F(TargetingTest, ALowerPriorityWinsWhereverInTheConeItLies)
{
    Player& player = BirthHeroAt({0, 0, 0, 1});
    // Straight ahead and close, it scores 100, while the one at 450 and 44 degrees scores 526.8.
    // Scores are compared within one priority, so the 1 still beats the 2.
    Target(100, 0, /*priority=*/2);
    Creature& edge = Target(450, 44, /*priority=*/1);
    EXPECT_EQ(Find(player), &edge);
}

TEST_F(TargetingTest, PrioritiesOfNoneOrBelowAndTheHeroItselfAreNeverTaken)
{
    Player& player = BirthHeroAt({0, 0, 0, 1});
    // This target and the next would score 100, far better than the 469.8 of the one expected, so
    // taking either would show.
    Target(100, 0, /*priority=*/0);
    Target(100, 0, /*priority=*/-3);
    // The hero is registered as a target of its own, at distance 0 and with a valid priority, and
    // still must be passed over.
    AutoTargetRecord self;
    self.creature = WeakPtr<Creature>(player.GetCreature());
    AutoTargetRegistry::Get().Register(1, self);
    Target(600, 0, /*priority=*/1);  // Beyond the cone's reach.
    Creature& far = Target(400, -40, /*priority=*/7);
    EXPECT_EQ(Find(player), &far) << "priorities 2 to 6 hold nothing";
}

TEST_F(TargetingTest, APriorityAtTheTopOfItsRangeIsFoundOrMissedAtOnce)
{
    Player& player = BirthHeroAt({0, 0, 0, 1});
    constexpr int32_t kTop = std::numeric_limits<int32_t>::max();
    // Out of the cone behind the hero, so the search has to run past the highest priority there
    // is. Counting up one by one would take two billion steps, and one step beyond the top would
    // overflow.
    Creature& behind = Target(100, 180, kTop);
    EXPECT_EQ(Find(player), nullptr);
    // The record refers to the creature, not to a place, so moving it is enough and no new
    // registration is needed.
    behind.SetPosition({100, 0, 0, 1});
    EXPECT_EQ(Find(player), &behind);
}

/// The targets that creature scripts register, as their scripts change them.
TEST_F(TargetingTest, TargetsThatScriptsRegisterAreFoundByTheirPrioritiesAndKept)
{
    // Gives the script class the functions that the probes call below. This must come before the
    // class is loaded and creatures are born with it.
    support::Probe::Assemble(scene.scripts.Class("enemy", "creaturescript"), "autotarget");
    Player& player = BirthHeroAt({0, 0, 0, 1});
    const auto birth = [&](const Vec4& position) -> Creature& {
        return scene.Birth(
            {.position = position, .scriptClass = &scene.scripts.GetLoadedClass("enemy")});
    };
    // A lies 150 ahead and scores 150; B lies 107.7 away at 21.8 degrees and scores 145.8.
    Creature& a = birth({150, 0, 0, 1});
    Creature& b = birth({100, 40, 0, 1});
    const support::Probe aimA(*a.GetScriptObject());
    const support::Probe aimB(*b.GetScriptObject());
    EXPECT_EQ(Find(player), &b);

    aimB.Call("setpriority", 0);
    EXPECT_EQ(Find(player), &a) << "priority 0 hides B";
    // B is back with 145.8 against A's 150 and would win a fresh search. That A stays shows that
    // keeping comes before scoring.
    aimB.Call("setpriority", 1);
    EXPECT_EQ(Find(player), &a) << "A is kept, straight ahead within the keep angle";
    aimA.Call("disable");
    EXPECT_EQ(Find(player), &b);
    b.Destroy();
    EXPECT_EQ(Find(player), nullptr) << "a target that has gone is none";
}

TEST_F(TargetingTest, TheSearchLooksWhereTheStickPointsAndAlongTheYawWithoutIt)
{
    Player& player = BirthHeroAt({0, 0, 0, 1});
    Creature& ahead = Target(200, 0);
    Creature& left = Target(200, 90);
    EXPECT_EQ(Find(player), &ahead) << "the stick at rest: along the yaw";
    // The cone now opens towards +y. The left target is in its middle, and the old one lies 90
    // degrees off, too far to be kept or found.
    SetStick(player, -1, 0);
    ASSERT_TRUE(Near(player.GetMoveDirection(), {0, 1, 0}, 1e-4f)) << "the stick points left";
    EXPECT_EQ(Find(player), &left);
}

TEST_F(TargetingTest, OnlyWhatLiesInTheConeCounts)
{
    // Each miss lies just past one limit: 501 against 500, 101 against 100, 46 degrees against 45.
    // The row at exactly 500 shows that the limit itself still counts.
    const struct {
        const char* what;
        float distance, bearing, height;
        bool found;
    } cases[] = {
        {"inside", 300, 30, 50, true},    {"too far", 501, 0, 0, false},
        {"too high", 100, 0, 101, false}, {"beside the cone", 100, 46, 0, false},
        {"behind", 100, 180, 0, false},   {"at the far edge", 500, 0, 0, true},
    };
    Player& player = BirthHeroAt({0, 0, 0, 1});
    TargetInfo info = Info();
    info.minDistance = 50;
    for (const auto& c : cases) {
        // A fresh registry for each row. The creatures of earlier rows stay in the scene, but
        // without a record they are no longer targets.
        AutoTargetRegistry::Destroy();
        AutoTargetRegistry::Create();
        Target(c.distance, c.bearing, 1, true, c.height);
        EXPECT_EQ(Find(player, AttackKind::Whip, info) != nullptr, c.found) << c.what;
    }
    AutoTargetRegistry::Destroy();
    AutoTargetRegistry::Create();
    Target(49, 0);
    EXPECT_EQ(Find(player, AttackKind::Whip, info), nullptr) << "nearer than the minimum";
}

TEST_F(TargetingTest, TheCurrentTargetIsKeptWhileWithinTheKeepAngle)
{
    Player& player = BirthHeroAt({0, 0, 0, 1});
    // Scores 314 against the 100 of the target added below, so it is the keep angle alone that
    // holds it.
    Creature& first = Target(300, 8);
    EXPECT_EQ(Find(player), &first);
    Target(100, 0);  // Scores lower, but the current target is within 10 degrees.
    EXPECT_EQ(Find(player), &first);
    // Still well inside the cone, but past the keep angle of 10, so the scores decide again and
    // the nearer target wins.
    first.SetPosition({300 * std::cos(0.2f), 300 * std::sin(0.2f), 0, 1});  // 11.5 degrees.
    EXPECT_NE(Find(player), &first);
}

TEST_F(TargetingTest, ANitroLungeLooksOnlyAtNitroTargets)
{
    Player& player = BirthHeroAt({0, 0, 0, 1});
    Target(100, 0, 1, /*nitro=*/false);
    Creature& lunge = Target(400, 20, 1, /*nitro=*/true);
    EXPECT_EQ(Find(player, AttackKind::NitroLunge), &lunge);
    // The whip ignores the nitro mark and takes the nearer target, at 100 against 434.9. The
    // lunge's target, at 20 degrees, is outside the keep angle and does not stay.
    EXPECT_NE(Find(player, AttackKind::Whip), &lunge);
}

TEST_F(TargetingTest, ATargetBeyondTheSideAngleIsSoughtAgainInTheNarrowerCone)
{
    Player& player = BirthHeroAt({0, 0, 0, 1});
    TargetInfo info = Info();
    info.coneAngle = 40;
    // Widened by 20, the cone of 40 reaches 60 degrees and takes in the target at 50. That one
    // lies beyond the side angle of 30, so the search is repeated with the plain 40, which leaves
    // it out.
    info.coneWidening = 20;
    info.sideAngle = 30;
    Target(200, 50);
    player.FindAttackTarget(AttackKind::Whip, info, info);
    EXPECT_EQ(player.GetTarget().creature, nullptr) << "50 degrees is outside 40";

    // At 35 degrees it is also beyond the side angle, but inside the cone of 40, so the second
    // search keeps it and the attack leans left.
    Creature& near = Target(200, 35);
    player.FindAttackTarget(AttackKind::Whip, info, info);
    EXPECT_EQ(player.GetTarget().creature, &near);
    EXPECT_EQ(player.ChooseAttackAnimState(info, info).side, AttackSide::Left);
}

TEST_F(TargetingTest, WithoutATargetTheAttackGoesAheadAndWithOneItLeansToItsSide)
{
    Player& player = BirthHeroAt({0, 0, 0, 1});
    TargetInfo info = Info();
    info.sideAngle = 20;
    EXPECT_EQ(player.ChooseAttackAnimState(info, info).side, AttackSide::Ahead);
    // 30 degrees to the right is inside the cone of 45 and past the side angle of 20, so the
    // attack leans to the right.
    Target(200, -30);
    Find(player, AttackKind::Whip, info);
    EXPECT_EQ(player.ChooseAttackAnimState(info, info).side, AttackSide::Right);
}

TEST_F(TargetingTest, TheTurnTowardATargetIsLimitedByTheConeLessItsMargin)
{
    // The limit is the cone of 45 less the margin of 15, so 30 degrees: 20 is turned in full, 60
    // stops at 30, and -90 stops at -30.
    const struct {
        float bearing, turn;
    } cases[] = {{20, 20}, {60, 30}, {-90, -30}};
    Player& player = BirthHeroAt({0, 0, 0, 1});
    for (const auto& c : cases) {
        const float radians = DegreesToRadians(c.bearing);
        player.TurnTowardTarget({100 * std::cos(radians), 100 * std::sin(radians), 0, 1}, Info());
        EXPECT_NEAR(player.GetCreature()->GetRotation().z, c.turn * kTargetDegree, 1e-4f)
            << c.bearing;
        // Back to facing +x, from which the next row's bearing is measured.
        player.GetCreature()->SetRotation({});
    }
}

TEST_F(TargetingTest, ASphereTheCreatureLacksAimsAtTheCreatureItself)
{
    Player& player = BirthHeroAt({0, 0, 0, 1});
    Creature& creature = BirthThing({150, 0, 0, 1});
    AutoTargetRecord record;
    record.creature = WeakPtr<Creature>(&creature);
    // The creature is born without a model, so it has no sphere 3. The aim falls back to its
    // position, and -1 says that no sphere was chosen.
    record.spheres.PushFront(3);
    AutoTargetRegistry::Get().Register(1, record);
    Find(player);
    const PlayerTarget target = player.GetTarget();
    EXPECT_EQ(target.creature, &creature);
    EXPECT_EQ(target.sphere, -1);
    EXPECT_EQ(target.position.x, 150);
}

TEST_F(TargetingTest, TheAimIsTheTargetsSphereInTheConeWithTheLowestScore)
{
    // About a creature at (200, 0): (200, 60) lies 208.8 away at 16.7 degrees and scores 237.9;
    // (200, -20) lies 201.0 away at -5.7 degrees and scores 211.0; 150 up is too high; the model
    // has no sphere 4.
    support::CollisionShape shape;
    // The centres are offsets from the creature, which stands at (200, 0), so the first sphere
    // ends up at (200, 60).
    shape.AddSphere({.centre = {0, 60, 0, 1}, .radius = 5, .id = 1})
        .AddSphere({.centre = {0, -20, 0, 1}, .radius = 5, .id = 2})
        .AddSphere({.centre = {0, 0, 150, 1}, .radius = 5, .id = 3});
    const RefPtr<Model> model = support::CellFixture::LoadModel(
        "spheres", {.render = support::MakeCube(), .collision = shape});
    Player& player = BirthHeroAt({0, 0, 0, 1});
    Creature& creature = BirthThing({200, 0, 0, 1}, model.Get());
    AutoTargetRecord record;
    record.creature = WeakPtr<Creature>(&creature);
    // Pushing to the front reverses the order, so the list reads 1, 2, 3, 4. The winner, 2, is
    // neither first nor last, and a search that simply took one end of the list would fail.
    for (const int32_t sphere : {4, 3, 2, 1}) {
        record.spheres.PushFront(sphere);
    }
    AutoTargetRegistry::Get().Register(1, record);
    Find(player);
    const PlayerTarget target = player.GetTarget();
    ASSERT_EQ(target.creature, &creature);
    EXPECT_EQ(target.sphere, 2);
    EXPECT_TRUE(Near(target.position, {200, -20, 0}));
}

TEST_F(TargetingTest, AnAttackEventAimsTheChainAtTheTargetAndSpendsTheCharge)
{
    Player& player = BirthHeroAt({0, 0, 0, 1});
    Target(200, 20);
    Find(player);
    // Copied before the events, so that the later checks compare with the aim as the search left
    // it.
    const Vec4 aim = player.GetTarget().position;

    Chain::SetCharge(0.75f, 0);
    // 7 lies beyond the known events, so neither the charge nor the remembered aim may change.
    player.OnAttackAnimEvent(7, 0);
    EXPECT_EQ(Chain::GetCharge(), 0.75f) << "events past the juggle do nothing";
    EXPECT_EQ(player.GetState().lastAttackTargetPosition.x, 0);

    player.OnAttackAnimEvent(static_cast<int32_t>(AttackAnimEvent::Overhead), 0);
    // The overhead event uses up the whole charge of 0.75 and records the target's position as the
    // place attacked.
    EXPECT_EQ(Chain::GetCharge(), 0);
    EXPECT_EQ(player.GetState().lastAttackTargetPosition.x, aim.x);
    EXPECT_EQ(player.GetState().lastAttackTargetPosition.y, aim.y);
}

}  // namespace
}  // namespace game
