// The engine's allocators beside the C library's, on the same sequences of requests.

#include "core/memory/Memory.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <vector>

namespace qelSys {
namespace {

struct Pools {
    static void* Alloc(size_t size) { return AllocatorForSize(size).Alloc(size, AllocKind::Misc); }
    static void Free(void* block, size_t size) { AllocatorForSize(size).Free(block); }
};

struct MainHeap {
    static void* Alloc(size_t size) { return GetDefaultAllocator().Alloc(size, AllocKind::Misc); }
    static void Free(void* block, size_t) { GetDefaultAllocator().Free(block); }
};

struct CLibrary {
    static void* Alloc(size_t size) { return std::malloc(size); }
    static void Free(void* block, size_t) { std::free(block); }
};

/// Keeps a set of blocks alive, and replaces a random one in each iteration. Sizes go up to the
/// argument, with every power of two about as likely as the next.
template <class Source>
void ReplaceBlocks(benchmark::State& state)
{
    constexpr size_t kLiveBlocks = 2048;
    constexpr size_t kRequests = 1 << 16;
    struct Request {
        uint32_t slot, size;
    };
    struct Block {
        void* memory = nullptr;
        size_t size = 0;
    };

    std::mt19937 random(1);
    std::uniform_real_distribution<double> exponent(3, std::log2(state.range(0)));
    std::vector<Request> requests(kRequests);
    for (Request& request : requests) {
        request = {uint32_t(random() % kLiveBlocks), uint32_t(std::exp2(exponent(random)))};
    }

    std::vector<Block> live(kLiveBlocks);
    size_t next = 0;
    for (auto _ : state) {
        const auto [slot, size] = requests[next++ % kRequests];
        Source::Free(live[slot].memory, live[slot].size);
        live[slot] = {Source::Alloc(size), size};
    }
    for (const auto& [memory, size] : live) {
        Source::Free(memory, size);
    }
}

/// Thousands of free blocks of neighbouring sizes lie apart, held so by small live ones, and blocks
/// of those sizes come and go beside them.
template <class Source>
void ReplaceBlocksAmongManyFree(benchmark::State& state)
{
    constexpr size_t kFreeBlocks = 20'000;
    constexpr size_t kLiveBlocks = 64;
    constexpr size_t kSpacerSize = 8;
    struct Block {
        void* memory = nullptr;
        size_t size = 0;
    };

    std::mt19937 random(1);
    std::uniform_int_distribution<uint32_t> sizes(4096, 4600);
    std::vector<Block> freed, spacers;
    for (size_t i = 0; i < kFreeBlocks; ++i) {
        const size_t size = sizes(random);
        freed.push_back({Source::Alloc(size), size});
        spacers.push_back({Source::Alloc(kSpacerSize), kSpacerSize});
    }
    for (const auto& [memory, size] : freed) {
        Source::Free(memory, size);
    }

    std::vector<Block> live(kLiveBlocks);
    for (auto _ : state) {
        Block& block = live[random() % kLiveBlocks];
        Source::Free(block.memory, block.size);
        block.size = sizes(random);
        block.memory = Source::Alloc(block.size);
    }
    for (const auto& [memory, size] : live) {
        Source::Free(memory, size);
    }
    for (const auto& [memory, size] : spacers) {
        Source::Free(memory, size);
    }
}

constexpr int64_t kLargestMixedSize = 16 << 10;

BENCHMARK(ReplaceBlocks<Pools>)->Arg(kLargestPooledSize);
BENCHMARK(ReplaceBlocks<CLibrary>)->Arg(kLargestPooledSize);
BENCHMARK(ReplaceBlocks<MainHeap>)->Arg(kLargestMixedSize);
BENCHMARK(ReplaceBlocks<CLibrary>)->Arg(kLargestMixedSize);
BENCHMARK(ReplaceBlocksAmongManyFree<MainHeap>);
BENCHMARK(ReplaceBlocksAmongManyFree<CLibrary>);

}  // namespace
}  // namespace qelSys
