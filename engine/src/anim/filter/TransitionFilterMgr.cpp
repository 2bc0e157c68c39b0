/*
 * Keeps one filter per layer and, for each bone, the number of the layer that drives it. Setting
 * or removing a filter and changing the skeleton all end in AssignBones, which works that map out
 * afresh. SnapshotPose stores a pose that StartTransition later hands to a filter as its starting
 * point; the snapshot mode decides how long that pose lives.
 */
#include "anim/filter/TransitionFilterMgr.h"

#include "anim/AnimationInst.h"
#include "anim/filter/TransitionFilter.h"
#include "core/memory/Scratchpad.h"

namespace qelAnim {

bool TransitionFilterMgr::HasFilters() const
{
    return std::ranges::any_of(m_filters, [](const AnimFilter* filter) { return filter; });
}

AnimFilter* TransitionFilterMgr::FindBestFilter(BoneRef bone) const
{
    AnimFilter* best = nullptr;
    // With the strict test below, priorities of 3, 5 and 5 on layers 0 to 2 pick layer 1.
    int8_t highest = kNoClaim;
    for (AnimFilter* filter : m_filters) {
        const int8_t priority = filter ? filter->GetBonePriority(bone) : kNoClaim;
        if (priority > highest) {
            best = filter;
            highest = priority;
        }
    }
    return best;
}

void TransitionFilterMgr::SetLayerFilter(RefPtr<AnimFilter> filter)
{
    // The layer must be read before the move, which empties `filter`.
    const int layer = filter->GetPlayer().GetLayerIndex();
    m_filters[layer] = std::move(filter);
    AssignBones();
}

void TransitionFilterMgr::RemoveLayerFilter(int layer)
{
    m_filters[layer].Reset();
    m_inst.DeleteLayer(layer);
    AssignBones();
}

void TransitionFilterMgr::StartTransition(AnimLayerPlayer& player, float duration)
{
    RefPtr<TransitionFilter> filter = TransitionFilter::From(m_filters[player.GetLayerIndex()]);
    if (!filter) {
        filter = MakeRef<TransitionFilter>(AllocKind::AnimationInst, player);
    }
    filter->Init(duration, m_snapshot);
    // A cut, with duration 0, leaves the snapshot for a later blend.
    if (duration > 0 && m_snapshotMode != SnapshotMode::Keep) {
        m_snapshot.Clear();
    }
    SetLayerFilter(filter);
}

void TransitionFilterMgr::OnSkeletonChanged()
{
    m_snapshot.Clear();
    // Unclaimed bones keep their entry in AssignBones, so the old skeleton's layer numbers must go
    // first.
    m_boneLayer.Clear();
    m_boneLayer.Resize(m_inst.GetSkeleton().GetCount());
    for (AnimFilter* filter : m_filters) {
        if (filter) {
            filter->OnSkeletonChanged();
        }
    }
    AssignBones();
}

void TransitionFilterMgr::PrepareForGets()
{
    for (AnimFilter* filter : m_filters) {
        if (filter) {
            filter->PrepareForGets();
        }
    }
}

void TransitionFilterMgr::SetSnapshotMode(SnapshotMode mode)
{
    m_snapshotMode = mode;
    if (mode == SnapshotMode::Normal) {
        m_snapshot.Clear();
    }
}

void TransitionFilterMgr::SnapshotPose()
{
    if (m_snapshotMode == SnapshotMode::Reuse) {
        return;
    }
    m_snapshot.Resize(m_boneLayer.GetCount());
    for (const Bone& bone : m_inst.GetSkeleton().GetBones()) {
        m_snapshot[bone.ref.index] = m_inst.GetBoneLocalTransform(bone.ref);
    }
}

void TransitionFilterMgr::AssignBones()
{
    const ScratchBlock block(m_boneLayer.GetCount(), AllocKind::AnimationInst);
    const std::span priorities(block.Get<int8_t>(), m_boneLayer.GetCount());
    std::ranges::fill(priorities, kNoClaim);
    for (int layer = kLayerCount - 1; layer >= 0; --layer) {
        if (m_filters[layer]) {
            m_filters[layer]->ClaimBones(priorities, m_boneLayer);
        }
    }
    // A second pass, because a bone's layer is final only after the lowest layer has made its
    // claims.
    for (AnimFilter* filter : m_filters) {
        if (filter) {
            filter->OnBonesAssigned();
        }
    }
}

}  // namespace qelAnim
