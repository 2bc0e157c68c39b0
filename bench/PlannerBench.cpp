#include "game/planner/GraphSearch.h"
#include "game/planner/PlanGeneration.h"
#include "tests/support/collision/StageBody.h"

#include <benchmark/benchmark.h>

#include <deque>
#include <queue>
#include <random>

namespace game {
namespace {

using namespace support;

constexpr float kCell = 288;

/// Nodes scattered over a square, each linked both ways to some of its nearest.
struct RandomGraph {
    RandomGraph(int nodes, int links)
    {
        std::mt19937 random(1);
        std::uniform_real_distribution<float> place(0, 3000);
        for (int i = 0; i < nodes; ++i) {
            database.AddNode({place(random), place(random), 0, 1});
        }
        std::uniform_int_distribution<int> pick(0, nodes - 1);
        std::vector<int> near;
        for (int made = 0; made < links;) {
            const int a = pick(random);
            database.FindKNearestNodes(database.GetNodePosition(a), 8, a, near);
            const int b = near[pick(random) % near.size()];
            if (!database.HasLink(a, b)) {
                database.ConnectNodes(a, b, {}, 0, {}, {});
                made += 2;
            }
        }
        // The two ends that lie furthest apart along the diagonal.
        start = database.FindNearestNode({0, 0, 0, 1});
        goal = database.FindNearestNode({3000, 3000, 0, 1});
        // The same graph as plain adjacency lists.
        adjacency.resize(database.GetNodeCapacity());
        database.ForEachUsedNode([&](int node) {
            database.ForEachLink(node, [&](int link) {
                const int target = database.GetLinkTarget(link);
                adjacency[node].push_back({target, database.NodeDistance(node, target)});
            });
        });
    }

    PlanNodeDBase database;
    int start;
    int goal;
    std::vector<std::vector<std::pair<int, float>>> adjacency;
};

/// Dijkstra with a binary heap over adjacency lists, stopping at the goal.
float PlainDijkstra(const RandomGraph& graph)
{
    std::vector<float> cost(graph.adjacency.size(), std::numeric_limits<float>::max());
    using Entry = std::pair<float, int>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
    cost[graph.start] = 0;
    open.push({0, graph.start});
    while (!open.empty()) {
        const auto [g, node] = open.top();
        open.pop();
        if (node == graph.goal) {
            return g;
        }
        if (g > cost[node]) {
            continue;
        }
        for (const auto& [target, length] : graph.adjacency[node]) {
            if (g + length < cost[target]) {
                cost[target] = g + length;
                open.push({cost[target], target});
            }
        }
    }
    return -1;
}

void PlanSearch(benchmark::State& state)
{
    RandomGraph graph(state.range(0), state.range(1));
    std::vector<int> path;
    for (auto _ : state) {
        benchmark::DoNotOptimize(GraphSearch(graph.database, graph.start, graph.goal, false, path));
    }
    state.counters["path"] = static_cast<double>(path.size());
    PlanClosedList list;
    AStarSearch(graph.database, graph.start, graph.goal, false, list, nullptr);
    state.counters["closed"] = static_cast<double>(list.closed.size());
}
BENCHMARK(PlanSearch)
    ->ArgNames({"nodes", "links"})
    ->Args({1000, 5000})
    ->Unit(benchmark::kMicrosecond);

void PlainDijkstraSearch(benchmark::State& state)
{
    RandomGraph graph(state.range(0), state.range(1));
    for (auto _ : state) {
        benchmark::DoNotOptimize(PlainDijkstra(graph));
    }
}
BENCHMARK(PlainDijkstraSearch)
    ->ArgNames({"nodes", "links"})
    ->Args({1000, 5000})
    ->Unit(benchmark::kMicrosecond);

/// A square of floor `cells` block cells large, tiled with squares of 4 x 4 cells that each have a
/// low wall across their third row, leaving a gap of one cell, and 20 planning boxes spread over
/// it. A level 16 times as large is 16 copies of the same work, its collision included: each square
/// has a floor body and a wall body of its own. One wall body for the whole level would stand in
/// the way of every sweep in it, where a lone square's stands only in the way of those near its
/// wall; one wall across the whole level would lengthen every detour.
class GenerationLevel {
public:
    explicit GenerationLevel(int cells) : m_across(static_cast<int>(std::lround(std::sqrt(cells))))
    {
        for (int x = 0; x < m_across; x += kTileCells) {
            for (int y = 0; y < m_across; y += kTileCells) {
                AddTile(x, y);
            }
        }
    }

    /// Lays and joins the nodes; returns how many there are.
    int Generate() const
    {
        RegionPlanData record;
        record.SetBlock(std::make_unique<PlanBlock>());
        record.SetDatabase(std::make_unique<PlanNodeDBase>());
        constexpr int kHelpers = 20;
        const float size = kCell * m_across;
        const float half = size / std::sqrt(static_cast<float>(kHelpers));
        for (int helper = 0; helper < kHelpers; ++helper) {
            const float x = (helper % 5 + 0.5f) * size / 5;
            const float y = (helper / 5 + 0.5f) * size / 4;
            MarkClearance(record, {x, y, 60, 1}, {half, half, 30, 0}, 180);
        }
        PlanNodeList generated;
        FillDirtyCells(record, generated);
        GeneratePlanningDatabase(record, generated);
        const std::vector<int> rank = RankNodes(*record.GetDatabase());
        for (const int node : generated) {
            float length = 0;
            const int other = FindShortcutCandidate(*record.GetDatabase(), node, length, rank);
            if (other != kNoIndex) {
                TryConnectNodes(*record.GetDatabase(), node, other, length * 0.7692308f);
            }
        }
        return static_cast<int>(generated.size());
    }

private:
    static constexpr int kTileCells = 4;

    /// The square whose lowest cell is (`x`, `y`); its wall starts at its edge.
    void AddTile(int x, int y)
    {
        constexpr int kWallRow = 2;
        constexpr int kWallCells = 3;
        constexpr float kWallThickness = 20;
        constexpr float kWallHeight = 100;
        CollisionShape floor;
        for (int i = x; i < x + kTileCells; ++i) {
            for (int j = y; j < y + kTileCells; ++j) {
                floor.AddFloor({i * kCell, j * kCell, 0}, {(i + 1) * kCell, (j + 1) * kCell, 0});
            }
        }
        m_bodies.emplace_back(floor, CollideableMode::Static);
        const float wallY = (y + kWallRow) * kCell;
        const float from = x * kCell;
        const float to = (x + kWallCells) * kCell;
        CollisionShape wall;
        wall.AddWall({to, wallY, 0}, {from, wallY, 0}, kWallHeight);
        wall.AddWall({from, wallY + kWallThickness, 0}, {to, wallY + kWallThickness, 0},
                     kWallHeight);
        m_bodies.emplace_back(wall, CollideableMode::Static);
    }

    CollisionFixture m_collision;
    int m_across;
    std::deque<StageBody> m_bodies;
};

/// Lays and joins the nodes of ever larger levels. The work grows in step with the level but for
/// one part: each collision query moves the broad phase's probe along the sorted box ends of all
/// the level's bodies, and a larger level puts more of them between one query and the next. Moving
/// the probe grows about 21 times from 64 cells to 1,024, where it is 8% of the instructions.
void PlanGeneration(benchmark::State& state)
{
    const GenerationLevel level(state.range(0));
    int nodes = 0;
    for (auto _ : state) {
        nodes = level.Generate();
    }
    state.counters["nodes"] = nodes;
}
BENCHMARK(PlanGeneration)
    ->ArgName("cells")
    ->Arg(16)
    ->Arg(64)
    ->Arg(256)
    ->Arg(1024)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace game
