/*
 * Picks the creature the hero's attack aims at and remembers it between searches. Search walks the
 * registered entries one priority group at a time and stops at the first group in which FindBest
 * accepts a creature. ChooseSphere then picks which part of that creature to aim at. Creature and
 * sphere are replaced or cleared together, and GetTarget turns the pair into a fresh aim point on
 * each call.
 */
#include "game/player/combat/PlayerTargetFinder.h"

#include "game/app/math/GameMath.h"
#include "game/creatures/targets/AutoTarget.h"
#include "scene/senses/LineOfSight.h"

#include <cmath>
#include <limits>

namespace game {
namespace {

float Bearing(const Vec4& offset, float heading)
{
    // The wrap matters where the angles meet at half a turn: a point at -3.0 rad seen from a
    // heading of 3.0 differs by -6.0 unwrapped, but is really about 0.28 away.
    return GameMath::WrapAnglePi(std::atan2(offset.y, offset.x) - heading);
}

}  // namespace

bool TargetCone::Contains(const Vec4& position, float heading) const
{
    const Vec4 offset = position - hero->GetPosition();
    const float distance = Length(Horizontal(offset));
    // Height is limited equally above and below the hero, and the distance ignores it.
    return std::fabs(offset.z) <= maxHeight && distance <= maxDistance && distance >= minDistance &&
           std::fabs(Bearing(offset, heading)) <= halfAngle;
}

float TargetCone::Score(const Vec4& position, float heading) const
{
    const Vec4 offset = position - hero->GetPosition();
    // With a minimum distance of 2, a distance weight of 1 and an angle weight of 4, a point 5
    // away at 0.5 rad scores (5 - 2) * 1 + 0.5 * 4 = 5.
    return (Length(Horizontal(offset)) - minDistance) * distanceWeight +
           std::fabs(Bearing(offset, heading)) * angleWeight;
}

void PlayerTargetFinder::Clear()
{
    m_target = {};
    m_sphere = -1;
}

void PlayerTargetFinder::Search(const TargetCone& cone, float heading, bool nitroOnly)
{
    const AutoTargetRegistry* registry =
        AutoTargetRegistry::Exists() ? &AutoTargetRegistry::Get() : nullptr;
    if (!registry || registry->GetHighestPriority() <= 0 || !cone.hero) {
        Clear();
        return;
    }
    // The entries lie in the order of their priorities, so walking them visits the priorities
    // 1, 2, ... that have any, however high a script set one.
    const std::span<const AutoTargetRegistry::Entry> entries = registry->GetEntries();
    size_t group = 0;
    // Entries with priority zero or below take no part in the lock-on.
    while (group < entries.size() && entries[group].priority <= 0) {
        ++group;
    }
    while (group < entries.size()) {
        size_t end = group;
        while (end < entries.size() && entries[end].priority == entries[group].priority) {
            ++end;
        }
        // Scores are compared only inside a group, so a far creature of priority 1 beats a near
        // one of priority 2, even if the latter is the current target.
        if (const AutoTargetRegistry::Entry* best =
                FindBest(entries.subspan(group, end - group), cone, heading, nitroOnly)) {
            Creature* creature = best->record.creature.Get();
            m_sphere = ChooseSphere(*creature, cone, best->record.spheres);
            m_target = WeakPtr<Creature>(creature);
            return;
        }
        group = end;
    }
    Clear();
}

/// Of the entries of one priority, the current target while it stays within the keep angle, else
/// the lowest score; a later entry must score strictly lower to replace an earlier one.
const AutoTargetRegistry::Entry*
PlayerTargetFinder::FindBest(std::span<const AutoTargetRegistry::Entry> entries,
                             const TargetCone& cone, float heading, bool nitroOnly) const
{
    const Creature* current = m_target.Get();
    const AutoTargetRegistry::Entry* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (const AutoTargetRegistry::Entry& entry : entries) {
        const Creature* creature = entry.record.creature.Get();
        if (!creature || creature == m_hero || (nitroOnly && !entry.record.isNitroLungeTarget)) {
            continue;
        }
        const Vec4& position = creature->GetPosition();
        if (!cone.Contains(position, heading) || !HasLineOfSight(m_hero, creature)) {
            continue;
        }
        const Vec4 offset = position - cone.hero->GetPosition();
        // The current target has already passed the cone and sight tests here, so a wide keep
        // angle cannot hold one that left the cone.
        if (creature == current && std::fabs(Bearing(offset, heading)) <= cone.keepAngle) {
            return &entry;
        }
        const float score = cone.Score(position, heading);
        if (score < bestScore) {
            bestScore = score;
            best = &entry;
        }
    }
    return best;
}

int32_t PlayerTargetFinder::ChooseSphere(const Creature& creature, const TargetCone& cone,
                                         const SList<int32_t, AllocKind::Game>& spheres) const
{
    // Spheres are judged from the hero's yaw, not from the heading given to Search. A creature may
    // thus be chosen with no sphere, and GetTarget then aims at its position.
    const float yaw = m_hero->GetRotation().z;
    int32_t chosen = -1;
    float bestScore = std::numeric_limits<float>::max();
    for (const int32_t sphere : spheres) {
        Vec4 centre;
        if (sphere < 0 || !creature.GetCollisionPart(static_cast<uint32_t>(sphere), centre) ||
            !cone.Contains(centre, yaw)) {
            continue;
        }
        const float score = cone.Score(centre, yaw);
        if (score < bestScore) {
            bestScore = score;
            chosen = sphere;
        }
    }
    return chosen;
}

PlayerTarget PlayerTargetFinder::GetTarget() const
{
    Creature* creature = m_target.Get();
    if (!creature) {
        return {};
    }
    PlayerTarget target{
        .creature = creature, .position = creature->GetPosition(), .sphere = m_sphere};
    Vec4 centre;
    if (m_sphere >= 0 && creature->GetCollisionPart(static_cast<uint32_t>(m_sphere), centre)) {
        target.position = centre;
    }
    return target;
}

}  // namespace game
