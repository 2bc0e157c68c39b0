/*
 * Checks that a 64-bit hash of byte spans changes when its input does: by one flipped bit, by the
 * number of zero bytes, by the order of units, or by where the input is split between calls. Most
 * tests hash a buffer in one go through a fresh object; the last feeds one object twice before
 * reading the result. Inputs are whole units long throughout.
 */
#include "platform/graphics/Hash.h"

#include <gtest/gtest.h>

#include <numeric>
#include <utility>
#include <vector>

namespace host {
namespace {

constexpr size_t kUnit = 16;
/// Units of a hash's block, within which each place has a key of its own.
constexpr size_t kBlockUnits = 64;

uint64_t HashOf(const std::vector<std::byte>& bytes)
{
    Hash hash;
    hash.Add(bytes);
    return hash.Get();
}

std::vector<std::byte> CountingBytes(size_t units)
{
    std::vector<std::byte> bytes(units * kUnit);
    for (size_t index = 0; index < bytes.size(); ++index) {
        // The cast keeps the low eight bits, so the first term alone repeats every 256 bytes, or
        // 16 units. The second sets repeats apart: units 5 and 69 would both start with 48, but
        // start with 48 and 52. Without it, swapping those two would change nothing and the swap
        // test would fail.
        bytes[index] = std::byte(index * 7 + index / 251);
    }
    return bytes;
}

TEST(Hash, EveryBitCountsAtEveryPlaceAndLength)
{
    // A lone unit, pairs, a block's end and the units after it.
    for (const size_t units : {size_t{1}, size_t{2}, size_t{3}, kBlockUnits - 1, kBlockUnits,
                               kBlockUnits + 1, 2 * kBlockUnits + 3}) {
        std::vector<std::byte> bytes = CountingBytes(units);
        const uint64_t original = HashOf(bytes);
        EXPECT_EQ(HashOf(bytes), original);
        for (size_t index = 0; index < bytes.size(); ++index) {
            for (int bit = 0; bit < 8; ++bit) {
                bytes[index] ^= std::byte(1 << bit);
                EXPECT_NE(HashOf(bytes), original) << units << " units, byte " << index;
                // Flipping again restores the buffer, so each hash differs from the original by a
                // single bit.
                bytes[index] ^= std::byte(1 << bit);
            }
        }
    }
}

TEST(Hash, ZerosCount)
{
    std::vector<uint64_t> values;
    for (const size_t units : {size_t{0}, size_t{1}, size_t{2}, kBlockUnits, kBlockUnits + 1}) {
        values.push_back(HashOf(std::vector<std::byte>(units * kUnit)));
    }
    // Sorting brings equal hashes together, so one pass over neighbours compares every pair of
    // lengths, the empty input included.
    std::sort(values.begin(), values.end());
    EXPECT_EQ(std::adjacent_find(values.begin(), values.end()), values.end());
}

TEST(Hash, UnitsThatTradePlacesChangeIt)
{
    // Neighbours, units of the same lane, a whole block apart (the same key), and across blocks.
    const std::pair<size_t, size_t> swaps[] = {{0, 1},   {0, 2},    {1, 3},  {5, 5 + kBlockUnits},
                                               {63, 64}, {10, 150}, {0, 199}};
    const std::vector<std::byte> bytes = CountingBytes(200);
    const uint64_t original = HashOf(bytes);
    for (const auto& [first, second] : swaps) {
        std::vector<std::byte> swapped = bytes;
        std::swap_ranges(swapped.begin() + first * kUnit, swapped.begin() + (first + 1) * kUnit,
                         swapped.begin() + second * kUnit);
        EXPECT_NE(HashOf(swapped), original) << first << " and " << second;
    }
}

TEST(Hash, TakesTheSameUnitsSplitTheSameWayAlike)
{
    const std::vector<std::byte> bytes = CountingBytes(140);
    const auto split = [&](size_t firstUnits) {
        Hash hash;
        hash.Add(std::span(bytes).first(firstUnits * kUnit));
        hash.Add(std::span(bytes).subspan(firstUnits * kUnit));
        return hash.Get();
    };
    for (const size_t firstUnits : {size_t{1}, kBlockUnits - 1, kBlockUnits, size_t{77}}) {
        EXPECT_EQ(split(firstUnits), split(firstUnits)) << firstUnits;
        // The bytes are equal here and only the boundary moves, say from 77 + 63 units to 78 + 62.
        // Hashes are thus comparable only between callers that split their data alike.
        EXPECT_NE(split(firstUnits), split(firstUnits + 1)) << firstUnits;
    }
}

}  // namespace
}  // namespace host
