#pragma once

#include "core/math/Quat.h"
#include "core/object/WeakPtr.h"
#include "scene/CreatureHandle.h"
#include "script/ScriptTask.h"

// Waits that carry a creature along, through whatever is in its way.

namespace qelNatives {

/// Runs from progress 0 to 1, unless it is aborted or the creature dies first.
class MotionWait : public ScriptTask {
public:
    bool IsRunning() const final { return static_cast<bool>(m_creature); }
    void Abort() final { m_creature.Reset(); }
    void Update(float dt) final;

protected:
    /// `rate` is the progress in a second.
    MotionWait(Creature& creature, float rate);

    virtual void Place(Creature& creature, float progress) const = 0;

private:
    WeakPtr<Creature> m_creature;  ///< Null once the wait has ended.
    float m_rate;
    float m_progress = 0;
};

class TranslateWait final : public MotionWait {
public:
    /// `speed` is in units per second. Without an offset it takes a second.
    TranslateWait(Creature& creature, const Vec4& offset, float speed);

private:
    void Place(Creature& creature, float progress) const override;

    Vec4 m_start;
    Vec4 m_target;
};

class RotateWait : public MotionWait {
public:
    /// The axis is the creature's own, and the angle in radians. Without a time it takes a second.
    RotateWait(Creature& creature, const Vec4& axis, float angle, float seconds);

protected:
    void Place(Creature& creature, float progress) const override;

private:
    Quat m_start;
    Vec4 m_axis;
    float m_angle;
};

/// Turns the creature about z, and swings it around a point with that.
class RotateAroundWait final : public RotateWait {
public:
    RotateAroundWait(Creature& creature, float angle, float seconds, const Vec4& centre);

private:
    void Place(Creature& creature, float progress) const override;

    Vec4 m_centre;
    Vec4 m_offset;  ///< From the centre, at a heading of 0.
};

}  // namespace qelNatives
