/*
 * Casts a short vertical ray through the creature, looks the hit surface's name up in the surface
 * script, and compares the definition's address with that of the last look. Update counts time,
 * and Check looks again once the period for the present state has passed. A changed address, or
 * the very first look, goes on to Notify, which sends the script event.
 */
#include "game/planner/walkers/SoftSurfaceMonitor.h"

#include "collision/CollisionFlags.h"
#include "collision/CollisionQueries.h"
#include "game/creatures/level/BaseSurfaceScript.h"
#include "game/creatures/level/Surfaces.h"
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
    Check(m_surface ? m_onSurfacePeriod : m_offSurfacePeriod);
}

void SoftSurfaceMonitor::Check(float period)
{
    if (m_elapsed < period) {
        return;
    }
    const void* found = FindSurface();
    m_elapsed = 0.0f;
    const bool changed = found != m_surface;
    m_surface = found;
    // The first look reports even when it finds nothing: null equals the initial m_surface, so the
    // change test alone would stay silent.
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
    if (!m_surface) {
        Send_onnotonsurface(*script);
        return;
    }
    String name;
    // Casts again, since the last look kept only the definition's address and not the name.
    FindSurfaceName(name);
    Send_onstandingonsoftsurface(*script, Symbol(name));
}

bool SoftSurfaceMonitor::FindSurfaceName(String& name) const
{
    const Creature* creature = m_creature.Get();
    if (!creature) {
        return false;
    }
    // With a reach of 5, a creature at height 100 is probed from 105 down to 95.
    const Vec4 up = {0, 0, kProbeReach, 0};
    const Vec4 from = creature->GetPosition() + up;
    Vec4 to = creature->GetPosition() - up;
    CollisionHit hit;
    if (!CollisionRayCast(from, to, creature->GetCollisionOwner(), &hit, CollisionFlag::kSolid,
                          ProbeMode::kSolid)) {
        return false;
    }
    name = GetSurfaceName(hit);
    return true;
}

const void* SoftSurfaceMonitor::FindSurface() const
{
    String name;
    if (!FindSurfaceName(name) || name.IsEmpty()) {
        return nullptr;
    }
    return SurfaceScript::FindSurface(SurfaceScript::Get(), name).GetAddress();
}

}  // namespace game
