#pragma once

#include "core/math/Vec4.h"
#include "core/object/WeakPtr.h"
#include "game/Namespace.h"
#include "scene/Creature.h"

namespace game {

/// Moves a creature over a time from where it is onto a place and turn given in the frame of
/// another creature's bone, following the bone as it moves: the hop onto a moving thing. Both
/// creatures are held weakly; when either has gone, an update does nothing.
class TransformBlend {
public:
    /// `duration` is in seconds and must be above 0; the local rotation is Euler angles.
    TransformBlend(Creature& moved, Creature& target, int32_t targetBone, const Vec4& localPosition,
                   const Vec4& localRotation, float duration);

    void Update(float dt);
    /// False once either creature has gone.
    bool HasCreatures() const { return m_moved.Get() && m_target.Get(); }
    float GetTimeLeft() const { return std::max(m_duration - m_elapsed, 0.0f); }

private:
    Mat44 GetBoneMatrix() const;

    WeakPtr<Creature> m_target;
    int32_t m_targetBone;
    float m_duration;
    Vec4 m_localPosition;
    Vec4 m_localRotation;
    WeakPtr<Creature> m_moved;
    Vec4 m_startOffset;  ///< The local position less where the moved creature began, in the frame.
    Vec4 m_startRotation;
    float m_elapsed = 0;
};

}  // namespace game
