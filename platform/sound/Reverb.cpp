#include "platform/sound/Reverb.h"

#include <algorithm>
#include <cmath>

namespace host {
namespace {

struct Room {
    EffectType type;
    float size;          ///< Scales the delay lines; the hall's is 1.
    float decaySeconds;  ///< Until the echo has fallen by 60 dB.
    float brightness;    ///< How much treble survives a reflection, 0 to 1.
};

constexpr Room kRooms[] = {
    {EffectType::Room, 0.25f, 0.5f, 0.5f},        {EffectType::SmallStudio, 0.35f, 0.8f, 0.6f},
    {EffectType::MediumStudio, 0.5f, 1.2f, 0.6f}, {EffectType::LargeStudio, 0.7f, 1.7f, 0.6f},
    {EffectType::Hall, 1.0f, 2.6f, 0.45f},        {EffectType::Pipe, 0.12f, 1.4f, 0.9f},
};

/// In frames; primes, so that the echoes do not pile up.
constexpr size_t kHallLineLengths[] = {2687, 3163, 3593, 4051};
constexpr size_t kDiffuserLengths[] = {241, 347};
constexpr float kDiffusion = 0.6f;
constexpr float kInputGain = 0.35f;
constexpr float kSixtyDecibelsDown = 0.001f;

/// Far below hearing; keeps a dying echo out of the denormal range, where floats are slow.
constexpr float kDenormalGuard = 1e-12f;

}  // namespace

void Reverb::DelayLine::Reset(size_t length)
{
    m_samples = {};
    m_length = length;
    m_cursor = 0;
}

void Reverb::DelayLine::Push(float sample)
{
    m_samples[m_cursor] = sample;
    m_cursor = m_cursor + 1 == m_length ? 0 : m_cursor + 1;
}

float Reverb::DelayLine::Diffuse(float sample)
{
    const float delayed = Peek();
    const float fed = sample + kDiffusion * delayed;
    Push(fed);
    return delayed - kDiffusion * fed;
}

void Reverb::SetType(EffectType type)
{
    if (type == m_type) {
        return;
    }
    m_type = type;
    const Room* room = std::ranges::find(kRooms, type, &Room::type);
    m_on = room != std::end(kRooms);
    if (!m_on) {
        return;
    }

    m_brightness = room->brightness;
    m_filtered = {};
    for (size_t i = 0; i < m_diffusers.size(); ++i) {
        m_diffusers[i].Reset(kDiffuserLengths[i]);
    }
    for (size_t i = 0; i < kLineCount; ++i) {
        const auto length = static_cast<size_t>(kHallLineLengths[i] * room->size);
        m_lines[i].Reset(length);
        m_feedback[i] = std::pow(kSixtyDecibelsDown, length / (room->decaySeconds * kSoundRate));
    }
}

void Reverb::Process(std::span<Stereo> signal)
{
    for (Stereo& frame : signal) {
        const float left = m_diffusers[0].Diffuse(frame.left * kInputGain + kDenormalGuard);
        const float right = m_diffusers[1].Diffuse(frame.right * kInputGain + kDenormalGuard);

        for (size_t i = 0; i < kLineCount; ++i) {
            m_filtered[i] += m_brightness * (m_lines[i].Peek() * m_feedback[i] - m_filtered[i]);
        }
        // A Hadamard matrix spreads each line over all four without gaining or losing energy.
        const auto [a, b, c, d] = m_filtered;
        m_lines[0].Push(0.5f * (a + b + c + d) + left);
        m_lines[1].Push(0.5f * (a - b + c - d) + right);
        m_lines[2].Push(0.5f * (a + b - c - d) + left);
        m_lines[3].Push(0.5f * (a - b - c + d) + right);
        frame = {a + c, b + d};
    }
}

}  // namespace host
