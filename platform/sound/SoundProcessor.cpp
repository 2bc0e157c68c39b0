/*
 * Keeps the state that register commands set, and mixes it into 16-bit frames. `Execute` sends a
 * command to a voice or a core according to its register. `Mix` works in slices: each core renders
 * its voices, sums them into a dry bus and, with its effect on, a send bus for the reverb, then
 * adds the result to a total that is clipped once at the end. `WriteMemory` changes sound memory
 * and drops the decoded blocks it touches in the same call, so that old samples are not played
 * again.
 */
#include "platform/sound/SoundProcessor.h"

#include <algorithm>
#include <cmath>

#ifdef __SSE2__
#include <immintrin.h>
#endif

namespace host {
namespace {

float DecodeVolume(uint32_t value)
{
    // The shift makes bit 14 the sign and drops the bits above it: 0x3FFF becomes 0x7FFE, just
    // under 1, and 0x4000 becomes -1.
    return static_cast<int16_t>(value << 1) / 32768.0f;
}

float DecodeEffectVolume(uint32_t value)
{
    // Takes 16 bits unshifted, so 0x7FFF is nearly 1 here, while `DecodeVolume` would make it
    // -2/32768.
    return static_cast<int16_t>(value) / 32768.0f;
}

constexpr float kLowestSample = INT16_MIN;
constexpr float kHighestSample = INT16_MAX;

int16_t ToSample(float signal)
{
    // Clamped before it is narrowed, or 40000 would wrap to -25536 instead of stopping at 32767.
    return static_cast<int16_t>(std::lrint(std::clamp(signal, kLowestSample, kHighestSample)));
}

/// Rounds and clips the finished mix. Both ways round to the nearest, ties to even, as the
/// processor's rounding mode stands.
void ToFrames(std::span<const Stereo> signal, std::span<StereoFrame> output)
{
    size_t i = 0;
#ifdef __SSE2__
    constexpr size_t kFramesInVector = sizeof(__m128) / sizeof(Stereo);
    const __m128 lowest = _mm_set1_ps(kLowestSample);
    const __m128 highest = _mm_set1_ps(kHighestSample);
    // The output sets the length, because `MixSlice` passes its whole slice buffer even for a
    // shorter output.
    for (; i + kFramesInVector <= output.size(); i += kFramesInVector) {
        const __m128 frames = _mm_loadu_ps(&signal[i].left);
        // The clamp has to come first: the conversion turns anything beyond 32 bits into the
        // lowest integer, so a huge positive peak would flip its sign.
        const __m128i rounded = _mm_cvtps_epi32(_mm_min_ps(_mm_max_ps(frames, lowest), highest));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(&output[i]), _mm_packs_epi32(rounded, rounded));
    }
#endif
    // Takes the odd frame left over, or all of them without SSE2.
    for (; i < output.size(); ++i) {
        output[i] = {ToSample(signal[i].left), ToSample(signal[i].right)};
    }
}

// Each frame of a bus is the sum, from zero and in the order of the voices, of each voice's sample
// times its gains, however many frames are summed at once.

#ifdef __x86_64__
constexpr size_t kLanes = 8;
/// Selectors of `_mm256_permute2f128_ps`: the low halves of both vectors, or the high halves.
constexpr int kLowHalves = 0x20;
constexpr int kHighHalves = 0x31;

/// `MixDown` for as many whole spans of `kVectors` vectors of frames as `bus` holds from `first`
/// on, the sums kept in registers while every voice is added in. Returns the frames done.
template <size_t kVectors>
[[gnu::target("avx2")]] size_t MixDownLanes(std::span<const float* const> signals,
                                            std::span<const Stereo> gains, std::span<Stereo> bus,
                                            size_t first)
{
    // In frames: 32 for four vectors, 8 for one.
    constexpr size_t kSpan = kVectors * kLanes;
    size_t i = first;
    for (; i + kSpan <= bus.size(); i += kSpan) {
        // Plain arrays, since a vector type's alignment is lost as a template argument.
        __m256 left[kVectors];
        __m256 right[kVectors];
        for (size_t v = 0; v < kVectors; ++v) {
            left[v] = _mm256_setzero_ps();
            right[v] = _mm256_setzero_ps();
        }
        for (size_t voice = 0; voice < signals.size(); ++voice) {
            const __m256 leftGain = _mm256_set1_ps(gains[voice].left);
            const __m256 rightGain = _mm256_set1_ps(gains[voice].right);
            for (size_t v = 0; v < kVectors; ++v) {
                const __m256 samples = _mm256_loadu_ps(&signals[voice][i + v * kLanes]);
                // Multiplies and adds in two steps, voice by voice, as the scalar loop does. A
                // fused multiply-add would round once instead of twice, and could change the last
                // bits.
                left[v] = _mm256_add_ps(left[v], _mm256_mul_ps(leftGain, samples));
                right[v] = _mm256_add_ps(right[v], _mm256_mul_ps(rightGain, samples));
            }
        }
        // Frames 0, 1, 4 and 5 of the vectors' eight, then 2, 3, 6 and 7, as left and right pairs.
        for (size_t v = 0; v < kVectors; ++v) {
            const __m256 low = _mm256_unpacklo_ps(left[v], right[v]);
            const __m256 high = _mm256_unpackhi_ps(left[v], right[v]);
            float* const frames = &bus[i + v * kLanes].left;
            // Unpacking works within each 128-bit half, so the low halves of both vectors make
            // frames 0 to 3 and the high halves frames 4 to 7. Four frames are eight floats, which
            // is why the second store lies `kLanes` floats on.
            _mm256_storeu_ps(frames, _mm256_permute2f128_ps(low, high, kLowHalves));
            _mm256_storeu_ps(frames + kLanes, _mm256_permute2f128_ps(low, high, kHighHalves));
        }
    }
    return i;
}
#endif

/// Sets `bus` to the sum of each voice's signal, of `bus.size()` frames, times its gains.
void MixDown(std::span<const float* const> signals, std::span<const Stereo> gains,
             std::span<Stereo> bus)
{
    size_t i = 0;
#ifdef __x86_64__
    // Asked at run time, since the AVX2 code would fault on a processor without it.
    if (__builtin_cpu_supports("avx2")) {
        // Enough sums in registers to hide the adds' latency behind each other, with room left.
        constexpr size_t kVectorsAtOnce = 4;
        // Each pass goes on from the index the last one returned. Of 47 frames, this one does 32,
        // the next 8, and the scalar loop the remaining 7.
        i = MixDownLanes<kVectorsAtOnce>(signals, gains, bus, i);
        i = MixDownLanes<1>(signals, gains, bus, i);
    }
#endif
    for (; i < bus.size(); ++i) {
        Stereo sum;
        for (size_t voice = 0; voice < signals.size(); ++voice) {
            sum += gains[voice] * signals[voice][i];
        }
        // Assigned, not added, so the bus needs no clearing beforehand and is silent when there
        // are no voices.
        bus[i] = sum;
    }
}

// Adds to what the bus holds, unlike `MixDown`. `signal` must be at least as long as `bus`.
[[gnu::target_clones("avx2", "default")]] void
AddScaled(std::span<Stereo> bus, std::span<const Stereo> signal, Stereo gain)
{
    for (size_t i = 0; i < bus.size(); ++i) {
        bus[i] += gain * signal[i];
    }
}

bool IsCoreRegister(SoundRegister target)
{
    // Rests on the order of the enumerators: a core's registers must stay together, from
    // `MasterVolumeLeft` up to just before `StartAddress`.
    return target >= SoundRegister::MasterVolumeLeft && target < SoundRegister::StartAddress;
}

}  // namespace

void SoundProcessor::Reset()
{
    // Sound memory and the decoded blocks are left alone, and still agree with each other. Fresh
    // cores have their reverb off until `SetEffectType` is called again.
    m_channels = {};
    m_cores = {};
    m_pcmInput = {};
}

void SoundProcessor::Execute(const SoundCommand& command)
{
    const SoundRegister target = command.GetRegister();
    const int unit = command.GetUnit();
    if (IsCoreRegister(target)) {
        // A command for a core or voice past the last one is dropped.
        if (unit < kSoundCoreCount) {
            SetCoreRegister(unit, target, command.value);
        }
    } else if (unit < kVoiceCount) {
        SetVoiceRegister(m_channels[unit], target, command.value);
    }
}

void SoundProcessor::SetVoiceRegister(Channel& channel, SoundRegister target, uint32_t value)
{
    switch (target) {
    case SoundRegister::VolumeLeft:
        channel.volume.left = DecodeVolume(value);
        break;
    case SoundRegister::VolumeRight:
        channel.volume.right = DecodeVolume(value);
        break;
    case SoundRegister::Pitch:
        channel.voice.SetPitch(value);
        break;
    case SoundRegister::StartAddress:
        channel.voice.SetStartAddress(value);
        break;
    case SoundRegister::LoopAddress:
        channel.voice.SetLoopAddress(value);
        break;
    case SoundRegister::NextAddress:
        channel.voice.SetNextAddress(value, GetSampleSource());
        break;
    default:
        break;
    }
}

void SoundProcessor::SetCoreRegister(int coreNumber, SoundRegister target, uint32_t value)
{
    const auto forEachNamedVoice = [&](auto action) {
        // A core owns the voices at a stride of `kSoundCoreCount` from its own number on, and
        // `MixVoices` must walk them the same way.
        for (int voice = coreNumber; voice < kVoiceCount; voice += kSoundCoreCount) {
            if (value & GetVoiceBit(voice)) {
                action(m_channels[voice].voice);
            }
        }
    };

    Core& core = m_cores[coreNumber];
    switch (target) {
    case SoundRegister::MasterVolumeLeft:
        core.masterVolume.left = DecodeVolume(value);
        break;
    case SoundRegister::MasterVolumeRight:
        core.masterVolume.right = DecodeVolume(value);
        break;
    case SoundRegister::EffectVolumeLeft:
        core.effectVolume.left = DecodeEffectVolume(value);
        break;
    case SoundRegister::EffectVolumeRight:
        core.effectVolume.right = DecodeEffectVolume(value);
        break;
    case SoundRegister::KeyOn:
        forEachNamedVoice([&](Voice& voice) { voice.KeyOn(GetSampleSource()); });
        break;
    case SoundRegister::KeyOff:
        forEachNamedVoice([](Voice& voice) { voice.KeyOff(); });
        break;
    case SoundRegister::EffectSendLeft:
        // Kept as a mask and read at each slice, so a change also reaches voices that are already
        // playing.
        core.sendLeft = value;
        break;
    case SoundRegister::EffectSendRight:
        core.sendRight = value;
        break;
    default:
        break;
    }
}

void SoundProcessor::WriteMemory(uint32_t address, std::span<const std::byte> data)
{
    // A write that starts past the end is ignored, and one that runs over the end is cut short
    // there.
    if (address < kSoundMemorySize) {
        const auto room = std::as_writable_bytes(std::span(m_memory)).subspan(address);
        const size_t size = std::min(data.size(), room.size());
        std::copy_n(data.begin(), size, room.begin());
        // Rounds outwards, to take in blocks written in part. For 20 bytes at address 24, `first`
        // is 24 / 16 = 1 and `end` is 59 / 16 = 3, so blocks 1 and 2 are dropped.
        m_decoded.Forget(address / kAdpcmBlockSize,
                         (address + size + kAdpcmBlockSize - 1) / kAdpcmBlockSize);
    }
}

void SoundProcessor::Mix(std::span<StereoFrame> output)
{
    while (!output.empty()) {
        // The buses and voice signals are arrays of `kSliceFrames`, so no slice may be longer.
        const size_t count = std::min(output.size(), kSliceFrames);
        MixSlice(output.first(count));
        output = output.subspan(count);
    }
}

void SoundProcessor::MixSlice(std::span<StereoFrame> output)
{
    std::array<Stereo, kSliceFrames> total;
    for (int core = 0; core < kSoundCoreCount; ++core) {
        MixCore(core, std::span(total).first(output.size()));
    }
    // Clipping waits for all the cores: 40000 from one and -10000 from another still make 30000.
    ToFrames(total, output);
}

void SoundProcessor::MixCore(int coreNumber, std::span<Stereo> total)
{
    const size_t count = total.size();
    Core& core = m_cores[coreNumber];
    // The result points into `m_signals`, which the next core's voices overwrite, so both buses
    // must be summed before then.
    const MixedVoices voices = MixVoices(coreNumber, count);

    std::array<Stereo, kSliceFrames> dryBus;
    const std::span dry = std::span(dryBus).first(count);
    voices.dry.MixDown(dry);
    if (coreNumber == 0) {
        // Has to follow `MixDown`, which would overwrite it. Joining the dry bus puts the transfer
        // under core 0's master volume but not through its reverb.
        m_pcmInput.MixInto(dry);
    }
    if (core.reverb.IsOn()) {
        std::array<Stereo, kSliceFrames> sendBus;
        const std::span sent = std::span(sendBus).first(count);
        // Done even when no voice sends: the bus is then silence, and the reverb still has to run
        // for its echo to die away.
        voices.sent.MixDown(sent);
        core.reverb.Process(sent);
        // Added before the master volume is applied, which therefore scales the echo along with
        // the dry sound.
        AddScaled(dry, sent, core.effectVolume);
    }
    AddScaled(total, dry, core.masterVolume);
}

void SoundProcessor::BusInputs::Add(const float* signal, Stereo gain)
{
    // Keeps the pointer alone, so the samples must stay in place until `MixDown` has run.
    signals[count] = signal;
    gains[count] = gain;
    ++count;
}

void SoundProcessor::BusInputs::MixDown(std::span<Stereo> bus) const
{
    // Qualified, since the member's own name hides the free function.
    host::MixDown(std::span(signals).first(count), std::span(gains).first(count), bus);
}

SoundProcessor::MixedVoices SoundProcessor::MixVoices(int coreNumber, size_t count)
{
    const Core& core = m_cores[coreNumber];
    MixedVoices voices;
    for (int number = coreNumber; number < kVoiceCount; number += kSoundCoreCount) {
        auto& [voice, volume] = m_channels[number];
        if (voice.IsParked()) {
            continue;
        }
        // The dry count picks the next free buffer and grows in `Add`, so skipped voices leave no
        // gaps and no two voices share one.
        const std::span signal = std::span(m_signals[voices.dry.count]).first(count);
        voice.Render(GetSampleSource(), signal);
        voices.dry.Add(signal.data(), volume);

        const bool left = core.sendLeft & GetVoiceBit(number);
        const bool right = core.sendRight & GetVoiceBit(number);
        if (left || right) {
            // Both buses read the one rendered signal, since rendering again would move the voice
            // on. A side that is not sent gets zero gain: volumes of 0.5 and 0.25 with just the
            // left sent become 0.5 and 0.
            voices.sent.Add(signal.data(), {left ? volume.left : 0, right ? volume.right : 0});
        }
    }
    return voices;
}

}  // namespace host
