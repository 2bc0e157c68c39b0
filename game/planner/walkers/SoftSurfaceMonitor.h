#pragma once

#include "core/object/WeakPtr.h"
#include "core/text/Symbol.h"
#include "game/Namespace.h"
#include "script/binding/ScriptHandles.h"

namespace qelScene {
class Creature;
}

namespace game {

/// Watches what a walking creature stands on and tells its script when that changes, looking
/// again now and then: more often while it stands on no defined surface. Its walker script owns
/// it.
class SoftSurfaceMonitor {
public:
    /// How far above and below the creature the ground is looked for.
    static constexpr float kProbeReach = 5.0f;

    /// Periods in seconds.
    SoftSurfaceMonitor(Creature& creature, float onSurfacePeriod, float offSurfacePeriod);

    void Update(float dt);
    /// The definition of the surface that it last found, in the surface script; null for none.
    const void* GetSurface() const { return m_surface; }

    static inline ScriptEvent<void(const Symbol& surface)> Send_onstandingonsoftsurface;
    static inline ScriptEvent<void()> Send_onnotonsurface;

private:
    void Check(float period);
    void Notify();
    /// The name of the surface under the creature; false when there is no ground within reach.
    bool FindSurfaceName(String& name) const;
    /// The definition of the surface under the creature; null for none.
    const void* FindSurface() const;

    WeakPtr<Creature> m_creature;
    float m_onSurfacePeriod;
    float m_offSurfacePeriod;
    float m_elapsed = 0.0f;
    const void* m_surface = nullptr;
    bool m_firstReportPending = true;
};

}  // namespace game
