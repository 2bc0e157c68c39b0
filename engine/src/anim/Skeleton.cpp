/*
 * Builds a bone hierarchy from the joints of a model file and composes the local matrix of a
 * single bone. `Create` checks the joints; the constructor then copies them, links parents,
 * children and siblings, and maps ids to indices, in that order. Where a child does not inherit
 * its parent's scale, the parent's matrix stores an inverse that the child's matrix applies, so
 * the parent has to be built first.
 */
#include "anim/Skeleton.h"

namespace qelAnim {
namespace {

constexpr uint16_t kAttributesScaled = 0x1c0;
constexpr uint16_t kAttributeInheritsScale = 0x200;

constexpr int16_t kNoBone = -1;

}  // namespace

std::unique_ptr<Skeleton> Skeleton::Create(std::span<const CookedJoint> joints)
{
    // `FormsBoneTree` accepts an empty list, but an instance needs a bone 0.
    if (joints.empty() || !FormsBoneTree(joints)) {
        return nullptr;
    }
    return std::unique_ptr<Skeleton>(new (AllocKind::Model) Skeleton(joints));
}

const Skeleton& Skeleton::GetDefault()
{
    static constexpr Bone kBones[] = {{}};
    static constexpr int16_t kIdToIndex[] = {0};
    static const Skeleton skeleton(kBones, kIdToIndex);
    return skeleton;
}

Skeleton::Skeleton(std::span<const CookedJoint> joints)
{
    m_ownBones.Reserve(joints.size());
    for (const CookedJoint& joint : joints) {
        const auto index = static_cast<int16_t>(m_ownBones.GetCount());
        m_ownBones.PushBack({.pivot = joint.pivot,
                             .flags = joint.flags & Bone::kMarked,
                             .ref = {static_cast<int16_t>(joint.id), index},
                             .attributes = joint.attributes});
    }
    m_bones = m_ownBones;
    // Bones point at each other from here on, so the array must have its final size.
    LinkBones(joints);
    IndexBones();
}

void Skeleton::LinkBones(std::span<const CookedJoint> joints)
{
    // Backwards, so that each list of children ends up in the order of the file.
    for (int i = GetCount() - 1; i > 0; --i) {
        if (joints[i].parent < 0) {
            continue;
        }
        Bone& bone = m_ownBones[i];
        Bone& parent = m_ownBones[joints[i].parent];
        bone.parent = &parent;
        // With bones 1 and 2 below bone 0, bone 2 becomes the first child, and then bone 1 takes
        // its place with 2 as its sibling.
        bone.nextSibling = std::exchange(parent.firstChild, &bone);
        if ((parent.attributes & kAttributesScaled) &&
            !(bone.attributes & kAttributeInheritsScale)) {
            parent.flags |= Bone::kScaleIsUndone;
            bone.flags |= Bone::kUndoesParentScale;
        }
    }
    // In a real skeleton the root's scale is that of the whole model.
    if (GetCount() >= 3) {
        m_ownBones[0].flags &= ~Bone::kScaleIsUndone;
        m_ownBones[1].flags &= ~Bone::kUndoesParentScale;
    }
}

void Skeleton::IndexBones()
{
    uint16_t largest = 0;
    for (const Bone& bone : m_bones) {
        largest = std::max(largest, bone.ref.GetNumber());
    }
    m_ownIdToIndex.Resize(largest + 1, kNoBone);
    for (const Bone& bone : m_bones) {
        // When two bones share an id, the later one is found.
        m_ownIdToIndex[bone.ref.GetNumber()] = bone.ref.index;
    }
    m_idToIndex = m_ownIdToIndex;
}

const Bone* Skeleton::FindBone(int id) const
{
    const bool known = id >= 0 && id < std::ssize(m_idToIndex) && m_idToIndex[id] != kNoBone;
    return known ? &m_bones[m_idToIndex[id]] : nullptr;
}

Mat44 BuildBoneMatrix(const Bone& bone, const Mat44& rotation, const Vec4& translation,
                      const Vec4& scale, std::span<Vec4> inverseScales)
{
    if (bone.flags & Bone::kScaleIsUndone) {
        inverseScales[bone.ref.index] = {SafeDivide(1, scale.x), SafeDivide(1, scale.y),
                                         SafeDivide(1, scale.z)};
    }
    Mat44 m{{rotation[0] * scale.x, rotation[1] * scale.y, rotation[2] * scale.z, kOrigin}};
    if (bone.flags & Bone::kUndoesParentScale) {
        MatrixScale(m, inverseScales[bone.parent->ref.index]);
    }
    // Puts the pivot at `translation`, after all scaling: with pivot and translation both (0, 5,
    // 0) and scale 2, the offset is 5 - 10 = -5, and the pivot goes to 10 - 5 = 5.
    m.SetTranslation(translation - MatrixTransformDirection(m, bone.pivot));
    return m;
}

Mat44 BuildBoneMatrix(const Bone& bone, const BoneTransform& transform,
                      std::span<Vec4> inverseScales)
{
    return BuildBoneMatrix(bone, EulerToMatrix(transform.rotation), transform.translation,
                           transform.scale, inverseScales);
}

}  // namespace qelAnim
