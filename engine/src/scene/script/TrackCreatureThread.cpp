/*
 * Carries one creature along with a bone of another, driven through the link to the tracked
 * creature's thread. Both are held weakly, and the thread stops when either is gone.
 */
#include "scene/script/TrackCreatureThread.h"

#include "scene/Creature.h"

namespace qelScene {

TrackCreatureThread::TrackCreatureThread(Creature& tracking, Creature& tracked, const Vec4& offset,
                                         const Vec4& angles, int bone)
    : m_tracking(&tracking),
      m_tracked(&tracked),
      m_bone(bone),
      m_offset(offset),
      m_rotation(EulerToMatrix(angles))
{
}

RunPhase TrackCreatureThread::OnStart(StartMode)
{
    if (!m_tracked) {
        return RunPhase::Finished;
    }
    Link(m_tracked->GetThread());
    return RunPhase::OnDemand;
}

bool TrackCreatureThread::Update(float)
{
    if (m_tracking && m_tracked) {
        // Comes before the bone is read. Either creature may be gone afterwards, hence the second
        // test.
        m_tracked->GetThread().Sync();
    }
    if (!m_tracking || !m_tracked) {
        Stop();
        return false;
    }
    Mat44 bone = m_tracked->GetBoneMatrix(m_bone);
    // The offset is added before the bone's matrix is applied, so it turns with the bone.
    const Vec4 place = m_tracked->GetBonePosition(m_bone, BoneSpace::Model) + m_offset;
    bone.SetTranslation(MatrixTransformPoint(bone, AsPoint(place)));
    m_tracking->SetMatrix(m_rotation * bone);
    return false;
}

}  // namespace qelScene
