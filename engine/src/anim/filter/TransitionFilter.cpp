/*
 * Plays a layer's clip by sampling its reel, with a lead-in that blends from an earlier pose. Init
 * maps the reel's channels and the clip's noise to bone indices, then stores a start and an end
 * pose for each blended bone. PrepareForGets must run before bones are read in an evaluation,
 * because it sets the weight they share and drops the blends once the player passes the clip's
 * starting point. After that the bone getters sample the reel directly. Tracks other than bones,
 * and bounds, go through TrackSampler and are not blended.
 */
#include "anim/filter/TransitionFilter.h"

#include "anim/AnimationInst.h"
#include "core/memory/Scratchpad.h"

namespace qelAnim {
namespace {

/// The quantities of the tracks that are not bones.
enum GroupPart : uint8_t {
    kGroup1000First = 7,
    kGroup1000Second = 8,
    kGroup2000First = 10,
    kGroup2000Third = 12,
    kGroup3000Vector = 14,
    kGroup3000First = 15,
    kGroup3000Pair = 16,
    kGroup3000Last = 17,
    kGroup2000Second = 18,
};

/// Reads channels of one track at a player's position, noting whether any of them exists.
class TrackSampler {
public:
    // The id's own category bits are stripped before the given ones go in, so an id of 0x2005
    // contributes just 5.
    TrackSampler(AnimLayerPlayer& player, TrackCategory category, BoneRef track)
        : m_player(player), m_track(track.GetNumber() | static_cast<uint16_t>(category))
    {
    }

    float ReadFloat(uint8_t part, uint8_t axis = 0)
    {
        const AnimReel* reel = m_player.GetClip().reel;
        const float value = reel ? reel->EvaluateChannel({m_track, part, axis}, m_player.GetTime(),
                                                         &m_player.GetCursor())
                                 : kNoValue;
        // One existing channel is enough to count the track as found; the missing ones still hand
        // kNoValue to the caller.
        m_foundAny |= value != kNoValue;
        return value;
    }

    Vec4 ReadVector(uint8_t part, uint8_t firstAxis = 0)
    {
        return {ReadFloat(part, firstAxis), ReadFloat(part, firstAxis + 1),
                ReadFloat(part, firstAxis + 2)};
    }

    bool FoundAny() const { return m_foundAny; }

private:
    AnimLayerPlayer& m_player;
    uint16_t m_track;
    bool m_foundAny = false;
};

}  // namespace

// The cast trusts GetKind alone, so no other class may return Kind::Transition.
TransitionFilter* TransitionFilter::From(AnimFilter* filter)
{
    const bool matches = filter && filter->GetKind() == Kind::Transition;
    return matches ? static_cast<TransitionFilter*>(filter) : nullptr;
}

void TransitionFilter::Init(float duration, std::span<const BoneTransform> from)
{
    m_duration = duration;
    m_weight = 0;
    // The old blends must go and the bones be mapped before StartBlend, which samples this filter
    // for its end pose. With blends left over it would read the previous transition instead of the
    // new clip.
    m_blends.Clear();
    MapBones();
    if (duration > 0 && !from.empty()) {
        StartBlend(from);
    }
}

void TransitionFilter::MapBones()
{
    const Skeleton& skeleton = GetInst().GetSkeleton();
    const AnimClip& clip = GetPlayer().GetClip();
    if (clip.reel) {
        clip.reel->BuildBoneMap(skeleton, m_boneMap);
    } else {
        // Clearing first keeps channels of the previous clip from surviving the resize.
        m_boneMap.Clear();
        m_boneMap.Resize(skeleton.GetCount());
    }

    m_boneNoise.Clear();
    if (!clip.noise) {
        return;
    }
    m_boneNoise.Resize(skeleton.GetCount());
    for (const BoneNoise& noise : *clip.noise) {
        if (const Bone* bone = skeleton.FindBone(noise.boneId)) {
            // The pointers refer into the clip's own noise list, which must outlive this map.
            // Noise for a bone that the skeleton lacks is skipped, and of two for the same bone
            // the later wins.
            m_boneNoise[bone->ref.index] = &noise;
        }
    }
}

// Needs a pose for each bone of the skeleton, in index order: SamplePose writes by bone index into
// a buffer sized from this span, and FindBlend later indexes the blends the same way.
void TransitionFilter::StartBlend(std::span<const BoneTransform> from)
{
    const ScratchBlock block(from.size_bytes(), AllocKind::AnimationInst);
    const std::span to(block.Get<BoneTransform>(), from.size());
    SamplePose(to);

    const auto poseOf = [](const BoneTransform& transform) {
        return Pose{EulerToQuat(transform.rotation), transform.translation, transform.scale};
    };
    m_blends.Reserve(from.size() - 1);
    // Starts past the root, so bone 1 is at place 0. A skeleton of one bone gets no blends and is
    // therefore never blending.
    for (size_t i = 1; i < from.size(); ++i) {
        BoneBlend& blend = m_blends.PushBack({poseOf(from[i]), poseOf(to[i])});
        blend.arc = QuatSlerpSetup(blend.from.rotation, blend.to.rotation);
    }
}

void TransitionFilter::PrepareForGets()
{
    if (!IsBlending()) {
        return;
    }
    const AnimLayerPlayer& player = GetPlayer();
    const AnimClip& clip = player.GetClip();
    // The player's distance to the point where the clip proper starts, which is the out-point when
    // it runs backward.
    const float remaining =
        clip.IsBackward() ? player.GetTime() - clip.out : clip.in - player.GetTime();
    if (remaining < 0) {
        m_blends.Clear();
        return;
    }
    // With a duration of 0.4, an in-point of 2 and a time of 1.9, 0.1 remains and progress is
    // 0.75. The duration cannot be zero here, as Init creates blends only for a positive one.
    const float progress = ClampFloat(1 - remaining / m_duration, 0, 1);
    const BlendCurve* curve = player.GetBlend()->curve;
    m_weight = curve ? curve->Evaluate(progress) : progress;
}

bool TransitionFilter::Drives(BoneRef bone) const
{
    const BoneMask* mask = GetPlayer().GetClip().mask;
    // The index must belong to the skeleton that was last mapped, hence the new Init in
    // OnSkeletonChanged. A bone without channels still counts as driven unless the mask asks for
    // animated bones only.
    return m_boneMap[bone.index].any || !mask || !mask->animatedBonesOnly;
}

int8_t TransitionFilter::GetBonePriority(BoneRef bone) const
{
    // An undriven bone is offered at -100 rather than kNoClaim, so this layer can still supply its
    // rest pose when nobody offers more.
    return Drives(bone) ? AnimFilter::GetBonePriority(bone) : kUndrivenPriority;
}

TransitionFilter::Pose TransitionFilter::BoneBlend::At(float weight) const
{
    return {QuatSlerpWithSetup(from.rotation, to.rotation, arc, weight),
            Lerp(from.translation, to.translation, weight), Lerp(from.scale, to.scale, weight)};
}

const TransitionFilter::BoneBlend* TransitionFilter::FindBlend(const Bone& bone) const
{
    return IsBlending() && bone.ref.index > 0 ? &m_blends[bone.ref.index - 1] : nullptr;
}

BoneTransform TransitionFilter::GetBoneLocalTransform(const Bone& bone)
{
    if (const BoneBlend* blend = FindBlend(bone)) {
        // Noise is not applied here, since the end pose was sampled with it included; it holds
        // still until the blend is over.
        const Pose pose = blend->At(m_weight);
        return {pose.translation, QuatToEuler(pose.rotation), pose.scale};
    }
    AnimLayerPlayer& player = GetPlayer();
    BoneTransform transform = bone.GetRestTransform();
    if (const BoneChannels& channels = m_boneMap[bone.ref.index]; channels.any) {
        player.GetClip().reel->SampleBone(channels, player.GetCursor(), transform);
    }
    if (!m_boneNoise.IsEmpty() && m_boneNoise[bone.ref.index]) {
        m_boneNoise[bone.ref.index]->Apply(transform, player.GetClock());
    }
    return transform;
}

MatrixSpace TransitionFilter::GetBoneMatrix(const Bone& bone, Mat44& out)
{
    const BoneBlend* blend = FindBlend(bone);
    if (!blend) {
        return AnimFilter::GetBoneMatrix(bone, out);
    }
    const Pose pose = blend->At(m_weight);
    // Goes straight from the blended quaternion to a matrix, avoiding the trip through Euler
    // angles that the base method would make.
    out = BuildBoneMatrix(bone, QuatToMatrix(pose.rotation), pose.translation, pose.scale,
                          GetInst().GetInverseBoneScales());
    return MatrixSpace::Local;
}

bool TransitionFilter::GetGroup1000(BoneRef track, Group1000Values& out)
{
    constexpr float kNotAnimated = -1;
    TrackSampler sampler(GetPlayer(), TrackCategory::Group1000, track);
    // No channel is read for the angle, so -1 replaces its usual default and has no effect on
    // FoundAny.
    out = {sampler.ReadVector(kGroup1000First), sampler.ReadVector(kGroup1000Second), kNotAnimated};
    return sampler.FoundAny();
}

bool TransitionFilter::GetGroup2000(BoneRef track, Group2000Values& out)
{
    TrackSampler sampler(GetPlayer(), TrackCategory::Group2000, track);
    // The part numbers do not follow the order of the fields: the second vector is part 18 and the
    // third part 12.
    out = {sampler.ReadVector(kGroup2000First), sampler.ReadVector(kGroup2000Second),
           WithW(sampler.ReadVector(kGroup2000Third), 1)};
    return sampler.FoundAny();
}

bool TransitionFilter::GetGroup3000(BoneRef track, Group3000Values& out)
{
    TrackSampler sampler(GetPlayer(), TrackCategory::Group3000, track);
    out = {sampler.ReadVector(kGroup3000Vector),
           sampler.ReadFloat(kGroup3000First),
           {sampler.ReadFloat(kGroup3000Pair, 0), sampler.ReadFloat(kGroup3000Pair, 1)},
           sampler.ReadFloat(kGroup3000Last)};
    return sampler.FoundAny();
}

bool TransitionFilter::GetBoneBounds(BoneRef bone, Bounds& out)
{
    TrackSampler sampler(GetPlayer(), TrackCategory::Bone, bone);
    // Centre and extents share a part as well; the second vector reads three axes from
    // kHalfExtentsAxis on.
    out = {sampler.ReadVector(kBoundsPart), sampler.ReadVector(kBoundsPart, kHalfExtentsAxis)};
    return sampler.FoundAny();
}

}  // namespace qelAnim
