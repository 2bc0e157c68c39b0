/*
 * Exercises a pool of equal-sized items that may start with a first block and grow by further
 * blocks. The tests follow items from Take to Free and watch the pool's total size: an added block
 * goes back once its last item is freed, while the first block stays for the pool's lifetime.
 */
#include "core/memory/FixedBlock.h"

#include "tests/support/core/LeakCheck.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace qelSys {
namespace {

// Asks for the largest size the pool serves, so callers need not repeat the item size. Gives null
// when the pool is full and may not grow.
std::byte* Take(FixedBlock& pool)
{
    return static_cast<std::byte*>(pool.Alloc(pool.GetLargestAlloc(), AllocKind::Misc));
}

TEST(FixedBlock, HandsOutAlignedItemsOneStrideApart)
{
    const struct {
        uint32_t size, askedAlignment, alignment, stride;
    } cases[] = {{12, 4, 4, 12}, {8, 16, 8, 8},   {12, 16, 16, 16},
                 {2, 4, 4, 8},   {20, 0, 16, 32}, {100, 64, 64, 128}};
    // An alignment larger than the item is cut to 8 for the 8-byte item, 0 stands for 16, and 2
    // bytes still take a stride of 8. Otherwise the size is rounded up to the alignment: 100 at 64
    // gives 128.
    for (const auto& [size, askedAlignment, alignment, stride] : cases) {
        FixedBlock pool(size, 2, 0, askedAlignment);
        EXPECT_EQ(pool.Alloc(stride + 1, AllocKind::Misc), nullptr) << size;
        std::byte* first = Take(pool);
        EXPECT_EQ(pool.GetAlignment(), alignment) << size;
        EXPECT_EQ(AddressToWord(first) % alignment, 0u) << size;
        EXPECT_EQ(Take(pool), first + stride) << size;
        EXPECT_EQ(Take(pool), nullptr) << "it may not grow";
    }
}

TEST(FixedBlock, ReturnsAddedBlocksButKeepsTheFirst)
{
    // Declared before the pool, so it is destroyed after the pool has given back its memory.
    const support::LeakCheck leaks;
    FixedBlock pool(16, 1, 2, 16);
    constexpr uint32_t kFirstCost = 48, kAddedCost = 64;  // Header, items, size word, rounding.
    // The first item fills the first block; the other two share one added block.
    std::byte* items[] = {Take(pool), Take(pool), Take(pool)};
    EXPECT_EQ(pool.GetTotalSize(), kFirstCost + kAddedCost);
    EXPECT_EQ(pool.GetOverhead().total, kFirstCost + kAddedCost - 3 * 16);
    EXPECT_FALSE(pool.IsAllocated(items[1] + 4));
    EXPECT_EQ(pool.Alloc(17, AllocKind::Misc), nullptr)
        << "an empty free list grows no block for it";
    EXPECT_EQ(pool.GetTotalSize(), kFirstCost + kAddedCost);

    pool.Free(items[1]);
    pool.Free(items[0]);
    EXPECT_FALSE(pool.IsAllocated(items[1]));
    EXPECT_TRUE(pool.IsAllocated(items[2]));
    // This was the last live item of the added block. The block's other item was already on the
    // free list and must leave it too, or the next Take could return memory that is gone.
    pool.Free(items[2]);
    EXPECT_EQ(pool.GetTotalSize(), kFirstCost);
    EXPECT_FALSE(pool.Contains(items[1]));
    EXPECT_EQ(Take(pool), items[0]);
}

/// With and without a first block, so that its items and those of added blocks mix.
TEST(FixedBlock, StaysConsistentThroughALongRandomRun)
{
    for (const uint32_t initialCount : {0u, 40u}) {
        FixedBlock pool(12, initialCount, 7, 4);
        const uint32_t firstCost = pool.GetTotalSize();
        std::vector<std::pair<int*, int>> live;
        std::mt19937 random(2);
        for (int step = 0; step < 50'000 || !live.empty(); ++step) {
            // The limit climbs for 1000 steps and then falls back, so blocks come and go many
            // times. Because of <=, an empty `live` leads to a request, and the branches below can
            // rely on having an item.
            if (step < 50'000 && live.size() <= random() % (step % 1000 + 1)) {
                auto* item = reinterpret_cast<int*>(Take(pool));
                // Stamps both ends of the 12 bytes, so an overlap with a neighbour on either side
                // shows when the item is freed.
                item[0] = item[2] = step;
                live.emplace_back(item, step);
            } else if (step % 97 == 0) {
                pool.Free(nullptr);
            } else {
                std::swap(live[random() % live.size()], live.back());
                const auto [item, stamp] = live.back();
                ASSERT_TRUE(item[0] == stamp && item[2] == stamp);
                pool.Free(item);
                live.pop_back();
            }
            ASSERT_EQ(pool.GetLiveCount(), live.size()) << initialCount;
        }
        EXPECT_EQ(pool.GetTotalSize(), firstCost) << initialCount;
        EXPECT_EQ(pool.IsEmpty(), initialCount == 0) << initialCount;
    }
}

}  // namespace
}  // namespace qelSys
