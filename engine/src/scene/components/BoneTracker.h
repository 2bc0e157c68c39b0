#pragma once

#include "core/math/Angle.h"
#include "core/math/Quat.h"
#include "core/object/WeakPtr.h"
#include "scene/CreatureHandle.h"
#include "scene/components/CreatureComponent.h"

#include <span>

namespace qelAnim {
class AnimationInst;
struct BoneMask;
}  // namespace qelAnim

namespace qelScene {

/// Turns bones of a creature towards a target, through a filter on one layer of its animation. It
/// has no effect once something else has taken that layer.
class BoneOrientHandle {
public:
    /// The target is seen from `eyeBone`.
    BoneOrientHandle(Creature& creature, int eyeBone, int layer, const BoneMask& mask);
    ~BoneOrientHandle();
    BoneOrientHandle(const BoneOrientHandle&) = delete;
    BoneOrientHandle& operator=(const BoneOrientHandle&) = delete;

    /// How much of the turn each bone takes. The lists are equally long.
    void SetBoneWeights(std::span<const int32_t> bones, std::span<const float> weights);
    /// Euler angles in radians, in the frame of the bone's parent.
    void LimitRotation(int bone, const Vec4& minAngles, const Vec4& maxAngles);
    void SetMaxSpeed(float radiansPerSecond) { m_maxSpeed = radiansPerSecond; }
    /// The change of weight in a second, as tracking starts and stops. At 0 it changes at once.
    void SetFadeRate(float rate) { m_fadeRate = rate; }
    /// Added to the way from the eye to the target.
    void SetAimOffset(const Vec4& offset) { m_aimOffset = offset; }
    /// Applied before the turn towards the target.
    void SetExtraRotation(const Quat& rotation) { m_extraRotation = rotation; }
    /// Freezes the orientation and the weight.
    void SetHold(bool hold) { m_hold = hold; }

    /// Tracking stops when the creature dies.
    void TrackCreature(Creature& target, int bone);
    void TrackPosition(const Vec4& position);
    /// Turns to a fixed orientation.
    void TrackOrientation(const Quat& rest);
    void Stop() { m_tracking = false; }

    float GetWeight() const { return m_weight; }
    const Quat& GetOrientation() const { return m_orientation; }

private:
    class Filter;
    enum class Mode { Rest, Creature, Position };

    void Track(Mode mode);
    void Apply(float dt);
    void Follow(float dt);
    Quat GetTargetOrientation() const;
    /// All of the weight, if there is no fading.
    float GetFadeStep(float dt) const { return m_fadeRate > 0 ? m_fadeRate * dt : 1; }

    WeakPtr<Creature> m_creature;
    int m_eyeBone;
    int m_layer;
    WeakPtr<Filter> m_filter;

    Mode m_mode = Mode::Rest;
    bool m_tracking = false;
    bool m_hold = false;
    WeakPtr<Creature> m_targetCreature;
    int m_targetBone = 0;
    Vec4 m_targetPosition = kOrigin;
    Quat m_restOrientation = kIdentityQuat;
    Quat m_extraRotation = kIdentityQuat;
    Vec4 m_aimOffset;

    float m_maxSpeed = 2 * kPi;
    float m_fadeRate = 0;
    float m_weight = 0;
    Quat m_orientation = kIdentityQuat;
};

/// Makes a chain of bones look at something. Until `Create` has succeeded, it does nothing.
class BoneTracker final : public CreatureComponent {
public:
    /// The first bone is the eye. The layer wants the listed bones by `maskValue`, and the others
    /// by `maskDefault`. Fails unless there are bones, and a weight for each.
    void Create(Creature* creature, int layer, std::span<const int32_t> bones,
                std::span<const float> weights, int maskValue, int maskDefault);
    void Release() { m_handle.reset(); }

    void LimitRotation(int bone, const Vec4& minAngles, const Vec4& maxAngles);
    void SetMaxSpeed(float degreesPerSecond);
    /// Null changes nothing.
    void TrackCreature(Creature* target, int bone);
    void TrackPosition(const Vec4& position);
    void Stop();

    BoneOrientHandle* GetHandle() const { return m_handle.get(); }

private:
    std::unique_ptr<BoneOrientHandle> m_handle;
};

}  // namespace qelScene
