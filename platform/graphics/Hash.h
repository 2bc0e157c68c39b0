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
    /// Takes whole 16-byte units.
    void Add(std::span<const std::byte> bytes)
    {
        assert(bytes.size() % sizeof m_lanes == 0);
        auto [first, second] = m_lanes;
        for (size_t offset = 0; offset < bytes.size(); offset += sizeof m_lanes) {
            uint64_t words[2];
            std::memcpy(words, &bytes[offset], sizeof words);
            first = Mix(first, words[0]);
            second = Mix(second, words[1]);
        }
        m_lanes = {first, second};
    }

    uint64_t Get() const { return Mix(Mix(0, m_lanes[0]), m_lanes[1]); }

private:
    static uint64_t Mix(uint64_t state, uint64_t word)
    {
        constexpr uint64_t kGoldenRatio = 0x9e37'79b9'7f4a'7c15;
        return std::rotl(state * kGoldenRatio, 29) + word;
    }

    std::array<uint64_t, 2> m_lanes{1, 2};
};

}  // namespace host
