/*
 * Blends a creature from its starting place and turn to a pose on a moving bone, the place in the
 * bone's frame and the turn in the world's.
 */
#include "game/player/motion/TransformBlend.h"

#include "core/math/Mat44.h"
#include "core/math/Quat.h"
#include "game/app/math/CreatureQueries.h"

namespace game {

TransformBlend::TransformBlend(Creature& moved, Creature& target, int32_t targetBone,
                               const Vec4& localPosition, const Vec4& localRotation, float duration)
    : m_target(&target),
      m_targetBone(targetBone),
      m_duration(duration),
      m_localPosition(AsPoint(localPosition)),
      m_localRotation(localRotation),
      m_moved(&moved),
      m_startRotation(moved.GetRotation())
{
    const Vec4 local =
        MatrixTransformPoint(MatrixInverseRigid(GetBoneMatrix()), moved.GetPosition());
    // With a local goal of 10 and a start at 2 the offset is 8; a quarter of the way through, the
    // place is 10 - 8 * 0.75 = 4.
    m_startOffset = AsDirection(m_localPosition - local);
}

Mat44 TransformBlend::GetBoneMatrix() const
{
    return BoneOffsetToWorldMatrix(*m_target.Get(), m_targetBone, g_vecZero);
}

void TransformBlend::Update(float dt)
{
    Creature* moved = m_moved.Get();
    if (!moved || !m_target.Get()) {
        return;
    }
    m_elapsed += dt;
    const Mat44 bone = GetBoneMatrix();
    // Past the duration this stays at 1, so further updates keep the creature fixed to the bone.
    const float t = m_duration > 0 ? ClampFloat(m_elapsed / m_duration, 0, 1) : 1;
    moved->SetPosition(MatrixTransformPoint(bone, m_localPosition - m_startOffset * (1 - t)));
    const Quat end = MatrixToQuat(EulerToMatrix(m_localRotation) * bone);
    moved->SetRotation(QuatToEuler(QuatSlerp(EulerToQuat(m_startRotation), end, t)));
}

}  // namespace game
