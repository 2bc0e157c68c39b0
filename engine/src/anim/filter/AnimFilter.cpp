/*
 * Supplies what a filter does unless a subclass overrides it. Matrices and sampled poses both come
 * from the virtual GetBoneLocalTransform, so a subclass that changes it changes the two together.
 * Update takes no time from the player, and the getters for bounds and other tracks report nothing
 * animated.
 */
#include "anim/filter/AnimFilter.h"

#include "anim/AnimationInst.h"

namespace qelAnim {
namespace {

template <class Values>
bool NotAnimated(Values& out)
{
    // Restores the member defaults, so a caller that ignores the result still reads, for instance,
    // a fieldAngle of kPi / 4.
    out = {};
    return false;
}

}  // namespace

AnimationInst& AnimFilter::GetInst() const
{
    return m_player.GetInst();
}

uint8_t AnimFilter::Update(float&, RootMotion*, AnimOwner*)
{
    return 0;
}

int8_t AnimFilter::GetBonePriority(BoneRef bone) const
{
    const BoneMask* mask = m_player.GetClip().mask;
    return mask ? mask->GetValue(bone.GetNumber()) : 0;
}

void AnimFilter::ClaimBones(std::span<int8_t> priorities, std::span<uint8_t> layerOfBone) const
{
    for (const Bone& bone : GetInst().GetSkeleton().GetBones()) {
        const int8_t priority = GetBonePriority(bone.ref);
        // The comparison is strict, so the earlier claimant keeps a tie: a bone held at 5 stays
        // for an offer of 5 and changes layer for 6.
        if (priority > priorities[bone.ref.index]) {
            priorities[bone.ref.index] = priority;
            layerOfBone[bone.ref.index] = static_cast<uint8_t>(m_player.GetLayerIndex());
        }
    }
}

MatrixSpace AnimFilter::GetBoneMatrix(const Bone& bone, Mat44& out)
{
    out = BuildBoneMatrix(bone, GetBoneLocalTransform(bone), GetInst().GetInverseBoneScales());
    return MatrixSpace::Local;
}

void AnimFilter::SamplePose(std::span<BoneTransform> pose)
{
    for (const Bone& bone : GetInst().GetSkeleton().GetBones()) {
        pose[bone.ref.index] = GetBoneLocalTransform(bone);
    }
}

bool AnimFilter::GetGroup1000(BoneRef, Group1000Values& out)
{
    return NotAnimated(out);
}

bool AnimFilter::GetGroup2000(BoneRef, Group2000Values& out)
{
    return NotAnimated(out);
}

bool AnimFilter::GetGroup3000(BoneRef, Group3000Values& out)
{
    return NotAnimated(out);
}

bool AnimFilter::GetBoneBounds(BoneRef, Bounds& out)
{
    return NotAnimated(out);
}

}  // namespace qelAnim
