/*
 * Poses bones by hand through a filter on one animation layer. Create builds a handle, whose
 * constructor puts the filter on the layer; the setters then go through Modify to change the
 * filter's overrides, and the destructor takes the filter off if it is still there. The animation
 * and the filter are held weakly, so either may go before the handle.
 */
#include "scene/components/BoneModifier.h"

#include "anim/AnimationInst.h"
#include "scene/Creature.h"

namespace qelScene {

// Both values are cut to int8_t, so they must lie within -128 to 127. Bones that are negative or
// above 32767 are skipped.
BoneMask MakeBoneMask(std::span<const int32_t> bones, int listedValue, int defaultValue)
{
    BoneMask mask{.defaultValue = static_cast<int8_t>(defaultValue)};
    for (const int32_t bone : bones) {
        if (bone >= 0 && bone <= INT16_MAX) {
            mask.SetValue(bone, static_cast<int8_t>(listedValue));
        }
    }
    return mask;
}

AnimationInst* FindAnimationWithLayer(const Creature* creature, int layer)
{
    return creature && layer >= 0 && layer < kLayerCount ? creature->GetAnimInst() : nullptr;
}

void RemoveOwnFilter(AnimationInst* inst, int layer, const AnimFilter* filter)
{
    if (inst && filter && inst->GetFilterMgr().GetLayerFilter(layer) == filter) {
        inst->GetFilterMgr().RemoveLayerFilter(layer);
        inst->ResetBoneCache();
    }
}

BoneModifierHandle::BoneModifierHandle(AnimationInst& inst, int layer, const BoneMask& mask)
    : m_inst(&inst), m_layer(layer)
{
    // The local reference keeps the filter alive while it is handed to the layer, since m_filter
    // is weak.
    const auto filter =
        MakeRef<BoneOverrideFilter>(AllocKind::AnimationInst, inst.GetLayer(layer), &mask);
    inst.SetLayerFilter(filter, layer);
    m_filter = filter;
}

BoneModifierHandle::~BoneModifierHandle()
{
    RemoveOwnFilter(m_inst, m_layer, m_filter);
}

template <class Change>
bool BoneModifierHandle::Modify(int boneId, Change change)
{
    const Bone* bone = m_inst && m_filter ? m_inst->GetSkeleton().FindBone(boneId) : nullptr;
    if (!bone) {
        return false;
    }
    const BoneOverride rest{.translation = bone->GetRestTransform().translation};
    // The first change to a bone creates its override from rest; later ones find it and keep what
    // the other setters have put there. The key is the bone's ref.index, not the id that callers
    // pass.
    change(m_filter->GetOverrides().try_emplace(bone->ref.index, rest).first->second, rest);
    // The bones below it move too.
    m_inst->ResetBoneCache();
    return true;
}

bool BoneModifierHandle::AddBone(int bone)
{
    return Modify(bone, [](BoneOverride& pose, const BoneOverride& rest) { pose = rest; });
}

void BoneModifierHandle::SetTranslation(int bone, const Vec4& offset)
{
    Modify(bone, [&](BoneOverride& pose, const BoneOverride& rest) {
        // Counts from rest and not from the last value: with a rest of (0, 2, 0), an offset of (0,
        // 1, 0) gives (0, 3, 0) however often it is set.
        pose.translation = rest.translation + AsDirection(offset);
    });
}

void BoneModifierHandle::SetRotation(int bone, const Vec4& angles)
{
    Modify(bone, [&](BoneOverride& pose, auto&) { pose.rotation = EulerToQuat(angles); });
}

void BoneModifierHandle::SetScale(int bone, const Vec4& scale)
{
    Modify(bone, [&](BoneOverride& pose, auto&) { pose.scale = scale; });
}

void BoneModifierHandle::SetTransform(int bone, const Vec4& offset, const Vec4& angles,
                                      const Vec4& scale)
{
    SetTranslation(bone, offset);
    SetRotation(bone, angles);
    SetScale(bone, scale);
}

void BoneModifier::Create(Creature* creature, int layer, std::span<const int32_t> bones,
                          int maskValue, int maskDefault)
{
    AnimationInst* inst = FindAnimationWithLayer(creature, layer);
    if (!inst) {
        return;
    }
    // The new handle puts its filter on the layer before reset destroys the old one. On the same
    // layer the old destructor then finds a filter that is not its own, and leaves it.
    m_handle.reset(new (AllocKind::AnimationInst) BoneModifierHandle(
        *inst, layer, MakeBoneMask(bones, maskValue, maskDefault)));
    for (const int32_t bone : bones) {
        m_handle->AddBone(bone);
    }
}

void BoneModifier::SetTranslation(int bone, const Vec4& offset)
{
    if (m_handle) {
        m_handle->SetTranslation(bone, offset);
    }
}

void BoneModifier::SetRotation(int bone, const Vec4& angles)
{
    if (m_handle) {
        m_handle->SetRotation(bone, angles);
    }
}

void BoneModifier::SetScale(int bone, const Vec4& scale)
{
    if (m_handle) {
        m_handle->SetScale(bone, scale);
    }
}

void BoneModifier::SetTransform(int bone, const Vec4& offset, const Vec4& angles, const Vec4& scale)
{
    if (m_handle) {
        m_handle->SetTransform(bone, offset, angles, scale);
    }
}

}  // namespace qelScene
