#pragma once

#include "game/planner/PlanNodeDBase.h"

#include "collision/PolyWalker.h"

namespace game {

// What a walker asks of the ground and of the collision world along a path. All positions are
// points with height in z. Each query passes through the bodies of `owner`, which may be null.

/// On success the point takes the height of the ground under it.
bool SnapToGround(Vec4& point, const CollisionOwner* owner);
bool IsPointClear(const Vec4& point, const CollisionOwner* owner, uint32_t mask);
bool IsNodeClear(const PlanNodeDBase& database, int node, const CollisionOwner* owner,
                 uint32_t mask);
/// False for fewer than two waypoints; on a hit `hitName`, unless null, gets what was hit.
bool IsRouteClear(const WaypointList& route, const CollisionOwner* owner, uint32_t mask,
                  bool bothWays, Symbol* hitName = nullptr);
bool IsLinkObstructed(const PlanNodeDBase& database, int node, int link);

/// Walks from `from` toward `to` with the polygon walker, in at most three legs. On success `out`
/// runs from `from` to a point within 3 of `to`; on failure it is empty.
bool WalkStraight(const Vec4& from, const Vec4& to, WaypointList& out, bool obstacleAware,
                  const CollisionOwner* owner, uint32_t mask, bool walkOption, bool door);

/// Converts the points that the polygon walker reports; those of other types are dropped.
void AppendWalkerPoints(const Corridor& corridor, WaypointList& leg, bool door);
/// Cuts a walked leg at its point nearest to `to`, and returns that point.
Vec4 TrimWalkLeg(WaypointList& leg, const Vec4& to, bool door);
/// Drops repeated points, and points in line with their neighbours that are not pinned.
void RemoveRedundantWaypoints(WaypointList& list);

/// Shortens a found path with further straight walks, as the request flags ask.
void SmoothPath(WaypointList& list, int flags, const CollisionOwner* owner, uint32_t mask);

float PathLength(const WaypointList& list);
/// The point `distance` along the walked stretches, and the waypoint that starts its stretch.
/// Past the end: the last waypoint, with `distance` set to the walked length.
Vec4 PointAtLength(float& distance, WaypointList& list, WaypointList::iterator& stretch);

/// The planner's own draws, in [0, 1).
float PlannerRandomUnit();

}  // namespace game
