#include "game/planner/walkers/SoftSurfaceMonitor.h"

#include "collision/CollisionFlags.h"
#include "collision/CollisionQueries.h"
#include "scene/Creature.h"
#include "scene/script/BaseCreatureScript.h"

namespace game {

SoftSurfaceMonitor::SoftSurfaceMonitor(Creature& creature, float onSurfacePeriod,
                                       float offSurfacePeriod)
    : m_creature(&creature),
      m_onSurfacePeriod(onSurfacePeriod),
      m_offSurfacePeriod(offSurfacePeriod)
{
}

void SoftSurfaceMonitor::Update(float dt)
{
    m_elapsed += dt;
    Check(m_surface.IsEmpty() ? m_offSurfacePeriod : m_onSurfacePeriod);
}

void SoftSurfaceMonitor::Check(float period)
{
    if (m_elapsed < period) {
        return;
    }
    const Symbol found = FindSurface();
    m_elapsed = 0.0f;
    const bool changed = found != m_surface;
    m_surface = found;
    if (changed || m_firstReportPending) {
        Notify();
    }
}

void SoftSurfaceMonitor::Notify()
{
    m_firstReportPending = false;
    Creature* creature = m_creature.Get();
    ScriptObject* script = creature ? creature->GetScriptObject() : nullptr;
    if (!script) {
        return;
    }
    if (m_surface.IsEmpty()) {
        Send_onnotonsurface(*script);
        return;
    }
    Symbol name;
    FindSurfaceName(name);
    Send_onstandingonsoftsurface(*script, name);
}

bool SoftSurfaceMonitor::FindSurfaceName(Symbol& name) const
{
    const Creature* creature = m_creature.Get();
    if (!creature) {
        return false;
    }
    const Vec4 up = {0, 0, kProbeReach, 0};
    const Vec4 from = creature->GetPosition() + up;
    Vec4 to = creature->GetPosition() - up;
    CollisionHit hit;
    if (!CollisionRayCast(from, to, creature->GetCollisionOwner(), &hit, CollisionFlag::kSolid,
                          ProbeMode::kSolid)) {
        return false;
    }
    // TODO(creatures): the name of the hit face's surface, once collision faces carry one.
    name = Symbol();
    return true;
}

Symbol SoftSurfaceMonitor::FindSurface() const
{
    Symbol name;
    if (!FindSurfaceName(name)) {
        return Symbol();
    }
    // TODO(creatures): look the name up in the surface script's definitions; none is defined yet.
    return Symbol();
}

}  // namespace game
