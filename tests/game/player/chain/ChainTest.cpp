/*
 * Drives the chain through its static interface and checks where the links, the rabbit and the
 * hero's ends of it lie after each call. A test births a hero, builds a chain from it, puts the
 * links at known places at rest, and then calls one solver stage, a state's entry and exit, or a
 * whole step. The solver tests work with whole numbers and 3-4-5 triangles, so that the expected
 * places can be checked by hand: a link is 5 to 6 long and keeps 3 off a surface. The state tests
 * read the fake player and rabbit to see what the chain told them, and set their fields to stand
 * for what the scripts would answer. The chain is one shared static object, so a hero must exist
 * before Create, and the link count must be set before it.
 */
#include "game/player/chain/Chain.h"
#include "game/app/math/GameMath.h"
#include "game/creatures/HeroChainServices.h"
#include "game/player/chain/ChainHeroes.h"
#include "game/player/chain/ChainLink.h"
#include "scene/CreatureFlags.h"
#include "tests/support/collision/CollisionWriter.h"
#include "tests/support/core/LeakCheck.h"
#include "tests/support/game/player/ChainFakes.h"
#include "tests/support/scene/SceneFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace game {
namespace {

using namespace support;

/// The hero is a cube with no attach bone, so the chain hangs from its origin.
class ChainTest : public ChainFixture {
protected:
    // The classes are registered before the test body runs, so that MakeHero and MakeChain can
    // birth their creatures without further setup.
    ChainTest() { AddHeroClasses(); }

    // Hides the base version only to give the tolerance a default; tests that turn angles into
    // places pass a looser one.
    static void ExpectNear(const Vec4& actual, const Vec4& expected, const char* what,
                           float tolerance = 1e-4f)
    {
        ChainFixture::ExpectNear(actual, expected, what, tolerance);
    }

    // The world matrix is brought up to date here because no frame runs between the birth and the
    // first solver call.
    Creature& MakeHero(const Vec4& position = kOrigin)
    {
        Creature& hero = scene.Birth({.position = position});
        hero.UpdateWorldMatrix();
        return hero;
    }

    /// A chain of that many links, which are then put where the test says, at rest.
    static void MakeChain(Creature& hero, const std::vector<Vec4>& positions)
    {
        // The count goes first, since Create makes as many links as are set at that moment. The
        // ASSERTs below return from the function they stand in, which is why this helper returns
        // void and hands nothing back.
        Chain::SetNumLinks(static_cast<int32_t>(positions.size()));
        ASSERT_NE(Chain::Create(hero), nullptr);
        const auto links = Chain::GetLinks();
        ASSERT_EQ(links.size(), positions.size());
        for (size_t i = 0; i < positions.size(); ++i) {
            PlaceAtRest(*links[i], positions[i]);
        }
    }

    // A link's velocity is the difference between its position and its previous one, so both must
    // be set for it to be at rest. The contact point goes far below and the grounded mark is
    // cleared, so that nothing is left of where Create put the link.
    static void PlaceAtRest(ChainLink& link, const Vec4& position)
    {
        link.SetPosition(position);
        link.m_previousPosition = position;
        link.m_contactPoint = {0, 0, -1000, 1};
        link.m_grounded = false;
        // Fills the whole window with the new place; otherwise the averaged position would still
        // hold samples from the link's birth.
        link.m_positionHistory.Reset(ChainLink::kPositionWindow, position);
    }

    static Vec4 LinkAt(size_t index) { return Chain::GetLinks()[index]->GetPosition(); }
};

// The last two values are no named states: one lies past the end of the table and one before its
// start, so the lookup has to check both bounds.
TEST(ChainStateName, ComesFromTheTableAndIsEmptyOutsideIt)
{
    EXPECT_STREQ(GetChainStateName(ChainState::Free).CStr(), "free");
    EXPECT_STREQ(GetChainStateName(ChainState::AttachedBunnyDorsk).CStr(), "attached_bunny_dorsk");
    EXPECT_STREQ(GetChainStateName(ChainState::Taut).CStr(), "taut");
    EXPECT_STREQ(GetChainStateName(ChainState{17}).CStr(), "");
    EXPECT_STREQ(GetChainStateName(ChainState{-1}).CStr(), "");
}

// Samples are weighted by the time they lasted, and the oldest are cut so that the total stays at
// the window's 0.05. The first average is (0.03 + 0.08) / 0.05 = 2.2, the second (0.04 + 0.28) /
// 0.05 = 6.4. A step longer than the window replaces everything, leaving one sample.
TEST(ChainTimeWindow, AveragesOverItsWindowAndForgetsWhatFallsOut)
{
    TimeWindow<float, 4> window;
    window.Reset(0.05f, 1);
    window.Advance(0.02f, 4);  // {0.03 of 1, 0.02 of 4}
    EXPECT_NEAR(window.GetAverage(), (0.03f * 1 + 0.02f * 4) / 0.05f, 1e-5f);
    EXPECT_EQ(window.GetNewest(), 4);
    window.Advance(0.04f, 7);  // the 1 is gone, 0.01 of the 4 is left
    EXPECT_EQ(window.GetCount(), 2u);
    EXPECT_NEAR(window.GetAverage(), (0.01f * 4 + 0.04f * 7) / 0.05f, 1e-5f);
    window.Advance(1.0f, 9);  // longer than the window
    EXPECT_EQ(window.GetCount(), 1u);
    EXPECT_NEAR(window.GetAverage(), 9, 1e-6f);
}

// Ten samples go into room for three, so old ones must be merged. The merge has to weigh by time:
// the added samples last 0 and may not move the mean off the starting 0, though the newest value
// still reads 9.
TEST(ChainTimeWindow, MergesTheOldestWhenFullWithoutChangingTheMean)
{
    TimeWindow<float, 3> window;
    window.Reset(1, 0);
    for (int i = 0; i < 10; ++i) {
        window.Advance(0, static_cast<float>(i));  // steps of no time add samples of no time
    }
    EXPECT_LE(window.GetCount(), 3u);
    EXPECT_EQ(window.GetNewest(), 9);
    EXPECT_NEAR(window.GetAverage(), 0, 1e-6f);
    // Half of the window of 1 is now 2 and the other half is still 0, which gives 1.
    window.Advance(0.5f, 2);
    EXPECT_NEAR(window.GetAverage(), 1, 1e-6f);
}

// The result is an offset from the anchor, hence w = 0, and not a place. Its sideways part follows
// the way from the anchor to the hit along the surface: in the first case (10, 0, -5) flattened
// onto the floor gives +x.
TEST_F(ChainTest, SlidingKeepsTheLinksLengthAboveTheSurface)
{
    const struct {
        Vec4 hit, normal, anchor;
        float length;
        Vec4 expected;
    } cases[] = {
        // Along the floor: 3 above it, 2 below the anchor, and sqrt(36 - 4) across.
        {{10, 0, 0, 1}, {0, 0, 1, 0}, {0, 0, 5, 1}, 6, {std::sqrt(32.0f), 0, -2, 0}},
        // Straight down onto the floor: the side direction is made from the normal, and the
        // plane lies farther than the length.
        {{0, 0, 0, 1}, {0, 0, 1, 0}, {0, 0, 10, 1}, 6, {0, 0, -7, 0}},
        {{0, 0, 0, 1}, {0, 0, 1, 0}, {0, 0, 4, 1}, 6, {std::sqrt(35.0f), 0, -1, 0}},
        // Along a wall facing -x, with a length below the surface offset: 3 is used.
        {{0, 0, 0, 1}, {-1, 0, 0, 0}, {-3, 0, 2, 1}, 1, {0, 0, -3, 0}},
    };
    for (const auto& c : cases) {
        ExpectNear(Chain::SlideAlongSurface(c.hit, c.normal, c.anchor, c.length), c.expected,
                   "slide");
    }
}

// Links are solved in order from the hero, each against the place its predecessor has just been
// moved to. Measured from the first link's old place, (10, 0, 0), the second would be sqrt(17) =
// 4.12 away and would be pushed out; from (6, 0, 0) it is exactly 5 away and stays.
TEST_F(ChainTest, TheDistanceRuleMovesOnlyLinksOutsideTheirRange)
{
    Creature& hero = MakeHero();
    // Too far; then a 3-4-5 stick that is within range once the first has moved; then too close.
    MakeChain(hero, {{10, 0, 0, 1}, {9, 4, 0, 1}, {9, 4, 1, 1}});
    Chain::SolveFromPlayer(false, false);
    ExpectNear(LinkAt(0), {6, 0, 0}, "pulled in to the longest");
    ExpectNear(LinkAt(1), {9, 4, 0}, "within [5, 6] of the moved link: left alone");
    ExpectNear(LinkAt(2), {9, 4, 5}, "pushed out to the shortest");

    // The stick now at rest within its ranges does not move at all.
    Chain::SolveFromPlayer(false, false);
    // The solve is stable: once each distance lies in [5, 6], limits included, another pass
    // changes nothing.
    ExpectNear(LinkAt(0), {6, 0, 0}, "second pass");
    ExpectNear(LinkAt(1), {9, 4, 0}, "second pass");
    ExpectNear(LinkAt(2), {9, 4, 5}, "second pass");
}

// With both limits at 0 the first link lands on the hero and the second on the first. The links
// then coincide with their anchors, where no direction between them can be told.
TEST_F(ChainTest, ZeroLengthLinksAllLieOnTheAnchor)
{
    Creature& hero = MakeHero({2, 3, 4, 1});
    MakeChain(hero, {{10, 0, 0, 1}, {20, 0, 0, 1}});
    Chain::SetLinkLengths(0, 0);
    Chain::SolveFromPlayer(false, false);
    ExpectNear(LinkAt(0), {2, 3, 4}, "first");
    ExpectNear(LinkAt(1), {2, 3, 4}, "second");
    EXPECT_EQ(Chain::GetLength(), 0);
}

// The integrator stores no velocity: it takes the last displacement, damps it, adds gravity times
// dt squared, and clamps the sum per axis. The hero only has to exist here, since Integrate alone
// applies no distance rule.
TEST_F(ChainTest, IntegrationFallsWithDampingAndClampsEachStep)
{
    Creature& hero = MakeHero({0, 0, 500, 1});
    MakeChain(hero, {{0, 0, 100, 1}, {100, 0, 0, 1}});
    // Gives the second link a displacement of 20 along x, the only way to set it moving. Damped it
    // is 10, which is still over the sideways limit.
    Chain::GetLinks()[1]->m_previousPosition = {80, 0, 0, 1};

    // dt 0.1: gravity adds 3000 * 0.01 = 30, damping keeps 1 - 0.5 of the velocity, and a step
    // may fall 50, rise 5 and go 5 sideways.
    Chain::Integrate(0.1f);
    ExpectNear(LinkAt(0), {0, 0, 70}, "first step falls 30");
    ExpectNear(Chain::GetLinks()[0]->m_previousPosition, {0, 0, 100}, "previous kept");
    ExpectNear(LinkAt(1), {105, 0, -30}, "20 * 0.5 sideways, clamped to 5");

    Chain::Integrate(0.1f);
    ExpectNear(LinkAt(0), {0, 0, 25}, "30 * 0.5 carried, plus 30");
    // What is carried on is the clamped move: half of 5 gives 2.5. Had the unclamped 10 been kept,
    // the link would end at 110 instead.
    ExpectNear(LinkAt(1), {107.5f, 0, -75}, "(5, -30) * 0.5, plus 30 down");

    // A step of no time moves nothing, and leaves every link at rest.
    Chain::Integrate(0);
    // Resting matters for the next step: otherwise the first link would carry on half of its last
    // fall of 45, and the pull toward the grounded link could not be read off by itself.
    ExpectNear(LinkAt(0), {0, 0, 25}, "no time");
    ExpectNear(LinkAt(1), {107.5f, 0, -75}, "no time");

    // With the rabbit off the ground, gravity draws the slack link toward the grounded one,
    // 30 along (107.5, 0, -100) / 146.821: 21.97 sideways, clamped to 5, and 20.43 down. The
    // grounded link neither slides nor falls.
    Chain::GetLinks()[1]->m_grounded = true;
    Chain::Integrate(0.1f);
    const float along = std::sqrt(107.5f * 107.5f + 100 * 100);
    ExpectNear(LinkAt(0), {5, 0, 25 - 100 / along * 30}, "drawn toward the ground");
    ExpectNear(LinkAt(1), {107.5f, 0, -75}, "grounded");
}

// This solve passes true as its second argument, and is the one that meets scenery. Resting 3
// above the floor puts the link 1 below the hero, which leaves sqrt(36 - 1) to go sideways.
TEST_F(ChainTest, ALinkThatWouldGoThroughTheFloorSlidesOverIt)
{
    scene.AddScenery(CollisionShape().AddFloor({-100, -100, 0, 1}, {100, 100, 0, 1}));
    Creature& hero = MakeHero({0, 0, 4, 1});
    MakeChain(hero, {{0, 0, -10, 1}});
    Chain::SolveFromPlayer(false, true);
    // Cut to 6 below the hero it would end at -2: it rests 3 above the floor, 6 from the hero.
    ExpectNear(LinkAt(0), {std::sqrt(35.0f), 0, 3}, "slid");
    // The correction lifts the link from -10 to 3. If the previous position stayed behind, the
    // next Integrate would read that lift as upward speed.
    ExpectNear(Chain::GetLinks()[0]->m_previousPosition, LinkAt(0), "lost its velocity");
    ExpectNear(Chain::GetLinks()[0]->m_contactPoint, {0, 0, 3}, "contact raised off the floor");
}

// Create returns the first link, so null here means only that there is none. The hero is still
// remembered as the player's creature, while the rabbit and the step task are left out.
TEST_F(ChainTest, AChainWithoutLinksMakesNoRabbitAndRunsNoTask)
{
    Creature& hero = MakeHero();
    Chain::SetNumLinks(0);
    EXPECT_EQ(Chain::Create(hero), nullptr);
    EXPECT_EQ(Chain::GetRabbitCreature(), nullptr);
    EXPECT_EQ(Chain::GetPlayerCreature(), &hero);
    EXPECT_FALSE(Chain::IsStepping());
}

// Links are born along +y at 5.5 apart, halfway between the shortest and longest length, so that
// the distance rule has nothing to correct at first. Three of them reach 16.5, and the rabbit is
// put 1 past the last, at y = 37.5.
TEST_F(ChainTest, CreationLaysTheLinksOutFromTheHeroAndEndsWithTheRabbit)
{
    Creature& hero = MakeHero({10, 20, 30, 1});
    Chain::SetNumLinks(3);
    ChainLink* first = Chain::Create(hero);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, Chain::GetLinks()[0]);
    for (size_t i = 0; i < 3; ++i) {
        ExpectNear(LinkAt(i), {10, 20 + 5.5f * static_cast<float>(i + 1), 30}, "link");
        EXPECT_EQ(Chain::GetLinks()[i]->GetIndex(), static_cast<int32_t>(i));
    }
    Creature* rabbit = Chain::GetRabbitCreature();
    ASSERT_NE(rabbit, nullptr);
    ExpectNear(rabbit->GetPosition(), {10, 20 + 16.5f + 1, 30}, "rabbit");
    EXPECT_EQ(Chain::GetRabbitEnd(), rabbit);
    EXPECT_EQ(Chain::GetState(), ChainState::Free);
    EXPECT_TRUE(Chain::IsStepping());
}

// Added links hang 5.5 below the one before them, whatever way the chain was running: here it ran
// along +y, and the new ones go down z.
TEST_F(ChainTest, TheLinkCountGrowsDownwardAndShrinksFromTheEnd)
{
    Creature& hero = MakeHero();
    MakeChain(hero, {{0, 5, 0, 1}, {0, 10, 0, 1}});
    Chain::SetLinkCount(4);
    ASSERT_EQ(Chain::GetLinks().size(), 4u);
    ExpectNear(LinkAt(2), {0, 10, -5.5f}, "below the last");
    ExpectNear(LinkAt(3), {0, 10, -11}, "below that");
    EXPECT_EQ(Chain::GetLinks()[3]->GetIndex(), 3);
    // Taken before the shrink, because the link is then gone from the list. Its creature is marked
    // as killed, and the test reads that mark through this pointer.
    Creature* dropped = Chain::GetLinks()[3]->GetCreature();
    Chain::SetLinkCount(1);
    EXPECT_EQ(Chain::GetLinks().size(), 1u);
    EXPECT_TRUE(dropped->HasFlag(CreatureFlag::kKilled));
}

// Both creatures are watched through weak pointers, which turn null when a creature ends; a plain
// pointer could not tell the two cases apart.
TEST_F(ChainTest, DestroyingEndsTheChainsOwnRabbitAndFreesTheStateAsItIs)
{
    Creature& hero = MakeHero();
    Chain::SetNumLinks(2);
    ASSERT_NE(Chain::Create(hero), nullptr);
    const WeakPtr<Creature> rabbit = Chain::GetRabbitCreature();
    ASSERT_TRUE(rabbit.Get());
    Creature& stand = scene.Birth({.position = {50, 0, 0, 1}});
    const WeakPtr<Creature> standIn = &stand;

    // A cinematic lends the rabbit's end to another creature, which is not the chain's to end.
    Chain::EnterCinematic(&hero, &stand);
    EXPECT_EQ(Chain::GetRabbitEnd(), &stand);
    // Called in the middle of the cinematic, without its exit. The rabbit to end is the one the
    // chain made, not the creature that holds the rabbit's end at the moment.
    Chain::Destroy();
    EXPECT_EQ(rabbit.Get(), nullptr);
    EXPECT_EQ(standIn.Get(), &stand);
    EXPECT_EQ(Chain::GetState(), ChainState::Free);
    EXPECT_EQ(Chain::GetStateTime(), 0);
    EXPECT_EQ(Chain::GetRabbitEnd(), nullptr);
    EXPECT_EQ(Chain::GetPlayerEnd(), nullptr);
    EXPECT_TRUE(Chain::GetLinks().empty());
    EXPECT_FALSE(Chain::IsStepping());
}

// Taut sets the number of links by the distance between the heroes: at 40 apart, six links of 6
// span only 36, so it takes seven.
TEST_F(ChainTest, DestroyingInTautRunsNoExitAndForgetsTheAddedLinks)
{
    Creature& hero = MakeHero();
    Chain::SetNumLinks(2);
    ASSERT_NE(Chain::Create(hero), nullptr);
    Chain::GetRabbitCreature()->SetPosition({0, 40, 0, 1});
    Chain::GetRabbitCreature()->UpdateWorldMatrix();
    Chain::EnterTaut();
    Chain::Step(kFrameTime);
    EXPECT_EQ(Chain::GetLinks().size(), 7u);  // int(40 / 6) + 1
    Chain::Destroy();
    EXPECT_EQ(Chain::GetState(), ChainState::Free);
    // Were the taut exit run, it would have grown the chain back to its two links.
    EXPECT_TRUE(Chain::GetLinks().empty());
    // The count set by SetNumLinks survives both the taut state and Destroy: a new chain has two
    // links again, not seven.
    ASSERT_NE(Chain::Create(hero), nullptr);
    EXPECT_EQ(Chain::GetLinks().size(), 2u);
}

// Steps through the scene's frames rather than by calling Step, which shows that Create has
// started the task. The links begin level with the hero and have to fall, while the distance rule
// holds them within reach.
TEST_F(ChainTest, TheTaskStepsTheFreeChainEachFrame)
{
    Creature& hero = MakeHero({0, 0, 100, 1});
    MakeChain(hero, {{0, 5.5f, 100, 1}, {0, 11, 100, 1}});
    player.velocity = {100, 0, 0, 0};  // moving: no smoothing of the displayed positions
    SceneFixture::RunFrames(30);
    EXPECT_LT(LinkAt(0).z, 100.0f);
    EXPECT_LT(LinkAt(1).z, LinkAt(0).z);
    const float first = Distance(GetChainAttachPosition(hero), LinkAt(0));
    EXPECT_GE(first, 5 - 1e-3f);
    EXPECT_LE(first, 6 + 1e-3f);
    EXPECT_LE(Distance(LinkAt(0), LinkAt(1)), 6 + 1e-3f);
}

// A still player is shown the average over the window. The step takes half of that window, so the
// old and the new place weigh the same.
TEST_F(ChainTest, AStillPlayerSeesTheLinksAveragedButTheSolverWorksOnTheirRawPlaces)
{
    Creature& hero = MakeHero({0, 0, 100, 1});
    MakeChain(hero, {{0, 5.5f, 100, 1}});
    player.velocity = g_vecZero;
    Chain::Step(0.025f);
    ChainLink& link = *Chain::GetLinks()[0];
    const Vec4 raw = link.m_positionHistory.GetNewest();
    // Half of the window at the start, half where the step left it.
    ExpectNear(link.GetPosition(), (Vec4{0, 5.5f, 100, 1} + raw) * 0.5f, "displayed");
    EXPECT_LT(raw.z, 100.0f);
    // A step of no time should leave the raw place alone. Had the solver started from the
    // displayed place, the newest sample would now lie halfway back toward the start.
    Chain::Step(0);
    EXPECT_NEAR(link.m_positionHistory.GetNewest().z, raw.z, 1e-4f) << "a step of no time";
}

// A hit counts only if the whip is under way and the hero is off the ground, so the same call is
// made three times with one condition changed before each repeat.
TEST_F(ChainTest, AWhipHitIsHeldWeaklyAndOnlyRecordedInTheAirDuringTheWhip)
{
    Creature& hero = MakeHero();
    MakeChain(hero, {{0, 5, 0, 1}});
    Creature& post = scene.Birth({.position = {0, 40, 0, 1}});

    Chain::RecordWhipHit(&post, 1, 2, false);
    EXPECT_EQ(Chain::GetWhipHitCreature(), nullptr) << "not whipping";
    Chain::StartWhip(nullptr, 0);
    ASSERT_EQ(Chain::GetState(), ChainState::WhipAttack);
    Chain::RecordWhipHit(&post, 1, 2, false);
    EXPECT_EQ(Chain::GetWhipHitCreature(), nullptr) << "on the ground";
    player.inGroundBehavior = false;
    Chain::RecordWhipHit(&post, 1, 2, false);
    EXPECT_EQ(Chain::GetWhipHitCreature(), &post);
    // Index 1 reads back the third argument of RecordWhipHit.
    EXPECT_EQ(Chain::GetWhipHitData(1), 2);

    // Once the creature is gone, the whip has nothing to grapple.
    post.Destroy();
    // The chain does not keep the creature alive, and its record reads as null from here on. The
    // step must cope with that: it neither asks the player to grapple nor enters the grappled
    // state.
    EXPECT_EQ(Chain::GetWhipHitCreature(), nullptr);
    Chain::Step(kFrameTime);
    EXPECT_EQ(player.grappleRequests, 0);
    EXPECT_NE(Chain::GetState(), ChainState::Grappled);
}

TEST_F(ChainTest, TheChargeMovesTowardItsTargetWithoutPassingIt)
{
    Creature& hero = MakeHero();
    MakeChain(hero, {{0, 5, 0, 1}});
    Chain::SetCharge(1, 0.5f);
    Chain::UpdateChargeEffects(0.25f);
    EXPECT_NEAR(Chain::GetCharge(), 0.5f, 1e-6f);
    Chain::UpdateChargeEffects(0.4f);
    EXPECT_EQ(Chain::GetCharge(), 1);
    Chain::SetCharge(0, 0);
    EXPECT_EQ(Chain::GetCharge(), 0);

    const struct {
        float level;
        int32_t visible;
    } cases[] = {{0, 0}, {0.5f, 25}, {1, 50}, {0.01f, 1}};
    // Full charge shows 50 effects and lower levels their share. A level of 0.01 comes to half an
    // effect and counts as one.
    for (const auto& [level, visible] : cases) {
        EXPECT_EQ(Chain::GetVisibleChargeEffectCount(level), visible) << level;
    }
}

// The rabbit is put 1 away from the last link, in the direction in which it already lies from it.
// The calls build on one another: only a pull that follows one on the ground goes halfway.
TEST_F(ChainTest, ThePulledRabbitHangsOneUnitFromTheLastLinkAndKeepsItsHeightOnTheGround)
{
    Creature& hero = MakeHero();
    MakeChain(hero, {{0, 5, 0, 1}});
    Creature& bunny = *Chain::GetRabbitCreature();
    bunny.SetPosition({0, 5, 10, 1});
    bunny.UpdateWorldMatrix();
    Chain::PullRabbit();
    ExpectNear(bunny.GetPosition(), {0, 5, 1}, "one above the link");

    // On the ground it may not be pulled down; the first pull in the air meets it halfway.
    rabbit.onGround = true;
    bunny.SetPosition({0, 5, 20, 1});
    bunny.UpdateWorldMatrix();
    Chain::PullRabbit();
    ExpectNear(bunny.GetPosition(), {0, 5, 20}, "held at its height");
    rabbit.onGround = false;
    Chain::PullRabbit();
    ExpectNear(bunny.GetPosition(), {0, 5, (1 + 20) / 2.0f}, "halfway, once");
    Chain::PullRabbit();
    ExpectNear(bunny.GetPosition(), {0, 5, 1}, "then pulled all the way");

    // Level with the link, one unit along x: it turns to face across the chain.
    bunny.SetPosition({5, 5, 0, 1});
    bunny.UpdateWorldMatrix();
    Chain::PullRabbit();
    ExpectNear(bunny.GetPosition(), {1, 5, 0}, "level");
    // The rabbit lies along +x from the link, and faces a quarter turn about z from that, along
    // +y.
    ExpectNear(bunny.GetRotation(), EulerFromDirection({0, 1, 0, 0}, kAxisZ), "facing");
}

// Slack compares the length along the links with 0.99 of the longest possible, 11.88. After the
// move the links measure 6 + 5 = 11, which is below it.
TEST_F(ChainTest, ReachAndSlackAreMeasuredAlongTheChain)
{
    Creature& hero = MakeHero();
    MakeChain(hero, {{0, 6, 0, 1}, {0, 12, 0, 1}});
    EXPECT_NEAR(Chain::GetLength(), 12, 1e-5f);
    EXPECT_FALSE(Chain::IsSlack());  // 12 is not below 0.99 * 6 * 2
    Chain::GetLinks()[1]->SetPosition({0, 11, 0, 1});
    EXPECT_TRUE(Chain::IsSlack());
    Creature& bunny = *Chain::GetRabbitCreature();
    const struct {
        float y;
        bool out;
    } cases[] = {{12.9f, false}, {13, true}, {20, true}};  // 6 * 2 + 1
    // Reach counts the links' longest lengths, not where they lie: the last link is at 11, yet
    // 12.9 is still in reach. The limit itself, 13, already counts as out.
    for (const auto& [y, out] : cases) {
        bunny.SetPosition({0, y, 0, 1});
        bunny.UpdateWorldMatrix();
        EXPECT_EQ(Chain::IsRabbitOutOfReach(), out) << y;
    }
}

// Follows one chain through refusals, the spin and the whip; each part relies on the one before
// having led back to free.
TEST_F(ChainTest, AttacksStartOnlyFromFreeAndTheWhipStretchesTheChainForItsThrow)
{
    Creature& hero = MakeHero();
    MakeChain(hero, {{0, 5, 0, 1}, {0, 10, 0, 1}, {0, 15, 0, 1}, {0, 20, 0, 1}});
    Chain::StartSwingAttack(nullptr, ChainState::Free);
    EXPECT_EQ(Chain::GetState(), ChainState::Free) << "not a swing attack";
    Chain::StartSpin();
    ASSERT_EQ(Chain::GetState(), ChainState::Spin);
    Chain::StartSwingAttack(nullptr, ChainState::OverheadAttack);
    EXPECT_EQ(Chain::GetState(), ChainState::Spin) << "refused outside free";
    EXPECT_EQ(rabbit.attackFlags, 3) << "the flag is set even when refused";

    // The hero no longer spins: the spin ends by itself.
    Chain::Step(kFrameTime);
    EXPECT_EQ(Chain::GetState(), ChainState::Free);

    Chain::StartWhip(nullptr, 7);  // no whip table: every row reads as zero
    EXPECT_EQ(Chain::GetState(), ChainState::WhipAttack);
    EXPECT_EQ(Chain::GetLinks().size(), 6u);  // int(4 * 1.5)
    // Without the script's attack time the throw is over at once, and the chain is restored.
    Chain::Step(kFrameTime);
    EXPECT_EQ(Chain::GetState(), ChainState::Free);
    // The two links added for the throw are taken out again when the whip ends, so that repeated
    // whips do not lengthen the chain.
    EXPECT_EQ(Chain::GetLinks().size(), 4u);
    EXPECT_TRUE(rabbit.groundProbe);
}

// The result tells whether the state takes impacts, not whether it ended: the spin answers 0 for
// the floor and for the wall, though only the wall ends it. States that do not strike answer 3 and
// go on.
TEST_F(ChainTest, TheRabbitsImpactEndsTheStrikingStatesOnly)
{
    Creature& hero = MakeHero();
    MakeChain(hero, {{0, 5, 0, 1}});
    const Vec4 where{1, 2, 3, 1};
    EXPECT_EQ(Chain::OnRabbitImpact(where, {0, 0, 1, 0}), 3) << "free";
    Chain::StartSpin();
    EXPECT_EQ(Chain::OnRabbitImpact(where, {0, 0, 1, 0}), 0);
    EXPECT_EQ(Chain::GetState(), ChainState::Spin) << "a flat floor does not stop the spin";
    EXPECT_EQ(Chain::OnRabbitImpact(where, {1, 0, 0, 0}), 0);
    EXPECT_EQ(Chain::GetState(), ChainState::Free) << "a wall does";
    Chain::EnterHelium();
    EXPECT_EQ(Chain::OnRabbitImpact(where, {1, 0, 0, 0}), 3);
    EXPECT_EQ(Chain::GetState(), ChainState::HeliumBunny);
}

// Each case enters from free, which the exit of the case before has to restore. EnterGlide takes
// an argument, so it is wrapped in a lambda without captures, which converts to the plain function
// pointer of the table.
TEST_F(ChainTest, TraversalStatesStopTheRabbitAndLeaveThroughTheirExits)
{
    Creature& hero = MakeHero();
    MakeChain(hero, {{0, 5, 0, 1}});
    const struct {
        void (*enter)();
        ChainState state;
        bool stopsRabbit;
    } cases[] = {
        {&Chain::EnterAlign, ChainState::Align, true},
        {&Chain::EnterAttachedDorsk, ChainState::AttachedBunnyDorsk, true},
        {&Chain::EnterAttachedStationary, ChainState::AttachedBunnyStationary, true},
        {&Chain::EnterHelium, ChainState::HeliumBunny, true},
        {&Chain::EnterNitroDrag, ChainState::NitroDrag, true},
        {[] { Chain::EnterGlide(1); }, ChainState::Glide, true},
        {&Chain::EnterTaut, ChainState::Taut, false},
    };
    const Vec4 moving{1, 2, 3, 0};
    for (const auto& [enter, state, stopsRabbit] : cases) {
        const char* name = GetChainStateName(state).CStr();
        // Set anew for each case, since most of the entries clear it. Taut is the exception and
        // must leave the rabbit's speed as it was.
        rabbit.velocity = moving;
        enter();
        EXPECT_EQ(Chain::GetState(), state) << name;
        EXPECT_EQ(rabbit.velocity, stopsRabbit ? g_vecZero : moving) << name;
        Chain::Step(kFrameTime);
        EXPECT_EQ(Chain::GetState(), state) << name << " holds";
        Chain::ExitState();
        EXPECT_EQ(Chain::GetState(), ChainState::Free) << name;
        // Taut may change the number of links, so its exit has to bring back the single one.
        EXPECT_EQ(Chain::GetLinks().size(), 1u) << name;
    }
}

// The argument of EnterGlide is a turning speed in radians per second, and the angle adds up over
// the steps. The links lie in a straight line at multiples of the longest length, 6 and 12, at the
// hero's height.
TEST_F(ChainTest, TheGlideTurnsTheChainIntoARotorAboveTheHero)
{
    Creature& hero = MakeHero({0, 0, 50, 1});
    MakeChain(hero, {{0, 5, 50, 1}, {0, 10, 50, 1}});
    constexpr float kQuarterTurn = 1.5707964f;
    Chain::EnterGlide(kQuarterTurn);
    Chain::Step(1);  // a quarter turn: along +y
    ExpectNear(LinkAt(0), {0, 6, 50}, "first", 1e-3f);
    ExpectNear(LinkAt(1), {0, 12, 50}, "second", 1e-3f);
    Chain::Step(1);  // half a turn: along -x
    ExpectNear(LinkAt(1), {-12, 0, 50}, "second", 1e-3f);
}

TEST_F(ChainTest, ACinematicLendsTheEndsAndGivesThemBack)
{
    Creature& hero = MakeHero();
    MakeChain(hero, {{0, 5, 0, 1}});
    Creature& first = scene.Birth({.position = {100, 0, 0, 1}});
    Creature& second = scene.Birth({.position = {100, 20, 0, 1}});
    Chain::EnterCinematic(&first, &second);
    EXPECT_EQ(Chain::GetPlayerEnd(), &first);
    EXPECT_EQ(Chain::GetRabbitEnd(), &second);
    EXPECT_EQ(Chain::GetPlayerCreature(), &hero);
    const int steps = rabbit.steps;
    Chain::Step(kFrameTime);
    EXPECT_EQ(rabbit.steps, steps) << "the rabbit's script sits out the cinematic";
    EXPECT_LT(Distance(LinkAt(0), first.GetPosition()), 6.01f);
    Chain::ExitCinematic();
    EXPECT_EQ(Chain::GetState(), ChainState::Free);
    EXPECT_EQ(Chain::GetPlayerEnd(), &hero);
    EXPECT_EQ(Chain::GetRabbitEnd(), Chain::GetRabbitCreature());
    // No step was made since the last count, so it is the exit itself that runs the rabbit's
    // script once.
    EXPECT_EQ(rabbit.steps, steps + 1);
}

// Creatures reach the chain through installed functions. Before a chain exists these must answer
// with null and a zero velocity rather than fail.
TEST_F(ChainTest, CreaturesAskTheChainForTheRabbitAndItsVelocity)
{
    Chain::InstallServices();
    EXPECT_EQ(GetChainRabbit(), nullptr);
    EXPECT_EQ(GetChainRabbitVelocity(), g_vecZero);
    Creature& hero = MakeHero();
    MakeChain(hero, {{0, 5, 0, 1}});
    EXPECT_TRUE(IsChainRabbit(Chain::GetRabbitCreature()));
    EXPECT_FALSE(IsChainRabbit(&hero));
    EXPECT_EQ(GetChainHero(), &hero);
    rabbit.velocity = {1, 2, 3, 0};
    EXPECT_EQ(GetChainRabbitVelocity(), rabbit.velocity);
    // The services are global, so empty ones are put back to leave nothing installed for later
    // tests.
    SetHeroChainServices({});
}

}  // namespace
}  // namespace game
