#pragma once

#include "anim/AnimLayerPlayer.h"
#include "anim/AnimSeqHandle.h"
#include "anim/filter/TransitionFilterMgr.h"
#include "anim/graph/AnimationDef.h"

namespace qelAnim {

/// Hears of each marker of a reel that a layer crosses.
using ReelEventCallback = void (*)(const ReelEvent& event, AnimOwner* owner, int layer);

/// The animation of one placed model, which owns it: a definition played on a skeleton in up to ten
/// layers. Each frame its owner calls `Update`, then `UpdateSkeleton`, and then asks for the bones
/// that it needs, each of which is computed once.
///
/// A layer number outside 0 to 9 is refused by the Play functions, and a programmer's error
/// elsewhere. An invalid `BoneRef` stands for the root.
class AnimationInst final : public PromptlyDeleted {
public:
    static constexpr int kStopLayer = -1;
    static constexpr int kAllBones = -1;

    /// Starts in the definition's initial state. The skeleton must outlive the instance or be
    /// replaced; null stands for the default one.
    static RefPtr<AnimationInst> Create(AnimationDef& definition, const Skeleton* skeleton);

    AnimationInst(const AnimationInst&) = delete;
    AnimationInst& operator=(const AnimationInst&) = delete;
    ~AnimationInst() override;

    const AnimationDef& GetDef() const { return *m_def; }
    const Skeleton& GetSkeleton() const { return *m_skeleton; }
    /// For another level of detail. The layers play on, but their blends end.
    void SetSkeleton(const Skeleton* skeleton);

    // Playback. The Play functions return false, and change nothing, for a request they ignore.

    /// Enters the state of that number; `kStopLayer` stops any layer but the first.
    bool PlaySequence(int stateIndex, AnimOwner* owner, int layer);
    bool PlaySequenceByName(const Symbol& name, AnimOwner* owner, int layer);
    /// Null stops the layer; on the first layer that ends the program.
    bool PlaySequenceRecord(const AnimState* state, AnimOwner* owner, int layer);
    bool PlaySeqHandle(const AnimSeqHandle& handle, AnimOwner* owner, int layer);
    /// Stops the layer, then starts the sequence, if any, without a state: it holds its first pose.
    void RestartLayer(const AnimSequence* sequence, const AnimBlend* blend, AnimOwner* owner,
                      int layer);

    /// Gives the layer to a filter that was made for `GetLayer(layer)`. The filter dies when the
    /// layer stops or starts a clip, so whoever steers it keeps a `WeakPtr`.
    void SetLayerFilter(RefPtr<AnimFilter> filter, int layer);
    TransitionFilterMgr& GetFilterMgr() { return m_filterMgr; }

    /// Makes the player if the layer has none.
    AnimLayerPlayer& GetLayer(int layer);
    /// Null when the layer has no player, or does not exist.
    AnimLayerPlayer* FindLayer(int layer) const;
    /// In seconds from the clip's in-point.
    void SetLayerTime(int layer, float time);
    /// The clips of the layer's sequence at speed 1, with the blends of its steps.
    float GetSequenceLength(int layer) const;

    /// The stream that handles made from this instance carry.
    AnimStream* GetStream() const;
    void SetStream(AnimStream* stream);

    ReelEventCallback GetEventCallback() const { return m_eventCallback; }
    void SetEventCallback(ReelEventCallback callback) { m_eventCallback = callback; }

    // Each frame.

    /// Advances every layer by up to `dt`, and leaves in it the least time that a layer did not
    /// use. `motion` may be null. Clips without length and filters may use none, so a caller that
    /// loops on the rest must limit its passes.
    void Update(float& dt, RootMotion* motion, AnimOwner* owner);
    bool IsUpdating() const { return m_updating; }
    /// Ignores a layer that does not exist. Falls back to the first when that layer stops.
    void SetRootMotionLayer(int layer);

    /// The `LayerResult` bits of the last update.
    uint8_t GetLayerResult(int layer) const { return m_layerResults[layer]; }
    /// For a frame of several updates: merge after each, and save at the end.
    void MergeLayerFlags(LayerResults& results) const;
    void SaveLayerFlags(const LayerResults& results) { m_layerResults = results; }

    /// Brings the blends up to date, and moves the instance if a matrix is given.
    void UpdateSkeleton(const Mat44* world = nullptr);
    /// The bones that have been computed move along.
    void SetWorldMatrix(const Mat44& world);
    /// Applies `m` after every bone matrix that has been computed.
    void TransformBoneCache(const Mat44& m, bool includeRoot);
    /// Has a bone, given by its index, or all of them computed anew.
    void ResetBoneCache(int index = kAllBones);

    // Bones.

    /// Invalid when the skeleton has no such bone.
    BoneRef FindBone(int id) const;
    /// From model space to the world. The reference is good until the skeleton changes.
    const Mat44& GetBoneMatrix(BoneRef bone);
    bool IsBoneCached(BoneRef bone) const { return m_boneValid[BoneOf(bone).ref.index]; }
    /// The joint, in the world.
    Vec4 GetBonePosition(BoneRef bone);
    BoneTransform GetBoneLocalTransform(BoneRef bone);

    /// Makes the instance follow a bone of another, so that the two joints meet at the offsets (a
    /// position and Euler angles, or null). An unknown target bone leaves it unlinked, and an
    /// unknown bone of its own stands for the root. The link ends with the target.
    void LinkToBone(AnimationInst& target, int targetBoneId, int ownBoneId,
                    const Vec4* offsetPosition = nullptr, const Vec4* offsetRotation = nullptr);
    void Unlink() { m_link = {}; }
    bool IsLinked() const { return static_cast<bool>(m_link.target); }

    // What the playing reels hold.

    void RefreshFlags();
    const TrackMasks& GetTrackMasks() const { return m_trackMasks; }
    bool HasAnimatedBounds() const { return m_trackMasks.bounds & TrackMasks::kRootBit; }
    /// False when the bone has none. While the root has bounds, the answer is those that it had at
    /// the last refresh.
    bool GetAnimatedBounds(BoneRef bone, Bounds& out);
    /// Keeps the present bounds whatever is played.
    void SetKeepBounds(bool keep) { m_keepBounds = keep; }

    // For players and filters.

    void OnClipStarted() { m_flagsStale = true; }
    /// Records the present pose, for a blend to start from.
    void SnapshotPose();
    bool IsTakingSnapshot() const { return m_takingSnapshot; }
    std::span<Vec4> GetInverseBoneScales() { return m_inverseScales; }

private:
    friend class TransitionFilterMgr;

    struct BoneLink {
        WeakPtr<AnimationInst> target;
        int targetBoneId = 0;
        int ownBoneId = 0;
        Mat44 offset;
        bool resolved = false;
    };

    AnimationInst(AnimationDef& definition, const Skeleton* skeleton);

    void DeleteLayer(int layer);
    uint8_t UpdateLayer(int layer, float& offered, float& left, RootMotion* motion,
                        AnimOwner* owner);

    const Bone& BoneOf(BoneRef bone) const;
    const Mat44& ComputeBoneMatrix(const Bone& bone);
    Mat44 GetJointMatrix(int boneId);
    void MoveRoot(const Mat44& world);
    void ResolveLink(AnimationInst& target);

    RefPtr<AnimationDef> m_def;
    const Skeleton* m_skeleton = nullptr;
    std::array<RefPtr<AnimLayerPlayer>, kLayerCount> m_layers;
    TransitionFilterMgr m_filterMgr{*this};
    LayerResults m_layerResults{};
    int m_rootMotionLayer = 0;
    WeakPtr<AnimStream> m_streamHandle;
    ReelEventCallback m_eventCallback = nullptr;
    uint32_t m_managerIndex;

    BoneLink m_link;
    Array<bool> m_boneValid{AllocKind::AnimationInst};
    Array<Mat44> m_boneMatrices{AllocKind::AnimationInst};  ///< The first is the world matrix.
    Array<Vec4> m_inverseScales{AllocKind::AnimationInst};

    TrackMasks m_trackMasks;
    Bounds m_animBounds;
    bool m_boundsValid = false;
    bool m_keepBounds = false;
    bool m_flagsStale = false;
    bool m_updating = false;
    bool m_takingSnapshot = false;
};

/// Has the instance compute the bone, its later siblings and everything below them.
void EvaluateBoneTree(const Bone* first, AnimationInst& inst);

}  // namespace qelAnim
