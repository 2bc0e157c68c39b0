/*
 * Moves a sound's stereo volume in a straight line between two values over kDuration, with
 * UpdateAll advancing the ramps in one shared list.
 */
#include "qelSound/types/VolumeRamp.h"

namespace qelSound {
namespace {

constinit ServiceList<VolumeRamp> g_ramps;

}  // namespace

VolumeRamp::VolumeRamp(SoundInst& instance, StereoVolume from, StereoVolume to)
    : m_instance(instance)
{
    Restart(from, to);
    g_ramps.Add(m_link);
}

void VolumeRamp::UpdateAll(float elapsed)
{
    g_ramps.ForEach([elapsed](VolumeRamp& ramp) { ramp.Update(elapsed); });
}

void VolumeRamp::Restart(StereoVolume from, StereoVolume to)
{
    m_current = m_start = from;
    m_target = to;
    m_elapsed = 0;
}

void VolumeRamp::Update(float elapsed)
{
    if (!m_instance.IsPlaying() || m_instance.IsPaused()) {
        return;
    }
    m_elapsed += elapsed;
    // Assigned outright, because IsDone tests for exact equality and interpolation could miss by
    // rounding. Before that, 0.15 of 0.3 gives halfway.
    if (m_elapsed > kDuration) {
        m_current = m_target;
    } else {
        const float t = m_elapsed / kDuration;
        m_current = {Lerp(m_start.left, m_target.left, t), Lerp(m_start.right, m_target.right, t)};
    }
    m_instance.RefreshVolume();
}

}  // namespace qelSound
