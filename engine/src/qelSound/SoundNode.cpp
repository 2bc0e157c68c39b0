/*
 * Stores each parameter, clamped where its setter has a range, then tells the node through
 * `OnParameterChanged` what changed and what its group hands down.
 */
#include "qelSound/SoundNode.h"

#include "qelSound/SoundGroup.h"

namespace qelSound {

SoundNode::~SoundNode()
{
    if (m_group) {
        m_group->RemoveChild(*this);
    }
}

void SoundNode::SetVolume(float volume)
{
    m_params.volume = ClampFloat(volume, 0, 1);
    Notify(SoundParamCode::Volume);
}

void SoundNode::SetPitch(float semitones)
{
    m_params.pitch = ClampPitch(semitones);
    Notify(SoundParamCode::Pitch);
}

void SoundNode::SetPan(float pan)
{
    m_params.pan = ClampPan(pan);
    Notify(SoundParamCode::Pan);
}

void SoundNode::SetPosition(const Vec4& position)
{
    m_params.position = position;
    // Set before `Notify`, so that the handler already sees a 3D node; no setter turns it back.
    m_is3D = true;
    Notify(SoundParamCode::Position);
}

void SoundNode::SetMaxDist(float distance)
{
    m_params.maxDist = distance;
    Notify(SoundParamCode::MaxDist);
}

void SoundNode::SetReverb(float reverb)
{
    m_params.reverb = ClampFloat(reverb, 0, 1);
    Notify(SoundParamCode::Reverb);
}

const SoundParams& SoundNode::GetGroupParams() const
{
    // Static because the caller gets a reference to it.
    static constexpr SoundParams kDefaults;
    return m_group ? m_group->GetEffectiveParams() : kDefaults;
}

}  // namespace qelSound
