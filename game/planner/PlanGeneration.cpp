/*
 * Completes a region's planning graph: asks its creatures for points, spacings and links, lays
 * nodes on the floor, and joins them where a walk succeeds. GenerateRegionPlanData runs the stages
 * in a fixed order, since connecting needs the nodes placed before it and the shortcut search
 * measures paths over the links made so far. Indices of new nodes travel between stages in
 * `generated`, so the connecting and shortcut stages start from those alone. PlaceNode decides
 * whether a spot can hold a node, and TryConnectNodes whether two nodes can be linked and with
 * which flags.
 */
#include "game/planner/PlanGeneration.h"

#include "collision/CollisionQueries.h"
#include "collision/PolyWalker.h"
#include "game/planner/GraphSearch.h"
#include "game/planner/PlanPath.h"
#include "game/planner/PlannerMessages.h"
#include "scene/Creature.h"
#include "scene/CreatureManager.h"
#include "scene/CreatureRegion.h"

#include <algorithm>
#include <cmath>

namespace game {
namespace {

constexpr Vec4 kHelperHalfExtents = {300, 300, 30, 0};
constexpr float kHelperSpacing = 180.0f;
constexpr float kPlacementRange = 24.0f;
constexpr float kMergeDistance = 6.0f;
constexpr float kFloorTolerance = 0.02f;
constexpr float kBelowFloor = 0.01f;
constexpr uint32_t kPlacementMask = 0x280400;
constexpr uint32_t kStaticSolidMask = CollisionFlag::kStaticSolid;
constexpr uint32_t kBarrierMask = CollisionFlag::kPlanningBarrier;
constexpr uint32_t kDoorMask = CollisionFlag::kDoorVolume;
constexpr uint32_t kWalkMask = 0x80400;
constexpr uint32_t kDoorWalkMask = 0x04080400;
constexpr uint32_t kSolidMode = ProbeMode::kSolid;
constexpr float kNoLimit = 3.4028235e38f;
constexpr int kMostLinks = 3;
constexpr int kMostVisits = 10;
constexpr float kNeighbourReach = 300.0f;
constexpr float kShortcutReach = 200.0f;
constexpr float kDetour = 1.3f;
// 1 / kDetour: where the graph path is 260 long, the direct route must come out shorter than about
// 200.
constexpr float kShortcutLimit = 0.7692308f;
constexpr float kTinyDistance = 0x1p-128f;
constexpr float kStraightArrival = 3.0f;
constexpr float kStraightExtra = 12.0f;
constexpr float kSweepHeight = 50.0f;
constexpr float kObstructionRadius = 30.0f;
constexpr uint32_t kObstructionMask = CollisionFlag::kObstruction;
constexpr float kSharpTurn = 0.5f;
constexpr int kSmoothFlags = 0x0e;

Vec4 Raised(const Vec4& point)
{
    return point + Vec4{0, 0, kSweepHeight, 0};
}

/// The nodes within `reach` of the point, nearest first, equal distances in used-list order.
/// Only cells of the block table are visited.
std::vector<std::pair<float, int>> NodesNear(const PlanNodeDBase& database, const Vec4& point,
                                             float reach)
{
    std::vector<std::pair<float, int>> found;
    const PlanBlock* block = database.GetBlock();
    if (!block) {
        return found;
    }
    const Vec4 box = {reach, reach, reach, 0};
    // The block yields the nodes of whole cells, which reach past the box, so each one is still
    // measured.
    block->ForEachNode({point - box, point + box}, [&](int node) {
        const float distance = Distance(point, database.GetNodePosition(node));
        if (distance <= reach) {
            found.emplace_back(distance, node);
        }
    });
    std::sort(found.begin(), found.end());
    return found;
}

/// The nearest other node below the limit, looked for in the block table's cells.
int NearestWithin(const PlanNodeDBase& database, const Vec4& point, int excluded, float limit)
{
    for (const auto& [distance, node] : NodesNear(database, point, limit)) {
        if (node != excluded && distance < limit) {
            return node;
        }
    }
    return kNoIndex;
}

/// Whether a sweep from `from` to `to` touches a creature's body.
bool SweepMeetsCreature(const Vec4& from, const Vec4& to)
{
    Array<CollisionHit> hits;
    CollisionSweepAll(from, to, nullptr, hits, kObstructionMask, kSolidMode, kObstructionRadius);
    return std::any_of(hits.begin(), hits.end(), [](const CollisionHit& hit) {
        return hit.owner && hit.owner->GetCreature();
    });
}

bool IsNearFloorOrCeiling(float z, const Box3& cell)
{
    return std::fabs(z - cell.min.z) <= kFloorTolerance ||
           std::fabs(z - cell.max.z) <= kFloorTolerance;
}

/// Puts a freshly placed node where a same-named one already stands, or keeps it as new.
int MergeOrKeep(PlanNodeDBase& database, int node, const Symbol& name, PlanNodeList& generated)
{
    // The new node is already in the database and has to be excluded, or it would be its own
    // nearest. Callers must go on with the returned index, since `node` is removed when it merges.
    const int near = NearestWithin(database, database.GetNodePosition(node), node, kMergeDistance);
    if (near != kNoIndex && database.GetNodeName(near) == name) {
        database.RemoveNode(node);
        return near;
    }
    generated.push_back(node);
    return node;
}

}  // namespace

void GenerateRegionPlanData(RegionPlanData& record, CreatureRegion& region)
{
    // Set first, because BuildPlanHelperNodes picks creatures by comparing their home region with
    // the record's.
    record.SetRegion(&region);
    if (PlanNodeDBase* database = record.GetDatabase(); database && record.GetBlock()) {
        PlanNodeList generated;
        Array<RefPtr<Creature>> creatures;
        if (CreatureManager::Exists()) {
            creatures = CreatureManager::Get().GetAllCreatures();
        }
        BuildPlanHelperNodes(record, {creatures.begin(), creatures.end()}, generated);
        DropUnnamedLinks(*database);
        GeneratePlanningDatabase(record, generated);
        // Shortcuts add links only, so the list order of the nodes holds for all of them.
        const std::vector<int> rank = RankNodes(*database);
        // A shortcut changes the graph that later nodes search, so the order of `generated`
        // affects which ones are added.
        for (const int node : generated) {
            float length = 0;
            const int other = FindShortcutCandidate(*database, node, length, rank);
            if (other != kNoIndex) {
                TryConnectNodes(*database, node, other, length * kShortcutLimit);
            }
        }
        // Left until `generated` and `rank`, which both hold on to node indices, have been used
        // for the last time.
        database->Compact();
    }
    SetPlanningOn();
    // Set even when the record lacked a part and nothing was built, so the loader does not run the
    // generation again on the next request.
    record.SetGenerated();
}

void BuildPlanHelperNodes(RegionPlanData& record, std::span<const RefPtr<Creature>> creatures,
                          PlanNodeList& generated)
{
    PlanNodeDBase& database = *record.GetDatabase();
    PlanNodeList created;
    for (const RefPtr<Creature>& held : creatures) {
        Creature* creature = held.Get();
        if (!creature || creature->GetHomeRegion() != record.GetRegion()) {
            continue;
        }
        created.clear();
        PlanHelperQueryMessage query;
        if (creature->SendMessage(query) && creature->SendMessage(PlanPointListMessage{})) {
            // The answer may live in the creature: copy it before the next message.
            const std::vector<Vec4> points(query.points, query.points + query.count);
            // The spacing is asked for around the creature as well as around each of its points.
            // Nothing is placed yet; the cells just take the smaller value and wait for
            // FillDirtyCells.
            MarkClearance(record, creature->GetPosition(), kHelperHalfExtents, kHelperSpacing);
            for (const Vec4& point : points) {
                MarkClearance(record, point, kHelperHalfExtents, kHelperSpacing);
            }
        }
        PlanPointValueMessage box;
        if (creature->SendMessage(box)) {
            MarkClearance(record, creature->GetPosition(), box.halfExtents, box.value);
        }
        PlanLinkMessage line;
        if (creature->SendMessage(line)) {
            const std::vector<Vec4> points(line.points, line.points + line.count);
            AddLinePoints(database, points, generated, creature->GetName(), created);
        }
        AddCreatureLink(database, *creature, generated, creature->GetName(), created);
        // Tells the creature which nodes stand for its points and link ends. `created` is reused
        // for the next creature, so the list holds this creature's nodes alone.
        creature->SendMessage(PlanNodesBuiltMessage(created));
        created.clear();
    }
    // Filling waits for all creatures, so a cell that several of them ask about is filled once, at
    // the smallest spacing. If one wants 180 and another 90, the grid is laid for 90.
    FillDirtyCells(record, generated);
}

void MarkClearance(RegionPlanData& record, const Vec4& centre, const Vec4& halfExtents,
                   float spacing)
{
    const Vec4 extents = AsDirection(halfExtents);
    record.GetBlock()->LowerCellValues({centre - extents, centre + extents}, spacing);
}

void FillDirtyCells(RegionPlanData& record, PlanNodeList& generated)
{
    // Filling makes cells of its own, which are not dirty.
    record.GetBlock()->ForEachMadeCell([&](PlanBlockCell& cell) {
        // A cell whose loaded value was already as small as the request is not dirty and gets no
        // new nodes.
        if (cell.dirty) {
            FillCellWithNodes(*record.GetDatabase(), generated, PlanBlock::CellBox(cell),
                              cell.value);
            cell.dirty = false;
        }
    });
}

void FillCellWithNodes(PlanNodeDBase& database, PlanNodeList& generated, const Box3& cell,
                       float spacing)
{
    // Rounding up keeps the step at or below the spacing. A 288 wide cell at spacing 180 gives
    // ceil(1.6) = 2 columns, 144 apart, with nodes 72 and 216 from the low edge; at 60 it gives 5
    // columns, 57.6 apart.
    const int nx = static_cast<int>(std::ceil((cell.max.x - cell.min.x) / spacing));
    const int ny = static_cast<int>(std::ceil((cell.max.y - cell.min.y) / spacing));
    if (nx <= 0 || ny <= 0) {
        return;
    }
    const float dx = (cell.max.x - cell.min.x) / nx;
    const float dy = (cell.max.y - cell.min.y) / ny;
    for (int i = 0; i < nx; ++i) {
        for (int j = 0; j < ny; ++j) {
            // Each column is cast from the cell's ceiling to just under its floor, so ground lying
            // exactly on the boundary is still crossed.
            const int node =
                PlaceNode(database, cell.min.x + dx / 2 + i * dx, cell.min.y + dy / 2 + j * dy,
                          cell.min.z - kBelowFloor, cell.max.z);
            if (node == kNoIndex) {
                continue;
            }
            const Vec4 position = database.GetNodePosition(node);
            // Ground on a boundary between two stacked cells can be found from both. Such a node
            // is dropped when another stands closer than half the spacing, for example 90 at
            // spacing 180; nodes elsewhere in the cell's height are kept without this test.
            if (IsNearFloorOrCeiling(position.z, cell) &&
                NearestWithin(database, position, node, spacing / 2) != kNoIndex) {
                database.RemoveNode(node);
            } else {
                generated.push_back(node);
            }
        }
    }
}

int PlaceNode(PlanNodeDBase& database, float x, float y, float low, float high)
{
    // `end` goes in as the bottom of the ray and is used afterwards as the node's position, so the
    // code relies on the cast moving it to the point hit.
    Vec4 end = {x, y, low, 1};
    CollisionHit hit;
    if (!CollisionRayCast({x, y, high, 1}, end, nullptr, &hit, kPlacementMask, kSolidMode)) {
        return kNoIndex;
    }
    // Only the reported hit counts: when it is a creature or too steep, the column gives no node,
    // and no second cast looks for ground further down.
    if ((hit.owner && hit.owner->GetCreature()) || !PolyWalker::IsWalkableSlope(hit.triangle) ||
        !IsPointClear(end, nullptr, kStaticSolidMask)) {
        return kNoIndex;
    }
    const int node = database.AddNode(end);
    // A barrier does not prevent the node. The flag makes TryConnectNodes create its links
    // disabled.
    if (!IsPointClear(end, nullptr, kBarrierMask)) {
        database.OrNodeFlags(node, PlanNodeFlag::kNearBarrier);
    }
    return node;
}

int PlaceNodeAt(PlanNodeDBase& database, const Vec4& point, float range)
{
    // The range runs both ways: a point at z = 100 with range 24 finds ground between 76 and 124.
    return PlaceNode(database, point.x, point.y, point.z - range, point.z + range);
}

void AddLinePoints(PlanNodeDBase& database, std::span<const Vec4> points, PlanNodeList& generated,
                   const Symbol& name, PlanNodeList& created)
{
    PlanNodeList line;
    for (const Vec4& point : points) {
        int node = PlaceNodeAt(database, point, kPlacementRange);
        if (node == kNoIndex) {
            // A point without ground is skipped, and the points on either side of it become
            // neighbours in `line`.
            continue;
        }
        node = MergeOrKeep(database, node, name, generated);
        // Named only after the merge test, which compares the name of the nearest node. Once
        // named, this node can absorb a later point of the same line that falls within
        // kMergeDistance.
        database.SetNodeName(node, name);
        created.push_back(node);
        line.push_back(node);
    }
    for (size_t i = 1; i < line.size(); ++i) {
        const int p = line[i - 1];
        const int q = line[i];
        // Two successive points may have merged into one node, which must not be linked to itself.
        // Nodes that were merged with existing ones may already have their link.
        if (p != q && !database.HasLink(p, q)) {
            TryConnectNodes(database, q, p, kNoLimit);
        }
    }
}

void AddCreatureLink(PlanNodeDBase& database, Creature& creature, PlanNodeList& generated,
                     const Symbol& name, PlanNodeList& created)
{
    PlannerQueryMessage query;
    if (!creature.SendMessage(query)) {
        return;
    }
    int a = PlaceNodeAt(database, query.endA, kPlacementRange);
    int b = PlaceNodeAt(database, query.endB, kPlacementRange);
    // The link needs both ends, so one placed alone is taken out again. Either index may be
    // kNoIndex here, which RemoveNode therefore has to accept.
    if (a == kNoIndex || b == kNoIndex) {
        database.RemoveNode(a);
        database.RemoveNode(b);
        return;
    }
    a = MergeOrKeep(database, a, name, generated);
    b = MergeOrKeep(database, b, name, generated);
    // Names wait until both ends have been merged. Were `a` named first, a `b` within 6 units
    // could merge into it and leave a link from a node to itself.
    database.SetNodeName(a, name);
    database.SetNodeName(b, name);
    created.push_back(a);
    created.push_back(b);
    const int forward = database.FindLink(a, b);
    const int backward = database.FindLink(b, a);
    // A link already present in both directions is kept and takes the creature's name. With only
    // one direction present, that remainder is removed and the pair is built anew below.
    if (forward != kNoIndex && backward != kNoIndex) {
        database.SetLinkName(forward, name.ToString());
        database.SetLinkName(backward, name.ToString());
        return;
    }
    if (forward != kNoIndex) {
        database.RemoveLinkPair(a, forward);
    } else if (backward != kNoIndex) {
        database.RemoveLinkPair(b, backward);
    }
    // The route is empty and no walk or sweep is tried, unlike in TryConnectNodes, so the link
    // stands even where a straight walk between the ends would fail.
    database.ConnectNodes(a, b, {}, PlanLinkFlag::kDirect | PlanLinkFlag::kNamed, name, {});
}

void DropUnnamedLinks(PlanNodeDBase& database)
{
    // Runs after the creatures have had their chance to name links, and looks only at those
    // flagged kNamed; ordinary walking links pass through untouched.
    database.ForEachUsedNode([&database](int node) {
        for (int link = database.GetFirstLink(node); link != kNoIndex;
             link = database.GetNextLink(link)) {
            if (!database.TestLinkFlags(link, PlanLinkFlag::kNamed)) {
                continue;
            }
            const PlanLinkRoute* route = database.GetRoute(link);
            if (!route || route->name.IsEmpty()) {
                database.RemoveLinkPair(node, link);
                // Ends the visit to this node, not the whole pass: the loop would otherwise step
                // on from a link that has just been removed.
                return;
            }
        }
    });
}

void GeneratePlanningDatabase(RegionPlanData& record, const PlanNodeList& generated)
{
    for (const int node : generated) {
        ConnectToNearest(*record.GetDatabase(), node);
    }
}

void ConnectToNearest(PlanNodeDBase& database, int node)
{
    // Tries neighbours outward until three new links are made or ten distances have been visited.
    // `reached` carries over when the reach doubles from 300 to 600 and so on, so the longer list
    // resumes where the shorter one ended. Links that already exist use up a visit but do not
    // count towards the three.
    const Vec4 position = database.GetNodePosition(node);
    int links = 0;
    int visits = 0;
    float reached = 0;
    // The nodes in order of distance, each more than 0.1 beyond the last, as found in the cells
    // around the node; the reach widens while too few lie in it.
    for (float reach = kNeighbourReach;; reach *= 2) {
        const auto near = NodesNear(database, position, reach);
        for (const auto& [distance, other] : near) {
            // With `reached` at 0 this skips the node itself and anything within 0.1 of it. For
            // distances 100, 100.05 and 150, the first and last are visited.
            if (distance <= reached + 0.1f) {
                continue;
            }
            reached = distance;
            ++visits;
            if (other != node && !database.HasLink(node, other) &&
                TryConnectNodes(database, node, other, kNoLimit)) {
                ++links;
            }
            if (links >= kMostLinks || visits >= kMostVisits) {
                return;
            }
        }
        // Every node lies in some cell: once the reach holds them all, none is left.
        if (std::ssize(near) >= database.GetUsedNodeCount()) {
            return;
        }
    }
}

void AddShortcut(PlanNodeDBase& database, int node)
{
    float length = 0;
    const int other = FindShortcutCandidate(database, node, length, RankNodes(database));
    if (other != kNoIndex) {
        TryConnectNodes(database, node, other, length * kShortcutLimit);
    }
}

std::vector<int> RankNodes(const PlanNodeDBase& database)
{
    // Indexed by node, with the position in the used list as value: a list of 5, 2, 7 gives
    // rank[5] = 0, rank[2] = 1 and rank[7] = 2. It goes stale as soon as nodes are added or
    // removed.
    std::vector<int> rank(database.GetNodeCapacity(), 0);
    int next = 0;
    database.ForEachUsedNode([&](int node) { rank[node] = next++; });
    return rank;
}

int FindShortcutCandidate(PlanNodeDBase& database, int node, float& graphLength,
                          const std::vector<int>& rank)
{
    // Looks for the unlinked neighbour with the greatest detour, the graph path divided by the
    // straight distance. At distance 100 a path of 150 gives 1.5, which passes the 1.3 threshold,
    // and the caller then accepts a direct route shorter than about 115.
    float bestRatio = kDetour;
    graphLength = 0;
    int best = kNoIndex;
    // Only nodes within reach can count: those of the cells around it, in used-list order.
    std::vector<int> near;
    for (const auto& [distance, other] :
         NodesNear(database, database.GetNodePosition(node), kShortcutReach)) {
        near.push_back(other);
    }
    // The ratio test below is strict, so of equal ratios the first one met wins; sorting by rank
    // makes that the earliest in the used list rather than the nearest.
    std::sort(near.begin(), near.end(), [&rank](int a, int b) { return rank[a] < rank[b]; });
    for (const int other : near) {
        if (other == node || database.HasLink(other, node)) {
            continue;
        }
        const float d = database.NodeDistance(node, other);
        if (!(d < kShortcutReach)) {
            continue;
        }
        const float g = GraphPathLength(database, node, other);
        // A negative length means that no path exists, so a shortcut does not join separate parts
        // of the graph. The distance test keeps the division away from zero.
        if (g >= 0 && d > kTinyDistance && g / d > bestRatio) {
            bestRatio = g / d;
            graphLength = g;
            best = other;
        }
    }
    return best;
}

float GraphPathLength(PlanNodeDBase& database, int a, int b)
{
    PlanNodeList nodes;
    if (!GraphSearch(database, a, b, false, nodes)) {
        // Negative rather than zero, as zero is a valid length for a path of a single node.
        return -1;
    }
    return NodeListLength(database, nodes);
}

float NodeListLength(const PlanNodeDBase& database, const PlanNodeList& nodes)
{
    float length = 0;
    for (size_t i = 1; i < nodes.size(); ++i) {
        // Measures the waypoints stored on each link, so bends within a link count and not just
        // the distance between its nodes.
        length += PathLength(database.GetLinkWaypoints(nodes[i - 1], nodes[i]));
    }
    return length;
}

bool TryConnectNodes(PlanNodeDBase& database, int a, int b, float limit)
{
    const Vec4 from = database.GetNodePosition(a);
    const Vec4 to = database.GetNodePosition(b);
    WaypointList route;
    bool found = false;
    // Two points suffice when the walk has no bends. The second test uses kWalkMask with one more
    // bit; failing it keeps the straight route but gives its ends the door styles.
    if (IsStraightWalk(from, to, kWalkMask, false)) {
        const bool clearOfDoors = IsStraightWalk(from, to, kDoorWalkMask, false);
        route.emplace_back(from,
                           clearOfDoors ? WaypointStyles::kStart : WaypointStyles::kDoorStart);
        route.emplace_back(to, clearOfDoors ? WaypointStyles::kEnd : WaypointStyles::kDoorEnd);
        found = true;
    } else {
        // The plain walk alone decides whether the nodes can be joined. The door walk may replace
        // its route when it succeeds, but cannot rescue a pair for which the plain walk failed.
        found = WalkStraight(from, to, route, false, nullptr, kWalkMask, false, false);
        WaypointList doorWalk;
        if (WalkStraight(from, to, doorWalk, false, nullptr, kDoorWalkMask, false, true)) {
            route = std::move(doorWalk);
        }
    }
    // The limit is exclusive, and the negated comparison also turns away a length that is not a
    // number. The sweep comes last, so it is spared for routes already rejected.
    if (!found || !(PathLength(route) < limit) || !IsRouteSweepClear(route)) {
        return false;
    }
    // Length and sweep were judged on the route before smoothing; the barrier, door and creature
    // tests below see the smoothed one.
    if (HasSharpTurn(route)) {
        SmoothPath(route, kSmoothFlags, nullptr, kWalkMask);
    }
    uint16_t flags = 0;
    // One end near a barrier is enough, even if the route itself is clear. The link is still
    // stored, with both its saved and its current state disabled.
    if (database.TestNodeFlags(a, PlanNodeFlag::kNearBarrier) ||
        database.TestNodeFlags(b, PlanNodeFlag::kNearBarrier) ||
        !IsRouteClear(route, nullptr, kBarrierMask, true)) {
        flags |= PlanLinkFlag::kStoredDisabled | PlanLinkFlag::kDisabled;
    }
    Symbol doorName;
    if (!IsRouteClear(route, nullptr, kDoorMask, true, &doorName)) {
        flags |= PlanLinkFlag::kDoor;
    }
    // Needs a route that is not empty, which the checks above ensure for the walked route. Each
    // step is swept in both directions, and one hit on a creature is enough to flag the whole
    // link.
    for (auto it = route.begin(); std::next(it) != route.end(); ++it) {
        const Vec4 p = Raised(it->position);
        const Vec4 q = Raised(std::next(it)->position);
        if (SweepMeetsCreature(p, q) || SweepMeetsCreature(q, p)) {
            flags |= PlanLinkFlag::kTestObstruction;
            break;
        }
    }
    database.ConnectNodes(a, b, route, flags, {}, doorName);
    return true;
}

bool IsStraightWalk(const Vec4& from, const Vec4& to, uint32_t mask, bool walkOption)
{
    // Walks from `from` towards `to` and asks whether the result is a single unbroken segment that
    // arrives. A walker that cannot be set down at the start fails at once.
    PolyWalker walker;
    if (!walker.Walk(nullptr, from, mask)) {
        return false;
    }
    Corridor corridor;
    const Vec4 direction = Normalize(AsDirection(to - from));
    // The walk may overrun the target by 12, and the leg is then trimmed back to it. For points
    // 100 apart it is sent 112 units; ending more than 3 from the target after trimming counts as
    // not arriving.
    walker.MoveAlong(direction, corridor, nullptr, walkOption, Distance(from, to) + kStraightExtra);
    WaypointList leg;
    AppendWalkerPoints(corridor, leg, false);
    if (Distance(TrimWalkLeg(leg, to, false), to) > kStraightArrival) {
        return false;
    }
    RemoveRedundantWaypoints(leg);
    // Once redundant points are gone, a third one means that the walk had to bend.
    return leg.size() == 2;
}

bool IsRouteSweepClear(const WaypointList& route)
{
    // A route of fewer than two points has no step to test and is refused, which also protects
    // std::next in the loop.
    if (route.size() < 2) {
        return false;
    }
    for (auto it = route.begin(); std::next(it) != route.end(); ++it) {
        if (!it->IsWalked()) {
            continue;
        }
        // The line runs 50 above the waypoints, clear of the ground they lie on, and from the
        // later point back to the earlier. The radius of 0 tests a bare line, not a body's width.
        const Vec4 start = Raised(std::next(it)->position);
        Vec4 end = Raised(it->position);
        if (CollisionSweepSphere(start, end, nullptr, nullptr, kWalkMask, kSolidMode, 0)) {
            return false;
        }
    }
    return true;
}

bool HasSharpTurn(const WaypointList& route)
{
    if (route.size() < 3) {
        return false;
    }
    for (auto p = route.begin(); std::next(p, 2) != route.end(); ++p) {
        const auto q = std::next(p);
        const auto r = std::next(q);
        // The kinds of `p` and `q` belong to the two steps that start there; `r` only ends the
        // second step, so its kind is not asked.
        if (p->kind != WaypointKind::Ordinary || q->kind != WaypointKind::Ordinary) {
            continue;
        }
        const Vec4 u = Normalize(AsDirection(q->position - p->position));
        const Vec4 v = Normalize(AsDirection(r->position - q->position));
        // For unit vectors the cross product's length is the sine of the turn, so 0.5 corresponds
        // to 30 degrees: a turn of 20 gives 0.34 and passes as gentle, one of 45 gives 0.71 and is
        // sharp.
        if (Length(Cross(u, v)) > kSharpTurn) {
            return true;
        }
    }
    return false;
}

}  // namespace game
