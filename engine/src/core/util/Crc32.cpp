/*
 * Computes the checksum a byte at a time from a table built at compile time. Each table entry is
 * the effect of one top byte pushed through eight shifts.
 */
#include "core/util/Crc32.h"

#include <array>
#include <span>

namespace qelSys {
namespace {

constexpr uint32_t kPolynomial = 0x04C11DB7;
constexpr uint32_t kTopBit = 0x8000'0000;
constexpr int kTopByteShift = 24;

constexpr std::array<uint32_t, 256> BuildCrc32Table()
{
    std::array<uint32_t, 256> table = {};
    for (uint32_t byte = 0; byte < table.size(); ++byte) {
        uint32_t crc = byte << kTopByteShift;
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc << 1) ^ (crc & kTopBit ? kPolynomial : 0);
        }
        table[byte] = crc;
    }
    return table;
}

constexpr std::array kTable = BuildCrc32Table();

}  // namespace

uint32_t Crc32(const void* data, size_t length)
{
    uint32_t crc = ~0u;
    for (const uint8_t byte : std::span(static_cast<const uint8_t*>(data), length)) {
        crc = (crc << 8) ^ kTable[(crc >> kTopByteShift) ^ byte];
    }
    // Empty input gives 0, as the start value is complemented straight back.
    return ~crc;
}

}  // namespace qelSys
