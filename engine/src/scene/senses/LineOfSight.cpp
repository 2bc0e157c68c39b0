/*
 * Decides whether one creature can see another, with the cheapest test first: the distance and
 * angle limits of a view cone, then a ray between the two. `LOSMap` keeps the ray results by
 * observer and then by target, stamped with a tick that its timer advances. The map is keyed by
 * bare addresses, so both creatures are checked before they reach it, and a creature has to be
 * taken out as it is destroyed.
 */
#include "scene/senses/LineOfSight.h"

#include "collision/CollisionQueries.h"
#include "scene/Creature.h"

namespace qelScene {
namespace {

constexpr float kTickSeconds = 0.05f;
// A result is reused up to an age of 12 ticks, so the first query at 13 ticks or later casts a new
// ray.
constexpr uint32_t kOldestUsableTicks = 12;

// Above the creatures' positions.
constexpr float kEyeHeight = 110;
constexpr float kAimHeight = 50;

bool IsWithinArc(float angle, float towardsNegative, float towardsPositive)
{
    // The difference of two angles can exceed half a turn. A target at 3.0 seen from a yaw of -3.0
    // gives 6.0, which wraps to about -0.28 and so lies within a `towardsNegative` of 0.3.
    WrapAnglePi(angle);
    return -towardsNegative <= angle && angle <= towardsPositive;
}

/// One that has been destroyed would never be taken out of the map again.
bool IsInGame(const Creature* creature)
{
    return creature && !creature->HasFlag(CreatureFlag::kDying);
}

bool CanSeeFrom(const Creature* observer, const Creature* target, const ViewLimits& limits,
                const Vec4& eye, const Vec4& angles)
{
    return target && target != observer &&
           InViewCone(eye, target->GetPosition(), limits, angles.z, angles.y) &&
           HasLineOfSight(observer, target);
}

LOSEntry Look(const Creature& observer, const Creature& target, uint32_t tick)
{
    const Vec4 eye = observer.GetPosition() + kAxisZ * kEyeHeight;
    const Vec4 aimPoint = target.GetPosition() + kAxisZ * kAimHeight;

    Vec4 end = aimPoint;
    CollisionHit hit;
    const bool hasHit = CollisionRayCast(eye, end, observer.GetCollisionOwner(), &hit,
                                         CollisionFlag::kBlocksSight, ProbeMode::kSolid);
    const bool visible = !hasHit || CollideableToCreature(hit.owner) == &target;
    return {visible, tick, observer.GetPosition(), target.GetPosition(), aimPoint};
}

}  // namespace

bool InViewCone(const Vec4& eye, const Vec4& target, const ViewLimits& limits, float yaw,
                float pitch)
{
    const Vec4 offset = target - eye;
    const float distance = Length(offset);
    // The pitch is taken over the whole distance, not the level one, so straight up counts as an
    // eighth of a turn. The levels are tuned to that.
    return limits.minDistance <= distance && distance <= limits.maxDistance &&
           IsWithinArc(std::atan2(offset.y, offset.x) - yaw, limits.yawRight, limits.yawLeft) &&
           IsWithinArc(std::atan2(offset.z, distance) - pitch, limits.pitchDown, limits.pitchUp);
}

bool HasLineOfSight(const Creature* observer, const Creature* target)
{
    return IsInGame(observer) && IsInGame(target) &&
           LOSMap::Get().HasLineOfSight(*observer, *target);
}

bool CanSeeCreature(const Creature* observer, const Creature* target, const ViewLimits& limits)
{
    return observer &&
           CanSeeFrom(observer, target, limits, observer->GetPosition(), observer->GetRotation());
}

bool CanSeeCreatureFromMatrix(const Creature* observer, const Creature* target,
                              const ViewLimits& limits, const Mat44& eye)
{
    return CanSeeFrom(observer, target, limits, eye.GetTranslation(), MatrixToEuler(eye));
}

LOSMap& LOSMap::Get()
{
    static LOSMap map;
    return map;
}

bool LOSMap::HasLineOfSight(const Creature& observer, const Creature& target)
{
    ScheduleIn(GetTimeGroup(), kTickSeconds);

    const auto [position, isNew] = m_rows[&observer].try_emplace(&target);
    LOSEntry& entry = position->second;
    // A new entry says not visible at tick 0, so without `isNew` it would pass for a usable answer
    // during the first 12 ticks. The unsigned subtraction gives the right age even after `m_tick`
    // wraps to zero.
    if (isNew || m_tick - entry.refreshTick > kOldestUsableTicks) {
        entry = Look(observer, target, m_tick);
    }
    return entry.visible;
}

void LOSMap::RemoveCreature(const Creature& creature)
{
    m_rows.erase(&creature);
    // The creature may also be a target in other observers' rows, where a later creature at the
    // same address would inherit its answers.
    for (auto& [observer, row] : m_rows) {
        row.erase(&creature);
    }
    if (m_rows.empty()) {
        Cancel();
    }
}

void LOSMap::OnFire()
{
    ++m_tick;
    RescheduleIn(kTickSeconds);
}

}  // namespace qelScene
