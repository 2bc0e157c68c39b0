/*
 * Finds walking paths for creatures over a database of linked nodes and keeps the result as a list
 * of waypoints with a cursor. A request enters through FindPath, which hands it to
 * BeginPathSearch; repeated Search calls then move m_status from New through Gathering and
 * GraphSearch to Finishing and Done, with Fallback as the way to a partial path. Both searches put
 * the start and goal into the database as temporary nodes and take them out before waypoints are
 * built. FindWalkPath, MakeDirectPath and MakeStraightPath skip the stages: they fill the
 * waypoints themselves and call FinishDone last.
 */
#include "game/planner/PlanPath.h"

#include "core/log/DebugDraw.h"
#include "game/planner/GraphSearch.h"
#include "game/planner/RegionPlanData.h"
#include "regions/RegionDBase.h"
#include "scene/Creature.h"

#include <limits>

namespace game {
namespace {

// The full mask is the walk mask plus the bit 0x04000000. The direct walks and the graph search's
// leg from the start use the walk mask; its leg to the goal and the fallback's first leg use the
// full one.
constexpr uint32_t kFullMask = 0x04880600;
constexpr uint32_t kWalkMask = 0x00880600;
constexpr float kDirectWalkReach = 300.0f;
constexpr float kWalkPathReach = 1000.0f;
constexpr int kCandidates = 5;
constexpr float kCandidateRadius = 300.0f;
constexpr int kFallbackAttempts = 6;
// Distance still to go weighs three times the cost already spent: a node with g 100 lying 50 from
// the goal scores 250 and beats one with g 40 lying 80 away, which scores 280.
constexpr float kFallbackGoalWeight = 3.0f;
constexpr uint16_t kTemporaryLinkFlags = PlanLinkFlag::kDirect | PlanLinkFlag::kPassable;

// FindPath and FindWalkPath test this before they search. BeginPathSearch, MakeDirectPath and
// MakeStraightPath work without looking at it.
bool s_planningOn = false;

// Refilling from empty also resets the leg, tried and usable of each candidate, so nothing from an
// earlier gathering carries over.
void FillCandidates(const PlanNodeDBase& database, const Vec4& point,
                    std::vector<PlanCandidate>& out)
{
    std::vector<int> nodes;
    database.FindNearestNodes(point, kCandidates, kCandidateRadius, nodes);
    out.clear();
    for (const int node : nodes) {
        out.push_back({.node = node});
    }
}

// The pointer reaches into the vector and holds until FillCandidates refills it. Null means that
// the node is no candidate, and so has no walked leg.
PlanCandidate* CandidateOf(std::vector<PlanCandidate>& candidates, int node)
{
    for (PlanCandidate& candidate : candidates) {
        if (candidate.node == node) {
            return &candidate;
        }
    }
    return nullptr;
}

/// The start and goal nodes that a search adds, gone again when it goes.
class TemporaryEnds {
public:
    // The database is changed for as long as this object lives, and the two indices mean nothing
    // after it. Do not copy one: each copy would remove the same two nodes.
    TemporaryEnds(PlanNodeDBase& database, const Vec4& start, const Vec4& goal)
        : m_database(database), start(database.AddNode(start)), goal(database.AddNode(goal))
    {
    }
    // Runs on each early return of a search as well, so a stage that gives up leaves no temporary
    // node behind for the next call.
    ~TemporaryEnds()
    {
        m_database.RemoveNode(start);
        m_database.RemoveNode(goal);
    }
    void Connect(int from, int to)
    {
        m_database.ConnectNodes(from, to, {}, kTemporaryLinkFlags, {}, {});
    }

private:
    PlanNodeDBase& m_database;

public:
    const int start;
    const int goal;
};

}  // namespace

bool IsPlanningOn()
{
    return s_planningOn;
}

void SetPlanningOn()
{
    s_planningOn = true;
}

RegionPlanData* GetRegionPlanData(CreatureRegion* region)
{
    if (!region) {
        return nullptr;
    }
    // A region that overlays another plans by the other's data.
    CreatureRegion* base = region->GetBaseRegion();
    CreatureRegion* source = base ? base : region;
    return RegionPlanData::From(RegionDBase::Of(source)->GetPlanningInfo());
}

// An empty list's end is the "no current waypoint" state that the getters test. m_waypoints is
// declared before m_current, so the list exists when its end is taken.
PlanPath::PlanPath(PlanNodeDBase* database) : m_database(database), m_current(m_waypoints.end()) {}

// Stores the request only; waypoints, cursor and result stay as they were. The ends are kept as
// given, and ValidateEnds puts them on the ground later.
void PlanPath::Begin(int flags, uint32_t mask, const CollisionOwner* owner, const Vec4& start,
                     const Vec4& goal, PolyWalkBase* goalWalker)
{
    m_status = Status::New;
    m_flags = flags;
    m_mask = mask;
    m_owner = owner;
    m_start = AsPoint(start);
    m_goal = AsPoint(goal);
    m_goalWalker = goalWalker;
}

// Call this after the waypoints are in place, since it sets the cursor to the first of them.
void PlanPath::FinishDone(int smoothing)
{
    m_smoothing = smoothing;
    m_result = Result::FullPath;
    m_status = Status::Done;
    m_current = m_waypoints.begin();
}

// Stages that continue run on within the same call, while the others hand control back to spread
// the work over frames. A short direct walk therefore goes from New to Done in one call, but a
// request that needs the graph returns false after Gathering and starts its graph search in the
// next call.
bool PlanPath::Search(const Vec4& current)
{
    for (;;) {
        switch (m_status) {
        case Status::Failed:
            return true;
        case Status::New:
            ValidateEnds();
            continue;
        case Status::Gathering:
            GatherCandidates();
            return false;
        // SearchGraph ends the call even when it succeeds, so smoothing waits for the next one.
        // True goes out only if the last usable start leg has failed.
        case Status::GraphSearch:
            if (SearchGraph()) {
                return m_status == Status::Failed;
            }
            continue;
        // Success returns false here and runs on into Done, so a partial path is finished and
        // reanchored in this same call. Failure ends the call with the status already Failed.
        case Status::Fallback:
            if (SearchFallback()) {
                return m_status == Status::Failed;
            }
            continue;
        case Status::Finishing:
            SmoothResult();
            continue;
        case Status::Done:
            return Reanchor(current);
        }
        return false;
    }
}

// Snaps both ends in place, so all later stages measure from ground points. An end without ground
// fails the request before any search.
void PlanPath::ValidateEnds()
{
    if (!SnapToGround(m_start, m_owner) || !SnapToGround(m_goal, m_owner)) {
        m_status = Status::Failed;
        return;
    }
    // Squared distances avoid a root: the ends must lie less than 300 apart, or 90000 squared.
    // Points left by a walk that fails do no harm, as BuildWaypointsFromNodes clears the list
    // before it builds.
    if (!(m_flags & PlanRequestFlag::kNoDirectWalk) &&
        DistanceSquared(m_start, m_goal) < kDirectWalkReach * kDirectWalkReach &&
        WalkStraight(m_start, m_goal, m_waypoints, m_flags & PlanRequestFlag::kObstacleAware,
                     m_owner, kWalkMask, false, false)) {
        FinishDone(kFullySmoothed);
        return;
    }
    m_status = Status::Gathering;
}

void PlanPath::GatherCandidates()
{
    FillCandidates(*m_database, m_start, m_startCandidates);
    FillCandidates(*m_database, m_goal, m_goalCandidates);
    m_status = Status::GraphSearch;
}

// Searches the graph between the temporary ends, then walks the first and last legs of the route
// found. A leg that fails marks its candidate unusable and ends the call with the status still
// GraphSearch, so the next call links the remaining candidates and searches again. Legs that
// succeeded keep their waypoints and are not walked twice.
bool PlanPath::SearchGraph()
{
    const bool aware = m_flags & PlanRequestFlag::kObstacleAware;
    std::vector<int> nodes;
    {
        TemporaryEnds ends(*m_database, m_start, m_goal);
        for (const PlanCandidate& candidate : m_startCandidates) {
            if (candidate.usable) {
                ends.Connect(ends.start, candidate.node);
            }
        }
        for (const PlanCandidate& candidate : m_goalCandidates) {
            if (candidate.usable) {
                ends.Connect(ends.goal, candidate.node);
            }
        }
        // A usable route has at least one database node between the two temporary ends, hence
        // three entries or more.
        if (!GraphSearch(*m_database, ends.start, ends.goal, aware, nodes) || nodes.size() < 3) {
            m_status = Status::Fallback;
            return true;
        }
        const int first = nodes[1];
        PlanCandidate* head = CandidateOf(m_startCandidates, first);
        // Setting tried first means that each candidate is walked at most once, whatever the
        // outcome.
        if (head && !head->tried) {
            head->tried = true;
            if (!WalkStraight(m_start, m_database->GetNodePosition(first), head->leg, aware,
                              m_owner, kWalkMask, true, false)) {
                head->usable = false;
                // The failed link is still in place here, so a count of 1 means that it was the
                // last way out of the start. With no start leg left the fallback could not begin
                // either, and the request fails outright.
                if (m_database->CountLinks(ends.start) == 1) {
                    m_status = Status::Failed;
                    m_result = Result::NoPath;
                }
                return true;
            }
        }
        const int last = nodes[nodes.size() - 2];
        PlanCandidate* tail = CandidateOf(m_goalCandidates, last);
        if (tail && !tail->tried) {
            tail->tried = true;
            if (!WalkStraight(m_database->GetNodePosition(last), m_goal, tail->leg, aware, m_owner,
                              kFullMask, true, false)) {
                tail->usable = false;
                // Losing the last way into the goal is milder than losing the last way out of the
                // start: the fallback can still lead towards it.
                if (m_database->CountLinks(ends.goal) == 1) {
                    m_status = Status::Fallback;
                }
                return true;
            }
        }
        // The joining below reads a leg from both candidates, so a route whose end nodes are not
        // among them cannot be built.
        if (!head || !tail) {
            m_status = Status::Fallback;
            return true;
        }
    }
    // The temporary nodes left the database with the block above, so their indices must go before
    // link waypoints are looked up.
    nodes.erase(nodes.begin());
    nodes.pop_back();
    BuildWaypointsFromNodes(nodes);
    // Copies, because splice empties the list it takes from.
    WaypointList head = CandidateOf(m_startCandidates, nodes.front())->leg;
    WaypointList tail = CandidateOf(m_goalCandidates, nodes.back())->leg;
    // The leg's last point and the first point of the node route both stand for the first node;
    // one is dropped so that the walker does not meet it twice.
    if (!head.empty()) {
        head.pop_back();
    }
    m_waypoints.splice(m_waypoints.begin(), head);
    // The node route ends in a waypoint at its last node, where the tail leg begins. With the
    // single node 7, the route is just that waypoint: it is dropped, and the tail leg supplies the
    // point at 7.
    if (!m_waypoints.empty()) {
        m_waypoints.pop_back();
    }
    m_waypoints.splice(m_waypoints.end(), tail);
    m_result = Result::FullPath;
    m_current = m_waypoints.begin();
    m_status = Status::Finishing;
    return true;
}

// Makes a path to the reachable node that scores best against the goal, for when no full route
// holds. Returns false on success, so that Search goes on to Done, and true once it has given up.
bool PlanPath::SearchFallback()
{
    // Looked up afresh instead of taken from m_startCandidates, so nodes whose leg failed in the
    // graph search are linked again and get another try.
    std::vector<int> near;
    m_database->FindNearestNodes(m_start, kCandidates, kCandidateRadius, near);
    std::vector<int> nodes;
    WaypointList leg;
    bool found = false;
    {
        // The goal is added but not linked to its neighbours; the search serves to fill the closed
        // list with nodes reachable from the start.
        TemporaryEnds ends(*m_database, m_start, m_goal);
        for (const int node : near) {
            ends.Connect(ends.start, node);
        }
        // Indexed by node number, so it is sized by the database's capacity and not by the few
        // nodes nearby.
        std::vector<WaypointList> legs(m_database->GetNodeCapacity());
        for (int attempt = 0; attempt < kFallbackAttempts && !found; ++attempt) {
            PlanClosedList list;
            AStarSearch(*m_database, ends.start, ends.goal, false, list, nullptr);
            const PlanSearchRecord* best = nullptr;
            float bestCost = std::numeric_limits<float>::max();
            // The temporary ends are no destinations: the start would give a path without a step,
            // and the goal is not a node to stop at here.
            for (const PlanSearchRecord* record : list.closed) {
                if (record->node == ends.start || record->node == ends.goal) {
                    continue;
                }
                const float cost =
                    record->g + kFallbackGoalWeight *
                                    Distance(m_database->GetNodePosition(record->node), m_goal);
                if (cost < bestCost) {
                    bestCost = cost;
                    best = record;
                }
            }
            nodes.clear();
            // Parents lead back from the best node to the start, so each is put in front to give
            // walking order.
            for (const PlanSearchRecord* at = best; at; at = at->parent) {
                nodes.insert(nodes.begin(), at->node);
            }
            // No node besides the start was reached, and another attempt would find the same.
            if (nodes.size() < 2) {
                break;
            }
            const int next = nodes[1];
            const int link = m_database->FindLink(ends.start, next);
            if (!m_database->TestLinkFlags(link, PlanLinkFlag::kLegVerified)) {
                if (!WalkStraight(m_start, m_database->GetNodePosition(next), legs[next],
                                  m_flags & PlanRequestFlag::kObstacleAware, m_owner, kFullMask,
                                  true, false)) {
                    // Without this link the next attempt must leave the start through another
                    // node. Once no link is left, further attempts are pointless.
                    m_database->RemoveLinkPair(ends.start, link);
                    if (m_database->GetFirstLink(ends.start) == kNoIndex) {
                        break;
                    }
                    continue;
                }
                m_database->OrLinkFlags(link, PlanLinkFlag::kLegVerified);
            }
            leg = legs[next];
            found = true;
        }
    }
    if (!found) {
        m_status = Status::Failed;
        m_result = Result::NoPath;
        return true;
    }
    // The start node is gone from the database by now. There is no tail to join: the path ends at
    // the best node, and it skips the Finishing stage and its smoothing.
    nodes.erase(nodes.begin());
    BuildWaypointsFromNodes(nodes);
    if (!leg.empty()) {
        leg.pop_back();
    }
    m_waypoints.splice(m_waypoints.begin(), leg);
    m_result = Result::PartialPath;
    m_current = m_waypoints.begin();
    m_status = Status::Done;
    return false;
}

// Pins the two ends before smoothing, as their flags are what keeps them in place.
void PlanPath::SmoothResult()
{
    if (!m_waypoints.empty()) {
        m_waypoints.front().flags |= WaypointFlag::kPinned;
        m_waypoints.back().flags |= WaypointFlag::kPinned;
    }
    SmoothPath(m_waypoints, m_flags, m_owner, m_mask);
    // All three shortcut bits must be set: flags of 0x06 leave 0x06 after the mask, not 0x0e, and
    // m_smoothing stays as it was.
    if ((m_flags & PlanRequestFlag::kSmoothAll) == PlanRequestFlag::kSmoothAll) {
        m_smoothing = kFullySmoothed;
    }
    m_current = m_waypoints.begin();
    m_status = Status::Done;
}

// Calling Search on a finished path lands here and rewinds the cursor, so a walker under way loses
// its progress along the list.
bool PlanPath::Reanchor(const Vec4& current)
{
    Vec4 position = AsPoint(current);
    SnapToGround(position, m_owner);
    if (!m_waypoints.empty()) {
        m_waypoints.front().position = position;
    }
    m_current = m_waypoints.begin();
    return true;
}

// For nodes 4, 9 and 2 it joins the stretches 4 to 9 and 9 to 2, each without its last point,
// which the next stretch supplies, and closes with an end waypoint at 2. A single node gives only
// that end waypoint; no nodes give an empty list.
void PlanPath::BuildWaypointsFromNodes(const std::vector<int>& nodes)
{
    m_waypoints.clear();
    if (nodes.empty()) {
        return;
    }
    for (size_t i = 0; i + 1 < nodes.size(); ++i) {
        WaypointList stretch = m_database->GetLinkWaypoints(nodes[i], nodes[i + 1]);
        if (!stretch.empty()) {
            stretch.pop_back();
        }
        m_waypoints.splice(m_waypoints.end(), stretch);
    }
    m_waypoints.emplace_back(m_database->GetNodePosition(nodes.back()), WaypointStyles::kEnd);
}

bool PlanPath::Advance()
{
    // The end test comes first because std::next must not be taken from the end of the list.
    if (m_current == m_waypoints.end() || std::next(m_current) == m_waypoints.end()) {
        return false;
    }
    ++m_current;
    return true;
}

// A default waypoint at the origin stands for "none", so check that the path is done before
// walking to the result.
PlanWaypoint PlanPath::GetWaypoint() const
{
    return m_current == m_waypoints.end() ? PlanWaypoint{} : *m_current;
}

PlanWaypoint PlanPath::GetPreviousWaypoint() const
{
    return m_current == m_waypoints.end() || m_current == m_waypoints.begin()
               ? PlanWaypoint{}
               : *std::prev(m_current);
}

bool PlanPath::IsAtEnd() const
{
    return m_current == m_waypoints.end() || std::next(m_current) == m_waypoints.end();
}

Vec4 PlanPath::GetEndPoint() const
{
    return m_status == Status::Done && !m_waypoints.empty() ? m_waypoints.back().position : m_goal;
}

// The scan starts one waypoint behind the cursor, so an inserted point that the walker has just
// reached and passed still counts. With the first waypoint current there is none behind, and the
// answer is false.
bool PlanPath::HasInsertedWaypointAhead() const
{
    if (m_current == m_waypoints.end() || m_current == m_waypoints.begin()) {
        return false;
    }
    for (auto it = std::prev(m_current); it != m_waypoints.end(); ++it) {
        if (it->flags & WaypointFlag::kInserted) {
            return true;
        }
    }
    return false;
}

// Looks from the cursor on for a waypoint with exactly the coordinates of `at`, so pass an
// unaltered copy of one from this path. Both ways of returning false come before the list is
// touched.
bool PlanPath::InsertPoint(const PlanWaypoint& at, const Vec4& position, bool replace)
{
    auto m = m_current;
    while (m != m_waypoints.end() &&
           !(m->position.x == at.position.x && m->position.y == at.position.y &&
             m->position.z == at.position.z)) {
        ++m;
    }
    if (m == m_waypoints.end()) {
        return false;
    }
    Vec4 p = AsPoint(position);
    if (!SnapToGround(p, nullptr)) {
        return false;
    }
    // Waypoints that the new point makes needless are dropped: while the next one is as near to p
    // or nearer, the present one goes. On a line with p at 5 and waypoints at 3, 6 and 10, 3 is
    // erased, since 6 is nearer, and 6 stays, since 10 is farther. The last waypoint survives in
    // any case.
    bool passedCurrent = m == m_current;
    for (auto next = std::next(m);
         next != m_waypoints.end() &&
         DistanceSquared(next->position, p) <= DistanceSquared(m->position, p);
         next = std::next(m)) {
        m_waypoints.erase(m);
        m = next;
        // Once the cursor's own waypoint is erased, m_current may not be compared again;
        // passedCurrent is already true by then and short-circuits the test.
        passedCurrent = passedCurrent || m == m_current;
    }
    if (replace && (m->flags & WaypointFlag::kInserted)) {
        m->position = p;
        if (passedCurrent) {
            m_current = m;
        }
        return true;
    }
    const auto inserted = m_waypoints.emplace(m, p, WaypointStyles::kInserted);
    // The cursor's waypoint was either erased or now lies behind the new point, so the walker must
    // head for the new point first. If the match lay further on, the cursor stays.
    if (passedCurrent) {
        m_current = inserted;
    }
    return true;
}

// An inserted waypoint gets a large red marker as well as its normal one, so it still shows
// whether it is current.
void PlanPath::DebugDraw() const
{
    constexpr Vec4 kRed = {1, 0, 0, 1};
    constexpr Vec4 kBlue = {0, 0, 1, 1};
    constexpr Vec4 kYellow = {1, 1, 0, 1};
    if (m_waypoints.size() < 2) {
        return;
    }
    for (auto it = m_waypoints.begin(); it != m_waypoints.end(); ++it) {
        if (it->flags & WaypointFlag::kInserted) {
            DebugDrawMarker(it->position, kRed, 2.0f);
        }
        DebugDrawMarker(it->position, it == m_current ? kBlue : kYellow, 1.0f);
    }
}

// A null creature leaves the database null, so the early return also protects the use of the
// creature further down.
PlanPath* FindPath(Creature* creature, const Vec4& from, const Vec4& goal, CreatureRegion* region,
                   int flags, const CollisionOwner* owner, PolyWalkBase* goalWalker)
{
    RegionPlanData* data = creature ? GetRegionPlanData(region) : nullptr;
    PlanNodeDBase* database = data ? data->GetDatabase() : nullptr;
    if (!database || !IsPlanningOn()) {
        return nullptr;
    }
    // Marks go onto the database before the search starts, since the obstacle-aware graph search
    // runs over it.
    if (flags & PlanRequestFlag::kObstacleAware) {
        MarkLocalPassability(*database, creature->GetCollisionOwner(), from);
    }
    return BeginPathSearch(*database, from, goal, flags, owner, goalWalker);
}

// The caller receives the path either finished or still searching, and must keep calling Search in
// the second case. A failed one is deleted here and comes back as null.
PlanPath* BeginPathSearch(PlanNodeDBase& database, const Vec4& from, const Vec4& goal, int flags,
                          const CollisionOwner* owner, PolyWalkBase* goalWalker)
{
    auto* path = new (AllocKind::Planner) PlanPath(&database);
    path->Begin(flags, kFullMask, owner, from, goal, goalWalker);
    if (!path->Search(from)) {
        return path;
    }
    if (path->GetStatus() != PlanPath::Status::Failed &&
        (path->GetResult() == PlanPath::Result::FullPath ||
         path->GetResult() == PlanPath::Result::PartialPath)) {
        return path;
    }
    delete path;
    return nullptr;
}

// Needs the region's database, but does not search it for a route. The walk is tried whatever
// kNoDirectWalk says, and success gives a path that is Done without a call to Search.
PlanPath* FindWalkPath(Creature* creature, const Vec4& from, const Vec4& goal,
                       CreatureRegion* region, int flags, const CollisionOwner* owner,
                       PolyWalkBase* goalWalker)
{
    RegionPlanData* data = creature ? GetRegionPlanData(region) : nullptr;
    PlanNodeDBase* database = data ? data->GetDatabase() : nullptr;
    if (!database || !IsPlanningOn()) {
        return nullptr;
    }
    Vec4 start = AsPoint(from);
    Vec4 end = AsPoint(goal);
    if (!SnapToGround(start, owner) || !SnapToGround(end, owner) ||
        DistanceSquared(start, end) > kWalkPathReach * kWalkPathReach) {
        return nullptr;
    }
    if (flags & PlanRequestFlag::kObstacleAware) {
        MarkLocalPassability(*database, creature->GetCollisionOwner(), from);
    }
    auto* path = new (AllocKind::Planner) PlanPath(database);
    path->Begin(flags, kWalkMask, owner, start, end, goalWalker);
    if (!WalkStraight(start, end, path->m_waypoints, flags & PlanRequestFlag::kObstacleAware, owner,
                      kWalkMask, false, false)) {
        delete path;
        return nullptr;
    }
    path->FinishDone(PlanPath::kFullySmoothed);
    return path;
}

// The null database is never reached, because the path leaves here as Done and Search then does
// nothing but reanchor. `from` is used as given, even with `snap`.
PlanPath* MakeDirectPath(const Vec4& from, const Vec4& goal, bool snap, const CollisionOwner* owner)
{
    Vec4 end = AsPoint(goal);
    if (snap && !SnapToGround(end, owner)) {
        return nullptr;
    }
    auto* path = new (AllocKind::Planner) PlanPath(nullptr);
    path->Begin(0, 0, owner, from, end, nullptr);
    path->m_waypoints.emplace_back(from, WaypointStyles::kStart);
    path->m_waypoints.emplace_back(end, WaypointStyles::kEnd);
    path->FinishDone(0);
    return path;
}

// Begin is not called, so the start and goal stay at the origin and the flags at 0; take the ends
// from the waypoints. The database must not be null.
PlanPath* MakeStraightPath(int fromNode, int toNode, PlanNodeDBase* database)
{
    auto* path = new (AllocKind::Planner) PlanPath(database);
    path->m_waypoints = database->GetLinkWaypoints(fromNode, toNode);
    path->FinishDone(0);
    return path;
}

}  // namespace game
