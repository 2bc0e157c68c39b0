/*
 * Checks the steps that turn marked cells into a plan: laying nodes, joining them by walks that
 * respect the wall, adding shortcuts, and chaining named lines. The tests run in a small world
 * with a floor and a wall. The order matters in the long test: cells are marked, nodes built from
 * them, the nodes joined, and shortcuts sought last, in the graph that the joining made. Smaller
 * tests cover placement, the clearing of named links and the sharp-turn check.
 */
#include "game/planner/PlanGeneration.h"
#include "game/planner/GraphSearch.h"
#include "game/planner/PlannerMessages.h"
#include "tests/game/planner/PlannerWorld.h"

#include <gtest/gtest.h>

namespace game {
namespace {

// GoogleTest makes a new fixture for each test, so nodes laid in one test do not reach another.
class PlanGenerationTest : public testing::Test {
protected:
    int CountUsed()
    {
        int count = 0;
        world.Database().ForEachUsedNode([&count](int) { ++count; });
        return count;
    }

    PlannerWorld world;
};

// A plain TEST with its own world per case, since nodes left from one spacing would disturb the
// next. The suite needs another name than the fixture's, as GoogleTest refuses to mix the two
// kinds in one suite.
TEST(PlanGeneration, LaysAGridOfTheCellsSpacing)
{
    const struct {
        float spacing;
        int nodes;
        float step;
    } cases[] = {{180, 4, 144}, {60, 25, 57.6f}, {20, 25, 57.6f}};
    // Two nodes a side at 144 and five a side at 57.6 both span 288, so the step is the span
    // divided evenly. Spacing 20 gives no finer grid than 60 does.
    for (const auto& [spacing, nodes, step] : cases) {
        PlannerWorld fresh;
        MarkClearance(fresh.record, {144, 144, 90, 1}, {100, 100, 10, 0}, spacing);
        PlanNodeList generated;
        BuildPlanHelperNodes(fresh.record, {}, generated);
        ASSERT_EQ(static_cast<int>(generated.size()), nodes) << spacing;
        // The nearest pair lies one step apart.
        const Vec4 first = fresh.Database().GetNodePosition(generated.front());
        float nearest = 1e9f;
        for (const int node : generated) {
            const float d = Distance(first, fresh.Database().GetNodePosition(node));
            // Leaves out the first node itself, whose distance is zero.
            if (d > 0) {
                nearest = std::min(nearest, d);
            }
        }
        EXPECT_NEAR(nearest, step, 0.01f) << spacing;
        // Building the nodes settles the cell, so a second build would not find it marked.
        EXPECT_FALSE(fresh.record.GetBlock()->FindCellAt({1, 1, 1})->dirty);
    }
}

TEST_F(PlanGenerationTest, PlacesNodesOnlyOnClearGround)
{
    PlanNodeDBase& database = world.Database();
    EXPECT_NE(PlaceNode(database, 100, 100, -1, 100), kNoIndex);
    EXPECT_EQ(PlaceNode(database, 420, 100, -1, 100), kNoIndex);        // In the wall.
    EXPECT_EQ(PlaceNode(database, 2000, 100, -1, 100), kNoIndex);       // Off the floor.
    EXPECT_EQ(PlaceNodeAt(database, {100, 100, 40, 1}, 24), kNoIndex);  // The floor is too far.
    // The refused places left no node behind.
    EXPECT_EQ(CountUsed(), 1);
}

TEST_F(PlanGenerationTest, JoinsTheGridByVerifiedWalksThatGoAroundTheWall)
{
    MarkClearance(world.record, {480, 480, 90, 1}, {480, 480, 10, 0}, 180);
    PlanNodeList generated;
    BuildPlanHelperNodes(world.record, {}, generated);
    ASSERT_GT(generated.size(), 20u);
    GeneratePlanningDatabase(world.record, generated);
    // Taken once after the joining, and not renewed as shortcuts are added.
    const std::vector<int> rank = RankNodes(world.Database());
    for (const int node : generated) {
        float length = 0;
        const int other = FindShortcutCandidate(world.Database(), node, length, rank);
        if (other != kNoIndex) {
            // The way through the graph must be more than 1.3 times the straight distance. The
            // factor below is 1 / 1.3, so the limit stays above that distance: a way of 260
            // between nodes 150 apart gives a limit of 200.
            EXPECT_GT(length, 1.3f * world.Database().NodeDistance(node, other));
            TryConnectNodes(world.Database(), node, other, length * 0.7692308f);
        }
    }
    PlanNodeDBase& database = world.Database();
    int links = 0;
    database.ForEachUsedNode([&](int node) {
        database.ForEachLink(node, [&](int link) {
            ++links;
            const int target = database.GetLinkTarget(link);
            EXPECT_FALSE(PlannerWorld::AnyCrossesWall(database.GetLinkWaypoints(node, target)));
        });
    });
    // Each connection counts twice, once from either end, so this asks for more connections than
    // nodes.
    EXPECT_GT(links, 2 * static_cast<int>(generated.size()));
    // West of the wall to east of it, through the graph.
    const int west = database.FindNearestNode({150, 150, 0, 1});
    const int east = database.FindNearestNode({800, 150, 0, 1});
    std::vector<int> path;
    ASSERT_TRUE(GraphSearch(database, west, east, false, path));
    // The wall blocks the direct way, so some node on the path has to lie beyond its end in y.
    EXPECT_TRUE(std::any_of(path.begin(), path.end(), [&](int node) {
        return database.GetNodePosition(node).y > PlannerWorld::kWall.max.y;
    }));
}

TEST_F(PlanGenerationTest, ChainsALineOfPointsAndSharesSameNamedNodes)
{
    PlanNodeDBase& database = world.Database();
    const Vec4 line[] = {{100, 100, 0, 1}, {200, 100, 0, 1}, {300, 100, 0, 1}};
    PlanNodeList generated;
    PlanNodeList created;
    AddLinePoints(database, line, generated, Symbol("rope"), created);
    ASSERT_EQ(created.size(), 3u);
    EXPECT_TRUE(database.HasLink(created[0], created[1]));
    EXPECT_TRUE(database.HasLink(created[2], created[1]));
    EXPECT_FALSE(database.HasLink(created[0], created[2]));
    // A second line of the same name meets the first at its end; another name does not.
    const Vec4 more[] = {{302, 100, 0, 1}, {302, 200, 0, 1}};
    PlanNodeList second;
    AddLinePoints(database, more, generated, Symbol("rope"), second);
    // The points are 2 apart, and the node already there is returned in place of a new one.
    EXPECT_EQ(second[0], created[2]);
    PlanNodeList third;
    AddLinePoints(database, more, generated, Symbol("string"), third);
    EXPECT_NE(third[0], created[2]);
    // The first line adds three nodes, the second one, as it shares its start, and the third two.
    EXPECT_EQ(generated.size(), 3u + 1u + 2u);
}

TEST_F(PlanGenerationTest, DropsNamedLinksThatLostTheirName)
{
    PlanNodeDBase& database = world.Database();
    const int a = database.AddNode({100, 100, 0, 1});
    const int b = database.AddNode({200, 100, 0, 1});
    const int c = database.AddNode({300, 100, 0, 1});
    database.ConnectNodes(a, b, {}, PlanLinkFlag::kNamed, Symbol("bridge"), {});
    // Marked as named but given an empty name, which is the state that gets a link dropped, in
    // both directions.
    database.ConnectNodes(b, c, {}, PlanLinkFlag::kNamed, {}, {});
    DropUnnamedLinks(database);
    EXPECT_TRUE(database.HasLink(a, b));
    EXPECT_FALSE(database.HasLink(b, c));
    EXPECT_FALSE(database.HasLink(c, b));
}

TEST(PlanGenerationShapes, FindsSharpTurns)
{
    const auto route = [](std::initializer_list<Vec4> points) {
        WaypointList list;
        for (const Vec4& point : points) {
            list.emplace_back(point, WaypointStyles::kStart);
        }
        return list;
    };
    // Two points have no corner. The next route bends by about 27 degrees, which still passes, and
    // the last by 90, which does not.
    EXPECT_FALSE(HasSharpTurn(route({{0, 0, 0, 1}, {10, 0, 0, 1}})));
    EXPECT_FALSE(HasSharpTurn(route({{0, 0, 0, 1}, {10, 0, 0, 1}, {20, 5, 0, 1}})));
    EXPECT_TRUE(HasSharpTurn(route({{0, 0, 0, 1}, {10, 0, 0, 1}, {10, 10, 0, 1}})));
}

}  // namespace
}  // namespace game
