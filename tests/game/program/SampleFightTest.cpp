#include "tests/support/game/SampleVisit.h"

#include <gmock/gmock.h>

#include <cstdio>
#include <vector>

namespace support {
namespace {

/// Up the hall, along the gallery, through the grotto and the court and on north through the
/// yard's door, to the imps' pen at the yard's far end. The stick steers by the compass: up is
/// north.
constexpr const char* kIntoTheYard = R"(0
140 ly=-1
175 lx=1
198 ly=-1
203 lx=1 ly=-1
221 ly=-1
)";
constexpr int kInTheYard = 300;
/// The yard's door, and its far wall.
constexpr float kYardSouth = 3456;
constexpr float kYardNorth = 4416;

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
    const Visit visit = Run(kInTheYard, "card", kIntoTheYard);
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
    EXPECT_EQ(Run(kInTheYard, "again", kIntoTheYard).result.output, log);
}

}  // namespace
}  // namespace support
