#pragma once

#include "qelSound/ServiceList.h"

namespace qelSound {

class SoundInst;

/// Scales an instance's volume: up to a peak, down to 1, and from 1 to nothing once released. It
/// stands still while the instance is silent or paused. Its instance owns it. Times are in seconds.
class SoundEnvelope {
public:
    SoundEnvelope(SoundInst& instance, float attack, float peak, float decay, float release);

    static void UpdateAll(float elapsed);

    float GetLevel() const { return m_level; }
    bool IsReleasing() const { return m_stage == Stage::Release; }

    /// Without a release time this stops the instance, which may delete the envelope.
    void Release();

private:
    enum class Stage { Attack, Decay, Sustain, Release };

    void Update(float elapsed);
    bool IsWithin(float duration) const { return duration > 0 && m_elapsed <= duration; }
    void Enter(Stage stage);
    void SetLevel(float level);

    SoundInst& m_instance;
    Stage m_stage = Stage::Attack;
    float m_elapsed = 0;  ///< In this stage.
    float m_level = 0;
    float m_attack;
    float m_peak;
    float m_decay;
    float m_release;
    ServiceList<SoundEnvelope>::Link m_link{*this};
};

}  // namespace qelSound
