/*
 * Moves the envelopes along from one global list, which the manager's update walks. Each step
 * settles any change of stage, sets the level from the time spent in the stage, and only then adds
 * the elapsed time. A new level reaches the instance by refreshing its volume.
 */
#include "qelSound/SoundEnvelope.h"

#include "qelSound/SoundInst.h"

namespace qelSound {
namespace {

constinit ServiceList<SoundEnvelope> g_envelopes;

}  // namespace

SoundEnvelope::SoundEnvelope(SoundInst& instance, float attack, float peak, float decay,
                             float release)
    : m_instance(instance), m_attack(attack), m_peak(peak), m_decay(decay), m_release(release)
{
    if (attack == 0) {
        m_level = 1;
        m_stage = decay > 0 ? Stage::Decay : Stage::Sustain;
    }
    g_envelopes.Add(m_link);
}

void SoundEnvelope::UpdateAll(float elapsed)
{
    g_envelopes.ForEach([elapsed](SoundEnvelope& envelope) { envelope.Update(elapsed); });
}

void SoundEnvelope::Release()
{
    if (!IsReleasing()) {
        Enter(Stage::Release);
    }
    if (m_release == 0) {
        m_instance.Stop();
    }
}

void SoundEnvelope::Update(float elapsed)
{
    if (!m_instance.IsPlaying() || m_instance.IsPaused()) {
        return;
    }
    // A duration of 0 is never within, so a stage without time is passed over in the same step. It
    // also means that the divisions below only see positive durations.
    if (m_stage == Stage::Attack && !IsWithin(m_attack)) {
        Enter(Stage::Decay);
    }
    if (m_stage == Stage::Decay && !IsWithin(m_decay)) {
        m_stage = Stage::Sustain;
        SetLevel(1);
    }
    if (m_stage == Stage::Release && !IsWithin(m_release)) {
        SetLevel(0);
        // Stopping may delete this envelope, so nothing may touch it afterwards.
        m_instance.Stop();
        return;
    }

    switch (m_stage) {
    case Stage::Attack:
        // With a peak of 1.5 and an attack of 2 seconds, 1 second gives 0.75.
        SetLevel(m_peak * m_elapsed / m_attack);
        break;
    case Stage::Decay:
        SetLevel(Lerp(m_peak, 1, m_elapsed / m_decay));
        break;
    case Stage::Sustain:
        break;
    case Stage::Release:
        SetLevel(1 - m_elapsed / m_release);
        break;
    }
    m_elapsed += elapsed;
}

void SoundEnvelope::Enter(Stage stage)
{
    m_stage = stage;
    m_elapsed = 0;
}

void SoundEnvelope::SetLevel(float level)
{
    m_level = level;
    m_instance.RefreshVolume();
}

}  // namespace qelSound
