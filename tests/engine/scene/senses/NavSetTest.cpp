/*
 * Tests reading navigation sets from resource data and searching them by name, distance and point
 * properties. Most tests share a manager filled from four written sets, whose order gives the
 * indices they expect. One format test spells the bytes out by hand, to pin the layout
 * independently of the writer, and another feeds in damaged data. Searches that find nothing give
 * kNoNavIndex.
 */
#include "scene/navigation/NavSet.h"

#include "tests/support/core/LeakCheck.h"
#include "tests/support/files/Damage.h"
#include "tests/support/scene/NavSetWriter.h"

#include <gtest/gtest.h>

namespace qelScene {
namespace {

using namespace support;

// Chosen for the edge cases: a loop with no points, a name used twice, a type outside the usual
// names, and a ring whose second point is nearer the origin than its first.
const std::vector<NavSetWriter> kSets = {
    {"empty", true},
    {"patrol",
     false,
     {{{10, 0, 0}, {}, "JumpPoint", "ledge", 1},
      {{-10, 0, 0}, {}, "WaitPoint", "post", 2},
      {{0, 0, 30}, {}, "WaitPoint", "ledge", 2},
      {{0, 50, 0}, {}, "Homemade", "post", 1}}},
    {"ring", true, {{{100, 0, 0}}, {{1, 0, 0}}}},
    {"patrol", false, {{{10, 0, 0}}}},
};

class NavSets : public testing::Test {
protected:
    NavSets()
    {
        ChunkWriter out;
        MemoryInput input(WriteNavSets(out, kSets));
        manager.Read(input);
    }

    LeakCheck leaks;
    NavSetManager manager;
};

TEST(NavSetFormat, ReadsASetSpelledOutInBytes)
{
    // clang-format off
    const Bytes bytes = {
        1, 0,  0, 0,  8, 0, 0, 0,  1, 0,                // one set: its name, flags and point count
        1, 0,  2, 0,  0, 0,  7, 0, 0, 0,                // type, symbol, padding, user data
        0, 0, 0x80, 0x3f,  0, 0, 0, 0x40,  0, 0, 0, 0,  // at (1, 2, 0)
        0, 0, 0, 0,  0, 0, 0, 0,  0, 0, 0, 0xbf,        // turned by -0.5 about z
    };
    // clang-format on
    const std::string names[] = {"exits", "ExitPoint", "gate"};
    MemoryInput input(bytes, names);
    NavSetManager manager;
    manager.Read(input);

    ASSERT_EQ(manager.Find(Symbol("exits")), 0);
    EXPECT_EQ(input.GetRemaining(), 0u);
    EXPECT_TRUE(manager.GetSet(0)->IsLoop());
    const NavPoint& point = *manager.GetSet(0)->GetPoint(0);
    EXPECT_EQ(point.type, navNames::kExitPoint);
    EXPECT_STREQ(point.symbol.GetText(), "gate");
    EXPECT_EQ(point.userData, 7);
    // Only x, y and z are stored; reading sets w to 1 for the position and to 0 for the rotation.
    EXPECT_EQ(point.position, (Vec4{1, 2, 0, 1}));
    EXPECT_EQ(point.rotation, (Vec4{0, 0, -0.5f, 0}));
}

TEST(NavSetFormat, DamageAddsNoSets)
{
    ChunkWriter valid;
    ExpectSurvivesDamage(WriteNavSets(valid, kSets), [](ResourceInput& input) {
        NavSetManager manager;
        // A set that was there before the read: after a failure it must be the only one, so a read
        // adds all of its sets or none.
        manager.FindOrAdd(Symbol("older"));
        manager.Read(input);
        EXPECT_TRUE(!input.HasFailed() || manager.GetCount() == 1);
        return !input.HasFailed();
    });
}

TEST_F(NavSets, AreFoundByNameOrByTheirFirstPoint)
{
    // Sets 1 and 3 share this name, and the first one wins.
    EXPECT_EQ(manager.Find(Symbol("patrol")), 1);
    EXPECT_EQ(manager.Find(Symbol("exits")), kNoNavIndex);
    EXPECT_EQ(manager.FindOrAdd(Symbol("ring")), 2);
    // Four sets were read, so a new name is appended at index 4.
    EXPECT_EQ(manager.FindOrAdd(Symbol("exits")), 4);
    EXPECT_EQ(manager.Find(Symbol("exits")), 4);

    // Only first points count, so the ring is 100 away despite its point at 1. Sets 1 and 3 tie at
    // 10 and the earlier wins; sets without points are passed over.
    EXPECT_EQ(manager.FindClosestSet(kOrigin), 1);
    // The ring's first point is 40 away and the patrol's 50.
    EXPECT_EQ(manager.FindClosestSet({60, 0, 0}), 2);
    EXPECT_EQ(NavSetManager().FindClosestSet(kOrigin), kNoNavIndex);
}

TEST_F(NavSets, StepPastTheirEndsOnlyIfTheyLoop)
{
    const struct {
        // An index of -1 means before the start: Next gives the first point, while Prev gives the
        // last one only in a loop. INT32_MAX checks that stepping on does not overflow, and the
        // empty loop has nowhere to go.
        int32_t set, from, next, previous;
    } cases[] = {{1, 0, 1, -1}, {1, 3, -1, 2}, {1, -1, 0, -1}, {1, INT32_MAX, -1, -1},
                 {2, 0, 1, 1},  {2, 1, 0, 0},  {2, -1, 0, 1},  {0, 0, -1, -1}};
    for (const auto& [set, from, next, previous] : cases) {
        EXPECT_EQ(manager.GetSet(set)->Next(from), next) << set << " " << from;
        EXPECT_EQ(manager.GetSet(set)->Prev(from), previous) << set << " " << from;
    }
}

TEST_F(NavSets, FindTheFirstOfTheNearestPointsThatQualify)
{
    using namespace navNames;
    const NavSet& set = *manager.GetSet(1);
    // Points 0 and 1 are both 10 away, so the lower index is returned.
    EXPECT_EQ(set.FindClosestOfType(kOrigin, kAnyNavPoint), 0);
    EXPECT_EQ(set.FindClosestOfType(kOrigin, kWaitPoint), 1);
    EXPECT_EQ(set.FindClosestOfType({0, 0, 20}, kWaitPoint), 2);
    EXPECT_EQ(set.FindClosestOfType(kOrigin, Symbol("Homemade")), 3);
    EXPECT_EQ(set.FindClosestOfType(kOrigin, kAmmoPoint), kNoNavIndex);
    // Point 0 has this symbol and is nearer, but its type rules it out.
    EXPECT_EQ(set.FindClosestWithSymbol(kOrigin, kWaitPoint, Symbol("ledge")), 2);
    // Point 2 is nearer than point 0 but carries 2. Of those carrying 1, point 3 is about 28 away
    // and point 0 about 37.
    EXPECT_EQ(set.FindClosestWithUserData({0, 30, 20}, kAnyNavPoint, 1), 3);
    EXPECT_EQ(set.FindClosestWithUserData(kOrigin, kWaitPoint, 1), kNoNavIndex);
    // Takes no position: points 1 and 3 share the symbol, and the first in order is returned.
    EXPECT_EQ(set.FindPointBySymbol(Symbol("post")), 1);
    EXPECT_EQ(set.FindPointBySymbol(Symbol("gate")), kNoNavIndex);
}

}  // namespace
}  // namespace qelScene
