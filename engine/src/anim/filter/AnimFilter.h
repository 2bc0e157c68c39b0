#pragma once

#include "anim/Skeleton.h"

namespace qelAnim {

/// A filter that offers no more than this for a bone does not get it.
inline constexpr int8_t kNoClaim = -127;
/// What a filter offers for a bone that it has only the rest pose for.
inline constexpr int8_t kUndrivenPriority = -100;

enum class MatrixSpace { World, Local };

// What reels can hold besides bones, by the category bits of the track.

struct Group1000Values {
    Vec4 first;
    Vec4 second;
    float fieldAngle = kPi / 4;
};

struct Group2000Values {
    Vec4 first;
    Vec4 second = g_vecOne;
    Vec4 third = g_vecOne;
};

struct Group3000Values {
    Vec4 vector;
    float first = 0;
    float pair[2] = {};
    float last = 0;
};

/// Turns the state of one layer into bone transforms. The instance owns it, and it must not outlive
/// its layer: others watch it through a `WeakPtr`.
class AnimFilter : public PromptlyDeleted {
public:
    enum class Kind { Transition = 0, Layer = 4 };

    AnimFilter(const AnimFilter&) = delete;
    AnimFilter& operator=(const AnimFilter&) = delete;

    virtual Kind GetKind() const = 0;
    AnimLayerPlayer& GetPlayer() const { return m_player; }

    /// Runs before the player, and may take from its time. Returns `LayerResult` bits.
    virtual uint8_t Update(float& dt, RootMotion* motion, AnimOwner* owner);
    virtual void OnSkeletonChanged() {}
    virtual void OnBonesAssigned() {}
    /// Once for each evaluation of the skeleton, before bones are asked for.
    virtual void PrepareForGets() {}

    /// By default the value of the clip's mask, or 0 without one.
    virtual int8_t GetBonePriority(BoneRef bone) const;
    /// Takes the bones for which it offers more than `priorities` holds.
    void ClaimBones(std::span<int8_t> priorities, std::span<uint8_t> layerOfBone) const;

    virtual BoneTransform GetBoneLocalTransform(const Bone& bone) = 0;
    /// By default, the matrix of that transform.
    virtual MatrixSpace GetBoneMatrix(const Bone& bone, Mat44& out);
    /// One transform for each bone of the skeleton.
    void SamplePose(std::span<BoneTransform> pose);

    // These return whether the track has any of the channels. The others read as `kNoValue`.
    virtual bool GetGroup1000(BoneRef track, Group1000Values& out);
    virtual bool GetGroup2000(BoneRef track, Group2000Values& out);
    virtual bool GetGroup3000(BoneRef track, Group3000Values& out);
    virtual bool GetBoneBounds(BoneRef bone, Bounds& out);

protected:
    explicit AnimFilter(AnimLayerPlayer& player) : m_player(player) {}

    AnimationInst& GetInst() const;

private:
    AnimLayerPlayer& m_player;
};

}  // namespace qelAnim
