#pragma once

#include "core/math/Scalar.h"
#include "game/Namespace.h"

#include <array>
#include <cstdint>

namespace game {

/// The recent values of something, each with how long it held, together covering a fixed window of
/// time. It keeps a fixed number of samples: when it would hold more, the two oldest become one
/// whose value is their time-weighted mean, which leaves the window's mean as it was.
template <class T, uint32_t kCapacity = 16>
class TimeWindow {
public:
    struct Sample {
        float duration = 0;
        T value{};
    };

    static constexpr float kResidue = 1e-5f;

    /// One sample that covers the whole window.
    void Reset(float window, const T& value)
    {
        m_window = window;
        m_first = 0;
        m_count = 1;
        m_samples[0] = {window, value};
    }
    void Clear() { m_count = 0; }

    uint32_t GetCount() const { return m_count; }
    float GetWindow() const { return m_window; }
    const Sample& GetSample(uint32_t age) const { return m_samples[(m_first + age) % kCapacity]; }
    /// The value given last; a default value while it is empty.
    T GetNewest() const { return m_count ? GetSample(m_count - 1).value : T{}; }

    /// `dt` more seconds have passed, the last of them with `value`: the oldest samples give up
    /// that much time, and the new one takes what is left of the window.
    void Advance(float dt, const T& value)
    {
        float remaining = dt;
        while (m_count && remaining >= kResidue) {
            Sample& oldest = m_samples[m_first];
            if (oldest.duration <= remaining) {
                remaining -= oldest.duration;
                m_first = (m_first + 1) % kCapacity;
                --m_count;
            } else {
                oldest.duration -= remaining;
                remaining = 0;
            }
        }
        float covered = 0;
        for (uint32_t age = 0; age < m_count; ++age) {
            covered += GetSample(age).duration;
        }
        if (m_count == kCapacity) {
            MergeOldest();
        }
        m_samples[(m_first + m_count) % kCapacity] = {std::max(m_window - covered, 0.0f), value};
        ++m_count;
    }

    /// The time-weighted mean; the newest value when no time is covered.
    T GetAverage() const
    {
        float total = 0;
        T sum{};
        for (uint32_t age = 0; age < m_count; ++age) {
            const Sample& sample = GetSample(age);
            total += sample.duration;
            sum += sample.value * sample.duration;
        }
        return total > 0 ? sum * (1.0f / total) : GetNewest();
    }

private:
    void MergeOldest()
    {
        const Sample older = m_samples[m_first];
        m_first = (m_first + 1) % kCapacity;
        --m_count;
        Sample& newer = m_samples[m_first];
        const float total = older.duration + newer.duration;
        if (total > 0) {
            newer.value =
                (older.value * older.duration + newer.value * newer.duration) * (1.0f / total);
        }
        newer.duration = total;
    }

    std::array<Sample, kCapacity> m_samples{};
    uint32_t m_first = 0;
    uint32_t m_count = 0;
    float m_window = 0;
};

}  // namespace game
