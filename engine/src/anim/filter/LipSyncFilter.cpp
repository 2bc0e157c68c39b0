/*
 * Drives a mouth from the amplitude of a playing voice. SetLipSyncGlobals parks a source, which
 * the next filter constructed takes for itself. Each Update then turns the current amplitude into
 * a clip time, and GetBoneLocalTransform samples the reel there. A negative amplitude makes Update
 * stop the layer.
 */
#include "anim/filter/LipSyncFilter.h"

#include "anim/AnimationInst.h"
#include "anim/filter/TransitionFilter.h"

namespace qelAnim {
namespace {

LipSource s_parkedSource;

}  // namespace

void SetLipSyncGlobals(LipSource source)
{
    s_parkedSource = std::move(source);
}

// Taking the source empties the parked slot. A filter built without a fresh one reads an amplitude
// of -1 and stops its layer on its first Update.
LipSyncFilter::LipSyncFilter(AnimLayerPlayer& player, const BoneMask* mask)
    : LayerFilter(player, mask), m_source(std::exchange(s_parkedSource, {}))
{
    if (mask && mask->animatedBonesOnly) {
        m_mask = MaskUpToLastDrivenBone();
    }
}

BoneMask LipSyncFilter::MaskUpToLastDrivenBone() const
{
    const std::span<const Bone> bones = GetInst().GetSkeleton().GetBones();
    const TransitionFilter* transition = TransitionFilter::From(
        GetInst().GetFilterMgr().GetLayerFilter(GetPlayer().GetLayerIndex()));
    // If no bone is driven this stays -1, no number passes the test below, and the mask keeps only
    // its default.
    int lastDriven = -1;
    for (const Bone& bone : bones) {
        if (transition && transition->Drives(bone.ref)) {
            lastDriven = std::max<int>(lastDriven, bone.ref.GetNumber());
        }
    }

    BoneMask mask{.defaultValue = kUndrivenPriority, .animatedBonesOnly = true};
    for (const Bone& bone : bones) {
        if (bone.ref.GetNumber() <= lastDriven) {
            // The qualified call reads the clip's mask rather than m_mask, which is about to be
            // replaced. With bones 3 and 7 driven, numbers 0 to 7 get the clip's values.
            mask.SetValue(bone.ref.GetNumber(), AnimFilter::GetBonePriority(bone.ref));
        }
    }
    return mask;
}

uint8_t LipSyncFilter::Update(float& dt, RootMotion*, AnimOwner* owner)
{
    // Takes the whole time step, leaving none to advance the player, whose position comes from the
    // amplitude instead.
    m_time += std::exchange(dt, 0.0f);

    AnimLayerPlayer& player = GetPlayer();
    const AnimClip& clip = player.GetClip();
    const float amplitude = m_source.GetAmplitude();
    if (clip.out > clip.in) {
        // With an in-point of 2 and an out-point of 4, an amplitude of 0.5 puts the clip at 3.
        player.SetTime(Lerp(clip.in, clip.out, ClampFloat(amplitude, 0, 1)));
    }
    if (amplitude >= 0) {
        return 0;
    }
    GetInst().PlaySequence(AnimationInst::kStopLayer, owner, player.GetLayerIndex());
    return kClipStarted | kSequenceEnded | kNothingPlaying;
}

BoneTransform LipSyncFilter::GetBoneLocalTransform(const Bone& bone)
{
    BoneTransform transform = bone.GetRestTransform();
    if (const AnimReel* reel = GetPlayer().GetClip().reel) {
        reel->SampleBone(reel->FindBoneChannels(bone.ref.GetNumber()), GetPlayer().GetCursor(),
                         transform);
    }
    return transform;
}

}  // namespace qelAnim
