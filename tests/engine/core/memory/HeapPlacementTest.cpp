// The heap must place every block where a plain walk of sorted bins would, since what the game
// draws and logs can depend on addresses. This walk is kept here as the reference.

#include "core/memory/Heap.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <iterator>
#include <list>
#include <map>
#include <memory>
#include <random>
#include <span>
#include <utility>
#include <vector>

namespace qelSys {
namespace {

/// The heap's placement, with each bin a list sorted by size that every search and insert walks
/// from its smallest chunk. It keeps addresses only: the memory itself is never touched.
class WalkedHeap {
public:
    /// `top`: where the heap's top chunk starts.
    explicit WalkedHeap(uintptr_t top) : m_top(top) {}

    uintptr_t Alloc(size_t request) { return Take(GetChunkSize(request)) + kBlockOffset; }

    uintptr_t AllocAligned(size_t alignment, size_t request)
    {
        if (alignment <= kAlignment) {
            return Alloc(request);
        }
        const uint32_t size = GetChunkSize(request);
        uintptr_t chunk = Take(GetChunkSize(size + alignment + kAlignment));
        if (const uint32_t lead = -(chunk + kBlockOffset) & (alignment - 1)) {
            const uintptr_t aligned = Cut(chunk, lead);
            Release(std::exchange(chunk, aligned));
        }
        Release(Cut(chunk, size));
        return chunk + kBlockOffset;
    }

    void Free(uintptr_t block) { Release(block - kBlockOffset); }

private:
    static constexpr uint32_t kAlignment = 16;
    static constexpr uint32_t kBlockOffset = 8;

    struct Chunk {
        uint32_t size;
        bool free;
    };

    static uint32_t GetChunkSize(size_t request)
    {
        return RoundUp(static_cast<uint32_t>(request) + 4, kAlignment);
    }

    /// One size to a bin below 512 bytes, then bins 64, 512, 4096, 32768 and 262144 bytes wide,
    /// and one for everything from 698880 bytes on.
    static uint32_t GetBin(uint32_t size)
    {
        const struct {
            uint32_t limit, shift, base;
        } ranges[] = {{512, 3, 0},       {2560, 6, 56},      {10'752, 9, 91},
                      {43'520, 12, 110}, {174'592, 15, 119}, {698'880, 18, 124}};
        for (const auto& [limit, shift, base] : ranges) {
            if (size < limit) {
                return base + (size >> shift);
            }
        }
        return 126;
    }

    uint32_t SizeOf(uintptr_t chunk) const { return m_chunks.at(chunk).size; }

    /// The own bin's first chunk that is large enough, else the last remainder if it is, else the
    /// smallest chunk of the next bin that has any, else the top.
    uintptr_t Take(uint32_t size)
    {
        const uint32_t bin = GetBin(size);
        uintptr_t found = 0;
        for (const uintptr_t chunk : m_bins[bin]) {
            if (SizeOf(chunk) >= size) {
                found = chunk;
                break;
            }
        }
        if (!found && m_lastRemainder && SizeOf(m_lastRemainder) >= size) {
            found = m_lastRemainder;
        }
        for (uint32_t larger = bin + 1; !found && larger < m_bins.size(); ++larger) {
            found = m_bins[larger].empty() ? 0 : m_bins[larger].front();
        }
        if (!found) {
            m_chunks[m_top] = {size, false};
            return std::exchange(m_top, m_top + size);
        }

        Unlink(found);
        m_chunks[found].free = false;
        if (SizeOf(found) > size) {
            const uintptr_t rest = Cut(found, size);
            m_chunks[rest].free = true;
            if (const uintptr_t previous = std::exchange(m_lastRemainder, rest)) {
                Link(previous);
            }
        }
        return found;
    }

    /// Splits a chunk in use into two, and returns the second.
    uintptr_t Cut(uintptr_t chunk, uint32_t size)
    {
        m_chunks[chunk + size] = {SizeOf(chunk) - size, false};
        m_chunks[chunk].size = size;
        return chunk + size;
    }

    void Release(uintptr_t chunk)
    {
        uint32_t size = SizeOf(chunk);
        bool joinsRemainder = false;
        if (const auto entry = m_chunks.find(chunk);
            entry != m_chunks.begin() && std::prev(entry)->second.free) {
            const uintptr_t below = std::prev(entry)->first;
            m_chunks.erase(entry);
            chunk = below;
            size += SizeOf(below);
            joinsRemainder = Unlink(below);
        }
        const uintptr_t above = chunk + size;
        if (above == m_top) {
            m_chunks.erase(chunk);
            m_top = chunk;
            return;
        }
        if (m_chunks.at(above).free) {
            size += SizeOf(above);
            joinsRemainder |= Unlink(above);
            m_chunks.erase(above);
        }
        m_chunks[chunk] = {size, true};
        if (joinsRemainder) {
            m_lastRemainder = chunk;
        } else {
            Link(chunk);
        }
    }

    /// Before the chunks of its own size, unless that is the largest size in the bin but not the
    /// smallest: then after them.
    void Link(uintptr_t chunk)
    {
        const uint32_t size = SizeOf(chunk);
        std::list<uintptr_t>& bin = m_bins[GetBin(size)];
        const bool goesLast =
            !bin.empty() && size == SizeOf(bin.back()) && size != SizeOf(bin.front());
        auto place = bin.begin();
        while (place != bin.end() &&
               (SizeOf(*place) < size || (goesLast && SizeOf(*place) == size))) {
            ++place;
        }
        bin.insert(place, chunk);
    }

    /// Returns whether it was the last remainder.
    bool Unlink(uintptr_t chunk)
    {
        if (chunk == m_lastRemainder) {
            m_lastRemainder = 0;
            return true;
        }
        std::erase(m_bins[GetBin(SizeOf(chunk))], chunk);
        return false;
    }

    std::map<uintptr_t, Chunk> m_chunks;  ///< All below the top, free or not.
    std::array<std::list<uintptr_t>, 128> m_bins;
    uintptr_t m_lastRemainder = 0;
    uintptr_t m_top;
};

/// A core over a block of its own, with or without size classes.
class TestSource final : public BlockMemorySource {
public:
    TestSource(std::span<std::byte> block, Classes classes)
        : BlockMemorySource(block, 16, /*trimAllowed=*/false, classes)
    {
        AllocateAnchor();
    }

    using Classes = BlockMemorySource::Classes;
};

/// The allocator over such a core, whose own calls serve the common requests and frees.
class TestHeap final : public HeapAllocator {
public:
    TestHeap(std::span<std::byte> block, TestSource::Classes classes)
        : HeapAllocator(&m_source), m_source(block, classes)
    {
    }

    const TestSource& GetSource() const { return m_source; }

private:
    TestSource m_source;
};

/// Goes through a long run of requests and frees, and checks every block against the walk that
/// starts at `top`. `take(alignment, size)`, with an alignment of 0 for a plain request, and
/// `giveBack(block, size)` reach the heap under test.
template <class Take, class GiveBack>
void ExpectPlacementOfTheWalk(uintptr_t top, Take take, GiveBack giveBack)
{
    WalkedHeap walk(top);

    // Sizes of every range, and a few sizes that come back often, so that bins fill with chunks
    // of one size as well as of many, both small ones and those of the largest bins.
    std::mt19937 random(7);
    const uint32_t favourites[] = {24, 200, 1000, 1100, 5000, 5100, 20'000, 30'000, 70'000, 90'000};
    const auto drawSize = [&]() -> uint32_t {
        switch (random() % 4) {
        case 0:
            return favourites[random() % std::size(favourites)] + random() % 3 * 16;
        case 1:
            return random() % 1024;
        default:
            return random() % (2u << random() % 19);
        }
    };

    std::vector<std::pair<uintptr_t, uint32_t>> live;
    for (int step = 0; step < 40'000; ++step) {
        if (live.size() < 50 + random() % 400) {
            const uint32_t size = drawSize();
            uintptr_t block = 0;
            if (random() % 16 == 0) {
                const size_t alignment = size_t{32} << random() % 6;
                block = reinterpret_cast<uintptr_t>(take(alignment, size));
                ASSERT_EQ(block, walk.AllocAligned(alignment, size)) << step;
            } else {
                block = reinterpret_cast<uintptr_t>(take(0, size));
                ASSERT_EQ(block, walk.Alloc(size)) << step;
            }
            live.emplace_back(block, size);
        } else {
            const size_t victim = random() % live.size();
            const auto [block, size] = live[victim];
            giveBack(reinterpret_cast<void*>(block), size);
            walk.Free(block);
            live[victim] = live.back();
            live.pop_back();
        }
    }
    for (const auto& [block, size] : live) {
        giveBack(reinterpret_cast<void*>(block), size);
    }
}

/// Each case places its heap in a region of its own.
class HeapPlacement : public testing::TestWithParam<TestSource::Classes> {
protected:
    std::span<std::byte> GetRegion() const { return {m_region.get(), kRegionSize}; }

private:
    static constexpr uint32_t kRegionSize = 48 << 20;
    const std::unique_ptr<std::byte[]> m_region{new std::byte[kRegionSize]};
};

TEST_P(HeapPlacement, EveryBlockGoesWhereTheWalkOfSortedBinsPutsIt)
{
    TestSource core(GetRegion(), GetParam());
    ExpectPlacementOfTheWalk(
        reinterpret_cast<uintptr_t>(core.GetAnchorEnd()) - 8,
        [&](size_t alignment, size_t size) {
            return alignment ? core.Memalign(alignment, size) : core.Malloc(size);
        },
        [&](void* block, size_t) { core.Free(block); });
}

/// The allocator's calls, sized frees among them, take the core's placement; a free whose size is
/// not the block's, as every seventh is here, takes it too.
TEST_P(HeapPlacement, EveryBlockOfTheAllocatorGoesWhereTheWalkPutsIt)
{
    constexpr uint32_t kWrongSizeEvery = 7;
    constexpr size_t kWrongBy = 100;
    TestHeap heap(GetRegion(), GetParam());
    uint32_t requests = 0;
    uint32_t frees = 0;
    ExpectPlacementOfTheWalk(
        reinterpret_cast<uintptr_t>(heap.GetSource().GetAnchorEnd()) - 8,
        [&](size_t alignment, size_t size) {
            ++requests;
            return alignment ? heap.AllocAligned(alignment, size, AllocKind::Misc)
                             : heap.Alloc(size, AllocKind::Misc);
        },
        [&](void* block, size_t size) {
            const size_t wrongBy = ++frees % kWrongSizeEvery == 0 ? kWrongBy : 0;
            heap.FreeSized(block, size + wrongBy);
        });
    EXPECT_TRUE(heap.IsEmpty());
    EXPECT_EQ(heap.GetBytesInUse(), 0u);
    EXPECT_EQ(heap.GetAllocCount(), requests);
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutSizeClasses, HeapPlacement,
                         testing::Values(TestSource::Classes::None, TestSource::Classes::AtEnd));

}  // namespace
}  // namespace qelSys
