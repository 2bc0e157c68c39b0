/*
 * Gives the path walker its variants: turning on the spot or while walking, following a creature,
 * tracking a creature or a point, turning by set angles, and roaming between plan nodes to wander
 * or flee. The turning walkers share TurnStep, which turns toward GetLookPoint, aligns to the
 * ground and then lets the base class walk and report. The tracking and angle turns work in Update
 * instead, ahead of the base update. Roaming keeps one current node, walks a leg to a neighbour
 * and picks the next on arrival, while wandering and fleeing supply the ranking of candidates and
 * the reports. Finish only records a result throughout, and the base Step passes it on.
 */
#include "game/planner/walkers/PolyWalkVariants.h"

#include "collision/CollisionQueries.h"
#include "game/app/math/CreatureQueries.h"
#include "game/app/math/GameMath.h"
#include "game/planner/RegionPlanData.h"
#include "game/planner/walkers/Mover.h"
#include "scene/Creature.h"

#include <algorithm>
#include <cmath>

namespace game {
namespace {

constexpr float kAlignBlend = 100.0f;
// The ground probe runs from 36 above the creature's position to 24 below it: at a height of 100
// it goes from 136 down to 76.
constexpr float kGroundProbeRaise = 36.0f;
constexpr float kGroundProbeDrop = 24.0f;
constexpr uint32_t kGroundMask = 0x80060;
constexpr int32_t kBackingAway = 2;

float Wrap(float angle)
{
    return GameMath::WrapAnglePi(angle);
}

float Yaw(const Creature& creature)
{
    return Wrap(creature.GetRotation().z);
}

void SetYaw(Creature& creature, float yaw)
{
    // Only the heading changes; the other two angles are written back as they were.
    Vec4 angles = creature.GetRotation();
    angles.z = Wrap(yaw);
    creature.SetRotation(angles);
}

/// The heading from `from` toward `to`; reversed for a creature that backs away.
float HeadingToward(const Vec4& from, const Vec4& to, bool reversed)
{
    // From (0, 0) to (1, 0) the plain heading is 0 and the reversed one is pi.
    return reversed ? std::atan2(from.y - to.y, from.x - to.x)
                    : std::atan2(to.y - from.y, to.x - from.x);
}

/// A uniform draw into `count` places, the last one for exactly 1.
int PickIndex(int count)
{
    // With three places a draw of 0.5 gives index 1, while a draw of exactly 1 gives 3, which the
    // next line brings back to 2.
    const int index = static_cast<int>(PlannerRandomUnit() * static_cast<float>(count));
    return std::min(index, count - 1);
}

}  // namespace

PolyWalkWithoutPathing::PolyWalkWithoutPathing(Creature* creature, Mover* mover)
    : PolyWalkBase(creature, mover)
{
    // Begin then takes a direct path at once instead of searching for one.
    m_direct = true;
}

PolyWalkTurnOnly::PolyWalkTurnOnly(Creature* creature, Mover* mover, Creature* target)
    : PolyWalkBase(creature, mover), m_target(target), m_hasTarget(target != nullptr)
{
}

bool PolyWalkTurnOnly::IsNearGoal(const Vec4& point) const
{
    // Being close is not enough. A walker that reaches its path's end while turned away stays
    // there, and its steps go on turning it until it faces the right way. Without a path the base
    // test is true, so facing alone decides.
    return PolyWalkBase::IsNearGoal(point) && m_facing;
}

void PolyWalkTurnOnly::OnCreatureContact([[maybe_unused]] Creature* other)
{
    // Calls the base version directly, so an override of OnWorldContact is not reached by touching
    // a creature.
    PolyWalkBase::OnWorldContact();
}

Vec4 PolyWalkTurnOnly::GetLookPoint()
{
    const Creature* target = m_target.Get();
    // TurnStep ends the walk for a lost target before it asks for this point, so there the origin
    // does not stand in for a creature that has gone.
    return target ? target->GetPosition() : kOrigin;
}

void PolyWalkTurnOnly::Step(float dt)
{
    TurnStep(dt);
}

float PolyWalkTurnOnly::TurnToward(Creature& creature, float desired, float dt)
{
    const float yaw = Yaw(creature);
    // Wrapping picks the short way round: from 3.0 to -3.0 the plain difference is -6.0, and
    // wrapped it is about 0.28.
    const float diff = Wrap(desired - yaw);
    // Judged before the turn below, so a turn that completes the heading is noticed at the next
    // step. Without a mover this measurement is all that happens.
    m_facing = std::fabs(diff) < kFacingTolerance;
    if (m_mover) {
        m_mover->UpdateTurnSpeed(dt, diff);
        const float turn = m_mover->GetTurnSpeed() * dt;
        if (diff > kFacingTolerance) {
            // The smaller of the two amounts keeps the turn from passing the heading: with 0.1
            // available and 0.04 to go it turns 0.04. The branch below mirrors this for the other
            // direction.
            SetYaw(creature, yaw + std::min(turn, diff));
        } else if (diff < -kFacingTolerance) {
            SetYaw(creature, yaw - std::min(turn, -diff));
        }
    }
    return diff;
}

void PolyWalkTurnOnly::AlignToGround(Creature& creature, float dt) const
{
    // A terrain align speed of zero or less switches the alignment off.
    if (!m_mover || m_mover->GetTerrainAlignSpeed() <= 0.0f) {
        return;
    }
    const Vec4& position = creature.GetPosition();
    const Vec4 from = position + Vec4{0, 0, kGroundProbeRaise, 0};
    Vec4 to = position - Vec4{0, 0, kGroundProbeDrop, 0};
    CollisionHit hit;
    // Without a hit the creature keeps the tilt it has, for instance when the ground lies deeper
    // than the probe reaches.
    if (CollisionRayCast(from, to, creature.GetCollisionOwner(), &hit, kGroundMask,
                         ProbeMode::kSolid)) {
        SteerAnglesTowards(creature, hit.normal, dt, kAlignBlend, m_mover->GetTerrainAlignSpeed());
    }
}

void PolyWalkTurnOnly::TurnStep(float dt)
{
    Creature* creature = GetCreature();
    if (!creature) {
        StopThread();
        return;
    }
    // This also swallows the -1 step from the path's end. A recorded result waits here too, until
    // a step with positive time comes.
    if (!m_mover || dt <= 0.0f) {
        return;
    }
    if (m_finished) {
        // The base step makes the report; the virtual Step would lead back into this method.
        PolyWalkBase::Step(dt);
        return;
    }
    // Applies only to a walker constructed with a target; the others get their look point
    // elsewhere.
    if (m_hasTarget && !m_target.Get()) {
        // The creature that it turned to has gone.
        Finish(false);
        return;
    }
    const Vec4 look = GetLookPoint();
    const bool backing = m_mover->GetTurnMode() == kBackingAway;
    const float desired = HeadingToward(creature->GetPosition(), look, backing);
    // Set before the walk below, because arrival depends on it through IsNearGoal.
    m_facing = std::fabs(Wrap(desired - Yaw(*creature))) < kFacingTolerance;
    // For a walker that is done once it faces its point, this ends the turn without walking. The
    // result is reported by the next step with positive time.
    if (FinishWhenFacing() && m_facing) {
        Finish(true);
        return;
    }
    TurnToward(*creature, desired, dt);
    AlignToGround(*creature, dt);
    // Turning comes first and the walk second, so both happen within the same step.
    PolyWalkBase::Step(dt);
}

PolyWalkTurn::PolyWalkTurn(Creature* creature, Mover* mover, bool lookAtTarget)
    : PolyWalkTurnOnly(creature, mover, nullptr), m_lookAtTarget(lookAtTarget)
{
}

/// Along the current stretch, extended past its end, or toward the goal still being searched.
Vec4 PolyWalkTurn::GetLookPoint()
{
    // The target wins over the path, but only when asked for and still there; otherwise the walker
    // looks where it is going.
    if (const Creature* target = m_target.Get(); m_lookAtTarget && target) {
        return target->GetPosition();
    }
    if (m_path) {
        const PlanWaypoint current = m_path->GetWaypoint();
        const bool first = m_path->GetCurrent() == m_path->GetWaypoints().begin();
        // The first waypoint has none before it, so the creature's own position takes that place.
        const Vec4 previous =
            first ? (GetCreature() ? GetCreature()->GetPosition() : current.position)
                  : m_path->GetPreviousWaypoint().position;
        // A stretch from (0, 0) to (10, 0) gives the look point (20, 0). It stays ahead when the
        // creature reaches the waypoint, where the direction to the waypoint itself would vanish.
        m_lookPoint = current.position + (current.position - previous);
    } else if (m_pending) {
        m_lookPoint = m_pending->GetEndPoint();
    }
    // With neither a path nor a search, the last point found is used again, so the creature keeps
    // its aim between plans.
    return m_lookPoint;
}

PolyWalkTurnWithoutPathing::PolyWalkTurnWithoutPathing(Creature* creature, Mover* mover,
                                                       bool lookAtTarget, bool snap)
    : PolyWalkTurn(creature, mover, lookAtTarget)
{
    // Set after the base constructors have run, and read by Begin: the path is direct, and `snap`
    // is passed on when that path is made.
    m_direct = true;
    m_snapGoal = snap;
}

PolyWalkFollow::PolyWalkFollow(Creature* creature, Mover* mover, Creature* followed,
                               bool lookAtTarget)
    : PolyWalkTurn(creature, mover, lookAtTarget), m_followed(followed)
{
}

bool PolyWalkFollow::IsNearGoal(const Vec4& point) const
{
    // Measured to the followed creature where it is now, not to the path's end, which may be out
    // of date. Facing does not matter here.
    const Creature* followed = m_followed.Get();
    if (!m_mover) {
        return true;
    }
    // A followed creature that has gone counts as reached: the walk ends.
    return !followed ||
           DistanceSquared(followed->GetPosition(), point) <= m_mover->GetReachDistanceSquared();
}

void PolyWalkFollow::OnCreatureContact(Creature* other)
{
    // Touching the followed creature is arrival. Contact with another creature neither ends the
    // walk nor plans it again.
    if (GetCreature() && m_path && other && other == m_followed.Get()) {
        Finish(true);
    }
}

void PolyWalkFollow::Stop([[maybe_unused]] bool report)
{
    StopThread();
    // Step does nothing further while this is set, except to hand on a result that was already
    // recorded.
    m_stopped = true;
    m_replanTimer = 0.0f;
}

void PolyWalkFollow::Step(float dt)
{
    Creature* creature = GetCreature();
    if (!creature) {
        StopThread();
        return;
    }
    if (m_finished) {
        PolyWalkBase::Step(dt);
        return;
    }
    if (m_stopped) {
        return;
    }
    const Creature* followed = m_followed.Get();
    if (!followed) {
        Finish(false);
        return;
    }
    // The guard keeps the -1 marker from running the timer backwards.
    if (dt > 0.0f) {
        m_replanTimer += dt;
    }
    // The path ran out before the followed creature was within reach, so a new plan is made at
    // once, whatever the timer says.
    if (dt == kStepFromPathEnd) {
        if (!Begin(creature->GetPosition(), followed->GetPosition())) {
            Finish(false);
        }
        m_replanTimer = 0.0f;
        return;
    }
    // On the way, a new plan needs both conditions: the followed creature has moved well away from
    // the path's end, and the delay has passed. Without the delay, a creature that keeps running
    // would cause a plan at every step.
    if (m_path &&
        DistanceSquared(followed->GetPosition(), m_path->GetEndPoint()) > kReplanDistanceSquared &&
        m_replanTimer >= kReplanDelay) {
        if (!Begin(creature->GetPosition(), followed->GetPosition())) {
            Finish(false);
        }
        // Reset whether or not the plan could start, so attempts stay at least one delay apart.
        m_replanTimer = 0.0f;
    }
    TurnStep(dt);
}

PolyWalkTrackOnly::PolyWalkTrackOnly(Creature* creature, Mover* mover, Creature* target, bool pitch)
    : PolyWalkBase(creature, mover), m_hasTarget(true), m_target(target), m_pitch(pitch)
{
}

PolyWalkTrackOnly::PolyWalkTrackOnly(Creature* creature, Mover* mover, const Vec4& position,
                                     bool pitch)
    : PolyWalkBase(creature, mover), m_hasTarget(false), m_lookPosition(position), m_pitch(pitch)
{
}

bool PolyWalkTrackOnly::Update(float dt)
{
    // Finishing below can lead to the mover letting go of this walker inside the base update, so a
    // reference is held until the return.
    const RefPtr<PolyWalkBase> hold = this;
    Creature* creature = GetCreature();
    // The turn is made here with the time as passed in; the script's speed factor is applied
    // later, in the base update.
    if (dt > 0.0f && creature && m_mover && !m_finished) {
        const Creature* target = m_target.Get();
        if (m_hasTarget && !target) {
            // The tracked creature has gone.
            Finish(false);
            return PolyWalkBase::Update(dt);
        }
        const Vec4 look = target ? target->GetPosition() : m_lookPosition;
        const float yaw = Yaw(*creature);
        const float desired = HeadingToward(creature->GetPosition(), look, false);
        const float diff = Wrap(desired - yaw);
        m_mover->UpdateTurnSpeed(dt, diff);
        const float turn = m_mover->GetTurnSpeed() * dt;
        if (diff > PolyWalkTurnOnly::kFacingTolerance) {
            SetYaw(*creature, yaw + std::min(turn, diff));
        } else if (diff < -PolyWalkTurnOnly::kFacingTolerance) {
            SetYaw(*creature, yaw - std::min(turn, -diff));
        }
        // Facing completes the turn toward a fixed point only. A creature is tracked for as long
        // as it exists, and its loss ends the tracking with a false result above.
        bool done = std::fabs(diff) < PolyWalkTurnOnly::kFacingTolerance && !target;
        if (m_mover->GetTerrainAlignSpeed() > 0.0f) {
            if (m_pitch) {
                // The look direction turned up by a quarter turn about its side axis.
                const Vec4 direction = Normalize(look - creature->GetPosition());
                const Vec4 side = Normalize(Cross(direction, Vec4{0, 0, 1, 0}));
                // For a level look along +x the side is -y and the normal comes out as straight
                // up. Looking 45 degrees upward gives about (-0.71, 0, 0.71), which leans the
                // creature back.
                Vec4 normal = Cross(side, direction);
                normal.z = std::fabs(normal.z);
                const Vec4 before = creature->GetRotation();
                SteerAnglesTowards(*creature, normal, dt, kAlignBlend,
                                   m_mover->GetTerrainAlignSpeed());
                creature->UpdateWorldMatrix();
                const Vec4 after = creature->GetRotation();
                // The heading alone does not finish a pitched turn: the other two angles must also
                // have stopped changing, within the tolerance, during this update.
                done = done &&
                       std::fabs(after.x - before.x) <= PolyWalkTurnOnly::kFacingTolerance &&
                       std::fabs(after.y - before.y) <= PolyWalkTurnOnly::kFacingTolerance;
            } else {
                const Vec4& position = creature->GetPosition();
                const Vec4 from = position + Vec4{0, 0, kGroundProbeRaise, 0};
                Vec4 to = position - Vec4{0, 0, kGroundProbeDrop, 0};
                CollisionHit hit;
                // Ground alignment has no say in `done`, so this kind finishes on its heading even
                // while the tilt is still settling.
                if (CollisionRayCast(from, to, creature->GetCollisionOwner(), &hit, kGroundMask,
                                     ProbeMode::kSolid)) {
                    SteerAnglesTowards(*creature, hit.normal, dt, kAlignBlend,
                                       m_mover->GetTerrainAlignSpeed());
                }
            }
        }
        if (done) {
            // The next update reports.
            Finish(true);
            return false;
        }
    }
    return PolyWalkBase::Update(dt);
}

PolyWalkEulerTurn::PolyWalkEulerTurn(Creature* creature, Mover* mover, const Vec4& angles)
    : PolyWalkBase(creature, mover), m_remaining(angles)
{
}

bool PolyWalkEulerTurn::Update(float dt)
{
    const RefPtr<PolyWalkBase> hold = this;
    Creature* creature = GetCreature();
    if (dt > 0.0f && creature && m_mover && !m_finished) {
        // The largest remainder, with its sign, drives the mover's turn speed; on equal size the z
        // axis wins.
        float largest = m_remaining.z;
        for (const float r : {m_remaining.y, m_remaining.x}) {
            if (std::fabs(r) > std::fabs(largest)) {
                largest = r;
            }
        }
        m_mover->UpdateTurnSpeed(dt, largest);
        const float turn = m_mover->GetTurnSpeed() * dt;
        Vec4 angles = creature->GetRotation();
        bool done = true;
        for (const int axis : {2, 1, 0}) {
            float& r = m_remaining[axis];
            if (r == 0.0f) {
                continue;
            }
            // Each axis may use the whole turn, so smaller ones finish earlier. With 0.5 left on
            // z, 0.2 on y and a turn of 0.3, the first update leaves 0.2 and 0; a second one of
            // the same size completes z.
            const float step = r > 0.0f ? std::min(r, turn) : std::max(r, -turn);
            angles[axis] = Wrap(angles[axis] + step);
            r -= step;
            // A remainder below the tolerance counts as done and is not turned. If all three start
            // at zero, the loop skips them and the turn finishes at once.
            done = done && std::fabs(r) < PolyWalkTurnOnly::kFacingTolerance;
        }
        creature->SetRotation(angles);
        if (done) {
            // The next update reports.
            Finish(true);
            return false;
        }
    }
    return PolyWalkBase::Update(dt);
}

PolyWalkRoam::PolyWalkRoam(Creature* creature, Mover* mover) : PolyWalkTurn(creature, mover, false)
{
    // Reaching a node ends a leg, not the movement, so a finished walk must not stop the mover.
    m_keepMover = true;
}

PlanNodeDBase* PolyWalkRoam::GetDatabase() const
{
    const Creature* creature = GetCreature();
    RegionPlanData* data = creature ? GetRegionPlanData(creature->GetHomeRegion()) : nullptr;
    return data ? data->GetDatabase() : nullptr;
}

int PolyWalkRoam::ClassifyHeading(const Vec4& heading, const Vec4& position) const
{
    const Creature* creature = GetCreature();
    if (!creature || !m_mover) {
        return 0;
    }
    // The cosine of the angle between the wanted heading and the way to the candidate. With limits
    // of 0.9 and 0.5, a candidate 20 degrees off (0.94) is class 1, one 45 degrees off (0.71) is
    // class 2, and one at a right angle is class 0.
    const float c = Dot(Normalize(heading), Normalize(position - creature->GetPosition()));
    if (c > m_mover->GetDesiredWanderCosine()) {
        return 1;
    }
    return c > m_mover->GetMaxWanderCosine() ? 2 : 0;
}

bool PolyWalkRoam::TryNode(int node, bool pathFind)
{
    Creature* creature = GetCreature();
    PlanNodeDBase* database = GetDatabase();
    if (!creature || !database) {
        return false;
    }
    bool moved;
    // A path search starts from where the creature really is. The other branch needs no search: it
    // links the current node straight to its neighbour, and so relies on the creature having
    // arrived at that node.
    if (pathFind) {
        moved = Begin(creature->GetPosition(), database->GetNodePosition(node));
    } else {
        PlanPath* straight = MakeStraightPath(m_currentNode, node, database);
        moved = AdoptPath(straight, database->GetNodePosition(node), false, !m_path);
    }
    // The creature is asked for again, since StartLeg uses it without a check and adopting a path
    // can report to the mover.
    if (moved && GetCreature()) {
        StartLeg(node);
    }
    return moved;
}

/// The walk to the last node is over, or this is the first: a result of the last walk is not
/// reported, or the walker would report it on every step from then on and walk no further.
void PolyWalkRoam::StartLeg(int node)
{
    m_currentNode = node;
    // Where this leg starts; the wanderer takes its heading from here to the creature's position
    // when it next chooses. The callers have made sure that the creature exists.
    m_fromPosition = GetCreature()->GetPosition();
    m_finished = false;
}

bool PolyWalkRoam::PickNextNode(bool pathFind)
{
    PlanNodeDBase* database = GetDatabase();
    if (m_currentNode == kNoIndex || !database) {
        return false;
    }
    std::vector<int> neighbours;
    database->GetNeighbours(m_currentNode, neighbours, kMaxCandidates, false);
    std::vector<int> classes[3];
    for (const int node : neighbours) {
        if (node == kNoIndex || node == m_currentNode) {
            continue;
        }
        // The class is used as an index, so ClassifyCandidate has to answer 0, 1 or 2.
        classes[ClassifyCandidate(database->GetNodePosition(node))].push_back(node);
    }
    // Best class first, then the second best, and the rest last. A class count of 2 leaves the
    // rest out altogether, and a count above 3 would read past this table.
    constexpr int kOrder[] = {1, 2, 0};
    for (int i = 0; i < GetCandidateClassCount(); ++i) {
        const std::vector<int>& group = classes[kOrder[i]];
        if (group.empty()) {
            continue;
        }
        const int count = static_cast<int>(group.size());
        // A random start followed by the others in turn tries each node of the group once: four
        // nodes with a start of 2 are tried as 2, 3, 0, 1.
        const int first = PickIndex(count);
        for (int k = 0; k < count; ++k) {
            if (TryNode(group[(first + k) % count], pathFind)) {
                return true;
            }
            // The attempt may have cost the creature, and then no further candidate makes sense.
            if (!GetCreature()) {
                return false;
            }
        }
    }
    return false;
}

bool PolyWalkRoam::FindStartNode()
{
    Creature* creature = GetCreature();
    PlanNodeDBase* database = GetDatabase();
    if (!creature || !database) {
        return false;
    }
    std::vector<int> nodes;
    database->FindKNearestNodes(creature->GetPosition(), kMaxCandidates, kNoIndex, nodes);
    // The first node in range that accepts a path becomes the start; the order is the one the
    // database returns, with no random choice.
    for (const int node : nodes) {
        if (Distance(database->GetNodePosition(node), creature->GetPosition()) > kStartNodeRange) {
            continue;
        }
        if (Begin(creature->GetPosition(), database->GetNodePosition(node))) {
            if (GetCreature()) {
                StartLeg(node);
                return true;
            }
            return false;
        }
    }
    return false;
}

/// A single straight walk, taken at once or not at all.
bool PolyWalkRoam::Begin(const Vec4& from, const Vec4& goal)
{
    Creature* creature = GetCreature();
    if (!creature) {
        return false;
    }
    if (m_direct) {
        return AdoptPath(MakeDirectPath(from, goal, true, creature->GetCollisionOwner()), goal,
                         false, !m_path);
    }
    // A null path is allowed here: AdoptPath answers false for it, and the walker keeps what it
    // had.
    return AdoptPath(RequestPath(from, goal), goal, false, !m_path);
}

PlanPath* PolyWalkRoam::RequestPath(const Vec4& from, const Vec4& goal)
{
    Creature* creature = GetCreature();
    if (!creature) {
        return nullptr;
    }
    PlanPath* path = FindWalkPath(creature, from, goal, creature->GetHomeRegion(), 0,
                                  creature->GetCollisionOwner(), this);
    // Roaming does not store a search in `m_pending`, so nothing would carry an unfinished one on.
    // It is deleted and counts as no path.
    if (path && path->GetStatus() != PlanPath::Status::Done) {
        delete path;
        return nullptr;
    }
    return path;
}

void PolyWalkRoam::ContactRetry()
{
    // After a failed attempt, contacts are ignored until Step has run the timer down; otherwise
    // steady touching would search and report each time.
    if (m_timer > 0.0f) {
        return;
    }
    // Contact leaves the creature somewhere between nodes, so the next leg is searched from its
    // real position.
    if (PickNextNode(true)) {
        if (!m_roaming) {
            OnRoamStart();
        }
        m_timer = 0.0f;
        return;
    }
    OnRoamStop(false);
    m_timer = kRetryDelay;
    // Without a path Step cannot push on into the obstacle, and it picks again once the delay is
    // over.
    DeletePath();
}

void PolyWalkRoam::OnCreatureContact([[maybe_unused]] Creature* other)
{
    ContactRetry();
}

void PolyWalkRoam::OnWorldContact()
{
    // Replaces the base reaction, so a contact picks another node instead of finishing or planning
    // again to the same goal.
    ContactRetry();
}

void PolyWalkRoam::Stop(bool report)
{
    DeletePath();
    if (report) {
        // Marks the walker as roaming before the stop hook runs, so the hook starts from the same
        // state whether or not a leg had been announced.
        m_roaming = true;
        OnRoamStop(report);
    }
    m_roaming = false;
    // Without a report the thread goes on. As the current node is forgotten below, a later Step
    // then looks for a start node again.
    if (report) {
        StopThread();
    }
    m_currentNode = kNoIndex;
}

void PolyWalkRoam::Step(float dt)
{
    Creature* creature = GetCreature();
    if (!creature) {
        StopThread();
        return;
    }
    // The -1 from a path's end is dropped here, before it could add a second to the timer; the
    // next normal step deals with the arrival.
    if (dt < 0.0f || !m_mover) {
        return;
    }
    m_timer -= dt;
    // No path or an arrival both mean that a new leg is due. The old path goes first, so the new
    // leg is adopted as a first path.
    if (!m_path || IsNearGoal(creature->GetPosition())) {
        DeletePath();
        if (m_currentNode == kNoIndex) {
            // While the delay runs, no search is made and the walker just waits. When no start
            // node can be reached, the movement ends, even though this walker otherwise keeps its
            // mover.
            if (m_timer <= 0.0f && !FindStartNode()) {
                if (m_roaming) {
                    OnRoamStop(false);
                }
                // Checked again, because the stop report above may have detached the mover.
                if (m_mover) {
                    m_mover->StopMoving(true);
                }
                return;
            }
        } else if (!m_pending) {
            if (m_timer <= 0.0f) {
                // The creature has arrived at its node, so a straight leg to a neighbour is
                // enough.
                if (PickNextNode(false)) {
                    // The way to the start node is not announced here; the start is reported when
                    // the first leg between nodes begins, unless it was announced earlier.
                    if (!m_roaming) {
                        OnRoamStart();
                    }
                    m_timer = 0.0f;
                } else {
                    OnRoamStop(false);
                    // Spaces out the attempts: each failed one reports a stop and then waits for
                    // the delay.
                    m_timer = kRetryDelay;
                }
            } else if (m_roaming) {
                // The hook is expected to clear `m_roaming`, as both variants below do, so the
                // wait is reported once and not on each step.
                OnRoamStop(false);
            }
        }
    }
    if (m_path && GetCreature()) {
        TurnStep(dt);
    }
}

int PolyWalkWander::ClassifyCandidate(const Vec4& position) const
{
    const Creature* creature = GetCreature();
    if (!creature) {
        return 0;
    }
    // The heading is the leg just walked, from its start to where the creature is now, so nodes
    // roughly straight on are preferred to turning back.
    return ClassifyHeading(creature->GetPosition() - m_fromPosition, position);
}

void PolyWalkWander::OnRoamStart()
{
    m_roaming = true;
    if (GetCreature() && m_mover) {
        m_mover->Report(true, MoveReport::WanderStart);
    }
}

void PolyWalkWander::OnRoamStop(bool result)
{
    m_roaming = false;
    if (m_mover) {
        m_mover->Report(result, MoveReport::WanderStop);
    }
}

PolyWalkFlee::PolyWalkFlee(Creature* creature, Mover* mover, Creature* threat)
    : PolyWalkRoam(creature, mover), m_threat(threat)
{
}

bool PolyWalkFlee::StartFleeing()
{
    // Stopping the mover below may release this walker, so it holds itself until the return.
    const RefPtr<PolyWalkBase> hold = this;
    if (FindStartNode()) {
        // Announced at once, unlike wandering, which waits for its first leg between nodes.
        OnRoamStart();
        return true;
    }
    if (m_mover) {
        // A copy, because the first report may detach the mover from this walker before the second
        // call.
        Mover* mover = m_mover;
        mover->Report(false, MoveReport::FleeCreatureCower);
        mover->StopMoving(true);
    }
    return false;
}

int PolyWalkFlee::ClassifyCandidate(const Vec4& position) const
{
    const Creature* threat = m_threat.Get();
    const Creature* creature = GetCreature();
    if (!threat || !creature || !m_mover) {
        return 0;
    }
    const Vec4 away = creature->GetPosition() - threat->GetPosition();
    const float awaySquared = LengthSquared(away);
    // When both the creature and the candidate are far from the threat, the direction no longer
    // matters and the node is as good as any.
    if (awaySquared > kFarSquared &&
        DistanceSquared(position, threat->GetPosition()) > kFarSquared) {
        return 1;
    }
    // Very close to the threat each neighbour counts as a best choice, even one on the threat's
    // side. Between the two ranges the node has to lie in the direction away from the threat to
    // rank well.
    if (awaySquared < kCloseSquared) {
        return 1;
    }
    return ClassifyHeading(away, position);
}

void PolyWalkFlee::OnRoamStart()
{
    m_roaming = true;
    if (GetCreature() && m_mover) {
        m_mover->Report(true, MoveReport::FleeCreatureFlee);
    }
}

void PolyWalkFlee::OnRoamStop([[maybe_unused]] bool result)
{
    m_roaming = false;
    if (m_mover) {
        // The report is false whatever `result` says: with no leg to run, the creature cowers.
        m_mover->Report(false, MoveReport::FleeCreatureCower);
    }
}

/// Once the threat has gone it walks out its path, without turning, and ends.
void PolyWalkFlee::Step(float dt)
{
    if (!m_threat.Get()) {
        // Called instead of the roaming step, so no further leg is picked; once the present path
        // ends, the mover is stopped.
        WalkOut(dt);
        return;
    }
    PolyWalkRoam::Step(dt);
}

}  // namespace game
