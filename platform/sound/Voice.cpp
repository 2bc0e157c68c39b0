#include "platform/sound/Voice.h"

#include <algorithm>

namespace host {
namespace {

constexpr uint32_t kBlockPhase = kAdpcmBlockSamples * kUnitPitch;
/// No step may cross more than one block boundary.
constexpr uint32_t kMaxPitch = kBlockPhase;
constexpr uint32_t kBlockHeaderSize = 2;

/// The Catmull-Rom curve through four samples, between the middle two. Below the unit pitch several
/// frames fall between the same two samples, and share its coefficients.
class Curve {
public:
    explicit Curve(const float* s)
        : m_start(s[1]),
          m_slope(s[2] - s[0]),
          m_bend(2 * s[0] - 5 * s[1] + 4 * s[2] - s[3]),
          m_twist(3 * (s[1] - s[2]) + s[3] - s[0])
    {
    }

    /// `t` from 0 at the second sample to 1 at the third.
    float At(float t) const { return m_start + 0.5f * t * (m_slope + t * (m_bend + t * m_twist)); }

private:
    float m_start;
    float m_slope;
    float m_bend;
    float m_twist;
};

}  // namespace

void Voice::SetPitch(uint32_t pitch)
{
    m_pitch = std::min(pitch, kMaxPitch);
}

void Voice::SetNextAddress(uint32_t address, const SoundMemory& memory)
{
    if (!IsParked()) {
        m_phase = 0;
        EnterBlock(address, memory);
    }
}

void Voice::KeyOn(const SoundMemory& memory)
{
    m_state = State::Held;
    m_phase = 0;
    m_decoder = {};
    m_samples = {};
    EnterBlock(m_startAddress, memory);
}

void Voice::KeyOff()
{
    if (m_state == State::Held) {
        m_state = State::Releasing;
        m_releaseLeft = kReleaseFrames;
    }
}

uint32_t Voice::GetPlayAddress() const
{
    if (IsParked()) {
        return kSilentBlockAddress + kBlockHeaderSize;
    }
    return m_blockAddress + kBlockHeaderSize + m_phase / kUnitPitch / 2;
}

void Voice::Render(const SoundMemory& memory, std::span<float> output)
{
    const bool releasing = m_state == State::Releasing;
    const size_t played = m_pitch == 0 ? 0 : Resample(memory, output);
    std::ranges::fill(output.subspan(played), 0.0f);
    if (releasing) {
        ApplyRelease(output);
    }
}

void Voice::EnterBlock(uint32_t address, const SoundMemory& memory)
{
    const size_t index = address / kAdpcmBlockSize % memory.size();
    m_blockAddress = index * kAdpcmBlockSize;
    if (m_blockAddress >= kSilentBlockAddress && m_blockAddress < kSilentBlockEnd) {
        m_state = State::Parked;
        return;
    }

    const AdpcmBlock& block = memory[index];
    m_blockFlags = block.flags;
    if (block.flags & kAdpcmLoopStart) {
        m_loopAddress = m_blockAddress;
    }
    std::array<int16_t, kAdpcmBlockSamples> decoded;
    m_decoder.Decode(block, decoded);
    std::copy_n(m_samples.end() - kHistory, kHistory, m_samples.begin());
    std::ranges::copy(decoded, m_samples.begin() + kHistory);
}

void Voice::LeaveBlock(const SoundMemory& memory)
{
    if (!(m_blockFlags & kAdpcmEnd)) {
        EnterBlock(m_blockAddress + kAdpcmBlockSize, memory);
    } else {
        EnterBlock(m_blockFlags & kAdpcmRepeat ? m_loopAddress : kSilentBlockAddress, memory);
    }
}

/// Returns the number of frames written, which falls short when the sample ends.
size_t Voice::Resample(const SoundMemory& memory, std::span<float> output)
{
    size_t frame = 0;
    while (frame < output.size() && !IsParked()) {
        uint32_t phase = m_phase;
        while (phase < kBlockPhase && frame < output.size()) {
            const uint32_t sample = phase / kUnitPitch;
            const Curve curve(&m_samples[sample]);
            do {
                const float fraction = static_cast<int>(phase % kUnitPitch) * (1.0f / kUnitPitch);
                output[frame++] = curve.At(fraction);
                phase += m_pitch;
            } while (phase / kUnitPitch == sample && frame < output.size());
        }
        m_phase = phase % kBlockPhase;
        if (phase >= kBlockPhase) {
            LeaveBlock(memory);
        }
    }
    return frame;
}

void Voice::ApplyRelease(std::span<float> output)
{
    for (float& sample : output) {
        m_releaseLeft = std::max(m_releaseLeft - 1, 0);
        sample *= m_releaseLeft * (1.0f / kReleaseFrames);
    }
    if (m_releaseLeft == 0) {
        m_state = State::Parked;
    }
}

}  // namespace host
