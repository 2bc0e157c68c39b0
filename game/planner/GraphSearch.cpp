#include "game/planner/GraphSearch.h"

#include "game/planner/StraightWalk.h"

#include <algorithm>
#include <queue>

namespace game {
namespace {

constexpr float kLimitMargin = 4800.0f;
constexpr float kLimitFactor = 4.0f;
constexpr float kPassabilityReach[] = {360.0f, 360.0f, 120.0f};
constexpr uint32_t kMoverMask = 0x800;

/// An entry of the open heap: the lowest f first, and of equal f the record opened first.
struct OpenEntry {
    float f;
    uint32_t order;
    PlanSearchRecord* record;

    bool operator>(const OpenEntry& other) const
    {
        return f != other.f ? f > other.f : order > other.order;
    }
};

bool MayFollow(PlanNodeDBase& database, int node, int link, bool obstacleAware)
{
    if (obstacleAware && !database.TestLinkFlags(link, PlanLinkFlag::kPassable)) {
        return false;
    }
    if (database.TestLinkFlags(link, PlanLinkFlag::kDisabled | PlanLinkFlag::kBlocked)) {
        return false;
    }
    if (database.TestLinkFlags(link, PlanLinkFlag::kTestObstruction) &&
        IsLinkObstructed(database, node, link)) {
        return false;
    }
    if (database.TestNodeFlags(database.GetLinkTarget(link), PlanNodeFlag::kDisabled)) {
        return false;
    }
    return !database.IsDoorLocked(link);
}

}  // namespace

bool AStarSearch(PlanNodeDBase& database, int start, int goal, bool obstacleAware,
                 PlanClosedList& list, std::vector<int>* path)
{
    list.records.clear();
    list.closed.clear();
    const Vec4 goalPosition = database.GetNodePosition(goal);
    const float d = database.NodeDistance(start, goal);
    const float limit = std::max(d + kLimitMargin, kLimitFactor * d);
    database.ForEachUsedNode([&database](int node) {
        database.ClearNodeFlags(node, PlanNodeFlag::kOpen | PlanNodeFlag::kClosed);
    });

    // The open record of each node, by index.
    std::vector<PlanSearchRecord*> openOf(database.GetNodeCapacity(), nullptr);
    std::vector<uint32_t> orderOf(database.GetNodeCapacity(), 0);
    std::priority_queue<OpenEntry, std::vector<OpenEntry>, std::greater<>> open;
    uint32_t opened = 0;
    const auto openNode = [&](float g, float h, int node, const PlanSearchRecord* parent) {
        PlanSearchRecord& record = list.records.emplace_back(g, h, g + h, node, parent);
        openOf[node] = &record;
        orderOf[node] = opened++;
        open.push({record.f, orderOf[node], &record});
        database.OrNodeFlags(node, PlanNodeFlag::kOpen);
    };
    openNode(0, d, start, nullptr);

    while (!open.empty()) {
        const OpenEntry best = open.top();
        open.pop();
        PlanSearchRecord& record = *best.record;
        if (best.f != record.f || database.TestNodeFlags(record.node, PlanNodeFlag::kClosed)) {
            continue;  // Superseded by a cheaper way in.
        }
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
        database.OrNodeFlags(node, PlanNodeFlag::kClosed);
        const Vec4 position = database.GetNodePosition(node);
        for (int link = database.GetFirstLink(node); link != kNoIndex;
             link = database.GetNextLink(link)) {
            if (!MayFollow(database, node, link, obstacleAware)) {
                continue;
            }
            const int target = database.GetLinkTarget(link);
            const Vec4 targetPosition = database.GetNodePosition(target);
            const float g = record.g + Distance(position, targetPosition);
            if (!database.TestNodeFlags(target, PlanNodeFlag::kOpen)) {
                openNode(g, Distance(targetPosition, goalPosition), target, &record);
            } else if (!database.TestNodeFlags(target, PlanNodeFlag::kClosed)) {
                PlanSearchRecord& other = *openOf[target];
                if (g < other.g) {
                    other.parent = &record;
                    other.g = g;
                    other.f = g + other.h;
                    open.push({other.f, orderOf[target], &other});
                }
            }
        }
    }
    return false;
}

bool GraphSearch(PlanNodeDBase& database, int start, int goal, bool obstacleAware,
                 std::vector<int>& path)
{
    PlanClosedList list;
    return AStarSearch(database, start, goal, obstacleAware, list, &path);
}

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
    block->ForEachNode(box, [&](int node) {
        database.ForEachLink(node, [&](int link) {
            const int target = database.GetLinkTarget(link);
            if (database.TestNodeFlags(node, PlanNodeFlag::kClear) &&
                database.TestNodeFlags(target, PlanNodeFlag::kClear) &&
                IsRouteClear(database.GetLinkWaypoints(node, target), owner, kMoverMask, false)) {
                database.OrLinkFlags(link, PlanLinkFlag::kPassable);
            }
        });
    });
}

}  // namespace game
