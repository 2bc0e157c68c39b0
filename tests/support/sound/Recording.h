#pragma once

#include "platform/sound/Stereo.h"
#include "tests/support/sound/AdpcmEncoder.h"

namespace support {

/// One side of a stretch of mixed sound, and what can be measured of it. Times are in seconds.
class Signal {
public:
    const Wave& GetSamples() const { return m_samples; }
    void Append(int16_t sample) { m_samples.push_back(sample); }

    float GetDuration() const;
    Signal Slice(float from, float to) const;

    bool IsSilent() const;
    /// The amplitude of a sine wave of the same power, as a share of `kToneAmplitude`.
    float GetLevel() const;
    /// Of a single tone, from its zero crossings; 0 for silence.
    float GetFrequency() const;
    /// How far the largest sample lies from what a steady tone of that frequency would have made of
    /// the two before it, as a share of `kToneAmplitude`. A click or a jump in phase shows here.
    float GetLargestBreak(float hertz) const;

    struct Burst {
        float start;
        float end;
    };
    /// The stretches of sound, with at least a millisecond of silence between them.
    std::vector<Burst> FindBursts() const;

private:
    Wave m_samples;
};

struct Recording {
    void Append(std::span<const host::StereoFrame> frames);
    bool IsSilent() const { return left.IsSilent() && right.IsSilent(); }

    Signal left;
    Signal right;
};

/// Takes the place of the sound output for its lifetime.
class SoundRecorder {
public:
    SoundRecorder();
    ~SoundRecorder();
    SoundRecorder(const SoundRecorder&) = delete;
    SoundRecorder& operator=(const SoundRecorder&) = delete;

    /// What has been mixed since the last call.
    Recording Take();

private:
    Recording m_recording;
};

}  // namespace support
