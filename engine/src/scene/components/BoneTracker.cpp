/*
 * Turns chosen bones of a creature towards another creature, a point or a given orientation.
 * BoneTracker guards a BoneOrientHandle, whose filter sits on an animation layer and calls Apply
 * in each update. The Track methods only store the target; Apply then moves the orientation, fades
 * the weight and hands both to the filter. Without an animation there is no filter, so nothing is
 * turned.
 */
#include "scene/components/BoneTracker.h"

#include "anim/AnimationInst.h"
#include "anim/filter/BoneModifierFilter.h"
#include "scene/Creature.h"
#include "scene/components/BoneModifier.h"

namespace qelScene {

/// Lets the handle steer it in each update of its layer.
class BoneOrientHandle::Filter final : public BoneModifierFilter {
public:
    Filter(AnimLayerPlayer& player, const BoneMask& mask, BoneOrientHandle& handle)
        : BoneModifierFilter(player, &mask), m_handle(handle)
    {
        SetWeight(0);
    }

    uint8_t Update(float& dt, RootMotion*, AnimOwner*) override
    {
        m_handle.Apply(dt);
        return 0;
    }

private:
    // A bare reference, so the handle has to take the filter off the layer before it goes.
    BoneOrientHandle& m_handle;
};

BoneOrientHandle::BoneOrientHandle(Creature& creature, int eyeBone, int layer, const BoneMask& mask)
    : m_creature(&creature), m_eyeBone(eyeBone), m_layer(layer)
{
    if (AnimationInst* inst = FindAnimationWithLayer(&creature, layer)) {
        const auto filter =
            MakeRef<Filter>(AllocKind::AnimationInst, inst->GetLayer(layer), mask, *this);
        inst->SetLayerFilter(filter, layer);
        m_filter = filter;
    }
}

BoneOrientHandle::~BoneOrientHandle()
{
    RemoveOwnFilter(FindAnimationWithLayer(m_creature, m_layer), m_layer, m_filter);
}

void BoneOrientHandle::SetBoneWeights(std::span<const int32_t> bones,
                                      std::span<const float> weights)
{
    // BoneTracker::Create turns down lists of unequal length before it gets here.
    assert(bones.size() == weights.size());
    for (size_t i = 0; m_filter && i < bones.size(); ++i) {
        m_filter->GetEntry(bones[i]).weight = weights[i];
    }
}

void BoneOrientHandle::LimitRotation(int bone, const Vec4& minAngles, const Vec4& maxAngles)
{
    if (m_filter) {
        BoneOrient& orient = m_filter->GetOrient(bone);
        orient.limited = true;
        orient.minAngles = minAngles;
        orient.maxAngles = maxAngles;
    }
}

void BoneOrientHandle::TrackCreature(Creature& target, int bone)
{
    m_targetCreature = &target;
    m_targetBone = bone;
    Track(Mode::Creature);
}

void BoneOrientHandle::TrackPosition(const Vec4& position)
{
    m_targetPosition = position;
    Track(Mode::Position);
}

void BoneOrientHandle::TrackOrientation(const Quat& rest)
{
    m_restOrientation = rest;
    Track(Mode::Rest);
}

void BoneOrientHandle::Track(Mode mode)
{
    // The weight and the orientation stay as they are, so a new target during tracking is turned
    // to from the present orientation, not jumped to.
    m_mode = mode;
    m_tracking = true;
}

void BoneOrientHandle::Apply(float dt)
{
    // Comes before Follow, because GetTargetOrientation uses the target creature without checking
    // it.
    if (m_mode == Mode::Creature && !m_targetCreature) {
        Stop();
    }
    // A hold freezes both turning and fading, and applies the last values again.
    if (!m_hold) {
        if (m_tracking) {
            Follow(dt);
        } else if (m_weight > 0) {
            // The update that brings the weight to 0 still goes on below, so that the filter gets
            // the 0; the next one returns early.
            m_weight = std::max(0.0f, m_weight - GetFadeStep(dt));
        } else {
            return;
        }
    }

    Quat orientation = m_orientation;
    // An additive filter gets the orientation relative to the creature, so the body's own rotation
    // is taken out of it.
    if (m_filter->IsAdditive()) {
        const Quat body = MatrixToQuat(m_creature->GetWorldMatrix());
        orientation = QuatMultiply(QuatConjugate(body), orientation);
    }
    m_filter->SetAllOrientations(orientation);
    m_filter->SetWeight(m_weight);
}

void BoneOrientHandle::Follow(float dt)
{
    const Quat target = QuatMultiply(GetTargetOrientation(), m_extraRotation);
    // At weight 0 nothing shows yet, so the orientation can jump to the target. After that it
    // turns by at most m_maxSpeed * dt: at 90 degrees per second, 1.5 degrees in 1/60 s.
    const bool justStarted = m_weight <= 0;
    m_orientation =
        justStarted ? target : QuatRotateTowards(m_orientation, target, m_maxSpeed * dt);
    m_weight = std::min(1.0f, m_weight + GetFadeStep(dt));
}

Quat BoneOrientHandle::GetTargetOrientation() const
{
    if (m_mode == Mode::Rest) {
        return m_restOrientation;
    }
    const Vec4 target = m_mode == Mode::Creature ? m_targetCreature->GetBonePosition(m_targetBone)
                                                 : m_targetPosition;
    const Vec4 direction = target - m_creature->GetBonePosition(m_eyeBone) + m_aimOffset;
    // A target at the eye gives no direction, so the last orientation is kept.
    return VectorIsNearZero(direction) ? m_orientation
                                       : MatrixToQuat(MatrixFromDirection(AsDirection(direction)));
}

void BoneTracker::Create(Creature* creature, int layer, std::span<const int32_t> bones,
                         std::span<const float> weights, int maskValue, int maskDefault)
{
    Release();
    if (!creature || bones.empty() || bones.size() != weights.size()) {
        return;
    }
    // The first listed bone serves as the eye, from which the aim is measured.
    m_handle.reset(new (AllocKind::QelAnim) BoneOrientHandle(
        *creature, bones.front(), layer, MakeBoneMask(bones, maskValue, maskDefault)));
    m_handle->SetBoneWeights(bones, weights);
}

void BoneTracker::LimitRotation(int bone, const Vec4& minAngles, const Vec4& maxAngles)
{
    if (m_handle) {
        m_handle->LimitRotation(bone, minAngles, maxAngles);
    }
}

void BoneTracker::SetMaxSpeed(float degreesPerSecond)
{
    if (m_handle) {
        // The handle is given radians: 180 degrees become about 3.14.
        m_handle->SetMaxSpeed(DegreesToRadians(degreesPerSecond));
    }
}

void BoneTracker::TrackCreature(Creature* target, int bone)
{
    // A null target changes nothing, so what was tracked before goes on.
    if (m_handle && target) {
        m_handle->TrackCreature(*target, bone);
    }
}

void BoneTracker::TrackPosition(const Vec4& position)
{
    if (m_handle) {
        m_handle->TrackPosition(position);
    }
}

void BoneTracker::Stop()
{
    if (m_handle) {
        m_handle->Stop();
    }
}

}  // namespace qelScene
