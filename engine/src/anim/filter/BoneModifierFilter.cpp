/*
 * Turns bones to stored world orientations, either outright or by a weight on top of what another
 * filter animates. Records are found by bone id, and OnBonesAssigned notes for each bone won which
 * filter would otherwise drive it. From then on the getters multiply the entry's weight by the
 * filter's and choose between passing the underlying result through, adding a turn and turning
 * towards the goal. GetBoneMatrix has a shortcut that yields a world matrix; its other paths come
 * back to GetBoneLocalTransform or the underlying filter.
 */
#include "anim/filter/BoneModifierFilter.h"

#include "anim/AnimationInst.h"

namespace qelAnim {
namespace {

constexpr float kNoWeight = 0.0001f;
constexpr float kFullWeight = 0.9999f;

template <class Record>
Record* FindByBone(Array<Record>& records, int boneId)
{
    Record* found = std::ranges::find(records, boneId, &Record::boneId);
    return found == records.end() ? nullptr : found;
}

}  // namespace

BoneOrient& BoneArrayFilter::GetOrient(int boneId)
{
    BoneOrient* found = FindOrient(boneId);
    return found ? *found : m_orients.PushBack({boneId});
}

BoneOrient* BoneArrayFilter::FindOrient(int boneId)
{
    return FindByBone(m_orients, boneId);
}

void BoneArrayFilter::SetAllOrientations(const Quat& orientation)
{
    for (BoneOrient& orient : m_orients) {
        orient.orientation = orientation;
    }
}

const Mat44& BoneArrayFilter::GetParentMatrix(const Bone& bone) const
{
    return GetInst().GetBoneMatrix(bone.parent ? bone.parent->ref : kRootBone);
}

BoneTransform BoneArrayFilter::GetBoneLocalTransform(const Bone& bone)
{
    BoneTransform transform = bone.GetRestTransform();
    if (const BoneOrient* orient = FindOrient(bone.ref.GetNumber())) {
        // The stored orientation is in the world while a local transform is relative to the
        // parent, so the parent's matrix is undone before the Euler angles are taken.
        const Mat44 toParent = MatrixInverseRigid(GetParentMatrix(bone));
        transform.rotation = MatrixToEuler(QuatToMatrix(orient->orientation) * toParent);
        if (orient->limited) {
            // Clamps each angle by itself: with limits of -1 and 1, an angle of 1.5 becomes 1 and
            // one of 0.3 stays.
            Vector3Copy(transform.rotation,
                        Min(Max(transform.rotation, orient->minAngles), orient->maxAngles));
        }
    }
    return transform;
}

BoneModifierEntry& BoneModifierFilter::GetEntry(int boneId)
{
    // Called for the record it may add, so that an entry made here has an orientation to turn to,
    // the identity until one is set.
    GetOrient(boneId);
    BoneModifierEntry* found = FindEntry(boneId);
    return found ? *found : m_entries.PushBack({boneId});
}

BoneModifierEntry* BoneModifierFilter::FindEntry(int boneId)
{
    return FindByBone(m_entries, boneId);
}

void BoneModifierFilter::OnBonesAssigned()
{
    const TransitionFilterMgr& filters = GetInst().GetFilterMgr();
    // While this is set, GetBonePriority offers kNoClaim, which keeps the search below from
    // returning this filter. As its own underlying filter it would call itself without end.
    m_busy = true;
    for (const Bone& bone : GetInst().GetSkeleton().GetBones()) {
        if (filters.GetAssignedFilter(bone.ref) == this) {
            BoneModifierEntry& entry = GetEntry(bone.ref.GetNumber());
            entry.underlying = filters.FindBestFilter(bone.ref);
            entry.offset = kIdentityQuat;
        }
    }
    m_busy = false;
}

int8_t BoneModifierFilter::GetBonePriority(BoneRef bone) const
{
    return m_busy ? kNoClaim : BoneArrayFilter::GetBonePriority(bone);
}

MatrixSpace BoneModifierFilter::GetBoneMatrix(const Bone& bone, Mat44& out)
{
    const BoneModifierEntry* entry = FindEntry(bone.ref.GetNumber());
    // An entry added since the last assignment has no underlying filter yet. The base method then
    // builds its matrix from the rest pose that GetBoneLocalTransform returns.
    if (!entry || !entry->underlying) {
        return AnimFilter::GetBoneMatrix(bone, out);
    }
    const float weight = entry->weight * m_weight;
    if (weight < kNoWeight) {
        return entry->underlying->GetBoneMatrix(bone, out);
    }
    const BoneOrient* orient = FindOrient(entry->boneId);
    // The shortcut needs a goal that is already a complete world rotation. Partial weights,
    // additive turns and angle limits are worked out in local space, so they go through
    // GetBoneLocalTransform.
    if (weight <= kFullWeight || m_additive || !orient || orient->limited) {
        return AnimFilter::GetBoneMatrix(bone, out);
    }

    // BuildBoneMatrix is bypassed here, so the bone's inverse scale must be set by hand; a stale
    // one would reach the children that undo their parent's scale.
    GetInst().GetInverseBoneScales()[bone.ref.index] = g_vecOne;
    const Vec4 joint = MatrixTransformPoint(GetParentMatrix(bone), bone.pivot);
    out = QuatToMatrix(orient->orientation);
    // Makes the pivot land on the joint. If the turn takes a pivot of (0, 2, 0) to (2, 0, 0) and
    // the joint is at (5, 3, 0), the translation is (3, 3, 0).
    out.SetTranslation(joint - MatrixTransformDirection(out, bone.pivot));
    return MatrixSpace::World;
}

BoneTransform BoneModifierFilter::GetBoneLocalTransform(const Bone& bone)
{
    const BoneModifierEntry* entry = FindEntry(bone.ref.GetNumber());
    if (!entry || !entry->underlying) {
        return bone.GetRestTransform();
    }
    // A blend that started from the modified pose would be modified a second time.
    const float weight = entry->weight * m_weight;
    if (weight < kNoWeight || GetInst().IsTakingSnapshot()) {
        return entry->underlying->GetBoneLocalTransform(bone);
    }
    return m_additive ? AddTurn(bone, *entry, weight) : TurnTowards(bone, *entry, weight);
}

BoneTransform BoneModifierFilter::AddTurn(const Bone& bone, const BoneModifierEntry& entry,
                                          float weight)
{
    BoneTransform transform = entry.underlying->GetBoneLocalTransform(bone);
    const Quat animated = EulerToQuat(transform.rotation);
    const Quat turned = QuatMultiply(animated, GetOrient(entry.boneId).orientation);
    // Only the rotation changes. An orientation of 40 degrees at weight 0.25 adds 10 degrees to
    // the animated turn.
    transform.rotation = QuatToEuler(QuatSlerp(animated, turned, weight));
    return transform;
}

BoneTransform BoneModifierFilter::TurnTowards(const Bone& bone, const BoneModifierEntry& entry,
                                              float weight)
{
    BoneTransform goal = BoneArrayFilter::GetBoneLocalTransform(bone);
    if (entry.offset != kIdentityQuat) {
        goal.rotation += QuatToEuler(entry.offset);
    }
    // At full weight the underlying filter need not be sampled. The goal's translation and scale
    // are those of the rest pose, so lower weights draw these towards rest too.
    if (weight >= kFullWeight) {
        return goal;
    }
    const BoneTransform animated = entry.underlying->GetBoneLocalTransform(bone);
    return {Lerp(animated.translation, goal.translation, weight),
            Lerp(animated.rotation, goal.rotation, weight),
            Lerp(animated.scale, goal.scale, weight)};
}

}  // namespace qelAnim
