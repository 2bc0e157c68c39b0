#pragma once

#include "core/containers/Map.h"
#include "core/math/Mat44.h"
#include "core/tasks/ScheduledCallback.h"
#include "scene/CreatureHandle.h"

namespace qelScene {

/// How far an eye sees. The angles are radians, each a magnitude. All limits are inclusive.
struct ViewLimits {
    float minDistance = 0;
    float maxDistance = 0;
    float yawLeft = 0;  ///< Towards greater angles.
    float yawRight = 0;
    float pitchUp = 0;
    float pitchDown = 0;
};

bool InViewCone(const Vec4& eye, const Vec4& target, const ViewLimits& limits, float yaw,
                float pitch);

// These are false when either creature is null.

/// Whether nothing that blocks sight lay between them when last looked, at most 0.65 seconds ago.
bool HasLineOfSight(const Creature* observer, const Creature* target);
/// Whether the target is another creature, in the observer's view cone and line of sight.
bool CanSeeCreature(const Creature* observer, const Creature* target, const ViewLimits& limits);
/// The same with the cone of `eye`. The line of sight still starts at the observer.
bool CanSeeCreatureFromMatrix(const Creature* observer, const Creature* target,
                              const ViewLimits& limits, const Mat44& eye);

/// What the last ray from one creature to another found.
struct LOSEntry {
    bool visible = false;
    uint32_t refreshTick = 0;
    Vec4 observerPosition;
    Vec4 targetPosition;
    Vec4 aimPoint;
};

/// Remembers lines of sight, so that a pair costs one ray however often it is asked about. It lasts
/// as long as the program, and ticks, in real time, only while it has entries.
class LOSMap final : public ScheduledCallback {
public:
    static LOSMap& Get();

    bool HasLineOfSight(const Creature& observer, const Creature& target);
    /// A creature calls this as it is destroyed.
    void RemoveCreature(const Creature& creature);

    /// The render step's hook for showing the rays, of which this build shows none.
    int DebugReport() const { return 0; }

private:
    using Row = Map<const Creature*, LOSEntry>;

    LOSMap() = default;

    void OnLastRelease() override {}
    void OnFire() override;

    Map<const Creature*, Row> m_rows;
    uint32_t m_tick = 0;
};

}  // namespace qelScene
