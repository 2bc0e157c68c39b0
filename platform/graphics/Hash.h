#pragma once

#include <array>
#include <bit>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <span>

namespace host {

/// Tells whether megabytes of data are the same as before, at about the speed of reading them.
class Hash {
public:
    /// Takes whole 16-byte units. The value depends on how the bytes are split between calls.
    void Add(std::span<const std::byte> bytes)
    {
        assert(bytes.size() % kUnit == 0);
        // Four chains of multiplies run side by side; a last odd unit goes to the first two.
        auto [first, second, third, fourth] = m_lanes;
        size_t offset = 0;
        for (; offset + 2 * kUnit <= bytes.size(); offset += 2 * kUnit) {
            uint64_t words[4];
            std::memcpy(words, &bytes[offset], sizeof words);
            first = Mix(first, words[0]);
            second = Mix(second, words[1]);
            third = Mix(third, words[2]);
            fourth = Mix(fourth, words[3]);
        }
        if (offset < bytes.size()) {
            uint64_t words[2];
            std::memcpy(words, &bytes[offset], sizeof words);
            first = Mix(first, words[0]);
            second = Mix(second, words[1]);
        }
        m_lanes = {first, second, third, fourth};
    }

    uint64_t Get() const
    {
        return Mix(Mix(Mix(Mix(0, m_lanes[0]), m_lanes[1]), m_lanes[2]), m_lanes[3]);
    }

private:
    static uint64_t Mix(uint64_t state, uint64_t word)
    {
        constexpr uint64_t kGoldenRatio = 0x9e37'79b9'7f4a'7c15;
        return std::rotl(state * kGoldenRatio, 29) + word;
    }

    static constexpr size_t kUnit = 16;

    std::array<uint64_t, 4> m_lanes{1, 2, 3, 4};
};

}  // namespace host
