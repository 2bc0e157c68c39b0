#pragma once

#include "game/planner/StraightWalk.h"

#include <vector>

namespace qelScene {
class Creature;
class CreatureRegion;
}  // namespace qelScene

namespace game {

class PolyWalkBase;
class RegionPlanData;

/// What a path request asks for.
struct PlanRequestFlag {
    enum : int {
        kObstacleAware = 0x01,
        kShortcutFromStart = 0x02,
        kRandomShortcuts = 0x04,
        kShortcutToEnd = 0x08,
        kSmoothAll = 0x0e,
        kNoDirectWalk = 0x10,
    };
};

/// A plan node near one end of a request, with the verified walk between that end and it.
struct PlanCandidate {
    int node = kNoIndex;
    WaypointList leg;
    bool tried = false;
    bool usable = true;
};

/// A path request while it is searched, then the waypoints found with a cursor on the one that the
/// walker heads for. Its requester owns it.
class PlanPath {
public:
    enum class Status {
        Failed = 0,
        New = 1,
        Gathering = 2,
        GraphSearch = 3,
        Fallback = 4,
        Finishing = 5,
        Done = 6,
    };
    enum class Result {
        FullPath = 0,
        PartialPath = 1,
        NoPath = 2,
        Undecided = 5,
    };
    /// Set for a single straight walk, or a path smoothed in every way.
    static constexpr int kFullySmoothed = 4;

    explicit PlanPath(PlanNodeDBase* database);

    /// Takes the search one stage further. Returns false while it needs further calls, once a frame
    /// with the walker's position; true when it has finished (done or failed). A finished path
    /// moves its first waypoint to `current` and makes it current again.
    bool Search(const Vec4& current);

    /// The next waypoint becomes current; false, staying put, at the last.
    bool Advance();
    PlanWaypoint GetWaypoint() const;
    /// The current waypoint must not be the first.
    PlanWaypoint GetPreviousWaypoint() const;
    bool IsAtEnd() const;
    /// The last waypoint once done, else the request's goal.
    Vec4 GetEndPoint() const;
    bool HasInsertedWaypointAhead() const;
    /// Steps around an obstacle: puts a point at `position` before the waypoint that lies where
    /// `at` does, or moves an inserted one there with `replace`. False when `at` is not ahead or
    /// `position` has no ground.
    bool InsertPoint(const PlanWaypoint& at, const Vec4& position, bool replace);
    void DebugDraw() const;

    Status GetStatus() const { return m_status; }
    Result GetResult() const { return m_result; }
    int GetSmoothing() const { return m_smoothing; }
    int GetFlags() const { return m_flags; }
    const Vec4& GetStart() const { return m_start; }
    const Vec4& GetGoal() const { return m_goal; }
    PolyWalkBase* GetGoalWalker() const { return m_goalWalker; }
    WaypointList& GetWaypoints() { return m_waypoints; }
    const WaypointList& GetWaypoints() const { return m_waypoints; }
    WaypointList::iterator GetCurrent() const { return m_current; }

private:
    friend PlanPath* BeginPathSearch(PlanNodeDBase&, const Vec4&, const Vec4&, int,
                                     const CollisionOwner*, PolyWalkBase*);
    friend PlanPath* FindWalkPath(Creature*, const Vec4&, const Vec4&, CreatureRegion*, int,
                                  const CollisionOwner*, PolyWalkBase*);
    friend PlanPath* MakeDirectPath(const Vec4&, const Vec4&, bool, const CollisionOwner*);
    friend PlanPath* MakeStraightPath(int, int, PlanNodeDBase*);

    void Begin(int flags, uint32_t mask, const CollisionOwner* owner, const Vec4& start,
               const Vec4& goal, PolyWalkBase* goalWalker);
    void FinishDone(int smoothing);
    void ValidateEnds();
    void GatherCandidates();
    /// Returns true when the call is over.
    bool SearchGraph();
    bool SearchFallback();
    void SmoothResult();
    bool Reanchor(const Vec4& current);
    void BuildWaypointsFromNodes(const std::vector<int>& nodes);

    Status m_status = Status::New;
    PlanNodeDBase* m_database;
    Result m_result = Result::Undecided;
    WaypointList m_waypoints;
    WaypointList::iterator m_current;
    int m_smoothing = 0;
    int m_flags = 0;
    const CollisionOwner* m_owner = nullptr;
    uint32_t m_mask = 0;
    Vec4 m_start = kOrigin;
    Vec4 m_goal = kOrigin;
    PolyWalkBase* m_goalWalker = nullptr;
    std::vector<PlanCandidate> m_startCandidates;
    std::vector<PlanCandidate> m_goalCandidates;
};

/// A path from `from` to `goal` through the planning data of the creature's region, being
/// searched or found; null when there is no creature, no planning or no way. `goalWalker` is the
/// requester's, handed back untouched.
PlanPath* FindPath(Creature* creature, const Vec4& from, const Vec4& goal, CreatureRegion* region,
                   int flags, const CollisionOwner* owner, PolyWalkBase* goalWalker);
/// `FindPath` past its checks: a request on the database, searched for its first stage.
PlanPath* BeginPathSearch(PlanNodeDBase& database, const Vec4& from, const Vec4& goal, int flags,
                          const CollisionOwner* owner, PolyWalkBase* goalWalker);
/// A path of one straight walk of at most 1000, or null.
PlanPath* FindWalkPath(Creature* creature, const Vec4& from, const Vec4& goal,
                       CreatureRegion* region, int flags, const CollisionOwner* owner,
                       PolyWalkBase* goalWalker);
/// Two waypoints, no search. With `snap`, null when the goal has no ground.
PlanPath* MakeDirectPath(const Vec4& from, const Vec4& goal, bool snap,
                         const CollisionOwner* owner);
/// The waypoints of the link between two nodes.
PlanPath* MakeStraightPath(int fromNode, int toNode, PlanNodeDBase* database);

/// The planning data of a region, or of the region that it overlays; null without.
RegionPlanData* GetRegionPlanData(CreatureRegion* region);

/// While it is off, no path is found. Generation turns it on, for good.
bool IsPlanningOn();
void SetPlanningOn();

}  // namespace game
