#include "natives/creature/MotionWaits.h"

#include "scene/Creature.h"

namespace qelNatives {
namespace {

/// A motion over nothing takes one second.
float GetRate(float perSecond, float total)
{
    return total > 0 ? SafeDivide(perSecond, total) : 1;
}

}  // namespace

MotionWait::MotionWait(Creature& creature, float rate) : m_creature(&creature), m_rate(rate) {}

void MotionWait::Update(float dt)
{
    if (!m_creature) {
        return;
    }
    m_progress = std::min(m_progress + m_rate * dt, 1.0f);
    Place(*m_creature, m_progress);
    if (m_progress == 1) {
        Abort();
    }
}

TranslateWait::TranslateWait(Creature& creature, const Vec4& offset, float speed)
    : MotionWait(creature, GetRate(speed, Length(offset))),
      m_start(creature.GetPosition()),
      m_target(m_start + AsDirection(offset))
{
}

void TranslateWait::Place(Creature& creature, float progress) const
{
    // Unlike `Lerp`, this ends on the target exactly.
    creature.SetPosition(m_start * (1 - progress) + m_target * progress);
}

RotateWait::RotateWait(Creature& creature, const Vec4& axis, float angle, float seconds)
    : MotionWait(creature, GetRate(1, seconds)),
      m_start(EulerToQuat(creature.GetRotation())),
      m_axis(Normalize(axis)),
      m_angle(angle)
{
}

void RotateWait::Place(Creature& creature, float progress) const
{
    const Quat turn = AxisAngleToQuat(m_axis, progress * m_angle);
    creature.SetRotation(QuatToEuler(QuatMultiply(m_start, turn)));
}

RotateAroundWait::RotateAroundWait(Creature& creature, float angle, float seconds,
                                   const Vec4& centre)
    : RotateWait(creature, kAxisZ, angle, seconds),
      m_centre(centre),
      m_offset(creature.GetPosition() - centre)
{
    VectorRotateZ(m_offset, -creature.GetRotation().z);
}

void RotateAroundWait::Place(Creature& creature, float progress) const
{
    RotateWait::Place(creature, progress);
    Vec4 offset = m_offset;
    VectorRotateZ(offset, creature.GetRotation().z);
    creature.SetPosition(m_centre + offset);
}

}  // namespace qelNatives
