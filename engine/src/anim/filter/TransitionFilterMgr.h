#pragma once

#include "anim/filter/AnimFilter.h"
#include "core/object/RefPtr.h"

namespace qelAnim {

/// Lets the blends of several layers start from one pose.
enum class SnapshotMode : int32_t {
    Normal,  ///< Each blend takes a snapshot and uses it up; so do the modes above `Reuse`.
    Keep,    ///< Each blend takes one, and it is kept.
    Reuse,   ///< The next blend uses up the kept one; the blends after it cut.
};

/// The part of an instance that holds each layer's filter and decides which drives each bone.
class TransitionFilterMgr {
public:
    explicit TransitionFilterMgr(AnimationInst& inst) : m_inst(inst) {}

    bool HasFilters() const;
    AnimFilter* GetLayerFilter(int layer) const { return m_filters[layer]; }
    /// Null when the bone's layer has stopped and no other wants it.
    AnimFilter* GetAssignedFilter(BoneRef bone) const { return m_filters[m_boneLayer[bone.index]]; }
    /// The filter that offers most for the bone now, the lower layer on a tie; null if none wants
    /// it.
    AnimFilter* FindBestFilter(BoneRef bone) const;

    /// Replaces the filter on the layer of its player.
    void SetLayerFilter(RefPtr<AnimFilter> filter);
    /// Stops the layer: deletes its filter and its player.
    void RemoveLayerFilter(int layer);
    /// For the clip that the player has just started.
    void StartTransition(AnimLayerPlayer& player, float duration);

    void OnSkeletonChanged();
    void PrepareForGets();

    void SetSnapshotMode(SnapshotMode mode);
    void SnapshotPose();

private:
    /// A bone goes to the highest offer, the higher layer on a tie; without one it stays.
    void AssignBones();

    AnimationInst& m_inst;
    std::array<RefPtr<AnimFilter>, kLayerCount> m_filters;
    Array<uint8_t> m_boneLayer{AllocKind::AnimationInst};
    Array<BoneTransform> m_snapshot{AllocKind::AnimationInst};  ///< Empty when there is none.
    SnapshotMode m_snapshotMode = SnapshotMode::Normal;
};

}  // namespace qelAnim
