/*
 * Moves one creature along a planned path and reports the outcome to its mover. A goal enters
 * through Begin, which either adopts a direct path at once or keeps a search in `m_pending`;
 * Update carries that search on, AdoptPath turns a usable result into `m_path`, and Step spends
 * speed times time along it through Walk. Finish only records a result, so the report and the end
 * of the movement come with a later Step. Creature and mover can both go away during a walk, which
 * is why the methods keep checking them.
 */
#include "game/planner/walkers/PolyWalkBase.h"

#include "core/log/DebugDraw.h"
#include "core/tasks/TimeGroup.h"
#include "game/planner/walkers/Mover.h"
#include "game/planner/walkers/WalkerScript.h"
#include "scene/Creature.h"
#include "scene/CreatureFlags.h"

namespace game {
namespace {

constexpr float kIntervalWithoutCreature = 0.01f;
/// How the goal is stood on the walkable faces: through the creature, past obstacles of the two
/// solid kinds, on the faces that walkers walk.
constexpr uint32_t kPlaceObstacleMask = 3;
constexpr uint32_t kPlaceSurfaceMask = 0x200000;
constexpr Vec4 kMarkerRaise = {0, 0, 2, 0};

const CollisionOwner* OwnerOf(const Creature* creature)
{
    return creature ? creature->GetCollisionOwner() : nullptr;
}

}  // namespace

PolyWalkBase::PolyWalkBase(Creature* creature, Mover* mover) : m_creature(creature), m_mover(mover)
{
    if (creature) {
        creature->SetFlag(CreatureFlag::kStatic | CreatureFlag::kNotDynamic, false);
    }
}

PolyWalkBase::~PolyWalkBase() = default;

float PolyWalkBase::GetInterval() const
{
    const Creature* creature = GetCreature();
    return creature ? creature->GetUpdateInterval() : kIntervalWithoutCreature;
}

TimeGroup& PolyWalkBase::GetTimeGroup() const
{
    return TimeGroups::Get().GetGame();
}

bool PolyWalkBase::IsNearGoal(const Vec4& point) const
{
    // With no mover or no path there is nothing left to walk, which counts as arrived. The test
    // below is strict: a squared reach of 9 accepts 8.9 and refuses 9.
    if (!m_mover || !m_path) {
        return true;
    }
    return DistanceSquared(point, m_path->GetEndPoint()) < m_mover->GetReachDistanceSquared();
}

void PolyWalkBase::OnCreatureContact([[maybe_unused]] Creature* other)
{
    OnWorldContact();
}

/// A direct walker stops on touching anything; a searching one plans again once it has had to
/// step aside.
void PolyWalkBase::OnWorldContact()
{
    Creature* creature = GetCreature();
    if (!creature || !m_path) {
        return;
    }
    if (m_direct) {
        Finish(true);
        return;
    }
    if (m_path->HasInsertedWaypointAhead()) {
        // The goal stays and only the start changes. If this needs a search, the old path with its
        // detour is still walked until the new one is adopted.
        Begin(creature->GetPosition(), m_path->GetEndPoint());
    }
}

float PolyWalkBase::GetGoalSpeed() const
{
    return m_mover ? m_mover->GetMoveGoalSpeed() : 0.0f;
}

float PolyWalkBase::GetAcceleration() const
{
    return m_mover ? m_mover->GetMoveAccel() : 0.0f;
}

float PolyWalkBase::GetDeceleration() const
{
    return m_mover ? m_mover->GetMoveDecel() : 0.0f;
}

bool PolyWalkBase::Avoid(float distance, const Vec4& otherPosition, const Vec4& otherVelocity)
{
    Creature* creature = GetCreature();
    if (m_direct || !creature || !m_path) {
        return false;
    }
    const Vec4& position = creature->GetPosition();
    // A level direction at right angles to the line toward the other creature, flipped to agree
    // with its velocity. With the other one along +x the cross product gives -y; if it moves
    // toward +y the sign turns and the side is +y.
    Vec4 side = Normalize(Cross(Normalize(otherPosition - position), Vec4{0, 0, 1, 0}));
    if (Dot(side, otherVelocity) < 0) {
        side = -side;
    }
    const PlanWaypoint target = m_path->GetWaypoint();
    // The current waypoint is reached before the other creature, so no detour is needed on this
    // stretch.
    if (DistanceSquared(position, target.position) <= DistanceSquared(position, otherPosition)) {
        return false;
    }
    // The detour point lies beside the current waypoint, not beside the other creature.
    return m_path->InsertPoint(target, target.position + side * distance, false);
}

bool PolyWalkBase::Begin(const Vec4& from, const Vec4& goal)
{
    Creature* creature = GetCreature();
    // Read before AdoptPath fills `m_path`: the first path reports a start, a path that replaces
    // another does not.
    const bool reportStart = !m_path;
    if (m_direct) {
        DeletePending();
        return AdoptPath(MakeDirectPath(from, goal, m_snapGoal, OwnerOf(creature)), goal, false,
                         reportStart);
    }
    // A search under way is neither replaced nor redirected. The new goal is dropped, and the
    // caller still gets true.
    if (m_pending) {
        return true;
    }
    // The next Update sees this flag and leaves the new search alone once, then clears it. A
    // search requested inside a Step therefore goes on two updates later.
    m_requestMade = true;
    m_pending.reset(RequestPath(from, goal));
    if (!m_pending) {
        return false;
    }
    switch (m_pending->GetStatus()) {
    case PlanPath::Status::Done:
        return AdoptPath(m_pending.release(), goal, false, reportStart);
    case PlanPath::Status::Failed:
        DeletePending();
        return false;
    default:
        // Update is what continues the search, so the thread has to run even though there may be
        // no path to walk yet.
        if (!IsRunning()) {
            Start();
        }
        return true;
    }
}

PlanPath* PolyWalkBase::RequestPath([[maybe_unused]] const Vec4& from, const Vec4& goal)
{
    Creature* creature = GetCreature();
    if (!creature) {
        return nullptr;
    }
    // A placer that no longer stands on anything is dropped, so that the goal below is placed
    // afresh.
    if (m_goalPlacer && !m_goalPlacer->IsFound()) {
        m_goalPlacer.reset();
    }
    if (!m_goalPlacer) {
        // Kept for later goals as it stands: a new goal does not place it again.
        m_goalPlacer = std::make_unique<PolyWalker>();
        if (!m_goalPlacer->Place(OwnerOf(creature), goal, kPlaceObstacleMask, kPlaceSurfaceMask,
                                 PolyWalker::Mode::Free)) {
            m_goalPlacer.reset();
            return nullptr;
        }
    }
    // The search starts where the creature stands now; `from` plays no part in it.
    return FindPath(creature, creature->GetPosition(), goal, creature->GetHomeRegion(),
                    PlanRequestFlag::kShortcutFromStart, OwnerOf(creature), this);
}

void PolyWalkBase::Stop([[maybe_unused]] bool report)
{
    StopThread();
}

void PolyWalkBase::DebugDraw() const
{
    constexpr Vec4 kDirectColour = {0, 1, 1, 1};
    constexpr Vec4 kSearchingColour = {1, 0, 1, 1};
    constexpr float kMarkerSize = 2;

    const Creature* creature = GetCreature();
    if (!creature) {
        return;
    }
    const Vec4& colour = m_direct ? kDirectColour : kSearchingColour;
    for (const PlanPath* path : {m_pending.get(), m_path.get()}) {
        if (path) {
            DebugDrawMarker(path->GetEndPoint() + kMarkerRaise, colour, kMarkerSize);
        }
    }
    const char* label = m_path ? (m_pending ? "PATH AND TEMP PATH %s" : "PATH %s")
                               : (m_pending ? "TEMP PATH %s" : "NO PATH %s");
    DebugPrint3D(creature->GetPosition(), label, GetName());
    if (m_path) {
        m_path->DebugDraw();
    }
}

bool PolyWalkBase::AdoptPath(PlanPath* path, const Vec4& goal, bool discard, bool reportStart)
{
    // Ownership is taken before any test, so a path that is refused or only asked about is deleted
    // on return.
    std::unique_ptr<PlanPath> owned(path);
    if (!owned) {
        return false;
    }
    if (discard) {
        return owned->GetResult() == PlanPath::Result::FullPath;
    }
    const PlanPath::Result result = owned->GetResult();
    // Refusing here leaves `m_path` untouched, so a walker that was already on its way keeps its
    // old path.
    if (result != PlanPath::Result::FullPath && result != PlanPath::Result::PartialPath) {
        return false;
    }
    static_cast<void>(goal);
    m_path = std::move(owned);
    // Leaves the first waypoint behind, so that Walk heads for the end of the first stretch.
    m_path->Advance();
    Start();
    Creature* creature = GetCreature();
    // Nearness is measured against the path just adopted, so a creature already within reach of
    // its end reports no start.
    if (reportStart && creature && m_mover && !IsNearGoal(creature->GetPosition())) {
        m_mover->Report(IsFullPath(), ReportSlot::Start);
    }
    return true;
}

bool PolyWalkBase::Update(float dt)
{
    // The mover may release this walker from inside a step.
    const RefPtr<PolyWalkBase> hold = this;
    // Scales the whole step, movement and speed changes alike: a script answer of 0.5 turns 0.1 s
    // into 0.05 s.
    if (WalkerScript* script = WalkerScript::Of(GetCreature())) {
        dt *= script->CallSimSpeed();
    }
    m_newPath = false;
    m_searchFailed = false;
    if (m_pending && !m_requestMade) {
        if (Creature* creature = GetCreature();
            creature && m_pending->Search(creature->GetPosition())) {
            if (m_pending->GetStatus() == PlanPath::Status::Failed) {
                m_searchFailed = true;
                DeletePending();
            } else {
                // Copied first, because the release below empties `m_pending`.
                const Vec4 end = m_pending->GetEndPoint();
                const bool reportStart = !m_path;
                if (AdoptPath(m_pending.release(), end, false, reportStart)) {
                    m_newPath = true;
                } else {
                    m_searchFailed = true;
                }
            }
        }
    }
    // Cleared before the step, so that a request made during the step keeps its flag until the
    // next update.
    m_requestMade = false;
    Step(dt);
    return false;
}

void PolyWalkBase::Step(float dt)
{
    Creature* creature = GetCreature();
    if (!creature) {
        StopThread();
        return;
    }
    if (!m_mover) {
        return;
    }
    // A recorded result comes before any movement. A walker that keeps its mover only reports
    // here, and does so again on each step until `m_finished` is cleared.
    if (m_finished) {
        // A copy, because the report may lead to this walker being detached from its mover.
        Mover* mover = m_mover;
        mover->Report(m_result, ReportSlot::Finish);
        if (!m_keepMover) {
            mover->StopMoving(true);
            StopThread();
        }
        return;
    }
    if (m_searchFailed) {
        // A failed search is reported but does not end the walk: a path from an earlier plan is
        // still followed below.
        m_mover->Report(false, ReportSlot::Finish);
    }
    // The -1 that marks the path's end moves nothing here; it has a meaning only for overrides
    // such as the follower's.
    if (m_path && dt > 0) {
        m_mover->UpdateMoveSpeed(dt);
        Walk(m_mover->GetMoveSpeed() * dt);
    }
    if (Creature* still = GetCreature()) {
        still->UpdateWorldMatrix();
    }
}

void PolyWalkBase::Walk(float distance)
{
    Creature* creature = GetCreature();
    if (!creature || !m_path) {
        return;
    }
    PlanWaypoint target = m_path->GetWaypoint();
    // Passes waypoints that lie within 0.001 of the one before them, since such a stretch has no
    // usable direction. It gives up when the path cannot advance further.
    const auto skipZeroLengthStretches = [this, &target] {
        while (m_path->GetCurrent() != m_path->GetWaypoints().begin() &&
               DistanceSquared(target.position, m_path->GetPreviousWaypoint().position) <
                   kSameSpotSquared &&
               m_path->Advance()) {
            target = m_path->GetWaypoint();
        }
    };
    skipZeroLengthStretches();
    float left = distance;
    while (true) {
        const float away = Distance(creature->GetPosition(), target.position);
        if (away > left) {
            break;
        }
        creature->SetPosition(target.position);
        left -= away;
        if (m_path->IsAtEnd()) {
            // The step this may trigger can replace `m_path`, so nothing of the path is touched
            // after it.
            FinishOnArrival(target.position);
            return;
        }
        m_path->Advance();
        target = m_path->GetWaypoint();
        skipZeroLengthStretches();
        // Half a step or less is not carried round the corner. With a distance of 10, a waypoint 7
        // away leaves 3 and the creature stops on it; one 4 away leaves 6 and the walk goes on.
        if (left <= kRemainingStepRatio * distance) {
            return;
        }
    }
    const Vec4& position = creature->GetPosition();
    // The target is farther away than `left`, so the difference is not zero and the move stops
    // short of the waypoint.
    creature->SetPosition(position + Normalize(target.position - position) * left);
    // Only the path's end asks the walker to decide again, or a follower would plan every tick.
    if (IsNearGoal(creature->GetPosition())) {
        Finish(IsFullPath());
    }
}

/// Arrival finishes; walking off the path short of the goal lets the walker decide again.
void PolyWalkBase::FinishOnArrival(const Vec4& point)
{
    if (IsNearGoal(point)) {
        Finish(IsFullPath());
    } else {
        Step(kStepFromPathEnd);
    }
}

/// What it had finished is forgotten once, at the first call, or it would never arrive; without a
/// path it has arrived already.
void PolyWalkBase::WalkOut(float dt)
{
    if (m_keepMover) {
        m_keepMover = false;
        m_finished = false;
        if (!m_path) {
            Finish(true);
        }
    }
    // Named explicitly to pass by the overrides, which would turn the creature or choose a new
    // path.
    PolyWalkBase::Step(dt);
}

void PolyWalkBase::Finish(bool result)
{
    m_finished = true;
    m_result = result;
}

bool PolyWalkBase::IsFullPath() const
{
    return m_path && m_path->GetResult() == PlanPath::Result::FullPath;
}

}  // namespace game
