#pragma once

#include "anim/filter/LayerFilter.h"
#include "core/object/WeakPtr.h"
#include "scene/CreatureHandle.h"
#include "scene/components/CreatureComponent.h"

#include <span>

namespace qelScene {

/// The mask that gives the listed bones one value and all others another.
BoneMask MakeBoneMask(std::span<const int32_t> bones, int listedValue, int defaultValue);

/// Null without a creature or its animation, and for a layer that cannot exist.
AnimationInst* FindAnimationWithLayer(const Creature* creature, int layer);

/// Stops the layer, unless something else has taken it from the filter.
void RemoveOwnFilter(AnimationInst* inst, int layer, const AnimFilter* filter);

/// Overrides the local transforms of bones, through a filter on one layer of an animation. Unknown
/// bones are ignored.
class BoneModifierHandle {
public:
    BoneModifierHandle(AnimationInst& inst, int layer, const BoneMask& mask);
    ~BoneModifierHandle();
    BoneModifierHandle(const BoneModifierHandle&) = delete;
    BoneModifierHandle& operator=(const BoneModifierHandle&) = delete;

    /// Puts the bone in its rest pose. False when there is no such bone to override.
    bool AddBone(int bone);

    /// From where the bone rests.
    void SetTranslation(int bone, const Vec4& offset);
    void SetRotation(int bone, const Vec4& angles);
    void SetScale(int bone, const Vec4& scale);
    void SetTransform(int bone, const Vec4& offset, const Vec4& angles, const Vec4& scale);

private:
    template <class Change>
    bool Modify(int boneId, Change change);

    WeakPtr<AnimationInst> m_inst;
    int m_layer;
    WeakPtr<BoneOverrideFilter> m_filter;
};

/// Poses chosen bones by hand. Until `Create` has succeeded, it does nothing.
class BoneModifier final : public CreatureComponent {
public:
    /// The layer wants the listed bones by `maskValue`, and the others by `maskDefault`. Fails for
    /// a creature without animation.
    void Create(Creature* creature, int layer, std::span<const int32_t> bones, int maskValue,
                int maskDefault);

    void SetTranslation(int bone, const Vec4& offset);
    void SetRotation(int bone, const Vec4& angles);
    void SetScale(int bone, const Vec4& scale);
    void SetTransform(int bone, const Vec4& offset, const Vec4& angles, const Vec4& scale);

private:
    std::unique_ptr<BoneModifierHandle> m_handle;
};

}  // namespace qelScene
