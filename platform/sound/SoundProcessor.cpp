#include "platform/sound/SoundProcessor.h"

#include <algorithm>
#include <cmath>
#include <utility>

#ifdef __SSE2__
#include <immintrin.h>
#endif

namespace host {
namespace {

float DecodeVolume(uint32_t value)
{
    return static_cast<int16_t>(value << 1) / 32768.0f;
}

float DecodeEffectVolume(uint32_t value)
{
    return static_cast<int16_t>(value) / 32768.0f;
}

constexpr float kLowestSample = INT16_MIN;
constexpr float kHighestSample = INT16_MAX;

int16_t ToSample(float signal)
{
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
    for (; i + kFramesInVector <= output.size(); i += kFramesInVector) {
        const __m128 frames = _mm_loadu_ps(&signal[i].left);
        const __m128i rounded = _mm_cvtps_epi32(_mm_min_ps(_mm_max_ps(frames, lowest), highest));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(&output[i]), _mm_packs_epi32(rounded, rounded));
    }
#endif
    for (; i < output.size(); ++i) {
        output[i] = {ToSample(signal[i].left), ToSample(signal[i].right)};
    }
}

// The buses take a vector of frames at a time where the processor is wide enough; every sample
// still gets its own multiply and add, so the sums are those of one frame at a time.
#ifdef __x86_64__
/// `AddPanned` for as many whole spans of eight frames as `bus` holds: each sample is doubled into
/// a left and right pair, so that the bus keeps its order. Returns the frames done.
[[gnu::target("avx2")]] size_t AddPannedLanes(std::span<Stereo> bus, std::span<const float> signal,
                                              Stereo gain)
{
    constexpr size_t kLanes = 8;
    constexpr size_t kFramesInVector = kLanes / 2;
    const __m256 gains = _mm256_setr_ps(gain.left, gain.right, gain.left, gain.right, gain.left,
                                        gain.right, gain.left, gain.right);
    const __m256i firstHalf = _mm256_setr_epi32(0, 0, 1, 1, 2, 2, 3, 3);
    const __m256i secondHalf = _mm256_setr_epi32(4, 4, 5, 5, 6, 6, 7, 7);
    size_t i = 0;
    for (; i + kLanes <= bus.size(); i += kLanes) {
        const __m256 samples = _mm256_loadu_ps(&signal[i]);
        for (const auto& [pairs, half] : {std::pair(&bus[i].left, firstHalf),
                                          std::pair(&bus[i + kFramesInVector].left, secondHalf)}) {
            const __m256 panned = _mm256_mul_ps(gains, _mm256_permutevar8x32_ps(samples, half));
            _mm256_storeu_ps(pairs, _mm256_add_ps(_mm256_loadu_ps(pairs), panned));
        }
    }
    return i;
}
#endif

void AddPanned(std::span<Stereo> bus, std::span<const float> signal, Stereo gain)
{
    size_t i = 0;
#ifdef __x86_64__
    if (__builtin_cpu_supports("avx2")) {
        i = AddPannedLanes(bus, signal, gain);
    }
#endif
    for (; i < bus.size(); ++i) {
        bus[i] += gain * signal[i];
    }
}

[[gnu::target_clones("avx2", "default")]] void
AddScaled(std::span<Stereo> bus, std::span<const Stereo> signal, Stereo gain)
{
    for (size_t i = 0; i < bus.size(); ++i) {
        bus[i] += gain * signal[i];
    }
}

bool IsCoreRegister(SoundRegister target)
{
    return target >= SoundRegister::MasterVolumeLeft && target < SoundRegister::StartAddress;
}

}  // namespace

void SoundProcessor::Reset()
{
    m_channels = {};
    m_cores = {};
    m_pcmInput = {};
}

void SoundProcessor::Execute(const SoundCommand& command)
{
    const SoundRegister target = command.GetRegister();
    const int unit = command.GetUnit();
    if (IsCoreRegister(target)) {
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
    if (address < kSoundMemorySize) {
        const auto room = std::as_writable_bytes(std::span(m_memory)).subspan(address);
        const size_t size = std::min(data.size(), room.size());
        std::copy_n(data.begin(), size, room.begin());
        m_decoded.Forget(address / kAdpcmBlockSize,
                         (address + size + kAdpcmBlockSize - 1) / kAdpcmBlockSize);
    }
}

void SoundProcessor::Mix(std::span<StereoFrame> output)
{
    while (!output.empty()) {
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
    ToFrames(total, output);
}

void SoundProcessor::MixCore(int coreNumber, std::span<Stereo> total)
{
    std::array<Stereo, kSliceFrames> dryBus;
    std::array<Stereo, kSliceFrames> sendBus;
    const std::span dry = std::span(dryBus).first(total.size());
    const std::span sent = std::span(sendBus).first(total.size());

    MixVoices(coreNumber, dry, sent);
    if (coreNumber == 0) {
        m_pcmInput.MixInto(dry);
    }
    Core& core = m_cores[coreNumber];
    if (core.reverb.IsOn()) {
        core.reverb.Process(sent);
        AddScaled(dry, sent, core.effectVolume);
    }
    AddScaled(total, dry, core.masterVolume);
}

void SoundProcessor::MixVoices(int coreNumber, std::span<Stereo> dry, std::span<Stereo> sent)
{
    const Core& core = m_cores[coreNumber];
    std::array<float, kSliceFrames> buffer;
    const std::span signal = std::span(buffer).first(dry.size());

    for (int number = coreNumber; number < kVoiceCount; number += kSoundCoreCount) {
        auto& [voice, volume] = m_channels[number];
        if (voice.IsParked()) {
            continue;
        }
        voice.Render(GetSampleSource(), signal);
        AddPanned(dry, signal, volume);

        const bool left = core.sendLeft & GetVoiceBit(number);
        const bool right = core.sendRight & GetVoiceBit(number);
        if (left || right) {
            AddPanned(sent, signal, {left ? volume.left : 0, right ? volume.right : 0});
        }
    }
}

}  // namespace host
