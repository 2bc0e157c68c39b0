#pragma once

#include "anim/filter/AnimFilter.h"
#include "anim/graph/BoneMask.h"
#include "core/containers/Map.h"
#include "core/math/Quat.h"

#include <optional>

namespace qelAnim {

/// A filter that code outside the graph puts on a layer, with `AnimationInst::SetLayerFilter`, to
/// drive the bones of a mask directly.
class LayerFilter : public AnimFilter {
public:
    Kind GetKind() const final { return Kind::Layer; }
    int8_t GetBonePriority(BoneRef bone) const override
    {
        return m_mask ? m_mask->GetValue(bone.GetNumber()) : kNoClaim;
    }

protected:
    /// Copies the mask. Without one the filter gets no bone.
    LayerFilter(AnimLayerPlayer& player, const BoneMask* mask) : AnimFilter(player)
    {
        if (mask) {
            m_mask = *mask;
        }
    }

    std::optional<BoneMask> m_mask;
};

struct BoneOverride {
    Quat rotation = kIdentityQuat;
    Vec4 translation;
    Vec4 scale = g_vecOne;
};

/// Replaces the local transforms of bones.
class BoneOverrideFilter : public LayerFilter {
public:
    BoneOverrideFilter(AnimLayerPlayer& player, const BoneMask* mask) : LayerFilter(player, mask) {}

    /// By bone index. A bone without an entry gets the default record, so it sits at the origin.
    Map<int, BoneOverride>& GetOverrides() { return m_overrides; }

    BoneTransform GetBoneLocalTransform(const Bone& bone) override
    {
        const BoneOverride entry = Lookup(m_overrides, bone.ref.index);
        return {entry.translation, QuatToEuler(entry.rotation), entry.scale};
    }

private:
    Map<int, BoneOverride> m_overrides;
};

}  // namespace qelAnim
