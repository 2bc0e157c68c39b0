/*
 * Finds routes through the planner's node graph with A*, using straight-line distance to the goal
 * as the estimate. MarkLocalPassability tests the nodes and links around a point and leaves the
 * result as flags in the database; an obstacle-aware search then follows only links so flagged, so
 * the marking has to come first. The open heap and the node marks are static and shared by all
 * searches, so one search must finish before another begins.
 */
#include "game/planner/GraphSearch.h"

#include "game/planner/StraightWalk.h"

#include <algorithm>

namespace game {
namespace {

// A search gives up beyond the larger of d + 4800 and 4 * d, which meet at d = 1600: for d = 1000
// the limit is 5800, for d = 2000 it is 8000.
constexpr float kLimitMargin = 4800.0f;
constexpr float kLimitFactor = 4.0f;
constexpr float kPassabilityReach[] = {360.0f, 360.0f, 120.0f};
constexpr uint32_t kMoverMask = 0x800;

/// An entry of the open heap: the lowest f first, and of equal f the record opened first.
struct OpenEntry {
    // A copy of the record's f at the time of the push. The search compares the two to recognise
    // an outdated entry.
    float f;
    uint32_t order;
    PlanSearchRecord* record;

    bool operator>(const OpenEntry& other) const
    {
        return f != other.f ? f > other.f : order > other.order;
    }
};

/// Which nodes the current search has opened and closed. A search stamps the nodes that it
/// touches, so that starting one costs nothing however large the graph is. Searches run on the
/// game thread only, one at a time.
class SearchMarks {
public:
    // Stamp 0 never belongs to a search, so fresh or newly added marks read as neither open nor
    // closed.
    static SearchMarks& Begin(uint32_t nodeCount)
    {
        static SearchMarks s_marks;
        s_marks.Resize(nodeCount);
        if (++s_marks.m_stamp == 0) {  // After four billion searches, start the stamps afresh.
            std::fill(s_marks.m_nodes.begin(), s_marks.m_nodes.end(), Mark{});
            s_marks.m_stamp = 1;
        }
        return s_marks;
    }

    bool IsOpen(int node) const { return m_nodes[node].opened == m_stamp; }
    bool IsClosed(int node) const { return m_nodes[node].closed == m_stamp; }
    // Meaningful only while IsOpen(node) holds; otherwise the pointer is left from an earlier
    // search or null.
    PlanSearchRecord* RecordOf(int node) const { return m_nodes[node].record; }
    uint32_t OrderOf(int node) const { return m_nodes[node].order; }
    void Open(int node, PlanSearchRecord* record, uint32_t order)
    {
        m_nodes[node] = {m_stamp, 0, order, record};
    }
    void Close(int node) { m_nodes[node].closed = m_stamp; }

private:
    struct Mark {
        uint32_t opened = 0;
        uint32_t closed = 0;
        uint32_t order = 0;
        PlanSearchRecord* record = nullptr;
    };

    void Resize(uint32_t nodeCount)
    {
        if (m_nodes.size() < nodeCount) {
            m_nodes.resize(nodeCount);
        }
    }

    std::vector<Mark> m_nodes;
    uint32_t m_stamp = 0;
};

std::vector<OpenEntry> s_open;

// Tests flags before the obstruction and door queries, so a link with none of the kLooked flags
// costs no query in a plain search.
bool MayFollow(PlanNodeDBase& database, int node, int link, const PlanLink& record,
               bool obstacleAware)
{
    constexpr uint16_t kLooked = PlanLinkFlag::kDisabled | PlanLinkFlag::kBlocked |
                                 PlanLinkFlag::kTestObstruction | PlanLinkFlag::kDoor;
    if (database.Node(record.target).flags & PlanNodeFlag::kDisabled) {
        return false;
    }
    if (!(record.flags & kLooked) && !obstacleAware) {
        return true;
    }
    // MarkLocalPassability sets kPassable only between nodes inside its box, which confines an
    // obstacle-aware search to that box.
    if (obstacleAware && !(record.flags & PlanLinkFlag::kPassable)) {
        return false;
    }
    if (record.flags & (PlanLinkFlag::kDisabled | PlanLinkFlag::kBlocked)) {
        return false;
    }
    if ((record.flags & PlanLinkFlag::kTestObstruction) && IsLinkObstructed(database, node, link)) {
        return false;
    }
    return !database.IsDoorLocked(link);
}

}  // namespace

// Returns false, leaving `path` untouched, when the goal is out of reach or over the limit. On
// success `path` runs from start to goal inclusive, a single node if they are the same.
// `list.closed` holds the expanded records in order, pointing into `list.records`.
bool AStarSearch(PlanNodeDBase& database, int start, int goal, bool obstacleAware,
                 PlanClosedList& list, std::vector<int>* path)
{
    list.records.clear();
    // The heap, the marks and the parent links point into this array, so it must not reallocate. A
    // node gets at most one record per search, so the node capacity is enough.
    list.records.reserve(database.GetNodeCapacity());
    list.closed.clear();
    const Vec4 goalPosition = database.GetNodePosition(goal);
    const float d = database.NodeDistance(start, goal);
    const float limit = std::max(d + kLimitMargin, kLimitFactor * d);
    SearchMarks& marks = SearchMarks::Begin(database.GetNodeCapacity());
    // An earlier search may have returned with entries left, whose record pointers are no longer
    // valid.
    s_open.clear();
    uint32_t opened = 0;
    const auto push = [](const OpenEntry& entry) {
        s_open.push_back(entry);
        std::push_heap(s_open.begin(), s_open.end(), std::greater<>());
    };
    const auto openNode = [&](float g, float h, int node, const PlanSearchRecord* parent) {
        PlanSearchRecord& record = list.records.emplace_back(g, h, g + h, node, parent);
        marks.Open(node, &record, opened++);
        push({record.f, marks.OrderOf(node), &record});
    };
    openNode(0, d, start, nullptr);

    while (!s_open.empty()) {
        std::pop_heap(s_open.begin(), s_open.end(), std::greater<>());
        const OpenEntry best = s_open.back();
        s_open.pop_back();
        PlanSearchRecord& record = *best.record;
        if (best.f != record.f || marks.IsClosed(record.node)) {
            continue;  // Superseded by a cheaper way in.
        }
        // The heap yields the lowest f first, so every route still open is over the limit too.
        if (record.f > limit) {
            return false;
        }
        list.closed.push_back(&record);
        if (record.node == goal) {
            if (path) {
                path->clear();
                for (const PlanSearchRecord* at = &record; at; at = at->parent) {
                    path->push_back(at->node);
                }
                std::reverse(path->begin(), path->end());
            }
            return true;
        }
        const int node = record.node;
        marks.Close(node);
        for (int link = database.GetFirstLink(node); link != kNoIndex;) {
            const PlanLink& each = database.Link(link);
            const int following = each.next;
            if (!MayFollow(database, node, link, each, obstacleAware)) {
                link = following;
                continue;
            }
            link = following;
            const int target = each.target;
            const float g = record.g + each.length;
            if (!marks.IsOpen(target)) {
                openNode(g, Distance(database.GetNodePosition(target), goalPosition), target,
                         &record);
            } else if (!marks.IsClosed(target)) {
                // The heap can't reorder an entry in place, so a cheaper way in changes the record
                // and pushes a second entry. With h = 300, lowering g from 900 to 700 pushes f =
                // 1000; the old entry of 1200 no longer matches and is dropped when popped.
                PlanSearchRecord& other = *marks.RecordOf(target);
                if (g < other.g) {
                    other.parent = &record;
                    other.g = g;
                    other.f = g + other.h;
                    push({other.f, marks.OrderOf(target), &other});
                }
            }
        }
    }
    return false;
}

bool GraphSearch(PlanNodeDBase& database, int start, int goal, bool obstacleAware,
                 std::vector<int>& path)
{
    static PlanClosedList s_list;  // Kept for its capacity; searches run on the game thread.
    return AStarSearch(database, start, goal, obstacleAware, s_list, &path);
}

// Clears the flags of the whole graph first, so nothing marked around an earlier start survives.
// Without a block it stops there, and an obstacle-aware search can then follow no link.
void MarkLocalPassability(PlanNodeDBase& database, const CollisionOwner* owner, const Vec4& start)
{
    database.ForEachUsedNode([&database](int node) {
        database.ClearNodeFlags(node, PlanNodeFlag::kClear);
        database.ForEachLink(node, [&database](int link) {
            database.ClearLinkFlags(link, PlanLinkFlag::kPassable);
        });
    });
    const PlanBlock* block = database.GetBlock();
    if (!block) {
        return;
    }
    const Vec4 reach = {kPassabilityReach[0], kPassabilityReach[1], kPassabilityReach[2], 0};
    const Box3 box = {start - reach, start + reach};
    block->ForEachNode(box, [&](int node) {
        if (IsNodeClear(database, node, owner, kMoverMask)) {
            database.OrNodeFlags(node, PlanNodeFlag::kClear);
        }
    });
    // Needs a second pass, since a link's target may come later in the walk than its source and
    // both must have their kClear flag settled.
    block->ForEachNode(box, [&](int node) {
        database.ForEachLink(node, [&](int link) {
            const int target = database.GetLinkTarget(link);
            // The flag tests come first to spare the route test for links with a blocked end or
            // one outside the box.
            if (database.TestNodeFlags(node, PlanNodeFlag::kClear) &&
                database.TestNodeFlags(target, PlanNodeFlag::kClear) &&
                IsRouteClear(database.GetLinkWaypoints(node, target), owner, kMoverMask, false)) {
                database.OrLinkFlags(link, PlanLinkFlag::kPassable);
            }
        });
    });
}

}  // namespace game
