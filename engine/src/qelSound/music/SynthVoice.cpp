/*
 * Turns one region of one note into what the driver needs: a priority, a volume for two sides and
 * a frequency. Start resets the record, shapes the envelopes and runs Service once before the
 * voice is played; later runs of Service work from the clock that AdvanceClock has moved on.
 * Loudness is added up in levels and becomes an amplitude last, in SendVolume. Song and channel
 * are read afresh through the note's pointers, so both must outlive the voice.
 */
#include "qelSound/music/SynthVoice.h"

#include "core/math/Scalar.h"
#include "qelSound/SoundDebug.h"
#include "qelSound/driver/SoundVoices.h"
#include "qelSound/music/SynthTables.h"

#include <bit>

namespace qelSound {
namespace {

constexpr float kPriorityScale = 256;
constexpr float kReleasePriority = 0.5f;
constexpr float kSendLevelPerPercent = 2.555f;
constexpr float kLevelsPerAttenuation = 0.375f;
constexpr float kPer100Levels = 0.01f;

// Levels.
constexpr float kQuietestPeak = 40;
constexpr float kQuietestRelease = 50;
constexpr float kQuietestAudible = 2;
constexpr float kNoticeableStep = 0.1f;

constexpr int kKeyScalingCentre = 60;
constexpr float kCentsPerOctave = 1200;
constexpr int64_t kFullBend = 8192;
constexpr int64_t kHighestPitch = 120 * kPitchPerSemitone;

/// Exact at the powers of two, and straight in between.
float FastLog2(float value)
{
    constexpr int32_t kBitsOfOne = 0x3F80'0000;
    // The bits of a float, less those of 1, hold the exponent in units of 2^23 and the mantissa as
    // the fraction below it. For 3 the difference is 0xC00000, which gives 1.5 where the true
    // logarithm is 1.585.
    return (std::bit_cast<int32_t>(value) - kBitsOfOne) * 0x1p-23f;
}

/// The level at which the amplitude is the given percentage of full scale.
float GetAttackLevel(float percent)
{
    constexpr float kLevelOfOnePercent = 60;
    constexpr float kLevelsPerDoubling = 6.0206f;
    // Below a tenth of a percent the level is 0, which also keeps zero out of the logarithm. 50
    // percent gives about 93.5.
    return percent < 0.1f ? 0 : kLevelOfOnePercent + kLevelsPerDoubling * FastLog2(percent);
}

float ScaleByKey(float seconds, int32_t centsPerKey, int key)
{
    // At 100 cents per key, key 72 gets half the time of key 60.
    return seconds * Saturate(std::exp2((kKeyScalingCentre - key) / kCentsPerOctave * centsPerKey));
}

/// Moves `outer` by the inner pan's offset from the centre, as far as it has room.
float NestPan(float outer, float inner)
{
    constexpr float kCentre = MidiSong::kCentre;
    // An outer pan of 0.75 leaves room for 0.25 on either side, so inner pans from 0 to 1 end up
    // between 0.5 and 1. A centred outer pan returns the inner one unchanged.
    return outer + (kCentre - std::fabs(outer - kCentre)) * 2 * (inner - kCentre);
}

float GetTypeVolume(VolumeType type)
{
    return type == VolumeType::Music ? MUSIC_GetMasterVolume() : 1;
}

float GetOffsetRatio(float pitchOffset)
{
    return GetPitchRatio(kUnisonPitch + FloatToInt(pitchOffset));
}

}  // namespace

// Walks through delay, attack, hold and decay by subtracting the stages already past. A stage of
// zero length fails its comparison, so nothing is divided by zero. With a peak of 90, a sustain of
// 50 and a decay of 2 seconds, the level is 70 one second into the decay.
float SynthVoice::Contour::GetHeldLevel(float clock) const
{
    const float sinceDelay = clock - delay;
    if (sinceDelay < 0) {
        return 0;
    }
    if (sinceDelay < attack) {
        return std::min(GetAttackLevel(sinceDelay * 100 / attack), peak);
    }
    const float sinceHold = sinceDelay - attack - hold;
    if (sinceHold < 0) {
        return peak;
    }
    return sustain < peak && sinceHold < decay ? Lerp(peak, sustain, sinceHold / decay) : sustain;
}

float SynthVoice::Contour::GetReleaseLeft(float sinceRelease) const
{
    return sinceRelease < release ? 1 - sinceRelease / release : 0;
}

// The time is proportional to the level, so the fall is equally steep from any height: at 2
// seconds per 100 levels, a level of 80 takes 1.6 seconds. Releasing again carries on at the same
// slope.
void SynthVoice::Contour::Release(float secondsPer100Levels)
{
    levelAtRelease = level;
    release = level * secondsPer100Levels * kPer100Levels;
}

int32_t SynthVoice::GetPriority(const MusicRegion& region, float scale)
{
    return FloatToInt(region.priority * scale * kPriorityScale);
}

void SynthVoice::Start(int voice, const Note& note, const MusicRegion& region)
{
    *this = {};
    m_voice = voice;
    m_note = note;
    m_region = &region;

    const SampleRecord* sample = note.song->slot->samples[region.sample];
    // A null sample means that its upload found no memory or has not begun; the voice just
    // allocated is then given back.
    if (!ShapeEnvelopes() || !sample) {
        End();
        return;
    }
    SND_SetChannelSample(voice, sample);
    SND_SetChannelReverb(voice, FloatToInt(region.effectSendPercent * kSendLevelPerPercent));
    // Sends the first volume and frequency before the voice is set going.
    Service();
    SND_PlayChannel(voice);
}

/// False for a note that is too quiet to be worth a voice.
bool SynthVoice::ShapeEnvelopes()
{
    const MusicEnvelope& volume = m_region->volume;
    const float attenuation =
        m_region->attenuation * kLevelsPerAttenuation + GetAttenuation(m_note.velocity);
    // Without any region attenuation, velocity 5 gives a peak of 43.8 and sounds, while velocity 4
    // gives 39.9 and is turned down at the end of this method.
    const float peak = kFullLevel - attenuation;
    const float sustain =
        volume.sustain - attenuation < kNoticeableStep ? 0 : volume.sustain - attenuation;
    const float decay = ScaleByKey(volume.decay, m_region->decayKeyScaling, m_note.key);
    // The attack curve aims at full scale and is cut off at the peak, so its time shrinks with the
    // peak's gain: a peak of 80 takes a tenth. Decay is given per 100 levels; from 90 to 65 at 2
    // seconds it lasts half a second.
    m_volume = {
        .delay = volume.delay,
        .attack = volume.attack * GetLevelGain(peak),
        .hold = ScaleByKey(volume.hold, m_region->holdKeyScaling, m_note.key),
        .decay = (peak - sustain) * decay * kPer100Levels,
        .peak = peak,
        .sustain = sustain,
    };

    const MusicEnvelope& pitch = m_region->pitch;
    // The pitch envelope depends on neither velocity nor key, and its stages are plain seconds.
    m_pitch = {pitch.delay, pitch.attack, pitch.hold, pitch.decay, kFullLevel, pitch.sustain};
    return peak >= kQuietestPeak;
}

void SynthVoice::ReleaseKey()
{
    m_keyHeld = false;
    m_releaseTime = m_clock;
    m_volume.Release(m_region->volume.release);
    m_pitch.Release(m_region->pitch.release);
}

void SynthVoice::End()
{
    SND_FreeChannel(m_voice);
}

void SynthVoice::Service()
{
    if (!UpdateVolumeEnvelope()) {
        End();
        return;
    }
    UpdatePitchEnvelope();
    SendVolume();
    // Last, since the driver takes the voice away over a frequency that it cannot play.
    SendPitch();
}

/// False once the release has faded away.
bool SynthVoice::UpdateVolumeEnvelope()
{
    if (m_keyHeld) {
        m_volume.level = m_volume.GetHeldLevel(m_clock);
        return true;
    }
    const float left = m_volume.GetReleaseLeft(m_clock - m_releaseTime);
    m_volume.level = m_volume.levelAtRelease * left;
    SND_SetChannelPriority(m_voice, GetPriority(*m_region, left * kReleasePriority));
    // The voice ends well before silence: released at level 80, it goes once less than 0.625 of
    // the release is left. One released below 50 ends at its next service.
    return m_volume.level >= kQuietestRelease;
}

void SynthVoice::UpdatePitchEnvelope()
{
    // The release falls to 0, which is no offset, and not to the sustain level.
    m_pitch.level = m_keyHeld
                        ? m_pitch.GetHeldLevel(m_clock)
                        : m_pitch.levelAtRelease * m_pitch.GetReleaseLeft(m_clock - m_releaseTime);
}

void SynthVoice::SendVolume()
{
    // The exchange must stay on the left, so that the mark is cleared even when the level has
    // moved as well. The comparison sees just the envelope; changes of channel or song volume,
    // fades and pans need MarkForVolume.
    if (!std::exchange(m_volumeDirty, false) &&
        std::fabs(m_volume.level - m_volume.levelSent) <= kNoticeableStep) {
        return;
    }
    m_volume.levelSent = m_volume.level;

    const MidiSong& song = *m_note.song;
    const MidiChannel& channel = *m_note.channel;
    const float level = m_volume.level - GetAttenuation(channel.controllers[kChannelVolume]);
    if (level < kQuietestAudible) {
        // The voice is turned down but kept, so it can be heard again if the channel's volume
        // rises.
        SND_SetChannelVolume(m_voice, 1, 1);
        return;
    }
    const float amplitude = GetLevelGain(level) * kUnitChannelVolume *
                            GetTypeVolume(channel.volumeType) * song.fadedVolume.GetValue() *
                            song.volume;
    // The pan becomes an angle within a quarter turn. At the centre both sides get the sine of 45
    // degrees, 0.707, so the summed power is the same at any angle.
    const int angle =
        std::clamp(FloatToInt(ComputePan() * kSineQuarterTurn + 0.5f), 0, kSineQuarterTurn);
    SND_SetChannelVolume(m_voice, FloatToInt(amplitude * GetSine(kSineQuarterTurn - angle)),
                         FloatToInt(amplitude * GetSine(angle)));
}

float SynthVoice::ComputePan() const
{
    const float channelPan = m_note.channel->controllers[kChannelPan] / float{kMidiMaxValue};
    const MidiSong& song = *m_note.song;
    return NestPan(song.pan, NestPan(song.fadedPan.GetValue(), NestPan(channelPan, m_region->pan)));
}

void SynthVoice::SendPitch()
{
    bool changed = std::exchange(m_pitchDirty, false);
    if (changed) {
        // The base is kept without vibrato or envelope, which are multiplied onto a copy below;
        // otherwise they would pile up from one service to the next.
        m_baseFrequency = ComputeBaseFrequency();
    }
    float frequency = m_baseFrequency;

    const MusicRegion& region = *m_region;
    if (std::fabs(region.vibratoDepth) > 1 && m_clock > region.vibratoDelay) {
        // The phase counts from the end of the delay, so vibrato starts at a sine of 0. The mask
        // below drops whole turns.
        const int step =
            FloatToInt((m_clock - region.vibratoDelay) * region.vibratoHertz * kSineTurn);
        frequency *= GetOffsetRatio(region.vibratoDepth * GetSine(step & (kSineTurn - 1)));
        changed = true;
    }
    // The envelope counts only while it moves: a bend or vibrato after that plays without it.
    if (std::fabs(m_pitch.level - m_pitch.levelSent) > kNoticeableStep) {
        m_pitch.levelSent = m_pitch.level;
        frequency *= GetOffsetRatio(region.pitchEnvelopeDepth * m_pitch.level * kPer100Levels);
        changed = true;
    }
    if (changed) {
        SND_SetChannelFreq(m_voice, frequency);
    }
}

float SynthVoice::ComputeBaseFrequency() const
{
    const MusicSampleEntry& sample = m_note.song->slot->image.GetSamples()[m_region->sample];
    const bool overridesRoot = m_region->rootKey >= 0 && m_region->rootKey <= kMidiMaxValue;
    const int64_t root = overridesRoot ? m_region->rootKey : sample.GetRootKey();
    // Multiplying first keeps small bends from vanishing in the division. A bend of 4096 with the
    // default range of 512 gives 256, one semitone.
    const int64_t bend = int64_t{m_note.channel->bend} * m_note.channel->bendRange / kFullBend;
    const int64_t pitch = kUnisonPitch + sample.GetFineTuning() +
                          (m_note.key - root) * kPitchPerSemitone + m_region->tuning + bend;
    SoundCheck(pitch >= 0 && pitch <= kHighestPitch, "pitch >= 0 && pitch <= 30720");

    const float frequency = GetPitchRatio(pitch) * sample.rate;
    SoundCheck(IsPlayableFrequency(frequency), "frequency >= 500 && frequency <= 1000000");
    return frequency;
}

}  // namespace qelSound
