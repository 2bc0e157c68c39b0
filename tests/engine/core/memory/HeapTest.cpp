/*
 * Tests the heap through a small region that each test fills afresh, then through cores built
 * straight on a block of memory. Requests are turned into chunks, and the tests derive expected
 * addresses and byte counts from the chunk sizes. Small live blocks are often placed between
 * larger ones, because a freed chunk merges with free neighbours and with the top chunk. Two long
 * random runs compare the heap with a map of live blocks and with a twin heap.
 */
#include "core/memory/Heap.h"

#include "core/memory/HeapBlockRecord.h"
#include "platform/kernel/Console.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <vector>

namespace qelSys {
namespace {

constexpr uint32_t kRegionSize = 4 << 20;

class HeapTest : public testing::Test {
protected:
    std::byte* Alloc(size_t size)
    {
        return static_cast<std::byte*>(heap.Alloc(size, AllocKind::Misc));
    }

    // Declared before the heap that lives in it, so the heap is destroyed first.
    const std::unique_ptr<std::byte[]> region{new std::byte[kRegionSize]};
    RegionHeap heap{region.get(), kRegionSize, 16};
};

TEST_F(HeapTest, RoundsRequestsUpToWholeChunks)
{
    const struct {
        uint32_t request, usable;
    } cases[] = {{0, 12}, {12, 12}, {13, 28}, {100, 108}};
    // A chunk is the request plus 4 bytes, rounded up to 16, and 4 of it are not usable: 13 + 4 =
    // 17 becomes 32, which leaves 28. The bytes in use count the whole chunk.
    for (const auto& [request, usable] : cases) {
        void* block = Alloc(request);
        EXPECT_EQ(heap.GetBlockSize(block), usable) << request;
        EXPECT_EQ(heap.GetBytesInUse(), usable + 4) << request;
        heap.Free(block);
        EXPECT_TRUE(heap.IsEmpty());
    }
}

TEST_F(HeapTest, FreeingWithAnySizeCountsWhatTheChunkTook)
{
    // The told size may be right, too small or too large. The count must still return to zero, and
    // the chunk must be whole enough to serve the same request at the same address.
    for (const size_t told : {size_t{100}, size_t{0}, size_t{5000}}) {
        void* block = Alloc(100);
        heap.FreeSized(block, told);
        EXPECT_TRUE(heap.IsEmpty()) << told;
        EXPECT_EQ(heap.GetBytesInUse(), 0u) << told;
        EXPECT_EQ(Alloc(100), block) << told;
        heap.Free(block);
    }
    heap.FreeSized(nullptr, 16);
    EXPECT_TRUE(heap.IsEmpty());
}

TEST_F(HeapTest, ReusesTheBestFitAndCoalescesNeighbours)
{
    std::byte* large = Alloc(3000);
    std::byte* between = Alloc(1);
    std::byte* small = Alloc(2700);
    // Keeps `small` away from the top chunk, which would otherwise absorb it when it is freed.
    Alloc(1);
    heap.Free(large);
    heap.Free(small);
    EXPECT_EQ(heap.GetBlockSize(small), 0u);
    // 2600 bytes need a chunk of 2608. Both free chunks, 3008 and 2704, are large enough, and the
    // smaller must win although the other lies lower.
    EXPECT_EQ(Alloc(2600), small);

    heap.Free(small);
    heap.Free(between);
    // The three neighbours merge into 3008 + 16 + 2704 = 5728 bytes, enough for the 5712 needed
    // here and more than any one of them had.
    EXPECT_EQ(Alloc(5700), large);
}

TEST_F(HeapTest, WhatIsLeftOfACutChunkJoinsTheBlockAboveWhenThatIsFreed)
{
    std::byte* large = Alloc(3000);  // a chunk of 3008 bytes
    std::byte* above = Alloc(1);     // 16
    Alloc(1);
    heap.Free(large);
    EXPECT_EQ(Alloc(100), large);  // 112 from the front, and 2896 left
    heap.Free(above);
    // Rounds to a chunk of exactly 2912, so it fits at this address only if both parts were
    // joined.
    EXPECT_EQ(Alloc(2896 + 16 - 4), large + 112) << "the two have become one chunk";
}

TEST_F(HeapTest, ManyFreeChunksOfOneBinStillGiveTheBestFit)
{
    // Free chunks of 4112 to 4496 bytes, which share a bin, held apart by live blocks.
    std::mt19937 random(3);
    std::uniform_int_distribution<uint32_t> requests(4096, 4480);
    std::map<uint32_t, std::set<std::byte*>> freeBySize;
    std::vector<std::byte*> blocks;
    for (int i = 0; i < 80; ++i) {
        blocks.push_back(Alloc(requests(random)));
        Alloc(1);
    }
    for (std::byte* block : blocks) {
        // The size has to be read before the free, since a freed block reports 0. Adding 4 gives
        // the chunk's size.
        freeBySize[heap.GetBlockSize(block) + 4].insert(block);
        heap.Free(block);
    }

    for (int i = 0; i < 60; ++i) {
        const uint32_t request = requests(random);
        // The smallest recorded chunk that holds the request. What is cut off is at most 4496 -
        // 4112 = 384 bytes, too little for any later request, so the map need not track it.
        const auto fit = freeBySize.lower_bound(RoundUp(request + 4, 16u));
        if (fit == freeBySize.end()) {
            break;
        }
        std::byte* block = Alloc(request);
        // Among chunks of equal size any one will do; the set accepts whichever the heap picks.
        ASSERT_TRUE(fit->second.contains(block))
            << "a chunk of " << fit->first << " for " << request;
        fit->second.erase(block);
        if (fit->second.empty()) {
            freeBySize.erase(fit);
        }
    }
}

TEST_F(HeapTest, WalksAndRecognisesOnlyLiveBlocks)
{
    EXPECT_TRUE(heap.CheckLeaks());
    std::byte* first = Alloc(1);
    std::byte* freed = Alloc(1);
    std::byte* last = Alloc(40);
    EXPECT_EQ(freed - first, 16);
    heap.Free(freed);

    EXPECT_EQ(heap.NextBlock(nullptr), first);
    // The walk goes by address and passes over the freed block between the two.
    EXPECT_EQ(heap.NextBlock(first), last);
    EXPECT_EQ(heap.NextBlock(last), nullptr);
    EXPECT_TRUE(heap.IsAllocated(last));
    EXPECT_FALSE(heap.IsAllocated(freed));
    // An address inside a block is contained in the heap but is not itself a block. The 40 bytes
    // take a chunk of 48, so last + 48 is already past it.
    EXPECT_FALSE(heap.IsAllocated(last + 16));
    EXPECT_TRUE(heap.Contains(last + 16));
    EXPECT_FALSE(heap.Contains(last + 48));
    EXPECT_FALSE(heap.CheckLeaks());
}

TEST_F(HeapTest, RegionGivesPagesBackAndZeroesThemAgain)
{
    constexpr size_t kSize = 1 << 20;
    std::byte* block = Alloc(kSize);
    std::memset(block, 0xFF, kSize);
    heap.Free(block);
    // Freeing the block next to the top returns its pages to the region, while the peak keeps the
    // earlier size.
    EXPECT_LE(heap.GetObtained(), 2 * HeapCore::kPageSize);
    EXPECT_GT(heap.GetCore().GetPeakObtained(), kSize);
    // The last byte lies far beyond the pages that stayed with the heap, so the 0xFF written there
    // must have been cleared when its page was handed out again.
    EXPECT_EQ(Alloc(kSize)[kSize - 1], std::byte{0});
}

TEST_F(HeapTest, GrowsTheTopByTheChunkAndOneSmallestChunkInWholePages)
{
    // 8,172 bytes take a chunk of 8,176, and the top chunk that must remain 16 more: two pages.
    constexpr uint32_t kRequest = 8172;
    const uint32_t before = heap.GetObtained();
    ASSERT_LT(before, HeapCore::kPageSize * 2);
    ASSERT_NE(Alloc(kRequest), nullptr);
    // The sum of 8192 ends exactly on a page boundary, so even 16 bytes more would show as a third
    // page.
    EXPECT_EQ(heap.GetObtained() - before, 2 * HeapCore::kPageSize);
}

TEST_F(HeapTest, OnlyTheMainHeapLogsAFailure)
{
    const host::ConsoleCapture console;
    EXPECT_EQ(Alloc(kRegionSize), nullptr);
    // Cut to 32 bits this size would be 0 and the request would succeed. SIZE_MAX in the next line
    // would wrap round as soon as the alignment were added.
    EXPECT_EQ(Alloc(size_t{1} << 32), nullptr);
    EXPECT_EQ(heap.AllocAligned(64, SIZE_MAX, AllocKind::Misc), nullptr);
    EXPECT_EQ(console.GetText(), "");

    EXPECT_EQ(GetMainHeap().Alloc(200'000'000, AllocKind::Misc), nullptr);
    EXPECT_EQ(console.GetText(), "ERROR: Out of memory requesting 200000000 bytes\n");
}

TEST_F(HeapTest, DumpsABlockAsOneLine)
{
    std::byte* block = Alloc(12);
    std::memcpy(block, "Hello\n\xFFworld", 12);
    // Line feed, 0xFF and the four unused columns of the 16 all print as dots.
    EXPECT_STREQ(HexDumpBlock("Memory leak", block, heap),
                 "    < 48 65 6C 6C 6F 0A FF 77 6F 72 6C 64             > \"Hello..world....\"\n");
}

TEST_F(HeapTest, StatisticsMergeSizesBeyondTheLastRow)
{
    constexpr uint32_t kSizes = 250;
    for (uint32_t i = 0; i < kSizes; ++i) {
        // 7 and 250 share no factor, so i * 7 % 250 visits each value once: 250 different chunk
        // sizes, requested out of order.
        Alloc((i * 7 % kSizes) * 16);
    }
    const auto record = std::make_unique<HeapBlockRecord>();
    heap.GetCore().GetStats(*record);

    uint32_t count = 0, bytes = 0, previousMax = 0;
    for (const auto& row : record->live.GetRows()) {
        // Rows must ascend without overlapping, including the one that takes in the merged sizes.
        EXPECT_GT(row.minSize, std::exchange(previousMax, row.maxSize));
        count += row.count;
        bytes += row.bytes;
    }
    EXPECT_EQ(record->live.GetRows().size(), 200u);
    EXPECT_EQ(count, kSizes);
    EXPECT_EQ(bytes, heap.GetBytesInUse());
    // Nothing was freed, so the top chunk is the one free chunk.
    ASSERT_EQ(record->free.GetRows().size(), 1u);
    EXPECT_EQ(record->free.GetRows()[0].bytes, record->topSize);
}

TEST_F(HeapTest, StaysConsistentThroughALongRandomRun)
{
    struct Block {
        uint32_t size;
        std::byte fill;
    };
    // Ordered by address, which lets a random address pick a victim and lets the walk at the end
    // be compared entry by entry.
    std::map<std::byte*, Block> live;
    std::mt19937 random(1);
    for (int step = 0; step < 60'000; ++step) {
        if (live.size() < random() % 800) {
            // Drawing the bound as a power of two first makes small sizes as common as large ones,
            // up to 128 KiB.
            const uint32_t size = random() % (2u << random() % 17);
            const size_t alignment = size_t{1} << random() % 12;
            auto* block =
                static_cast<std::byte*>(heap.AllocAligned(alignment, size, AllocKind::Misc));
            if (block) {
                ASSERT_EQ(reinterpret_cast<uintptr_t>(block) % std::max<size_t>(alignment, 16), 0u);
                ASSERT_TRUE(block > region.get() && block + size <= region.get() + kRegionSize);
                std::memset(block, step, size);
                // The insertion fails if the heap returns an address that is still live. Both
                // memset and the stored fill keep the low 8 bits of `step`.
                ASSERT_TRUE(live.emplace(block, Block{size, std::byte(step)}).second);
            }
        } else if (const auto victim =
                       live.lower_bound(region.get() + random() % heap.GetObtained());
                   victim != live.end()) {
            // `block` refers into the map entry, so the heap must be given the address before the
            // entry is erased.
            const auto& [block, content] = *victim;
            ASSERT_TRUE(content.size == 0 ||
                        (block[0] == content.fill && block[content.size - 1] == content.fill));
            heap.Free(block);
            live.erase(victim);
        }
    }

    void* walked = nullptr;
    for (const auto& [block, content] : live) {
        ASSERT_EQ(walked = heap.NextBlock(walked), block);
    }
    for (const auto& [block, content] : live) {
        heap.Free(block);
    }
    EXPECT_EQ(heap.GetBytesInUse(), 0u);
    EXPECT_NE(Alloc(kRegionSize - (256 << 10)), nullptr) << "everything has coalesced";
}

/// A source that someone else takes a page from before each request.
class SharedSource final : public BlockMemorySource {
public:
    explicit SharedSource(std::span<std::byte> block) : BlockMemorySource(block, 16, false)
    {
        // Once this body runs, virtual calls reach the MoreCore below; from the base constructor
        // they would still reach the base's own.
        AllocateAnchor();
    }

private:
    std::byte* MoreCore(ptrdiff_t delta) override
    {
        // Taking a page first leaves a gap between what the core already holds and what it gets
        // next. The 0xFF fill makes sure the gap does not look like zeroed memory. Smaller and
        // negative changes pass straight through.
        if (delta >= kPageSize) {
            std::memset(BlockMemorySource::MoreCore(kPageSize), 0xFF, kPageSize);
        }
        return BlockMemorySource::MoreCore(delta);
    }
};

/// A core that keeps size classes, as the main heap does.
class ClassedSource final : public BlockMemorySource {
public:
    explicit ClassedSource(std::span<std::byte> block)
        : BlockMemorySource(block, 16, false, Classes::AtEnd)
    {
        AllocateAnchor();
    }
};

TEST(HeapCore, FreeingWithAnySizeLeavesTheHeapAsFreeLeavesIt)
{
    constexpr size_t kBlockSize = 4 << 20;
    // Both memories have the same size and page alignment, so the two cores meet page boundaries
    // at the same offsets and can be compared by offset alone.
    alignas(HeapCore::kPageSize) static std::byte memory[2][kBlockSize];
    ClassedSource plain(memory[0]);
    ClassedSource sized(memory[1]);
    const ptrdiff_t offset = memory[1] - memory[0];

    // The blocks of `plain`; those of `sized` lie at the same offsets in its memory.
    std::vector<std::pair<std::byte*, size_t>> live;
    std::mt19937 random(1);
    for (int step = 0; step < 40'000; ++step) {
        if (live.size() < random() % 600) {
            const size_t size = random() % (2u << random() % 17);
            auto* block = static_cast<std::byte*>(plain.Malloc(size));
            // Both must succeed at the same offset or both fail. One wrong merge after a sized
            // free would soon shift a later block.
            ASSERT_EQ(sized.Malloc(size), block ? block + offset : nullptr) << step;
            if (block) {
                live.emplace_back(block, size);
            }
        } else if (!live.empty()) {
            const size_t victim = random() % live.size();
            const auto [block, size] = live[victim];
            // Mostly the size that was asked for, and now and then another.
            const size_t told = random() % 8 ? size : random() % (2u << 17);
            // The two calls must also report the same result, even when the told size is wrong.
            ASSERT_EQ(sized.FreeSized(block + offset, told), plain.Free(block)) << step;
            live[victim] = live.back();
            live.pop_back();
        }
    }
    for (const auto& [block, size] : live) {
        plain.Free(block);
        sized.FreeSized(block + offset, size);
    }
    EXPECT_EQ(sized.FreeSized(nullptr, 16), 0u);
    // A request close to the whole memory succeeds only if the free chunks have merged again.
    auto* whole = static_cast<std::byte*>(plain.Malloc(kBlockSize - (256 << 10)));
    ASSERT_NE(whole, nullptr) << "everything has coalesced";
    EXPECT_EQ(sized.Malloc(kBlockSize - (256 << 10)), whole + offset);
}

TEST(HeapCore, NeverCoalescesAcrossAGapInItsSource)
{
    alignas(4096) static std::byte memory[64 << 10];
    SharedSource core(memory);
    void* low = core.Malloc(3000);
    void* high = core.Malloc(3000);
    // A foreign page lies below each of the core's two pages.
    EXPECT_GE(high, memory + 2 * HeapCore::kPageSize);
    core.Free(low);
    core.Free(high);
    // Asked while both pages are free: had they merged across the gap, this would land at `low`
    // and run over the foreign page.
    EXPECT_GT(core.Malloc(5000), high) << "neither page alone has room";
    // The chunk of 4016 exceeds the 3008 freed here, so each page must have merged with its own
    // remainder.
    EXPECT_EQ(core.Malloc(4000), low);
    EXPECT_EQ(core.Malloc(4000), high);
}

}  // namespace
}  // namespace qelSys
