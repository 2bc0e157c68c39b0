#pragma once

#include "qelSound/types/VoicedSound.h"

namespace qelSound {

/// Spreads a large step in a stream's volume over a moment. Its instance owns it.
class VolumeRamp {
public:
    static constexpr float kDuration = 0.3f;

    VolumeRamp(SoundInst& instance, StereoVolume from, StereoVolume to);

    static void UpdateAll(float elapsed);

    void Restart(StereoVolume from, StereoVolume to);
    StereoVolume GetCurrent() const { return m_current; }
    StereoVolume GetTarget() const { return m_target; }
    bool IsDone() const { return m_current == m_target; }

private:
    void Update(float elapsed);

    SoundInst& m_instance;
    ServiceList<VolumeRamp>::Link m_link{*this};
    StereoVolume m_current;
    StereoVolume m_start;
    StereoVolume m_target;
    float m_elapsed = 0;
};

}  // namespace qelSound
