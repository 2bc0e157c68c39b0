#pragma once

#include "core/math/Mat44.h"
#include "core/object/WeakPtr.h"
#include "core/tasks/Thread.h"
#include "scene/CreatureHandle.h"

namespace qelScene {

/// Keeps one creature fixed to a bone of another. It runs whenever that one's thread does, and ends
/// with either creature.
class TrackCreatureThread final : public Thread {
public:
    /// The offset and the Euler angles are taken in the bone's frame.
    TrackCreatureThread(Creature& tracking, Creature& tracked, const Vec4& offset,
                        const Vec4& angles, int bone);

    float GetInterval() const override { return 100.0f; }
    const char* GetName() const override { return "TrackCreatureThread"; }

private:
    RunPhase OnStart(StartMode) override;
    bool Update(float) override;
    /// Its only link is the one to the tracked creature's thread.
    void OnUnlink(Thread&) override { Stop(); }

    WeakPtr<Creature> m_tracking;
    WeakPtr<Creature> m_tracked;
    int m_bone;
    Vec4 m_offset;
    Mat44 m_rotation;
};

}  // namespace qelScene
