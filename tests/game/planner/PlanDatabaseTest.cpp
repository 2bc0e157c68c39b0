/*
 * Checks how plan files are read, how the node database and its block of cells stay in step, and
 * how the graph search picks a path. The file tests build bytes with a writer or by hand, damage
 * some of them, and read them back through the loader; a damaged file must still give a record, if
 * need be an empty one. The database tests add, join and remove nodes directly and compare indices
 * and counts. The search tests hold GraphSearch against a slow but simple reference on random
 * graphs.
 */
#include "files/resource/ResourceInput.h"
#include "game/planner/GraphSearch.h"
#include "game/planner/PlanDBaseLoader.h"
#include "tests/support/files/MemoryInput.h"
#include "tests/support/planner/PlanWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace game {
namespace {

using support::Bytes;
using support::MemoryInput;
using support::PlanWriter;

// The input is gone when this returns, so the record has to stand on its own without reading from
// it later.
std::unique_ptr<RegionPlanData> Read(const support::ChunkWriter& payload)
{
    MemoryInput input(payload);
    return PlanDBaseLoader::ReadRegionPlanData(input);
}

std::unique_ptr<RegionPlanData> Read(const Bytes& bytes)
{
    MemoryInput input(bytes);
    return PlanDBaseLoader::ReadRegionPlanData(input);
}

// Walks the used list instead of asking for the stored count, so that a test can compare the two.
// On a list that runs in a circle it would not return.
int CountUsed(const PlanNodeDBase& database)
{
    int count = 0;
    database.ForEachUsedNode([&count](int) { ++count; });
    return count;
}

// A chunk header is 16 bytes: an eight-letter name, a size and a version, low byte first. The size
// counts the header too: the node part is 16 + 48 = 64, the block part 16 + 20 = 36, and the whole
// 16 + 64 + 36 = 116.
TEST(PlanFile, ReadsAShortFileSpelledOutInBytes)
{
    // "planinfo" 37 holding a "plannode" with one node at (288.5, -1, 2) named "a", and a
    // "planblok" with the cell (1, -1, 0) at spacing 90.
    const Bytes bytes = {
        'p', 'l', 'a', 'n', 'i', 'n', 'f', 'o', 116, 0, 0, 0, 37, 0, 0, 0,  //
        'p', 'l', 'a', 'n', 'n', 'o', 'd', 'e', 64, 0, 0, 0, 1, 0, 0, 0,    //
        0, 0, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,                           // used 0, no free lists
        1, 0, 0, 0,                                                         // one node
        0, 0x40, 0x90, 0x43, 0, 0, 0x80, 0xbf, 0, 0, 0, 0x40,               // 288.5, -1, 2
        0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0, 0, 'a', 0,                   // no links or extras
        0, 0,                                                               // padding
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,                                 // no links, extras,
                                                                            // routes
        'p', 'l', 'a', 'n', 'b', 'l', 'o', 'k', 36, 0, 0, 0, 1, 0, 0, 0,    //
        1, 0, 0, 0, 1, 0, 0, 0, 0xff, 0xff, 0xff, 0xff, 0, 0, 0, 0,         // one cell: 1, -1
        0, 0, 0xb4, 0x42,                                                   // 0, 90
    };
    const auto record = Read(bytes);
    ASSERT_TRUE(record);
    const PlanNodeDBase& database = *record->GetDatabase();
    ASSERT_EQ(database.GetFirstUsedNode(), 0);
    EXPECT_EQ(database.GetNodePosition(0).x, 288.5f);
    EXPECT_EQ(database.GetNodePosition(0).y, -1.0f);
    EXPECT_STREQ(database.GetNodeName(0).GetText(), "a");
    EXPECT_EQ(database.GetFirstLink(0), kNoIndex);
    // A lookup by position, not by cell number: x 300 falls in cell 1 and y -1 in cell -1, as for
    // the node at 288.5.
    const PlanBlockCell* cell = record->GetBlock()->FindCellAt({300, -1, 2});
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->value, 90.0f);
    // The stored cell holds just its three coordinates and a value, so the loader has to work out
    // from the node positions which nodes lie in it.
    EXPECT_EQ(cell->nodes, std::set<int>{0});
    // A coordinate takes ten bits, x above y, so -1 is cut to 0x3ff instead of spilling into the
    // bits of x.
    EXPECT_EQ(PlanBlock::KeyOf(1, -1, 0), (1u << 20) | (0x3ffu << 10));
}

TEST(PlanFile, KeepsRoutesNamesAndFlagsAsStored)
{
    PlanWriter plan;
    const int a = plan.Node(0, 0, 0, "", 0);
    const int b = plan.Node(100, 0, 0, "gate");
    // One call makes a link each way. The flags go in as 0x050 and come out as 0x030: 0x010 stays,
    // 0x040 goes and 0x020 is set.
    plan.Link(a, b, 0x010 | 0x040, {{0, 0, 0, 0x105}, {50, 20, 0, 1}, {100, 0, 0, 3}});
    plan.Cell(0, 0, 0, 180);
    const auto record = Read(plan.Write());
    ASSERT_TRUE(record);
    const PlanNodeDBase& database = *record->GetDatabase();
    EXPECT_TRUE(database.GetNodeName(a).IsEmpty());
    EXPECT_STREQ(database.GetNodeName(b).GetText(), "gate");
    const int forward = database.FindLink(a, b);
    const int backward = database.FindLink(b, a);
    // Stored disabled becomes disabled; blocked is cleared after loading.
    EXPECT_EQ(database.GetLinkFlags(forward), 0x010 | 0x020);
    EXPECT_FALSE(database.IsLinkReversed(forward));
    EXPECT_TRUE(database.IsLinkReversed(backward));
    // Both directions share the one stored route, here route 0; the reversed mark tells a walker
    // to take it from its far end.
    EXPECT_EQ(database.GetLinkRoute(backward), 0);
    EXPECT_EQ(database.GetRoutes()[0].points[0].kind, WaypointKind::RouteDefault);
    // The nodes at x 0 and x 100 share one cell, so both are listed in it.
    EXPECT_EQ(record->GetBlock()->FindCellAt({1, 1, 1})->nodes, (std::set<int>{a, b}));
}

TEST(PlanFile, WalksARouteBackwardsWithEachStretchKeepingItsOwnStyle)
{
    constexpr uint16_t kDoorLink = 0x400;
    // Runs once for a plain link and once for a door, and expects the same points from both.
    for (const uint16_t flags : {uint16_t{0}, kDoorLink}) {
        PlanWriter plan;
        const int a = plan.Node(0, 0, 0);
        const int b = plan.Node(100, 0, 0);
        plan.Link(a, b, flags, {{0, 0, 0, 0}, {50, 20, 0, 1}, {100, 0, 0, 3}});
        plan.Cell(0, 0, 0, 180);
        const auto record = Read(plan.Write());
        ASSERT_TRUE(record);
        // The stored styles are 0, 1 and 3. Walked from x 100, the first stretch is the one that
        // the middle point starts, so it takes style 1; the next takes style 0 from the first
        // point. The stored 3 does not show up at the start of the walk.
        const WaypointList back = record->GetDatabase()->GetLinkWaypoints(b, a);
        ASSERT_EQ(back.size(), 3u);
        // Each stretch keeps the style of the point that starts it in stored order, and the
        // stored first point ends the walk, plainly through a door too.
        const std::vector<PlanWaypoint> points(back.begin(), back.end());
        EXPECT_EQ(points[0].position.x, 100);
        EXPECT_EQ(points[0].kind, WaypointKind::WalkerCrossing);
        EXPECT_EQ(points[1].kind, WaypointKind::Ordinary);
        EXPECT_EQ(points[2].position.x, 0);
        EXPECT_EQ(points[2].kind, WaypointKind::End);
        EXPECT_EQ(points[2].flags, 0) << flags;
    }
}

TEST(PlanFile, AFileOfAnotherKindOrMissingAPartGivesAnEmptyDatabase)
{
    PlanWriter plan;
    plan.Node(0, 0, 0);
    plan.Cell(0, 0, 0, 100);
    // Each variant changes its own copy of the plan, so the changes do not add up. The versions
    // are the neighbours of the accepted 37.
    for (PlanWriter variant : {PlanWriter(plan).Version(36), PlanWriter(plan).Version(38),
                               PlanWriter(plan).WithoutNodes(), PlanWriter(plan).WithoutBlock()}) {
        const auto record = Read(variant.Write());
        ASSERT_TRUE(record);
        EXPECT_EQ(CountUsed(*record->GetDatabase()), 0);
        // An empty database is still a usable one, with room for 100 nodes and none of them in
        // use.
        EXPECT_EQ(record->GetDatabase()->GetNodeCapacity(), 100u);
        EXPECT_TRUE(record->GetBlock()->GetCells().empty());
    }
}

/// A "planinfo" chunk around the sub-chunks, whose bytes are taken as they are.
Bytes PlanFileOf(std::initializer_list<Bytes> parts)
{
    support::ChunkWriter out;
    // The parts go in unchecked between opening and closing the chunk, so damaged parts still sit
    // in an outer chunk with the right version.
    out.BeginChunk("planinfo", PlanDBaseLoader::kVersion);
    for (const Bytes& part : parts) {
        out.Raw(part);
    }
    return out.EndChunk().GetBytes();
}

/// The one sub-chunk of a file that holds only it.
Bytes PartOf(const PlanWriter& plan)
{
    // Kept in a local, so that what `bytes` refers to lives until the copy below is made.
    const support::ChunkWriter written = plan.Write();
    const Bytes& bytes = written.GetBytes();
    // Only the outer header is skipped. The copy keeps the part's own header, which is why offsets
    // into a part start with 16.
    return Bytes(bytes.begin() + sizeof(qelResource::ChunkHeader), bytes.end());
}

// Nodes n0 to n5 stand at x 0 to 250, all within one cell, joined by five calls to Link. That
// gives ten link records, so damage can hit names, links and cells alike.
PlanWriter SixNodesInARow()
{
    PlanWriter plan;
    for (int i = 0; i < 6; ++i) {
        plan.Node(i * 50.0f, 0, 0, "n" + std::to_string(i));
    }
    for (int i = 0; i + 1 < 6; ++i) {
        plan.Link(i, i + 1, 0x001);
    }
    plan.Cell(0, 0, 0, 100);
    return plan;
}

TEST(PlanFile, ADamagedFileLoadsAsASoundRecord)
{
    const Bytes whole = SixNodesInARow().Write().GetBytes();
    // Without this check the zeros below could come from a plan that never loaded at all.
    ASSERT_EQ(CountUsed(*Read(whole)->GetDatabase()), 6);
    // The block table comes last: a file cut anywhere lacks a whole one, and so both parts.
    for (size_t length = 0; length < whole.size(); ++length) {
        const Bytes cut(whole.begin(), whole.begin() + length);
        const auto record = Read(cut);
        ASSERT_TRUE(record) << length;
        EXPECT_EQ(CountUsed(*record->GetDatabase()), 0) << length;
        EXPECT_TRUE(record->GetBlock()->GetCells().empty()) << length;
    }
    // Every flipped byte loads as a sound database.
    for (size_t at = 0; at < whole.size(); ++at) {
        // A fresh copy for each position, so that just one byte is wrong at a time.
        Bytes flipped = whole;
        flipped[at] ^= 0xff;
        const auto record = Read(flipped);
        ASSERT_TRUE(record) << at;
        const PlanNodeDBase& database = *record->GetDatabase();
        // No exact count can be asked for, since a flip inside a position or a name may leave all
        // six nodes in use. That the walk ends, and within the capacity, shows that the used list
        // does not run in a circle.
        EXPECT_LE(CountUsed(database), static_cast<int>(database.GetNodeCapacity())) << at;
    }
}

TEST(PlanFile, ADamagedPartIsLeftEmptyAndTheRestOfTheFileLoads)
{
    const Bytes nodes = PartOf(SixNodesInARow().WithoutBlock());
    const Bytes block = PartOf(SixNodesInARow().WithoutNodes());
    Bytes badNodes = nodes;
    // Past the header, the list heads, the node count and the position, this is byte 40. With ten
    // links the valid indices are 0 to 9, and setting this bit adds 128.
    badNodes[16 + 8 + 4 + 12] ^= 0x80;  // The first node's first link, far out of range.
    Bytes shortBlock = block;
    // The count is the first value after the part's header, low byte first.
    shortBlock[16] = 2;  // Two cells, where one is stored.
    const Bytes unknown = PartOf(PlanWriter().WithoutBlock());
    // Starts from a well-formed node part and spoils its name and size, so that the reader must
    // pass over a name it does not know and must not trust the size.
    Bytes cutUnknown = unknown;
    // Copies the eight letters without the closing zero, which would otherwise land on the first
    // byte of the size.
    std::memcpy(&cutUnknown[0], "planjunk", 8);
    cutUnknown[8] = 0xff;  // Longer than the file.

    // Of two parts of one kind the later one counts, whether it is the sound one or the damaged
    // one.
    const struct {
        const char* name;
        Bytes file;
        int nodes;
    } cases[] = {
        {"a damaged node part before a sound one", PlanFileOf({badNodes, nodes, block}), 6},
        {"a short block part before a sound one", PlanFileOf({nodes, shortBlock, block}), 6},
        {"a sound node part that a damaged one replaces", PlanFileOf({nodes, badNodes, block}), 0},
        {"a short block part that replaces a sound one", PlanFileOf({nodes, block, shortBlock}), 0},
        {"an unknown part cut short at the end", PlanFileOf({nodes, block, cutUnknown}), 6},
    };
    for (const auto& [name, file, count] : cases) {
        const auto record = Read(file);
        ASSERT_TRUE(record) << name;
        EXPECT_EQ(CountUsed(*record->GetDatabase()), count) << name;
        // Nodes and cells go together: where one of the two parts ends up damaged, both are
        // expected to be empty.
        EXPECT_EQ(record->GetBlock()->GetCells().size(), count ? 1u : 0u) << name;
    }
}

TEST(PlanFile, RefusesALinkListThatRunsInACircle)
{
    PlanWriter plan;
    const int a = plan.Node(0, 0, 0);
    const int b = plan.Node(10, 0, 0);
    plan.Link(a, b).Cell(0, 0, 0, 100);
    Bytes bytes = plan.Write().GetBytes();
    // The first link record follows the node records: make link 0's next link itself.
    ASSERT_EQ(CountUsed(*Read(bytes)->GetDatabase()), 2);
    // Two headers, the list heads, the node count and two node records of 24 bytes put the link
    // count at byte 92.
    const size_t linkCount = 16 + 16 + 8 + 4 + 2 * 24;
    // Guards the offset: if the layout moved, the writes below would spoil something else and the
    // test could pass for the wrong reason.
    ASSERT_EQ(bytes[linkCount], 2);  // Two links.
    // Skips the four bytes of the count and two of the record. The two zero bytes name link 0,
    // which is the record's own index, so a walk of the node's links would never end.
    bytes[linkCount + 4 + 2] = 0;
    bytes[linkCount + 4 + 3] = 0;
    const auto record = Read(bytes);
    ASSERT_TRUE(record);
    EXPECT_EQ(CountUsed(*record->GetDatabase()), 0);
}

TEST(PlanBlock, ReadingReplacesTheCellsMadeBefore)
{
    PlanBlock block;
    block.GetCell(5, 5, 0).value = 60;
    // Put into the very cell that is read below, to show that its old nodes go as well.
    block.GetCell(1, -1, 0).nodes.insert(7);
    // One cell: (1, -1, 0) at spacing 90.
    MemoryInput input(
        Bytes{1, 0, 0, 0, 1, 0, 0, 0, 0xff, 0xff, 0xff, 0xff, 0, 0, 0, 0, 0, 0, 0xb4, 0x42});
    block.Read(input);
    ASSERT_TRUE(block.IsValid());
    // Has to come before the GetCell calls below: FindCellAt makes no cell, whereas GetCell makes
    // one where none exists.
    EXPECT_FALSE(
        block.FindCellAt({5 * PlanBlock::kCellWidth + 1, 5 * PlanBlock::kCellWidth + 1, 1}));
    const PlanBlockCell* read = block.FindCellAt({300, -1, 2});
    ASSERT_TRUE(read);
    EXPECT_EQ(read->value, 90.0f);
    EXPECT_TRUE(read->nodes.empty());
    // The lookup by cell number and the one by position must lead to the same object, not to a
    // stale one.
    EXPECT_EQ(&block.GetCell(1, -1, 0), read);
    // The cell is made anew here, so its value is the unset one and not the 60 from before. With
    // the cell that was read, that makes two.
    EXPECT_EQ(block.GetCell(5, 5, 0).value, PlanBlockCell::kUnset);
    EXPECT_EQ(block.GetCells().size(), 2u);
}

TEST(PlanBlock, CellsMadeDuringAWalkOfTheCellsAreMetAndFound)
{
    PlanBlock block;
    // Made out of order on purpose; the walk is expected to go by key, not by age.
    block.GetCell(2, 0, 0).dirty = true;
    block.GetCell(0, 0, 0).dirty = true;
    std::vector<int> visited;
    block.ForEachMadeCell([&](PlanBlockCell& cell) {
        visited.push_back(cell.cx);
        if (cell.dirty) {
            // The cell after it, whose key the walk has yet to come to.
            block.GetCell(cell.cx + 1, 0, 0).value = float(cell.cx);
            // `cell` is still written after another cell was made, so making cells must not move
            // the ones that exist.
            cell.dirty = false;
        }
    });
    // Cell 0 makes cell 1 and cell 2 makes cell 3. The new cells are not dirty, so they are
    // visited but make none themselves, and the walk ends.
    EXPECT_EQ(visited, (std::vector<int>{0, 1, 2, 3}));
    for (const int cx : {1, 3}) {
        const PlanBlockCell* made = block.FindCellAt({cx * PlanBlock::kCellWidth + 1, 1, 1});
        ASSERT_TRUE(made) << cx;
        EXPECT_EQ(made->value, float(cx - 1));
        EXPECT_EQ(&block.GetCell(cx, 0, 0), made);
    }
    EXPECT_EQ(block.GetCells().size(), 4u);
}

TEST(PlanNodeDBase, ReusesFreedRecordsAndGrowsWhenTheyRunOut)
{
    RegionPlanData record;
    // Nodes added to the database show up in the block's cells, so the record needs both parts
    // before the first node is added.
    record.SetDatabase(std::make_unique<PlanNodeDBase>());
    record.SetBlock(std::make_unique<PlanBlock>());
    PlanNodeDBase& database = *record.GetDatabase();
    std::vector<int> nodes;
    for (int i = 0; i < 101; ++i) {
        nodes.push_back(database.AddNode({i * 3.0f, -1, 0, 1}));
    }
    // There is room for 100 nodes at first, and the 101st makes it grow by exactly one.
    EXPECT_EQ(database.GetNodeCapacity(), 101u);
    // Nodes stand 3 apart, so the 96 from x 0 to x 285 share the first cell and the one at x 288
    // already belongs to the next.
    EXPECT_EQ(record.GetBlock()->FindCellAt({0, -1, 0})->nodes.size(), 96u);
    database.ConnectNodes(nodes[0], nodes[1], {}, 0, Symbol("bridge"), {});
    // The flags passed were 0, so the bit comes from ConnectNodes itself.
    EXPECT_TRUE(database.TestLinkFlags(database.FindLink(nodes[0], nodes[1]), 0x001));
    EXPECT_EQ(database.GetRoutes().back().name, "bridge");
    database.RemoveNode(nodes[1]);
    EXPECT_FALSE(database.HasLink(nodes[0], nodes[1]));
    // The freed record is taken again, which is why the capacity stays as it was. Its links went
    // with the old node, so the new one does not inherit them.
    EXPECT_EQ(database.AddNode({5, 5, 0, 1}), nodes[1]);
    EXPECT_EQ(database.GetNodeCapacity(), 101u);
}

TEST(PlanNodeDBase, KeepsCountOfTheNodesInItsUsedList)
{
    PlanNodeDBase database;
    std::vector<int> nodes;
    for (int i = 0; i < 120; ++i) {
        nodes.push_back(database.AddNode({i * 3.0f, 0, 0, 1}));
    }
    // The head of the list, one inside it, its last, and an index that names no node.
    for (const int node : {nodes.back(), nodes[60], nodes.front(), kNoIndex}) {
        database.RemoveNode(node);
        EXPECT_EQ(database.GetUsedNodeCount(), CountUsed(database)) << node;
    }
    database.AddNode({1, 1, 0, 1});
    // 120 less the three that were removed, plus one; removing kNoIndex changes nothing.
    EXPECT_EQ(database.GetUsedNodeCount(), 118);
    EXPECT_EQ(CountUsed(database), 118);

    PlanWriter plan;
    for (int i = 0; i < 5; ++i) {
        plan.Node(i * 10.0f, 0, 0);
    }
    const auto record = Read(plan.Write());
    ASSERT_TRUE(record);
    EXPECT_EQ(record->GetDatabase()->GetUsedNodeCount(), 5);
}

TEST(PlanNodeDBase, VisitsNodesInOrderOfDistanceSkippingTies)
{
    PlanNodeDBase database;
    for (const float x : {10.0f, 10.05f, 20.0f, 5.0f}) {
        database.AddNode({x, 0, 0, 1});
    }
    std::vector<float> seen;
    // Goes in as the last distance seen and comes out as the next greater one, so the loop needs
    // no list of visited nodes.
    float distance = 0;
    for (int node; (node = database.FindNextNearestNode(kOrigin, distance)) != kNoIndex;) {
        seen.push_back(distance);
    }
    // Of the nodes at 10 and 10.05 one is passed over as a tie, and the wide tolerance below
    // accepts either.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_FLOAT_EQ(seen[0], 5);
    EXPECT_NEAR(seen[1], 10, 0.06);
    EXPECT_FLOAT_EQ(seen[2], 20);
}

/// Plain Dijkstra over every followable link, O(n^2).
float BruteForceCost(const PlanNodeDBase& database, int start, int goal)
{
    // Goes over free records too. No link leads to them, so their cost stays infinite and they are
    // never settled.
    const uint32_t n = database.GetNodeCapacity();
    std::vector<float> cost(n, std::numeric_limits<float>::infinity());
    std::vector<bool> done(n);
    cost[start] = 0;
    for (;;) {
        int best = -1;
        for (uint32_t i = 0; i < n; ++i) {
            if (!done[i] && (best < 0 || cost[i] < cost[best])) {
                best = static_cast<int>(i);
            }
        }
        // Either no record is left or none of the rest can be reached, so the costs are final; an
        // unreachable goal gives infinity.
        if (best < 0 || cost[best] == std::numeric_limits<float>::infinity()) {
            return cost[goal];
        }
        done[best] = true;
        database.ForEachLink(best, [&](int link) {
            if (database.TestLinkFlags(link, PlanLinkFlag::kDisabled)) {
                // Leaves just this link, not the search.
                return;
            }
            const int target = database.GetLinkTarget(link);
            // A link costs the straight distance between its nodes, the same measure by which the
            // found path is added up below.
            cost[target] = std::min(cost[target], cost[best] + database.NodeDistance(best, target));
        });
    }
}

TEST(GraphSearch, AgreesWithABruteForceShortestPathOnRandomGraphs)
{
    // The fixed seed makes a failure repeat on the same library.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> coordinate(0, 1000);
    int found = 0;
    for (int graph = 0; graph < 40; ++graph) {
        PlanNodeDBase database;
        const int count = 30 + graph;
        std::vector<int> nodes;
        for (int i = 0; i < count; ++i) {
            nodes.push_back(database.AddNode({coordinate(random), coordinate(random), 0, 1}));
        }
        std::uniform_int_distribution<int> pick(0, count - 1);
        for (int i = 0; i < count * 2; ++i) {
            const int a = nodes[pick(random)];
            const int b = nodes[pick(random)];
            // A pair may be drawn twice or as one node with itself, and both are passed over.
            if (a != b && !database.HasLink(a, b)) {
                // Every ninth draw, from the first on, is disabled, so that a search which ignores
                // the flag finds paths that the reference does not.
                database.ConnectNodes(a, b, {}, i % 9 == 0 ? PlanLinkFlag::kDisabled : 0, {}, {});
            }
        }
        const int start = nodes[pick(random)];
        const int goal = nodes[pick(random)];
        std::vector<int> path;
        const float expected = BruteForceCost(database, start, goal);
        const bool reached = GraphSearch(database, start, goal, false, path);
        ASSERT_EQ(reached, expected != std::numeric_limits<float>::infinity()) << graph;
        if (!reached) {
            continue;
        }
        ++found;
        ASSERT_EQ(path.front(), start);
        ASSERT_EQ(path.back(), goal);
        float cost = 0;
        for (size_t i = 0; i + 1 < path.size(); ++i) {
            const int link = database.FindLink(path[i], path[i + 1]);
            ASSERT_NE(link, kNoIndex);
            ASSERT_FALSE(database.TestLinkFlags(link, PlanLinkFlag::kDisabled));
            cost += database.NodeDistance(path[i], path[i + 1]);
        }
        // The tolerance grows with the path, since rounding does: for 1000 it is 0.101. The fixed
        // part keeps it above zero when start and goal are the same node.
        EXPECT_NEAR(cost, expected, expected * 1e-4f + 1e-3f) << graph;
        // Ties are broken by the order of opening, not by addresses: a second run repeats.
        std::vector<int> again;
        GraphSearch(database, start, goal, false, again);
        EXPECT_EQ(again, path);
    }
    // Unreachable goals skip the path checks, so more than half of the 40 graphs have to pass
    // through them.
    EXPECT_GT(found, 20);
}

TEST(GraphSearch, FollowsOnlyPassableLinksWhenObstacleAware)
{
    PlanNodeDBase database;
    const int a = database.AddNode({0, 0, 0, 1});
    const int b = database.AddNode({100, 0, 0, 1});
    const int c = database.AddNode({200, 0, 0, 1});
    database.ConnectNodes(a, b, {}, PlanLinkFlag::kPassable, {}, {});
    // Not disabled but not marked passable either: the plain search takes it, the obstacle-aware
    // one does not.
    database.ConnectNodes(b, c, {}, 0, {}, {});
    std::vector<int> path;
    EXPECT_TRUE(GraphSearch(database, a, c, false, path));
    EXPECT_FALSE(GraphSearch(database, a, c, true, path));
    EXPECT_TRUE(GraphSearch(database, a, b, true, path));
}

}  // namespace
}  // namespace game
