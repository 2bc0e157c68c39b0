/*
 * Casts a ray down through a creature's position, along its own up axis, and moves the creature to
 * the solid point it hits if the snap flag for that side allows it.
 */
#include "game/player/motion/CountdownProbe.h"

#include "collision/CollisionFlags.h"
#include "collision/CollisionQueries.h"
#include "core/math/Mat44.h"

namespace game {

CountdownProbe::CountdownProbe(Creature& creature, bool snapDown, bool snapUp, float upLength,
                               float downLength)
    : m_creature(&creature),
      m_upLength(upLength),
      m_downLength(downLength),
      m_snapDown(snapDown),
      m_snapUp(snapUp)
{
}

bool CountdownProbe::Update(float dt)
{
    m_timer = std::max(m_timer - dt, 0.0f);
    Creature* creature = m_creature.Get();
    // The timer rests at zero once it has run out, so the probe then runs at every update until a
    // new time is set.
    if (m_timer > 0 || !m_enabled || !creature) {
        return false;
    }
    const Vec4 up = MatrixTransformDirection(EulerToMatrix(creature->GetRotation()), kAxisZ);
    const Vec4 position = creature->GetPosition();
    const Vec4 start = position + up * m_upLength;
    Vec4 end = position - up * m_downLength;
    CollisionHit hit;
    if (!CollisionRayCast(start, end, creature->GetCollisionOwner(), &hit, CollisionFlag::kSolid,
                          ProbeMode::kSolid)) {
        return false;
    }
    // The ray starts above the position, so a hit nearer than the upper length lies above it. With
    // lengths 1 and 2, a hit at 0.4 is 0.6 above and one at 1.5 is 0.5 below.
    const bool above = Distance(start, end) < m_upLength;
    if (above ? m_snapUp : m_snapDown) {
        creature->SetPosition(end);
        return true;
    }
    return false;
}

}  // namespace game
