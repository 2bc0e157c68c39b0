/*
 * Keeps four 32-bit words and views them as 64-bit halves, floats or signed integers by moving
 * bits, never by rounding.
 */
#pragma once

#include <bit>
#include <cstdint>

namespace host {

/// Sixteen bytes: the unit of DMA transfers, GIF packets and VU1 data memory.
struct alignas(16) Qword {
    uint32_t word[4];

    static constexpr Qword FromHalves(uint64_t low, uint64_t high)
    {
        // A low half of 0x100000002 gives word[0] = 2 and word[1] = 1.
        return {{uint32_t(low), uint32_t(low >> 32), uint32_t(high), uint32_t(high >> 32)}};
    }
    static constexpr Qword FromFloats(float x, float y, float z, float w)
    {
        return {{std::bit_cast<uint32_t>(x), std::bit_cast<uint32_t>(y), std::bit_cast<uint32_t>(z),
                 std::bit_cast<uint32_t>(w)}};
    }

    // Widening comes first, since shifting a 32-bit word by 32 is undefined.
    constexpr uint64_t Low() const { return word[0] | uint64_t{word[1]} << 32; }
    constexpr uint64_t High() const { return word[2] | uint64_t{word[3]} << 32; }
    constexpr float Float(int index) const { return std::bit_cast<float>(word[index]); }
    constexpr int32_t Int(int index) const { return static_cast<int32_t>(word[index]); }

    // Compares bits, so lanes holding 0.0f and -0.0f differ.
    bool operator==(const Qword&) const = default;
};

}  // namespace host
