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

/// The highest pitch at which every lane's sample lies within `windows` vectors' worth of samples
/// from the first lane's on. The last lane's lies `(kUnitPitch - 1 + (kLanes - 1) * pitch) /
/// kUnitPitch` past it at most.
constexpr uint32_t GetMaxLanePitch(size_t windows)
{
    return (windows * kLanes - 1) * kUnitPitch / (kLanes - 1);
}
constexpr size_t kMaxWindows = 2;
constexpr size_t kCurveSamples = 4;

/// The samples at each lane's `place` in the window, `kWindows` vectors from `window` on.
/// `inSecond` marks the places in the second vector.
template <size_t kWindows>
[[gnu::target("avx2")]] Floats LoadSamples(const float* window, __m256i place, __m256i inSecond)
{
    const Floats first = _mm256_permutevar8x32_ps(_mm256_loadu_ps(window), place);
    if constexpr (kWindows == 1) {
        return first;
    } else {
        const Floats second = _mm256_permutevar8x32_ps(_mm256_loadu_ps(window + kLanes), place);
        return _mm256_blendv_ps(first, second, _mm256_castsi256_ps(inSecond));
    }
}

/// The vector of frames at the places `at`, the first of which is `firstPhase`.
template <size_t kWindows>
[[gnu::target("avx2"), gnu::always_inline]] inline Floats
InterpolateVector(const float* samples, uint32_t firstPhase, __m256i at)
{
    const __m256i sample = _mm256_srli_epi32(at, kUnitPitchBits);
    const __m256i place =
        _mm256_sub_epi32(sample, _mm256_broadcastd_epi32(_mm256_castsi256_si128(sample)));
    const __m256i inSecond = _mm256_cmpgt_epi32(place, _mm256_set1_epi32(kLanes - 1));
    const float* const window = &samples[firstPhase / kUnitPitch];
    const Curve<Floats> curve(LoadSamples<kWindows>(window, place, inSecond),
                              LoadSamples<kWindows>(window + 1, place, inSecond),
                              LoadSamples<kWindows>(window + 2, place, inSecond),
                              LoadSamples<kWindows>(window + 3, place, inSecond));
    const Floats fraction =
        _mm256_cvtepi32_ps(_mm256_and_si256(at, _mm256_set1_epi32(kUnitPitch - 1))) *
        _mm256_set1_ps(1.0f / kUnitPitch);
    return curve.At(fraction);
}

/// `Interpolate` a vector of frames at a time, for pitches up to `GetMaxLanePitch(kWindows)`; the
/// lanes past the end of `output` write nothing.
template <size_t kWindows>
[[gnu::target("avx2")]] void InterpolateLanes(const float* samples, uint32_t phase, uint32_t pitch,
                                              std::span<float> output)
{
    const __m256i laneSteps = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i step = _mm256_set1_epi32(kLanes * pitch);
    __m256i at = _mm256_add_epi32(_mm256_set1_epi32(phase),
                                  _mm256_mullo_epi32(laneSteps, _mm256_set1_epi32(pitch)));
    uint32_t firstPhase = phase;
    size_t frame = 0;
    for (; frame + kLanes <= output.size(); frame += kLanes) {
        _mm256_storeu_ps(&output[frame], InterpolateVector<kWindows>(samples, firstPhase, at));
        firstPhase += kLanes * pitch;
        at = _mm256_add_epi32(at, step);
    }
    if (const size_t framesLeft = output.size() - frame; framesLeft > 0) {
        const __m256i live =
            _mm256_cmpgt_epi32(_mm256_set1_epi32(static_cast<int>(framesLeft)), laneSteps);
        _mm256_maskstore_ps(&output[frame], live,
                            InterpolateVector<kWindows>(samples, firstPhase, at));
    }
}
#endif

/// Plays `samples` from `phase` on, at `pitch`, into every frame of `output`; none may lie past the
/// run's last sample.
void Interpolate(const float* samples, uint32_t phase, uint32_t pitch, std::span<float> output)
{
#ifdef __x86_64__
    if (__builtin_cpu_supports("avx2")) {
        if (pitch <= GetMaxLanePitch(1)) {
            InterpolateLanes<1>(samples, phase, pitch, output);
            return;
        }
        if (pitch <= GetMaxLanePitch(kMaxWindows)) {
            InterpolateLanes<kMaxWindows>(samples, phase, pitch, output);
            return;
        }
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

void Voice::SetNextAddress(uint32_t address, SampleSource source)
{
    if (!IsParked()) {
        m_phase = 0;
        EnterBlock(address, source);
    }
}

void Voice::KeyOn(SampleSource source)
{
    m_state = State::Held;
    m_phase = 0;
    m_decoder = {};
    m_samples = {};
    EnterBlock(m_startAddress, source);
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

void Voice::Render(SampleSource source, std::span<float> output)
{
    const bool releasing = m_state == State::Releasing;
    const size_t played = m_pitch == 0 ? 0 : Resample(source, output);
    std::ranges::fill(output.subspan(played), 0.0f);
    if (releasing) {
        ApplyRelease(output);
    }
}

void Voice::EnterBlock(uint32_t address, SampleSource source, size_t slot)
{
    const size_t index = address / kAdpcmBlockSize % source.memory.size();
    m_blockAddress = index * kAdpcmBlockSize;
    if (m_blockAddress >= kSilentBlockAddress && m_blockAddress < kSilentBlockEnd) {
        m_state = State::Parked;
        return;
    }

    const AdpcmBlock& block = source.memory[index];
    m_blockFlags = block.flags;
    if (block.flags & kAdpcmLoopStart) {
        m_loopAddress = m_blockAddress;
    }
    const std::span decoded = source.decoded.Decode(m_decoder, index, block);
    if (slot == 0) {
        std::copy_n(m_samples.begin() + kAdpcmBlockSamples, kHistory, m_samples.begin());
    }
    std::ranges::copy(decoded, m_samples.begin() + kHistory + slot * kAdpcmBlockSamples);
}

void Voice::LeaveBlock(SampleSource source, size_t slot)
{
    if (!(m_blockFlags & kAdpcmEnd)) {
        EnterBlock(m_blockAddress + kAdpcmBlockSize, source, slot);
    } else {
        EnterBlock(m_blockFlags & kAdpcmRepeat ? m_loopAddress : kSilentBlockAddress, source, slot);
    }
}

size_t Voice::GatherBlocks(SampleSource source, size_t frames)
{
    // A block is entered ahead only when a wanted frame lies in it; a run whose frames just reach
    // its end leaves its last block once they are played.
    const uint64_t lastPlace = m_phase + static_cast<uint64_t>(frames - 1) * m_pitch;
    size_t blocks = 1;
    while (blocks < kRunBlocks && lastPlace >= blocks * kBlockPhase) {
        LeaveBlock(source, blocks);
        if (IsParked()) {
            break;
        }
        ++blocks;
    }
    return blocks;
}

/// Returns the number of frames written, which falls short when the sample ends.
size_t Voice::Resample(SampleSource source, std::span<float> output)
{
#ifdef __x86_64__
    // The lanes read a window for each of the curve's samples, the last from the run's last
    // sample on.
    static_assert(kRunBlocks * kAdpcmBlockSamples + kCurveSamples - 2 + kMaxWindows * kLanes <=
                  std::tuple_size_v<decltype(m_samples)>);
#endif
    size_t frame = 0;
    while (frame < output.size() && !IsParked()) {
        const size_t blocks = GatherBlocks(source, output.size() - frame);
        const uint32_t runPhase = static_cast<uint32_t>(blocks) * kBlockPhase;
        const uint32_t framesInRun = (runPhase - m_phase + m_pitch - 1) / m_pitch;
        const size_t count = std::min<size_t>(output.size() - frame, framesInRun);
        Interpolate(m_samples.data(), m_phase, m_pitch, output.subspan(frame, count));
        frame += count;

        // The run's last block, with its history, becomes the first.
        const size_t last = blocks - 1;
        if (last > 0) {
            std::copy_n(m_samples.begin() + last * kAdpcmBlockSamples,
                        kHistory + kAdpcmBlockSamples, m_samples.begin());
        }
        const uint32_t phase = m_phase + static_cast<uint32_t>(count) * m_pitch -
                               static_cast<uint32_t>(last) * kBlockPhase;
        m_phase = phase % kBlockPhase;
        if (phase >= kBlockPhase && !IsParked()) {
            LeaveBlock(source);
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
