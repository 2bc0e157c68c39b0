#pragma once

#include "game/planner/StraightWalk.h"

#include <vector>

namespace game {

/// One node reached by the search, and the way there.
struct PlanSearchRecord {
    float g = 0;  ///< From the start.
    float h = 0;  ///< Straight to the goal.
    float f = 0;
    int node = kNoIndex;
    const PlanSearchRecord* parent = nullptr;
};

/// What a search leaves: every record it made, and those it closed in order. A node is opened at
/// most once, so the records, reserved for every node, keep their addresses.
struct PlanClosedList {
    std::vector<PlanSearchRecord> records;
    std::vector<const PlanSearchRecord*> closed;
};

/// A* over the links that a search may follow, from `start` until `goal` is taken from the open
/// list or the best cost passes max(d + 4800, 4d). Of equal costs the node reached first is
/// taken, so runs repeat. `path`, when found, runs from start to goal.
bool AStarSearch(PlanNodeDBase& database, int start, int goal, bool obstacleAware,
                 PlanClosedList& closed, std::vector<int>* path);
bool GraphSearch(PlanNodeDBase& database, int start, int goal, bool obstacleAware,
                 std::vector<int>& path);

/// Marks the nodes near `start` that are clear of movers, and the links between them whose way is.
void MarkLocalPassability(PlanNodeDBase& database, const CollisionOwner* owner, const Vec4& start);

}  // namespace game
