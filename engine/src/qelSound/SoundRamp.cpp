/*
 * Moves one parameter of a node to a target in even steps. A table ties each rampable parameter to
 * its getter, setter and thread name, and every access goes through its lookup. The ramp keeps its
 * own running value and writes it to the node at each update, until the time is up or the node is
 * gone.
 */
#include "qelSound/SoundRamp.h"

namespace qelSound {
namespace {

/// With less time left than this, a ramp goes straight to its target.
constexpr float kLeastRemainingTime = 0.001f;

struct RampedParameter {
    SoundParamCode code;
    float (SoundNode::*get)() const;
    void (SoundNode::*set)(float);
    const char* rampName;
};

constexpr RampedParameter kParameters[] = {
    {SoundParamCode::Volume, &SoundNode::GetVolume, &SoundNode::SetVolume, "SoundRamp Volume"},
    {SoundParamCode::Pan, &SoundNode::GetPan, &SoundNode::SetPan, "SoundRamp Pan"},
    {SoundParamCode::Pitch, &SoundNode::GetPitch, &SoundNode::SetPitch, "SoundRamp Pitch"},
    {SoundParamCode::MaxDist, &SoundNode::GetMaxDist, &SoundNode::SetMaxDist, "SoundRamp MaxDist"},
    {SoundParamCode::Reverb, &SoundNode::GetReverb, &SoundNode::SetReverb, "SoundRamp"},
};

// `All` and `Position` have no row, so they must not be passed.
const RampedParameter& GetParameter(SoundParamCode code)
{
    const auto* found = std::ranges::find(kParameters, code, &RampedParameter::code);
    assert(found != std::end(kParameters));
    return *found;
}

}  // namespace

float GetSoundParameter(const SoundNode& node, SoundParamCode code)
{
    return (node.*GetParameter(code).get)();
}

void SetSoundParameter(SoundNode& node, SoundParamCode code, float value)
{
    (node.*GetParameter(code).set)(value);
}

// `m_rate` is computed from `m_current`, which must stay declared before it. Going from 1 to 0 in
// 2 seconds gives a rate of -0.5.
SoundRamp::SoundRamp(SoundNode& node, SoundParamCode code, float seconds, float target)
    : m_node(&node),
      m_code(code),
      m_remaining(seconds),
      m_current(GetSoundParameter(node, code)),
      m_target(target),
      m_rate(SafeDivide(target - m_current, seconds))
{
}

const char* SoundRamp::GetName() const
{
    return GetParameter(m_code).rampName;
}

bool SoundRamp::Update(float dt)
{
    m_remaining -= dt;
    const bool arrives = m_remaining < kLeastRemainingTime;
    // Assigning the target drops the rounding error of the summed steps.
    m_current = arrives ? m_target : m_current + m_rate * dt;
    if (m_node) {
        SetSoundParameter(*m_node, m_code, m_current);
    }
    if (arrives || !m_node) {
        Stop();
    }
    return false;
}

}  // namespace qelSound
