#pragma once

#include "platform/sound/PcmInput.h"
#include "platform/sound/Reverb.h"
#include "platform/sound/SoundRegisters.h"
#include "platform/sound/Stereo.h"
#include "platform/sound/Voice.h"

#include <array>
#include <cstddef>
#include <span>

namespace host {

/// The sound chip in software: sound memory, and two cores of 24 voices with an effect unit each.
/// It knows nothing of time, and what it mixes does not depend on how the frames are asked for.
class SoundProcessor {
public:
    /// Parks the voices and clears every register. Sound memory is kept.
    void Reset();
    void ClearMemory()
    {
        m_memory.fill({});
        m_decoded.Clear();
    }

    /// A write to a register, voice or core that does not exist is ignored.
    void Execute(const SoundCommand& command);
    void SetEffectType(int core, EffectType type) { m_cores[core].reverb.SetType(type); }

    /// What would fall outside sound memory is dropped.
    void WriteMemory(uint32_t address, std::span<const std::byte> data);
    std::span<const std::byte> GetMemory() const { return std::as_bytes(std::span(m_memory)); }

    uint32_t GetPlayAddress(int voice) const { return m_channels[voice].voice.GetPlayAddress(); }

    /// Enters the mix at core 0.
    PcmInput& GetPcmInput() { return m_pcmInput; }

    void Mix(std::span<StereoFrame> output);

private:
    /// Frames mixed in one go: few enough for the buses to stay in the first-level cache.
    static constexpr size_t kSliceFrames = 256;

    static constexpr size_t kVoicesInCore = kVoiceCount / kSoundCoreCount;

    /// The signals that a slice sums into one bus, and the gains of each. The signals are the
    /// processor's own and last until the next slice.
    struct BusInputs {
        size_t count = 0;
        std::array<const float*, kVoicesInCore> signals;
        std::array<Stereo, kVoicesInCore> gains;

        void Add(const float* signal, Stereo gain);
        /// Sets each frame of `bus` to the sum of the inputs' frames times their gains.
        void MixDown(std::span<Stereo> bus) const;
    };

    struct MixedVoices {
        BusInputs dry;
        BusInputs sent;
    };

    struct Channel {
        Voice voice;
        Stereo volume;
    };

    struct Core {
        Stereo masterVolume;
        Stereo effectVolume;
        uint32_t sendLeft = 0;
        uint32_t sendRight = 0;
        Reverb reverb;
    };

    void SetVoiceRegister(Channel& channel, SoundRegister target, uint32_t value);
    void SetCoreRegister(int core, SoundRegister target, uint32_t value);
    void MixSlice(std::span<StereoFrame> output);
    /// Plays the core's sounding voices for the slice's `count` frames.
    MixedVoices MixVoices(int core, size_t count);
    void MixCore(int core, std::span<Stereo> total);
    SampleSource GetSampleSource() { return {m_memory, m_decoded}; }

    SoundMemory m_memory{};
    AdpcmCache m_decoded;
    std::array<Channel, kVoiceCount> m_channels;
    std::array<Core, kSoundCoreCount> m_cores;
    PcmInput m_pcmInput;
    /// Each sounding voice's frames in the slice being mixed.
    std::array<std::array<float, kSliceFrames>, kVoicesInCore> m_signals;
};

}  // namespace host
