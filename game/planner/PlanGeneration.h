#pragma once

#include "core/object/RefPtr.h"
#include "game/planner/RegionPlanData.h"

#include <span>

#include <vector>

namespace qelScene {
class Creature;
}  // namespace qelScene

namespace game {

/// Node indices in the order of making.
using PlanNodeList = std::vector<int>;

/// Completes a region's record the first time the planner asks for it: questions the region's
/// planning creatures, lays their node grids and lines, joins the new nodes to their neighbours by
/// verified walks, adds shortcuts where the graph makes long detours, and turns planning on.
void GenerateRegionPlanData(RegionPlanData& record, CreatureRegion& region);

// The steps, for those that test them.

void BuildPlanHelperNodes(RegionPlanData& record, std::span<const RefPtr<Creature>> creatures,
                          PlanNodeList& generated);
/// Lowers the spacing of the cells in the box `centre` ± `halfExtents`.
void MarkClearance(RegionPlanData& record, const Vec4& centre, const Vec4& halfExtents,
                   float spacing);
void FillDirtyCells(RegionPlanData& record, PlanNodeList& generated);
void FillCellWithNodes(PlanNodeDBase& database, PlanNodeList& generated, const Box3& cell,
                       float spacing);
/// A node on walkable, clear static ground between the heights, or -1.
int PlaceNode(PlanNodeDBase& database, float x, float y, float low, float high);
int PlaceNodeAt(PlanNodeDBase& database, const Vec4& point, float range);
void AddLinePoints(PlanNodeDBase& database, std::span<const Vec4> points, PlanNodeList& generated,
                   const Symbol& name, PlanNodeList& created);
void AddCreatureLink(PlanNodeDBase& database, Creature& creature, PlanNodeList& generated,
                     const Symbol& name, PlanNodeList& created);
void DropUnnamedLinks(PlanNodeDBase& database);
/// Joins each new node to its nearest neighbours.
void GeneratePlanningDatabase(RegionPlanData& record, const PlanNodeList& generated);
void ConnectToNearest(PlanNodeDBase& database, int node);
void AddShortcut(PlanNodeDBase& database, int node);
/// The node near `node` whose way through the graph is the longest detour, or -1. Of equal
/// detours the first in the used list wins; `rank` gives each node's place there.
int FindShortcutCandidate(PlanNodeDBase& database, int node, float& graphLength,
                          const std::vector<int>& rank);
std::vector<int> RankNodes(const PlanNodeDBase& database);
/// -1 when the graph has no way.
float GraphPathLength(PlanNodeDBase& database, int a, int b);
float NodeListLength(const PlanNodeDBase& database, const PlanNodeList& nodes);
/// Links the nodes by a verified walk shorter than `limit`; false when there is none.
bool TryConnectNodes(PlanNodeDBase& database, int a, int b, float limit);
bool IsStraightWalk(const Vec4& from, const Vec4& to, uint32_t mask, bool walkOption);
bool IsRouteSweepClear(const WaypointList& route);
bool HasSharpTurn(const WaypointList& route);

}  // namespace game
