/*
 * Spreads the attackers of one creature around it and walks each to its place. The manager is a
 * component of the target, so its attackers share one list of records: Join adds a record, Update
 * turns the pushes between attackers into slots, and GetSlot hands a slot out. PolyWalkSurround
 * asks for its slot in Step, plans again when that has drifted too far from the last goal, and
 * then follows the path, turning to the target once in combat range. Changes of approach and walk
 * direction are reported to the mover.
 */
#include "game/planner/walkers/SurroundManager.h"

#include "core/log/DebugDraw.h"
#include "game/app/math/GameMath.h"
#include "scene/Creature.h"

#include <algorithm>
#include <cmath>

namespace game {
namespace {

constexpr float kTwoPi = 6.2831853f;
// Half the width of a sector: each sector in ClassifySector spans two of these, 90 degrees.
constexpr float kQuarter = 0.7853982f;
/// The push of one attacker on another may reach this many times its maximum push.
constexpr float kPushLimitFactor = 1.5f;
constexpr float kReplanAfterStop = 1.0f;
constexpr float kReplanAfterDecision = 0.5f;
// Applied to a squared distance, so a ninth here means a third of the distance.
constexpr float kReplanShare = 1.0f / 9.0f;
// Also applied to a squared distance: four times the square allows twice the drift.
constexpr float kInsertedReplanFactor = 4.0f;
constexpr float kBlockedWithoutMover = 1000.0f;
/// A crossing this close to the target lies on it.
constexpr float kThroughTargetSquared = 1e-4f;

Vec4 Flat(const Vec4& v)
{
    return {v.x, v.y, 0, v.w};
}

float Yaw(const Creature& creature)
{
    return GameMath::WrapAnglePi(creature.GetRotation().z);
}

/// A zero vector stays zero.
Vec4 Direction(const Vec4& v)
{
    Vec4 d = v;
    d.w = 0;
    return Normalize(d);
}

}  // namespace

SurroundManager::~SurroundManager() = default;

// Without `create` the result is null for a creature that nobody has surrounded yet.
SurroundManager* SurroundManager::Get(Creature& creature, bool create)
{
    auto* manager = dynamic_cast<SurroundManager*>(creature.GetComponent<SurroundHolder>());
    if (!manager && create) {
        creature.SetComponent<SurroundHolder>(MakeComponent<SurroundManager>(creature));
        manager = dynamic_cast<SurroundManager*>(creature.GetComponent<SurroundHolder>());
    }
    return manager;
}

// The pointer leads into the vector, so it holds only until a record is added or erased. A record
// whose attacker has gone matches nothing.
SurroundManager::Attacker* SurroundManager::FindRecord(const Creature& attacker)
{
    for (Attacker& record : m_attackers) {
        if (record.attacker.Get() == &attacker) {
            return &record;
        }
    }
    return nullptr;
}

const SurroundManager::Attacker* SurroundManager::Find(const Creature& attacker) const
{
    return const_cast<SurroundManager*>(this)->FindRecord(attacker);
}

int SurroundManager::GetAttackerCount() const
{
    return static_cast<int>(m_attackers.size());
}

void SurroundManager::Join(Creature& attacker, float desiredDistance, float maxDistance)
{
    Attacker* record = FindRecord(attacker);
    if (!record) {
        const Vec4 position = attacker.GetPosition();
        m_attackers.push_back(
            {.attacker = &attacker,
             .maxDistanceSquared = maxDistance * maxDistance,
             .desiredDistance = desiredDistance,
             .finalSlot = position,
             .smoothedSlot = position,
             .repulsionStrength = desiredDistance * desiredDistance * Attacker::kRepulsionFactor});
    } else {
        // Joining again changes the distances only; the record keeps its slots and its repulsion
        // strength.
        record->maxDistanceSquared = maxDistance * maxDistance;
        record->desiredDistance = desiredDistance;
    }
    // A negative time makes PlaceSlot put the slots in place at once instead of sliding them at
    // slotSpeed.
    Update(-1.0f);
    // Looked up afresh because Update may erase records of vanished attackers and so shift the
    // others. Clearing the flag lets an attacker that was holding receive slots again.
    if (Attacker* joined = FindRecord(attacker)) {
        joined->flags &= ~Attacker::kHolding;
    }
}

void SurroundManager::Leave(const Creature& attacker)
{
    std::erase_if(m_attackers, [&attacker](const Attacker& record) {
        return record.attacker.Get() == &attacker;
    });
}

// The record stays in the list, so a holding attacker still pushes its neighbours; only GetSlot
// answers differently.
void SurroundManager::Hold(const Creature& attacker)
{
    if (Attacker* record = FindRecord(attacker)) {
        record->flags |= Attacker::kHolding;
    }
}

// `point` is the slot only for Known; otherwise it is the attacker's own position. Unknown means
// that the attacker has not joined or the target has gone.
SurroundManager::SlotState SurroundManager::GetSlot(const Creature& attacker, Vec4& point)
{
    point = attacker.GetPosition();
    Attacker* record = FindRecord(attacker);
    const Creature* target = m_target.Get();
    if (!record || !target) {
        return SlotState::Unknown;
    }
    if (record->flags & Attacker::kHolding) {
        return SlotState::Holding;
    }
    // Before the first full update the slot lies straight between attacker and target, with no
    // push and no snap to the ground. With the target at the origin, the attacker at (300, 400)
    // and a desired distance of 100, it is (60, 80).
    if (!(record->flags & Attacker::kComputed)) {
        const Vec4 centre = target->GetPosition();
        record->finalSlot = centre + Direction(point - centre) * record->desiredDistance;
        record->smoothedSlot = record->finalSlot;
    }
    point = record->finalSlot;
    return SlotState::Known;
}

Vec4 SurroundManager::GetPush(const Creature& attacker) const
{
    const Attacker* record = Find(attacker);
    return record ? record->push : Vec4{0, 0, 0, 0};
}

void SurroundManager::Update(float dt)
{
    // Must come first: Repel and PlaceSlot use the attacker pointers without testing them.
    std::erase_if(m_attackers, [](const Attacker& record) { return !record.attacker.Get(); });
    const Creature* target = m_target.Get();
    if (!target) {
        return;
    }
    // All pushes are complete before any slot is placed, since each pair changes both of its
    // records.
    Repel();
    const Vec4 centre = target->GetPosition();
    for (Attacker& record : m_attackers) {
        PlaceSlot(record, centre, dt);
    }
}

/// Each pair pushes apart, more strongly the closer they stand. Two at the same spot are left
/// to the rest: their direction is unknown.
void SurroundManager::Repel()
{
    for (Attacker& record : m_attackers) {
        record.push = {0, 0, 0, 0};
    }
    for (auto r = m_attackers.begin(); r != m_attackers.end(); ++r) {
        r->flags |= Attacker::kComputed;
        const Vec4 a = r->attacker.Get()->GetPosition();
        // Starting after r visits each pair once, and both sides get their push in the same pass.
        for (auto s = std::next(r); s != m_attackers.end(); ++s) {
            const Vec4 d = Flat(a - s->attacker.Get()->GetPosition());
            const float squared = LengthSquared(d);
            if (squared <= 0.0f) {
                continue;
            }
            const Vec4 unit = Direction(d);
            // The push falls with the square of the distance and with the receiver's own weight:
            // at half the distance it is four times as strong, until the limit. The limit is above
            // maxPush because PlaceSlot cuts the sum later. With a maxPush of 100, one neighbour
            // can give 150; another pushing back with 30 leaves 120, which is then cut to 100.
            r->push = r->push + unit * std::min(s->repulsionStrength / r->weight / squared,
                                                kPushLimitFactor * r->maxPush);
            s->push = s->push - unit * std::min(r->repulsionStrength / s->weight / squared,
                                                kPushLimitFactor * s->maxPush);
        }
    }
}

void SurroundManager::PlaceSlot(Attacker& record, const Vec4& target, float dt) const
{
    Creature* attacker = record.attacker.Get();
    const float pushSquared = LengthSquared(record.push);
    // A push below the minimum is dropped whole, so weak neighbours do not shift the slot.
    if (pushSquared < record.minPushSquared) {
        record.push = {0, 0, 0, 0};
    } else if (pushSquared > record.maxPush * record.maxPush) {
        record.push = Direction(record.push) * record.maxPush;
    }
    const Vec4 position = attacker->GetPosition();
    // The push changes only the bearing, as the result is put back at the desired distance. With
    // the target at the origin, the attacker at (100, 0), a push of (0, 100) and a distance of
    // 200, the slot is about (141, 141).
    Vec4 slot = target + Direction(position + record.push - target) * record.desiredDistance;
    slot.w = 1;
    // Height is taken over at once, so the speed limit below is spent on horizontal movement
    // alone.
    record.smoothedSlot.z = slot.z;
    const float step = record.slotSpeed * dt;
    if (dt > 0.0f && DistanceSquared(record.smoothedSlot, slot) > step * step) {
        record.smoothedSlot = record.smoothedSlot + Direction(slot - record.smoothedSlot) * step;
    } else {
        record.smoothedSlot = slot;
    }
    // Around the target rather than through it: where the way to the slot crosses the plane
    // through the target that faces the attacker, the slot moves out to that side.
    const Vec4 a = Flat(position);
    const Vec4 b = Flat(target);
    const Vec4 p = Flat(record.smoothedSlot);
    // The detour and the ground snap change finalSlot only; smoothedSlot goes on sliding
    // undisturbed into the next update.
    record.finalSlot = record.smoothedSlot;
    if (DistanceSquared(a, p) > 1.0f) {
        const Vec4 normal = Direction(b - a);
        const Vec4 way = p - a;
        const float along = Dot(way, normal);
        const float planeDistance = Dot(b - a, normal);
        // Also guards the division: when attacker and target share a horizontal position, the
        // normal is zero and so is `along`.
        if (along > 0.0f) {
            const float t = planeDistance / along;
            // Between 0 and 1 the slot lies beyond the target. With the attacker at (0, 0), the
            // target at (100, 0), the slot at (180, 60) and a distance of 100, t is about 0.56,
            // the crossing is (100, 33) and the slot moves to (100, 100).
            if (t > 0.0f && t < 1.0f) {
                const Vec4 x = a + way * t;
                Vec4 side = Direction(x - b);
                // A way straight through the target crosses at the target itself, which gives no
                // side: going round to the attacker's left keeps the slot off the target.
                if (LengthSquared(x - b) < kThroughTargetSquared) {
                    side = {-normal.y, normal.x, 0, 0};
                }
                Vec4 moved = b + side * record.desiredDistance;
                moved.z = target.z;
                moved.w = 1;
                record.finalSlot = moved;
            }
        }
    }
    SnapToGround(record.finalSlot, attacker->GetCollisionOwner());
}

// The m_target set here is this class's own, apart from the one in PolyWalkTurnOnly. Until a path
// is adopted, the target's position serves as the last planned goal that Step compares with the
// slot.
PolyWalkSurround::PolyWalkSurround(Creature* creature, Mover* mover, Creature* target)
    : PolyWalkTurn(creature, mover, false), m_target(target)
{
    m_keepMover = true;
    if (target) {
        m_lastPlannedGoal = target->GetPosition();
    }
}

SurroundManager* PolyWalkSurround::GetManager() const
{
    Creature* target = m_target.Get();
    return target ? SurroundManager::Get(*target, false) : nullptr;
}

void PolyWalkSurround::OnCreatureContact(Creature* other)
{
    if (!GetCreature() || !m_target.Get()) {
        return;
    }
    // Repeated contact with the same blocker does not restart a running timer; a different
    // creature does.
    if (m_blockedTimer <= 0.0f || m_blocker.Get() != other) {
        m_blocker = other;
        m_blockedTimer = m_mover ? m_mover->GetCollideRepathDelay() : kBlockedWithoutMover;
    }
}

// Within combat range the speed follows the sector of the last move, and no sector counts as
// forward.
float PolyWalkSurround::GetGoalSpeed() const
{
    if (!m_mover) {
        return 0.0f;
    }
    if (!m_inCombatRange) {
        return m_mover->GetMoveGoalSpeed();
    }
    switch (m_sector) {
    case Sector::Backward:
        return m_mover->GetBackwardsGoalSpeed();
    case Sector::Left:
    case Sector::Right:
        return m_mover->GetSidestepGoalSpeed();
    default:
        return m_mover->GetForwardsGoalSpeed();
    }
}

float PolyWalkSurround::GetAcceleration() const
{
    if (!m_mover) {
        return 0.0f;
    }
    if (!m_inCombatRange) {
        return m_mover->GetMoveAccel();
    }
    // Backward has no acceleration of its own here and shares the forward one.
    const bool sideways = m_sector == Sector::Left || m_sector == Sector::Right;
    return sideways ? m_mover->GetSidestepAccel() : m_mover->GetForwardsAccel();
}

float PolyWalkSurround::GetDeceleration() const
{
    if (!m_mover) {
        return 0.0f;
    }
    if (!m_inCombatRange) {
        return m_mover->GetMoveDecel();
    }
    const bool sideways = m_sector == Sector::Left || m_sector == Sector::Right;
    return sideways ? m_mover->GetSidestepDecel() : m_mover->GetForwardsDecel();
}

/// Only touches the manager while the target lives.
void PolyWalkSurround::Stop(bool report)
{
    // Without a report the call has no effect and the walk goes on.
    if (!report) {
        return;
    }
    StopThread();
    m_stopped = true;
    if (SurroundManager* manager = GetManager(); manager && GetCreature()) {
        manager->Hold(*GetCreature());
    }
}

/// Besides the paths, a marker at the slot and a small one where the push would take the attacker.
void PolyWalkSurround::DebugDraw() const
{
    constexpr Vec4 kSlotColour = {1, 1, 0, 1};
    constexpr Vec4 kPushColour = {1, 0.5f, 0, 1};
    constexpr float kSlotMarkerSize = 2;
    constexpr float kPushMarkerSize = 1;

    PolyWalkTurn::DebugDraw();
    const Creature* creature = GetCreature();
    const SurroundManager* manager = GetManager();
    const SurroundManager::Attacker* record =
        creature && manager ? manager->Find(*creature) : nullptr;
    if (record) {
        DebugDrawMarker(record->finalSlot, kSlotColour, kSlotMarkerSize);
        DebugDrawMarker(creature->GetPosition() + record->push, kPushColour, kPushMarkerSize);
    }
}

// The range is the one found by the last Step, not measured anew.
bool PolyWalkSurround::IsSurrounding(const Creature* target, bool inRangeOnly) const
{
    const Creature* mine = m_target.Get();
    return mine && mine == target && (m_inCombatRange || !inRangeOnly);
}

bool PolyWalkSurround::AdoptPath(PlanPath* path, const Vec4& goal, bool discard,
                                 [[maybe_unused]] bool reportStart)
{
    // A discarded path leaves the last goal and the re-plan request as they were.
    if (discard) {
        return PolyWalkBase::AdoptPath(path, goal, true, false);
    }
    if (!PolyWalkBase::AdoptPath(path, goal, false, false)) {
        return false;
    }
    m_fullPath = m_path->GetResult() != PlanPath::Result::PartialPath;
    if (m_mover) {
        m_mover->Report(m_fullPath, MoveReport::SurroundHaveNewPath);
    }
    m_replanRequested = false;
    // The path's real end rather than the goal asked for: a partial path may stop short of the
    // slot, and Step must notice when the creature gets to that end.
    m_lastPlannedGoal = m_path->GetEndPoint();
    return true;
}

void PolyWalkSurround::SetApproach(Approach approach, MoveReport report, bool result)
{
    if (approach == m_approach) {
        return;
    }
    m_approach = approach;
    // Forgetting the direction makes the next combat move report its direction again, even if it
    // is the same as before.
    m_walkDirection = WalkDirection::None;
    if (m_mover) {
        m_mover->Report(result, report);
    }
}

void PolyWalkSurround::SetWalkDirection(WalkDirection direction, MoveReport report)
{
    if (direction == m_walkDirection) {
        return;
    }
    m_walkDirection = direction;
    if (m_mover) {
        m_mover->Report(true, report);
    }
}

void PolyWalkSurround::Step(float dt)
{
    Creature* creature = GetCreature();
    if (!creature) {
        StopThread();
        return;
    }
    if (dt < 0.0f || m_stopped || !m_mover) {
        return;
    }
    m_blockedTimer -= dt;
    Creature* target = m_target.Get();
    SurroundManager* manager = GetManager();
    // With the target gone there are no slots left to ask for, so the walk just runs out.
    if (!target || !manager) {
        WalkOut(dt);
        return;
    }
    m_replanTimer -= dt;
    Vec4 slot;
    auto state = manager->GetSlot(*creature, slot);
    const float maxCombat = m_mover->GetMaxCombatDistance();
    m_inCombatRange =
        DistanceSquared(creature->GetPosition(), target->GetPosition()) <= maxCombat * maxCombat;
    const bool chasing = !m_inCombatRange && state == SurroundManager::SlotState::Known;
    if (state == SurroundManager::SlotState::Known || chasing) {
        if (m_path && !IsNearGoal(creature->GetPosition())) {
            if (chasing) {
                SetApproach(Approach::Chase, MoveReport::StartChaseMove, true);
            } else {
                SetApproach(Approach::Combat, MoveReport::StartCombatMove, true);
            }
        }
    }
    const float reach = m_mover->GetReachDistanceSquared();
    const bool nearLastGoal = DistanceSquared(creature->GetPosition(), m_lastPlannedGoal) < reach;
    // Plans again on request, at the end of the last path, when the slot has left the last goal by
    // more than the allowed drift, or after a failed search.
    if (m_replanRequested || nearLastGoal ||
        DistanceSquared(slot, m_lastPlannedGoal) > m_replanDistanceSquared || m_searchFailed) {
        Replan(*creature, slot, nearLastGoal);
        // Replan reports to the mover, so the creature and the stop flag are tested again before
        // going on.
        if (!GetCreature() || m_stopped) {
            return;
        }
    }
    // The allowed drift shrinks as the creature closes in, but never below the reach distance. At
    // 900 from the goal it is 900 * 900 / 9 = 90000, or 300 units; an inserted waypoint doubles
    // that to 600.
    m_replanDistanceSquared =
        std::max(DistanceSquared(creature->GetPosition(), m_lastPlannedGoal) * kReplanShare, reach);
    if (m_path && (m_path->GetWaypoint().flags & WaypointFlag::kInserted)) {
        m_replanDistanceSquared *= kInsertedReplanFactor;
    }
    if (!m_path) {
        // Standing at its slot without a path, the attacker still keeps turning with the target.
        if (m_inCombatRange) {
            FaceTarget(*creature, dt);
        }
        return;
    }
    m_finished = false;
    if (!m_inCombatRange) {
        TurnStep(dt);
    } else {
        CombatStep(*creature, dt);
    }
}

// Ends in one of three ways: already at the slot, which drops the path and stops the mover; search
// failed, which Step will retry; or a new search begun. SetApproach reports changes only, so a
// failure repeated step after step is reported once.
void PolyWalkSurround::Replan(Creature& creature, const Vec4& slot, bool nearLastGoal)
{
    m_replanTimer = 0.0f;
    if (m_path && m_path->GetStatus() == PlanPath::Status::Failed) {
        DeletePath();
    }
    const float reach = m_mover->GetReachDistanceSquared();
    if (DistanceSquared(creature.GetPosition(), slot) < reach) {
        DeletePath();
        m_mover->StopMoving(false);
        m_sector = Sector::None;
        SetApproach(Approach::Arrived, MoveReport::SurroundCreatureFinish, true);
        m_replanTimer += kReplanAfterStop;
    } else if (!Begin(creature.GetPosition(), slot) || m_searchFailed) {
        m_searchFailed = true;
        DeletePath();
        SetApproach(Approach::Failed, MoveReport::SurroundCreatureFinish, false);
    } else if (nearLastGoal) {
        const bool full = m_path && m_path->GetResult() == PlanPath::Result::FullPath;
        SetApproach(full ? Approach::Arrived : Approach::Failed, MoveReport::SurroundCreatureFinish,
                    full);
    }
    m_replanTimer += kReplanAfterDecision;
}

void PolyWalkSurround::CombatStep(Creature& creature, float dt)
{
    const Vec4 before = creature.GetPosition();
    PolyWalkBase::Step(dt);
    // The base step can end with the creature gone, and the reference must not be used after that.
    if (!GetCreature()) {
        return;
    }
    m_finished = false;
    // The vector runs from the new position back to the old one, opposite to the movement, as
    // ClassifySector expects. It is classified before FaceTarget alters the yaw.
    m_sector = ClassifySector(before - creature.GetPosition(), Yaw(creature), m_sector);
    FaceTarget(creature, dt);
    switch (m_sector) {
    case Sector::Forward:
        SetWalkDirection(WalkDirection::Forward, MoveReport::CombatWalkForward);
        break;
    case Sector::Backward:
        SetWalkDirection(WalkDirection::Backward, MoveReport::CombatWalkBackwards);
        break;
    case Sector::Left:
        SetWalkDirection(WalkDirection::Left, MoveReport::CombatWalkLeft);
        break;
    case Sector::Right:
        SetWalkDirection(WalkDirection::Right, MoveReport::CombatWalkRight);
        break;
    // Without horizontal movement the last reported direction stands.
    case Sector::None:
        break;
    }
}

void PolyWalkSurround::FaceTarget(Creature& creature, float dt)
{
    const Creature* target = m_target.Get();
    if (!target) {
        return;
    }
    const Vec4 to = target->GetPosition() - creature.GetPosition();
    TurnToward(creature, std::atan2(to.y, to.x), dt);
}

// Takes the reversed movement, so moving forward gives an angle near 180 degrees. At yaw 0, a move
// along +y gives v along -y, an angle of 270 degrees, and thus Left.
PolyWalkSurround::Sector PolyWalkSurround::ClassifySector(const Vec4& v, float yaw, Sector previous)
{
    const Vec4 flat = {v.x, v.y, 0, 0};
    if (LengthSquared(flat) <= 0.0f) {
        return Sector::None;
    }
    float angle = std::atan2(flat.y, flat.x) - yaw;
    // fmod keeps the sign, so a negative remainder is lifted by a full turn to fit the ranges
    // below.
    angle = std::fmod(angle, kTwoPi);
    if (angle < 0.0f) {
        angle += kTwoPi;
    }
    // The ranges (low, high], counter-clockwise from the facing.
    struct Range {
        Sector sector;
        float low;
        float high;
    };
    constexpr Range kRanges[] = {
        {Sector::Right, kQuarter, 3 * kQuarter},
        {Sector::Forward, 3 * kQuarter, 5 * kQuarter},
        {Sector::Left, 5 * kQuarter, 7 * kQuarter},
    };
    // The previous sector is tried first with widened borders, so that a move near a border does
    // not flip between two. Slightly past 225 degrees stays Forward after Forward, but is Left
    // after None.
    for (const Range& range : kRanges) {
        if (range.sector == previous && angle > range.low - kSectorHysteresis &&
            angle <= range.high + kSectorHysteresis) {
            return previous;
        }
    }
    // Backward straddles angle zero, so it cannot be a single range in the table and needs both
    // ends tested.
    if (previous == Sector::Backward &&
        (angle <= kQuarter + kSectorHysteresis || angle > 7 * kQuarter - kSectorHysteresis)) {
        return previous;
    }
    for (const Range& range : kRanges) {
        if (angle > range.low && angle <= range.high) {
            return range.sector;
        }
    }
    return Sector::Backward;
}

}  // namespace game
