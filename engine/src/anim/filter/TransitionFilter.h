#pragma once

#include "anim/filter/AnimFilter.h"
#include "anim/reel/AnimReel.h"
#include "core/math/Quat.h"

namespace qelAnim {

struct BoneNoise;

/// The filter of a layer that plays clips. It samples the clip's reel, after blending from the pose
/// before the clip to its first one. The root is never blended.
class TransitionFilter final : public AnimFilter {
public:
    /// Null for null, and for a filter of another kind.
    static TransitionFilter* From(AnimFilter* filter);

    explicit TransitionFilter(AnimLayerPlayer& player) : AnimFilter(player) {}

    /// Takes up the player's clip. There is no blend without a duration or a pose to start from.
    void Init(float duration, std::span<const BoneTransform> from);

    bool IsBlending() const { return !m_blends.IsEmpty(); }
    float GetWeight() const { return m_weight; }
    bool Drives(BoneRef bone) const;

    Kind GetKind() const override { return Kind::Transition; }
    void OnSkeletonChanged() override { Init(0, {}); }
    void PrepareForGets() override;
    int8_t GetBonePriority(BoneRef bone) const override;
    BoneTransform GetBoneLocalTransform(const Bone& bone) override;
    MatrixSpace GetBoneMatrix(const Bone& bone, Mat44& out) override;
    bool GetGroup1000(BoneRef track, Group1000Values& out) override;
    bool GetGroup2000(BoneRef track, Group2000Values& out) override;
    bool GetGroup3000(BoneRef track, Group3000Values& out) override;
    bool GetBoneBounds(BoneRef bone, Bounds& out) override;

private:
    struct Pose {
        Quat rotation;
        Vec4 translation;
        Vec4 scale;
    };

    struct BoneBlend {
        Pose At(float weight) const;

        Pose from;
        Pose to;
        SlerpSetup arc;
    };

    void MapBones();
    void StartBlend(std::span<const BoneTransform> from);
    /// Null for a bone that is not being blended.
    const BoneBlend* FindBlend(const Bone& bone) const;

    Array<BoneChannels> m_boneMap{AllocKind::AnimationInst};
    Array<const BoneNoise*> m_boneNoise{AllocKind::AnimationInst};  ///< Empty without any.
    Array<BoneBlend> m_blends{AllocKind::AnimationInst};            ///< From bone 1 on.
    float m_duration = 0;
    float m_weight = 0;
};

}  // namespace qelAnim
