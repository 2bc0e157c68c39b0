/*
 * Steps the fog and the far clip distance in force towards their targets, each value by no more
 * than its speed times the time passed.
 */
#include "world/cells/visibility/FogFader.h"

#include "core/memory/Memory.h"

#include <utility>

namespace qelScene {
namespace {

/// Returns the change.
float Approach(float& value, float target, float limit)
{
    // With a limit of 10, 100 bound for 130 becomes 110, and 100 bound for 104 stops at 104.
    const float change = ClampFloat(target - value, -limit, limit);
    value += change;
    return change;
}

}  // namespace

float FogFader::Update(float dt)
{
    UpdateFog(dt);
    if (m_targetFarClip <= 0) {
        m_farClip = m_targetFarClip;
        return 0;
    }
    return Approach(m_farClip, m_targetFarClip, m_speeds.farClip * dt);
}

void FogFader::UpdateFog(float dt)
{
    if (!m_targetFog.enabled) {
        m_fog = m_targetFog;
        return;
    }
    // The fade starts from the numbers left in m_fog, which after disabled fog are that target's.
    m_fog.enabled = true;
    Approach(m_fog.near, m_targetFog.near, m_speeds.near * dt);
    Approach(m_fog.far, m_targetFog.far, m_speeds.far * dt);
    Approach(m_fog.red, m_targetFog.red, m_speeds.colour * dt);
    Approach(m_fog.green, m_targetFog.green, m_speeds.colour * dt);
    Approach(m_fog.blue, m_targetFog.blue, m_speeds.colour * dt);
}

}  // namespace qelScene
