/*
 * Checks how a walker's path is found, smoothed and followed in a world with one wall. A request
 * gives a finished path when the goal is near and can be walked to straight; otherwise the test
 * steps the search until it is done, over nodes that it laid beforehand. The results are then held
 * against the wall, the end points and the smoothing state. Other tests call the straight walk,
 * the ground and clearance checks and the smoothing directly, and the last ones move the cursor
 * and insert points. Paths are handed out as plain pointers, which the tests delete.
 */
#include "game/planner/PlanPath.h"
#include "game/planner/GraphSearch.h"
#include "tests/game/planner/PlannerWorld.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace game {
namespace {

// Start and goal lie on either side of the wall at the same y, so the straight line between them
// is blocked.
constexpr Vec4 kStart = {200, 300, 0, 1};
constexpr Vec4 kGoal = {700, 300, 0, 1};

class PlanPathTest : public testing::Test {
protected:
    /// Nodes that lead around the end of the wall.
    void LayDetour()
    {
        // The two middle nodes lie at y 820, past the wall's end. The first and the last node are
        // not joined directly, since that link would go through the wall.
        PlanNodeDBase& database = world.Database();
        const int a = database.AddNode({250, 300, 0, 1});
        const int b = database.AddNode({300, 820, 0, 1});
        const int c = database.AddNode({560, 820, 0, 1});
        const int d = database.AddNode({650, 300, 0, 1});
        database.ConnectNodes(a, b, {}, 0, {}, {});
        database.ConnectNodes(b, c, {}, 0, {}, {});
        database.ConnectNodes(c, d, {}, 0, {}, {});
    }

    /// Steps it as a walker would, from where it started.
    static void SearchToEnd(PlanPath& path)
    {
        // The start is passed each time, as nobody moves in the test. The limit of 20 calls turns
        // a search that never finishes into a failed status check instead of a hang.
        for (int call = 0; call < 20 && !path.Search(path.GetStart()); ++call) {
        }
    }

    PlannerWorld world;
};

TEST_F(PlanPathTest, WalksStraightToAGoalInReachAndSearchesTheGraphBeyondIt)
{
    // The goal 299 away is walked to directly and the one 300 away is not. The third is only 100
    // away, so it is the flag that keeps it from the direct walk.
    const struct {
        Vec4 goal;
        int flags;
        bool direct;
    } cases[] = {
        {{200, 599, 0, 1}, 0, true},
        {{200, 600, 0, 1}, 0, false},
        {{200, 400, 0, 1}, PlanRequestFlag::kNoDirectWalk, false},
    };
    for (const auto& [goal, flags, direct] : cases) {
        PlanPath* path = BeginPathSearch(world.Database(), kStart, goal, flags, nullptr, nullptr);
        if (direct) {
            ASSERT_TRUE(path);
            EXPECT_EQ(path->GetStatus(), PlanPath::Status::Done);
            EXPECT_EQ(path->GetResult(), PlanPath::Result::FullPath);
            EXPECT_EQ(path->GetSmoothing(), PlanPath::kFullySmoothed);
            EXPECT_LE(Distance(path->GetEndPoint(), goal), 3.0f);
        } else {
            // Still searching: no nodes lie near, which only a later stage finds out.
            ASSERT_TRUE(path) << goal.y;
            EXPECT_EQ(path->GetStatus(), PlanPath::Status::GraphSearch) << goal.y;
            // Until the search has finished, the end point is the requested goal itself.
            EXPECT_EQ(path->GetEndPoint(), goal);
        }
        delete path;
    }
}

TEST_F(PlanPathTest, GoesAroundTheWallByThePlanNodesAndNeverThroughIt)
{
    LayDetour();
    // The braces make both values int, as the list needs a single type.
    for (const int flags : {0, int{PlanRequestFlag::kSmoothAll}}) {
        PlanPath* path = BeginPathSearch(world.Database(), kStart, kGoal, flags, nullptr, nullptr);
        ASSERT_TRUE(path);
        SearchToEnd(*path);
        ASSERT_EQ(path->GetStatus(), PlanPath::Status::Done) << flags;
        EXPECT_EQ(path->GetResult(), PlanPath::Result::FullPath);
        const WaypointList& points = path->GetWaypoints();
        EXPECT_EQ(points.front().position, kStart);
        EXPECT_LE(Distance(points.back().position, kGoal), 3.0f);
        EXPECT_FALSE(PlannerWorld::AnyCrossesWall(points)) << flags;
        // It has to go past the wall's end.
        const bool rounds = std::any_of(points.begin(), points.end(), [](const PlanWaypoint& p) {
            return p.position.y > PlannerWorld::kWall.max.y;
        });
        EXPECT_TRUE(rounds);
        // Smoothing runs only when the request asks for it; otherwise the state stays at 0.
        EXPECT_EQ(path->GetSmoothing(), flags ? PlanPath::kFullySmoothed : 0);
        EXPECT_EQ(path->GetCurrent(), points.begin());
        // The temporary ends are gone again.
        int used = 0;
        world.Database().ForEachUsedNode([&used](int) { ++used; });
        // These are the four from the detour. A node left over would also be there for the second
        // round, which uses the same world.
        EXPECT_EQ(used, 4);
        delete path;
    }
}

TEST_F(PlanPathTest, FallsBackToAPartialPathTowardTheGoal)
{
    // Both nodes are on the near side, so the graph has no way to the goal.
    PlanNodeDBase& database = world.Database();
    // A node near the start, and one at the wall's end that leads nowhere further.
    const int a = database.AddNode({250, 300, 0, 1});
    const int b = database.AddNode({300, 820, 0, 1});
    database.ConnectNodes(a, b, {}, 0, {}, {});
    PlanPath* path = BeginPathSearch(database, kStart, kGoal, 0, nullptr, nullptr);
    ASSERT_TRUE(path);
    SearchToEnd(*path);
    ASSERT_EQ(path->GetStatus(), PlanPath::Status::Done);
    EXPECT_EQ(path->GetResult(), PlanPath::Result::PartialPath);
    EXPECT_FALSE(PlannerWorld::AnyCrossesWall(path->GetWaypoints()));
    // Of the nodes reached, a costs 50 + 3 * 450 and b (50 + 529) + 3 * 656: the path ends at a.
    EXPECT_EQ(path->GetWaypoints().back().position, database.GetNodePosition(a));
    EXPECT_EQ(path->GetSmoothing(), 0);
    delete path;
}

TEST_F(PlanPathTest, SmoothingNeverCutsACornerThatTheWallRefuses)
{
    // A path that hugs the detour with many corners; smoothing draws at random, so try often.
    const Vec4 corners[] = {{200, 300}, {300, 500}, {330, 760}, {420, 800},
                            {520, 760}, {560, 600}, {600, 420}, {700, 300}};
    int shortened = 0;
    for (int run = 0; run < 30; ++run) {
        WaypointList list;
        for (const Vec4& corner : corners) {
            // The corners leave w at 0, so they are turned into points first; the comparisons
            // below do the same.
            list.emplace_back(AsPoint(corner), WaypointStyles::kStart);
        }
        list.back().SetStyle(WaypointStyles::kEnd);
        // The ends are pinned because the path must still start and finish where it did.
        list.front().flags |= WaypointFlag::kPinned;
        list.back().flags |= WaypointFlag::kPinned;
        // The input keeps clear of the wall, so a crossing found afterwards comes from the
        // smoothing.
        ASSERT_FALSE(PlannerWorld::AnyCrossesWall(list));
        const float before = PathLength(list);
        SmoothPath(list, PlanRequestFlag::kSmoothAll, nullptr, 0x00880600);
        EXPECT_FALSE(PlannerWorld::AnyCrossesWall(list)) << run;
        // Smoothing may leave a path as it is but not make it longer; the margin covers rounding.
        EXPECT_LE(PathLength(list), before + 0.01f);
        // Adds 1 for a run that became more than one unit shorter.
        shortened += PathLength(list) < before - 1;
        EXPECT_EQ(list.front().position, AsPoint(corners[0]));
        EXPECT_EQ(list.back().position, AsPoint(corners[7]));
    }
    // A smoothing that did nothing would pass the checks in the loop, so at least one of the 30
    // runs has to gain something.
    EXPECT_GT(shortened, 0);
}

TEST_F(PlanPathTest, AShortcutToTheEndNeverStartsAtTheFirstWaypoint)
{
    constexpr Vec4 kCorner = {150, 140, 0, 1};
    // The corner costs about 128 where the straight line is 100. In the first case that gain
    // belongs to the first waypoint, which may not start a shortcut. In the second a waypoint at x
    // 60 goes before it, so the same cut starts at the second waypoint and is allowed.
    const struct {
        std::vector<Vec4> points;
        bool cut;
    } cases[] = {
        // Only the first waypoint would be worth it.
        {{{100, 100}, kCorner, {200, 100}}, false},
        // The second is, and the corner after it goes.
        {{{60, 100}, {100, 100}, kCorner, {200, 100}}, true},
    };
    for (const auto& [points, cut] : cases) {
        WaypointList list;
        for (const Vec4& point : points) {
            list.emplace_back(AsPoint(point), WaypointStyles::kStart);
        }
        list.back().SetStyle(WaypointStyles::kEnd);
        SmoothPath(list, PlanRequestFlag::kShortcutToEnd, nullptr, 0x00880600);
        EXPECT_EQ(list.front().position, AsPoint(points.front())) << points.size();
        EXPECT_EQ(list.back().position, AsPoint(points.back())) << points.size();
        const bool kept = std::ranges::any_of(
            list, [&](const PlanWaypoint& waypoint) { return waypoint.position == kCorner; });
        EXPECT_EQ(kept, !cut) << points.size();
        if (!cut) {
            // Without a cut nothing else may go either.
            EXPECT_EQ(list.size(), points.size());
        }
    }
}

TEST_F(PlanPathTest, AStraightWalkStopsAtAWallItCannotPassAndReachesOpenGround)
{
    WaypointList walk;
    EXPECT_TRUE(WalkStraight({100, 100, 0, 1}, {300, 250, 0, 1}, walk, false, nullptr, 0x880600,
                             false, false));
    // The walk may stop a little short of the goal, but by no more than 3.
    EXPECT_LE(Distance(walk.back().position, {300, 250, 0, 1}), 3.0f);
    EXPECT_EQ(walk.front().kind, WaypointKind::Ordinary);
    EXPECT_EQ(walk.back().kind, WaypointKind::End);
    EXPECT_FALSE(WalkStraight(kStart, kGoal, walk, false, nullptr, 0x880600, false, false));
    // The same list went in with the points of the first walk, so a failed walk has to clear it
    // and not leave them behind.
    EXPECT_TRUE(walk.empty());
}

TEST_F(PlanPathTest, SnapsToTheGroundAndTestsClearance)
{
    Vec4 point = {100, 100, 20, 1};
    EXPECT_TRUE(SnapToGround(point, nullptr));
    EXPECT_EQ(point.z, 0);
    Vec4 outside = {2000, 100, 20, 1};
    EXPECT_FALSE(SnapToGround(outside, nullptr));
    // On failure the point keeps its height, so a caller can go on using it.
    EXPECT_EQ(outside.z, 20);
    EXPECT_TRUE(IsPointClear({100, 100, 0, 1}, nullptr, CollisionFlag::kStaticObstacle));
    EXPECT_FALSE(IsPointClear({420, 100, 0, 1}, nullptr, CollisionFlag::kStaticObstacle));
    WaypointList route;
    route.emplace_back(Vec4{200, 300, 0, 1}, WaypointStyles::kStart);
    route.emplace_back(Vec4{700, 300, 0, 1}, WaypointStyles::kEnd);
    // Both ends stand on open ground, so it is the stretch between them that fails.
    EXPECT_FALSE(IsRouteClear(route, nullptr, CollisionFlag::kStaticObstacle, true));
    // Moved to the start's side of the wall, at the same x, the end no longer has the wall in
    // between.
    route.back().position = {200, 600, 0, 1};
    EXPECT_TRUE(IsRouteClear(route, nullptr, CollisionFlag::kStaticObstacle, true));
}

TEST(PlanPathCursor, AdvancesInsertsAndReportsItsEnd)
{
    // Needs no world, so it is a plain TEST under a suite name of its own.
    PlanPath* path = MakeDirectPath({0, 0, 0, 1}, {100, 0, 0, 1}, false, nullptr);
    ASSERT_TRUE(path);
    EXPECT_FALSE(path->IsAtEnd());
    EXPECT_FALSE(path->HasInsertedWaypointAhead());
    // The cursor starts on the first of two points, so a single step brings it to the end. Further
    // steps return false and leave it there, which is why two of them are tried.
    EXPECT_TRUE(path->Advance());
    EXPECT_TRUE(path->IsAtEnd());
    EXPECT_FALSE(path->Advance());
    EXPECT_FALSE(path->Advance());
    EXPECT_EQ(path->GetWaypoint().position, (Vec4{100, 0, 0, 1}));
    EXPECT_EQ(path->GetPreviousWaypoint().position, (Vec4{0, 0, 0, 1}));
    EXPECT_EQ(path->GetEndPoint(), (Vec4{100, 0, 0, 1}));
    delete path;
}

TEST_F(PlanPathTest, InsertsAPointAheadAndMovesAnInsertedOneInstead)
{
    PlanPath* path = MakeDirectPath({100, 100, 0, 1}, {300, 100, 0, 1}, false, nullptr);
    ASSERT_TRUE(path);
    // Moves the cursor to the last point, so that the new one goes between the two.
    path->Advance();
    // A copy, since inserting makes the new point the current one.
    const PlanWaypoint end = path->GetWaypoint();
    EXPECT_TRUE(path->InsertPoint(end, {200, 150, 0, 1}, false));
    EXPECT_EQ(path->GetWaypoints().size(), 3u);
    // The walker is now sent to the inserted point first and to the old end after it.
    EXPECT_EQ(path->GetWaypoint().position, (Vec4{200, 150, 0, 1}));
    EXPECT_TRUE(path->HasInsertedWaypointAhead());
    // Replacing at the inserted point moves it.
    EXPECT_TRUE(path->InsertPoint(path->GetWaypoint(), {210, 160, 0, 1}, true));
    // Still three points: with the last argument true, an inserted point is moved and no fourth is
    // added.
    EXPECT_EQ(path->GetWaypoints().size(), 3u);
    EXPECT_EQ(path->GetWaypoint().position, (Vec4{210, 160, 0, 1}));
    // The first point lies behind the cursor.
    EXPECT_FALSE(path->InsertPoint(path->GetWaypoints().front(), {150, 150, 0, 1}, false));
    // Off the ground there is nothing to stand on.
    EXPECT_FALSE(path->InsertPoint(path->GetWaypoint(), {5000, 150, 0, 1}, false));
    delete path;
}

}  // namespace
}  // namespace game
