#include "tests/support/game/SampleVisit.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace support {
namespace {

/// Up the hall, along the gallery, through the grotto and the court and on north through the
/// yard's door, to the imps' pen at the yard's far end. The stick steers by the compass: up is
/// north.
constexpr const char* kTourToTheYard = R"(0
140 ly=-1
175 lx=1
198 ly=-1
203 lx=1 ly=-0.5
212 lx=0.55 ly=-1
221 ly=-1
)";
constexpr int kInTheYard = 300;
/// In the yard on the same way, before the imps' first blow.
constexpr int kBeforeTheFirstBlow = 270;
/// The same way, with the stick let go at the yard's checkpoint.
std::string StopAtTheCheckpoint()
{
    return std::string(kTourToTheYard) + "259\n";
}
/// From the checkpoint: a whip every four frames, each with a touch of the stick to the north, at
/// the brutes that come and at the imps beyond them.
std::string WhipOurWayNorth(int until)
{
    std::string pad = StopAtTheCheckpoint();
    for (int frame = 290; frame < until; frame += 4) {
        pad += std::to_string(frame) + " square ly=-1\n" + std::to_string(frame + 1) + "\n";
    }
    return pad;
}
constexpr int kFightEnd = 700;
/// The end of the fight in the yard's north-east corner.
constexpr int kCornerEnd = 1000;
constexpr int kLookoutEnd = 760;
/// The top of the lookout's tower.
constexpr Vec4 kPerch = {1640, 3700, 150};
/// The brutes whipped down as above, the last of them halfway up the yard as they fall; then
/// south-east towards the lookout's tower and east to its foot, and a whip every six frames at the
/// lookout on its top.
std::string WhipTheLookout()
{
    constexpr int kBrutesDown = 390;
    std::string pad = WhipOurWayNorth(kBrutesDown) + "395 lx=1 ly=1\n401 lx=1\n403\n";
    for (int frame = 408; frame < kLookoutEnd; frame += 6) {
        pad += std::to_string(frame) + " square\n" + std::to_string(frame + 1) + "\n";
    }
    return pad;
}
/// Standing still at the checkpoint, the hero takes the brutes' blows until its health is gone.
constexpr int kDeathAndBack = 1150;
/// From the checkpoint, a step towards the brutes now and again, the first a little after the hero
/// stops there and the others once it has come back: the hero is beaten down to a fifth of its
/// health by the first of these frames, and has lost all three of its lives and come back in the
/// hall by the second, while the interface says that the run starts again.
constexpr int kBeatenDown = 600;
constexpr int kRunAgain = 2010;
std::string DieThreeTimes()
{
    std::string pad = StopAtTheCheckpoint();
    for (const int frame : {262, 782, 1500}) {
        pad += std::to_string(frame) + " ly=-1\n" + std::to_string(frame + 8) + "\n";
    }
    return pad;
}
/// Where the level begins, and the hero starts again once its lives are gone.
constexpr Vec4 kInTheHall = {48, 130, 0};
/// The yard's door, and its far and east walls.
constexpr float kYardSouth = 3456;
constexpr float kYardNorth = 4416;
constexpr float kYardEast = 1728;
/// How near the hero's middle comes to a wall: its body's radius.
constexpr float kHeroRadius = 16;
/// Where the checkpoint puts the hero.
constexpr Vec4 kCheckpoint = {1408, 3566, 0};

/// Where the log says the hero entered each of its behaviours, in order.
std::vector<Vec4> FindHeroPlaces(const std::string& log)
{
    std::vector<Vec4> places;
    const std::string prefix = "player: ";
    for (size_t at = log.find(prefix); at != log.npos; at = log.find(prefix, at + 1)) {
        const size_t open = log.find(" at (", at);
        const size_t end = log.find('\n', at);
        Vec4 point;
        if (open < end && std::sscanf(log.c_str() + open, " at (%f, %f, %f)", &point.x, &point.y,
                                      &point.z) == 3) {
            places.push_back(point);
        }
    }
    return places;
}

using SampleFightTest = SampleVisit;

TEST_F(SampleFightTest, TheYardBeyondTheCourtHoldsItsFoesAndTheHeroWalksIntoIt)
{
    const Visit visit = Run(kInTheYard, "card", kTourToTheYard);
    const std::string& log = visit.result.output;
    EXPECT_EQ(visit.result.status, 0);
    EXPECT_THAT(log, testing::Not(testing::ContainsRegex("Damaged|ERROR|Warning|WARNING|failed")));

    // The yard comes in with the court, its neighbour, each foe once.
    for (const char* foe : {"brute0", "brute2", "imp0", "imp15", "lookout", "checkpoint"}) {
        EXPECT_EQ(CountOccurrences(log, std::string("#begin Creature: ") + foe + "\n"), 1) << foe;
    }
    const std::vector<Vec4> places = FindHeroPlaces(log);
    ASSERT_FALSE(places.empty()) << log;
    const Vec4& last = places.back();
    EXPECT_GT(last.y, kYardSouth) << log;
    EXPECT_LT(last.y, kYardNorth);

    // The same run again is the same, line for line.
    EXPECT_EQ(Run(kInTheYard, "again", kTourToTheYard).result.output, log);
}

/// The lines of the log that begin with this, in order.
std::vector<std::string> FindLines(const std::string& log, const std::string& prefix)
{
    std::vector<std::string> lines;
    for (size_t at = log.find(prefix); at != log.npos; at = log.find(prefix, at + 1)) {
        lines.push_back(log.substr(at, log.find('\n', at) - at));
    }
    return lines;
}

TEST_F(SampleFightTest, TheHeroWhipsTheBrutesAndImpsDownWhileTheyStrikeBack)
{
    const Visit visit = Run(kFightEnd, "card", WhipOurWayNorth(kFightEnd));
    const std::string& log = visit.result.output;
    EXPECT_EQ(visit.result.status, 0);

    // Each of the three brutes falls once, inside the yard, and so do some of the imps.
    for (const char* brute : {"brute0", "brute1", "brute2"}) {
        const std::vector<std::string> deaths =
            FindLines(log, std::string("creature: ") + brute + " killed at ");
        ASSERT_EQ(deaths.size(), 1u) << brute << "\n" << log;
        Vec4 at;
        ASSERT_EQ(std::sscanf(deaths[0].c_str() + deaths[0].find('('), "(%f, %f, %f)", &at.x, &at.y,
                              &at.z),
                  3);
        EXPECT_GT(at.y, kYardSouth) << brute;
    }
    EXPECT_GE(CountOccurrences(log, "creature: imp"), 5);

    // They struck back: the health only falls, a blow at a time, and the hero is still alive.
    const auto health = FindHealth(log);
    ASSERT_GE(health.size(), 2u) << log;
    for (size_t i = 1; i < health.size(); ++i) {
        EXPECT_LT(health[i].value, health[i - 1].value) << i;
    }
    EXPECT_GT(health.back().value, 0);
    EXPECT_EQ(health.back().lives, 3);
    EXPECT_EQ(CountOccurrences(log, "player: Death"), 0);
}

TEST_F(SampleFightTest, TheLookoutOnItsTowerFallsToTheRabbitsWhipFromBelow)
{
    const Visit visit = Run(kLookoutEnd, "card", WhipTheLookout());
    const std::string& log = visit.result.output;
    EXPECT_EQ(visit.result.status, 0);

    // It dies where it stood, on the top of the tower...
    const std::vector<std::string> deaths = FindLines(log, "creature: lookout killed at ");
    ASSERT_EQ(deaths.size(), 1u) << log;
    Vec4 at;
    ASSERT_EQ(
        std::sscanf(deaths[0].c_str() + deaths[0].find('('), "(%f, %f, %f)", &at.x, &at.y, &at.z),
        3);
    EXPECT_NEAR(at.x, kPerch.x, 1);
    EXPECT_NEAR(at.y, kPerch.y, 1);
    EXPECT_NEAR(at.z, kPerch.z, 1);
    // ...which the hero never climbed: it stayed on the yard's floor throughout.
    for (const Vec4& place : FindHeroPlaces(log)) {
        EXPECT_LT(place.z, kPerch.z / 2) << place.x << ", " << place.y;
    }
    // Its bolts came down on the hero meanwhile, once the brutes had fallen.
    size_t brutesDown = 0;
    for (const char* brute : {"brute0", "brute1", "brute2"}) {
        const size_t death = log.find(std::string("creature: ") + brute + " killed at ");
        ASSERT_NE(death, log.npos) << brute;
        brutesDown = std::max(brutesDown, death);
    }
    const size_t lookoutDown = log.find(deaths[0]);
    ASSERT_LT(brutesDown, lookoutDown);
    EXPECT_GE(FindHealth(log.substr(brutesDown, lookoutDown - brutesDown)).size(), 1u);
}

TEST_F(SampleFightTest, TheHeroThatDiesComesBackAtTheCheckpointWithALifeLess)
{
    const Visit visit = Run(kDeathAndBack, "card", StopAtTheCheckpoint());
    const std::string& log = visit.result.output;
    EXPECT_EQ(visit.result.status, 0);

    // The blows bring the health down to nothing, which costs a life.
    const auto health = FindHealth(log);
    ASSERT_FALSE(health.empty()) << log;
    EXPECT_EQ(health.back().value, 0) << log;
    EXPECT_EQ(health.back().lives, 2);
    EXPECT_GE(health.size(), 5u);

    // Death, then the respawn where the checkpoint is, then the run again.
    const std::vector<Vec4> places = FindHeroPlaces(log);
    const size_t death = log.find("player: Death at ");
    const size_t respawn = log.find("player: Respawn at ");
    ASSERT_NE(death, log.npos) << log;
    ASSERT_NE(respawn, log.npos) << log;
    EXPECT_LT(death, respawn);
    const std::optional<Vec4> back = FindPlayerEvent(log, "Respawn");
    ASSERT_TRUE(back);
    EXPECT_NEAR(back->x, kCheckpoint.x, 1);
    EXPECT_NEAR(back->y, kCheckpoint.y, 1);
    EXPECT_NE(log.find("player: Run at", respawn), log.npos);
    ASSERT_FALSE(places.empty());

    // The HUD shows the life less: its lives read otherwise than they did in the yard at first.
    const std::vector<bool> lives = ReadLives(DecodePicture(visit.picture));
    EXPECT_GT(std::ranges::count(lives, true), 50);
    EXPECT_NE(lives, ReadLives(DecodePicture(Run(kInTheYard, "first", kTourToTheYard).picture)));
}

TEST_F(SampleFightTest, TheHudsBarFallsWithTheHerosHealth)
{
    const Visit visit = Run(kBeatenDown, "card", DieThreeTimes());
    const auto health = FindHealth(visit.result.output);
    ASSERT_GE(health.size(), 5u) << visit.result.output;
    const HeroHealth& now = health.back();
    ASSERT_GT(now.value, 0);
    ASSERT_LT(now.value, now.maximum / 2);
    EXPECT_NEAR(MeasureHealthBar(DecodePicture(visit.picture)), now.value / now.maximum, 0.03);

    // Whole, the bar is full.
    EXPECT_GT(
        MeasureHealthBar(DecodePicture(Run(kBeforeTheFirstBlow, "whole", kTourToTheYard).picture)),
        0.97);
}

TEST_F(SampleFightTest, TheLastLifesDeathStartsTheRunAgainFromTheHall)
{
    recordSound = false;
    const Visit visit = Run(kRunAgain, "card", DieThreeTimes());
    const std::string& log = visit.result.output;
    EXPECT_EQ(visit.result.status, 0);

    // A life goes with each death, down to none.
    std::vector<int> livesAtDeath;
    for (const HeroHealth& change : FindHealth(log)) {
        if (change.value == 0) {
            livesAtDeath.push_back(change.lives);
        }
    }
    EXPECT_EQ(livesAtDeath, (std::vector<int>{2, 1, 0})) << log;

    // The hero comes back at the checkpoint twice, and after the last life's death in the hall.
    std::vector<Vec4> respawns;
    const std::string prefix = "player: Respawn at ";
    for (size_t at = log.find(prefix); at != log.npos; at = log.find(prefix, at + 1)) {
        Vec4 point;
        ASSERT_EQ(std::sscanf(log.c_str() + at + prefix.size(), "(%f, %f, %f)", &point.x, &point.y,
                              &point.z),
                  3);
        respawns.push_back(point);
    }
    ASSERT_EQ(respawns.size(), 3u) << log;
    for (size_t i = 0; i < respawns.size(); ++i) {
        const Vec4& expected = i + 1 < respawns.size() ? kCheckpoint : kInTheHall;
        EXPECT_NEAR(respawns[i].x, expected.x, 1) << i;
        EXPECT_NEAR(respawns[i].y, expected.y, 1) << i;
    }

    // The hall stands about the hero, the interface says that the run starts again, and the lives
    // read as they did at first.
    const Image picture = DecodePicture(visit.picture);
    EXPECT_GT(MeasureCarpet(picture), 0.05);
    EXPECT_GT(CountInk(picture, kMessageLeft, kMessageRight, kMessageTop, kMessageBottom), 500);
    EXPECT_EQ(ReadLives(picture),
              ReadLives(DecodePicture(Run(kInTheYard, "first", kTourToTheYard).picture)));
}

TEST_F(SampleFightTest, TheHeroKnockedAboutInTheYardsNorthEastCornerStaysInTheYard)
{
    recordSound = false;
    const Visit visit = Run(kCornerEnd, "card", WhipIntoTheYardsNorthEastCorner(kCornerEnd));
    const std::string& log = visit.result.output;
    EXPECT_EQ(visit.result.status, 0);

    // It fought in the corner, blow after blow...
    const std::vector<Vec4> places = FindHeroPlaces(log);
    const auto inTheCorner = [](const Vec4& place) {
        return place.x > kYardEast - 2 * kHeroRadius && place.y > kYardNorth - 2 * kHeroRadius;
    };
    EXPECT_GE(std::ranges::count_if(places, inTheCorner), 10) << log;
    EXPECT_GE(CountOccurrences(log, "player: Get Hit"), 10);
    // ...and no blow took it into either wall, or off the yard's floor.
    for (const Vec4& place : places) {
        EXPECT_LT(place.x, kYardEast - kHeroRadius + 0.5f) << place.y;
        EXPECT_LT(place.y, kYardNorth - kHeroRadius + 0.5f) << place.x;
        EXPECT_GT(place.z, -1) << place.x << ", " << place.y;
    }
    EXPECT_EQ(CountOccurrences(log, "player: Fall"), 0) << log;
}

TEST_F(SampleFightTest, TheSameFightPlaysTheSameWayTwice)
{
    const std::string pad = WhipOurWayNorth(kFightEnd);
    const std::string first = Run(kFightEnd, "card", pad).result.output;
    EXPECT_EQ(Run(kFightEnd, "again", pad).result.output, first);
}

}  // namespace
}  // namespace support
