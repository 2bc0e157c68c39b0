#pragma once

#include "platform/sound/SoundRegisters.h"
#include "platform/sound/Stereo.h"

#include <array>
#include <span>

namespace host {

/// A core's effect unit: a diffuser on each input, feeding four delay lines that echo into one
/// another. The effect type chooses the size of the room and how long it rings.
class Reverb {
public:
    /// A change of type empties the room. A type that does not exist turns the effect off.
    void SetType(EffectType type);
    bool IsOn() const { return m_on; }

    /// Replaces the sent signal with the room's answer to it.
    void Process(std::span<Stereo> signal);

private:
    static constexpr size_t kLineCount = 4;

    class DelayLine {
    public:
        static constexpr size_t kCapacity = 4096;

        void Reset(size_t length);
        /// What was pushed `length` frames ago.
        float Peek() const { return m_samples[m_cursor]; }
        void Push(float sample);
        /// Runs one sample through the line as an all-pass filter.
        float Diffuse(float sample);

    private:
        std::array<float, kCapacity> m_samples{};
        size_t m_length = 1;
        size_t m_cursor = 0;
    };

    EffectType m_type = EffectType::Off;
    bool m_on = false;
    float m_brightness = 0;
    std::array<DelayLine, 2> m_diffusers;
    std::array<DelayLine, kLineCount> m_lines;
    std::array<float, kLineCount> m_feedback{};
    std::array<float, kLineCount> m_filtered{};
};

}  // namespace host
