#pragma once

#include "core/containers/SList.h"
#include "core/object/WeakPtr.h"
#include "game/Namespace.h"
#include "game/creatures/targets/AutoTarget.h"
#include "game/player/combat/AttackTypes.h"
#include "scene/Creature.h"

#include <span>

namespace game {

/// Where an attack looks for its target: a cone about a heading from the hero, limited in
/// horizontal distance and in height. Angles are radians.
struct TargetCone {
    const Creature* hero = nullptr;
    float halfAngle = 0;
    float minDistance = 0;
    float maxDistance = 0;
    float maxHeight = 0;
    /// The current target is kept while its bearing stays within this.
    float keepAngle = 0;
    /// A candidate's score is its distance beyond the minimum times the distance weight, plus its
    /// bearing's size times the angle weight; the lowest wins.
    float angleWeight = 0;
    float distanceWeight = 0;

    /// Whether the point lies in the cone about that heading.
    bool Contains(const Vec4& position, float heading) const;
    float Score(const Vec4& position, float heading) const;
};

/// The hero's lock-on: searches the creatures registered as auto-targets, lowest priority first,
/// and keeps the one found, held weakly, with the sphere of it to aim at. Owned by the `Player`.
class PlayerTargetFinder {
public:
    explicit PlayerTargetFinder(Creature& hero) : m_hero(&hero) {}

    /// Replaces the target with the best in the cone, or with none. With `nitroOnly` only the
    /// creatures that a nitro lunge may target count.
    void Search(const TargetCone& cone, float heading, bool nitroOnly);
    void Clear();

    /// Without a live target the creature is null and the position zero.
    PlayerTarget GetTarget() const;
    Creature* GetTargetCreature() const { return m_target.Get(); }
    int32_t GetSphere() const { return m_sphere; }

private:
    const AutoTargetRegistry::Entry* FindBest(std::span<const AutoTargetRegistry::Entry> entries,
                                              const TargetCone& cone, float heading,
                                              bool nitroOnly) const;
    /// The sphere of the creature in the cone about the hero's yaw with the lowest score; -1 for
    /// none.
    int32_t ChooseSphere(const Creature& creature, const TargetCone& cone,
                         const SList<int32_t, AllocKind::Game>& spheres) const;

    Creature* m_hero;
    WeakPtr<Creature> m_target;
    int32_t m_sphere = -1;
};

}  // namespace game
