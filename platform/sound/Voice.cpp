#include "platform/sound/Voice.h"

#include <algorithm>
#include <bit>

#ifdef __x86_64__
#include <immintrin.h>
#endif

namespace host {
namespace {

constexpr uint32_t kBlockPhase = kAdpcmBlockSamples * kUnitPitch;
/// No step may cross more than one block boundary.
constexpr uint32_t kMaxPitch = kBlockPhase;
constexpr uint32_t kBlockHeaderSize = 2;

// The curve's vector form is only ever inlined into code built for the wide lanes, so no call
// passes its vectors between code built for different processors.
#pragma GCC diagnostic ignored "-Wpsabi"

/// The Catmull-Rom curve through four samples, between the middle two, for one frame or for a
/// vector of frames in lanes: both do the same operations in the same order, so a lane holds the
/// very float that one frame alone would.
template <typename Value>
class Curve {
public:
    [[gnu::always_inline]] Curve(Value s0, Value s1, Value s2, Value s3)
        : m_start(s1),
          m_slope(s2 - s0),
          m_bend(2 * s0 - 5 * s1 + 4 * s2 - s3),
          m_twist(3 * (s1 - s2) + s3 - s0)
    {
    }

    /// `t` from 0 at the second sample to 1 at the third.
    [[gnu::always_inline]] Value At(Value t) const
    {
        return m_start + 0.5f * t * (m_slope + t * (m_bend + t * m_twist));
    }

private:
    Value m_start;
    Value m_slope;
    Value m_bend;
    Value m_twist;
};

/// The place of a frame between its two samples, from 0 to 1.
float GetFraction(uint32_t phase)
{
    return static_cast<int>(phase % kUnitPitch) * (1.0f / kUnitPitch);
}

#ifdef __x86_64__
constexpr size_t kLanes = 8;
using Floats = float __attribute__((vector_size(kLanes * sizeof(float))));
constexpr int kUnitPitchBits = std::countr_zero(kUnitPitch);
static_assert(kUnitPitch == 1u << kUnitPitchBits);

/// `Interpolate` a vector of frames at a time; the lanes past the end of `output` read and write
/// nothing.
[[gnu::target("avx2")]] void InterpolateLanes(const float* samples, uint32_t phase, uint32_t pitch,
                                              std::span<float> output)
{
    const __m256i laneSteps = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i vectorStep = _mm256_set1_epi32(static_cast<int>(kLanes * pitch));
    const __m256i fractionMask = _mm256_set1_epi32(kUnitPitch - 1);
    const Floats fractionScale = _mm256_set1_ps(1.0f / kUnitPitch);
    const Floats none = _mm256_setzero_ps();
    constexpr int kFloatScale = sizeof(float);

    __m256i at = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(phase)),
                                  _mm256_mullo_epi32(laneSteps, _mm256_set1_epi32(pitch)));
    for (size_t frame = 0; frame < output.size(); frame += kLanes) {
        const auto framesLeft = static_cast<int>(std::min(output.size() - frame, kLanes));
        const __m256i liveLanes = _mm256_cmpgt_epi32(_mm256_set1_epi32(framesLeft), laneSteps);
        const Floats live = _mm256_castsi256_ps(liveLanes);
        const __m256i sample = _mm256_srli_epi32(at, kUnitPitchBits);
        const Curve<Floats> curve(
            _mm256_mask_i32gather_ps(none, samples, sample, live, kFloatScale),
            _mm256_mask_i32gather_ps(none, samples + 1, sample, live, kFloatScale),
            _mm256_mask_i32gather_ps(none, samples + 2, sample, live, kFloatScale),
            _mm256_mask_i32gather_ps(none, samples + 3, sample, live, kFloatScale));
        const Floats fraction =
            _mm256_cvtepi32_ps(_mm256_and_si256(at, fractionMask)) * fractionScale;
        _mm256_maskstore_ps(&output[frame], liveLanes, curve.At(fraction));
        at = _mm256_add_epi32(at, vectorStep);
    }
}
#endif

/// Plays `samples` from `phase` on, at `pitch`, into every frame of `output`; none may lie past the
/// block.
void Interpolate(const float* samples, uint32_t phase, uint32_t pitch, std::span<float> output)
{
#ifdef __x86_64__
    if (__builtin_cpu_supports("avx2")) {
        InterpolateLanes(samples, phase, pitch, output);
        return;
    }
#endif
    for (size_t frame = 0; frame < output.size(); ++frame) {
        const uint32_t at = phase + static_cast<uint32_t>(frame) * pitch;
        const float* const s = &samples[at / kUnitPitch];
        output[frame] = Curve<float>(s[0], s[1], s[2], s[3]).At(GetFraction(at));
    }
}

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
        const size_t framesInBlock = (kBlockPhase - m_phase + m_pitch - 1) / m_pitch;
        const size_t count = std::min(output.size() - frame, framesInBlock);
        Interpolate(m_samples.data(), m_phase, m_pitch, output.subspan(frame, count));
        frame += count;

        const uint32_t phase = m_phase + static_cast<uint32_t>(count) * m_pitch;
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
