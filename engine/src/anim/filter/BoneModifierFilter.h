#pragma once

#include "anim/filter/LayerFilter.h"
#include "core/object/WeakPtr.h"

namespace qelAnim {

struct BoneOrient {
    int boneId = 0;
    Quat orientation = kIdentityQuat;  ///< In the world.
    bool limited = false;              ///< Each local Euler angle is kept within the two below.
    Vec4 minAngles;
    Vec4 maxAngles;
};

/// Turns bones to orientations in the world, whatever their parents do.
class BoneArrayFilter : public LayerFilter {
public:
    BoneArrayFilter(AnimLayerPlayer& player, const BoneMask* mask) : LayerFilter(player, mask) {}

    /// Adds the record if there is none, which may move the others.
    BoneOrient& GetOrient(int boneId);
    BoneOrient* FindOrient(int boneId);
    void SetAllOrientations(const Quat& orientation);

    BoneTransform GetBoneLocalTransform(const Bone& bone) override;

protected:
    const Mat44& GetParentMatrix(const Bone& bone) const;

private:
    Array<BoneOrient> m_orients{AllocKind::Animation};
};

struct BoneModifierEntry {
    int boneId = 0;
    float weight = 1;
    Quat offset = kIdentityQuat;     ///< Added to the turn; reset whenever bones are assigned.
    WeakPtr<AnimFilter> underlying;  ///< What would drive the bone without the modifier.
};

/// Turns bones from their animated pose towards those orientations, by a weight.
class BoneModifierFilter : public BoneArrayFilter {
public:
    using BoneArrayFilter::BoneArrayFilter;

    /// Adds the entry, and its orientation record, if there is none. That may move the others.
    BoneModifierEntry& GetEntry(int boneId);
    BoneModifierEntry* FindEntry(int boneId);

    /// Multiplies the weight of every entry.
    float GetWeight() const { return m_weight; }
    void SetWeight(float weight) { m_weight = weight; }
    /// Whether the orientations are turns on top of the animated pose, in the bone's own frame.
    bool IsAdditive() const { return m_additive; }
    void SetAdditive(bool additive) { m_additive = additive; }

    void OnBonesAssigned() override;
    int8_t GetBonePriority(BoneRef bone) const override;
    BoneTransform GetBoneLocalTransform(const Bone& bone) override;
    MatrixSpace GetBoneMatrix(const Bone& bone, Mat44& out) override;

private:
    BoneTransform AddTurn(const Bone& bone, const BoneModifierEntry& entry, float weight);
    BoneTransform TurnTowards(const Bone& bone, const BoneModifierEntry& entry, float weight);

    Array<BoneModifierEntry> m_entries{AllocKind::Animation};
    float m_weight = 1;
    bool m_additive = false;
    bool m_busy = false;  ///< Stands aside while it looks for the filters beneath it.
};

}  // namespace qelAnim
