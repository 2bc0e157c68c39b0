/*
 * Records what the sound system mixes and measures it. `SoundRecorder` installs an output that
 * appends each batch of frames to its `Recording`, which splits them into two `Signal`s; `Take`
 * hands them over and starts afresh. The measurements work on the samples alone, so a `Signal` can
 * be sliced and examined after the recorder is gone.
 */
#include "tests/support/sound/Recording.h"

#include "platform/kernel/GameThread.h"
#include "platform/sound/SoundSystem.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace support {
namespace {

constexpr float kRate = host::kSoundRate;

class RecordingOutput final : public host::SoundOutput {
public:
    explicit RecordingOutput(Recording& recording) : m_recording(recording) {}

    void Write(std::span<const host::StereoFrame> frames) override
    {
        const host::HostHeapScope hostHeap;
        m_recording.Append(frames);
    }

private:
    // Belongs to the recorder, which must outlive this output.
    Recording& m_recording;
};

}  // namespace

float Signal::GetDuration() const
{
    return m_samples.size() / kRate;
}

Signal Signal::Slice(float from, float to) const
{
    const auto at = [&](float time) {
        // Times past the end stop at the end. They must not be negative, nor `from` later than
        // `to`.
        return m_samples.begin() + std::min<size_t>(time * kRate, m_samples.size());
    };
    Signal slice;
    slice.m_samples.assign(at(from), at(to));
    return slice;
}

bool Signal::IsSilent() const
{
    // Every sample must be exactly 0; an empty signal counts as silent.
    return std::ranges::all_of(m_samples, std::logical_not());
}

float Signal::GetLevel() const
{
    double energy = 0;
    for (const int sample : m_samples) {
        // Even the square of -32768 fits in an `int`.
        energy += sample * sample;
    }
    // The mean square of a sine is half its amplitude squared, hence the 2. Needs at least one
    // sample.
    return std::sqrt(2 * energy / m_samples.size()) / kToneAmplitude;
}

float Signal::GetFrequency() const
{
    std::vector<double> rises;
    for (size_t i = 1; i < m_samples.size(); ++i) {
        const double before = m_samples[i - 1];
        if (before < 0 && m_samples[i] >= 0) {
            // Finds the crossing between two samples by a straight line: from -100 to 300 it lies
            // a quarter of the way. Counting from `i` and not `i - 1` shifts all rises alike,
            // which the difference below cancels.
            rises.push_back(i + before / (before - m_samples[i]));
        }
    }
    // Eleven rises enclose ten periods; if they span 480 samples at a rate of 48000, that is 1000
    // Hz.
    return rises.size() < 2 ? 0 : kRate * (rises.size() - 1) / (rises.back() - rises.front());
}

float Signal::GetLargestBreak(float hertz) const
{
    const double twiceCosine = 2 * std::cos(2 * std::numbers::pi * hertz / kRate);
    double largest = 0;
    for (size_t i = 2; i < m_samples.size(); ++i) {
        // Holds for a sine of any amplitude and phase, so neither has to be known. Rounding to
        // whole samples leaves a small remainder even in a steady tone.
        const double expected = twiceCosine * m_samples[i - 1] - m_samples[i - 2];
        largest = std::max(largest, std::abs(m_samples[i] - expected));
    }
    return largest / kToneAmplitude;
}

std::vector<Signal::Burst> Signal::FindBursts() const
{
    constexpr float kShortestGap = 0.001f;
    std::vector<Burst> bursts;
    for (size_t i = 0; i < m_samples.size(); ++i) {
        const float time = i / kRate;
        if (m_samples[i] == 0) {
            continue;
        }
        // A tone passes through 0 as well, so single zeros must not split a burst; only a longer
        // gap does.
        if (bursts.empty() || time - bursts.back().end > kShortestGap) {
            bursts.push_back({time, time});
        }
        bursts.back().end = time;
    }
    return bursts;
}

void Recording::Append(std::span<const host::StereoFrame> frames)
{
    for (const host::StereoFrame& frame : frames) {
        left.Append(frame.left);
        right.Append(frame.right);
    }
}

SoundRecorder::SoundRecorder()
{
    const host::HostHeapScope hostHeap;
    host::SetSoundOutput(std::make_unique<RecordingOutput>(m_recording));
}

SoundRecorder::~SoundRecorder()
{
    // Takes the output away while the recording it writes to still exists.
    host::SetSoundOutput(nullptr);
}

Recording SoundRecorder::Take()
{
    // Looking at the processor makes it catch up with the clock.
    host::GetSoundProcessor();
    return std::exchange(m_recording, {});
}

}  // namespace support
