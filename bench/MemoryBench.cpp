// The engine's allocators beside the C library's, on the same sequences of requests.

#include "core/memory/Memory.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <random>
#include <vector>

namespace qelSys {
namespace {

struct Pools {
    static void* Alloc(size_t size) { return AllocatorForSize(size).Alloc(size, AllocKind::Misc); }
    static void Free(void* block, size_t size) { AllocatorForSize(size).Free(block); }
};

/// Freed as `delete` frees an object, with its size.
struct MainHeap {
    static void* Alloc(size_t size) { return GetDefaultAllocator().Alloc(size, AllocKind::Misc); }
    static void Free(void* block, size_t size) { ::operator delete(block, size); }
};

/// Freed as arrays, strings and other buffers are, through the allocator and without the size.
struct MainHeapUnsized {
    static void* Alloc(size_t size) { return GetDefaultAllocator().Alloc(size, AllocKind::Misc); }
    static void Free(void* block, size_t) { GetDefaultAllocator().Free(block); }
};

struct CLibrary {
    static void* Alloc(size_t size) { return std::malloc(size); }
    static void Free(void* block, size_t) { std::free(block); }
};

constexpr size_t kLiveBlocks = 2048;
constexpr size_t kRequests = 1 << 16;
/// Long enough that a turn's start, in caches that the other source's turn has filled, weighs
/// little, and short enough that both sources meet the same load.
constexpr int kPassesPerTurn = 4;

struct Request {
    uint32_t slot, size;
};

/// Which of the live blocks to replace next, and by how large a one: sizes go up to `largest`,
/// with every power of two about as likely as the next. Every source follows the same sequence.
std::vector<Request> MakeRequests(int64_t largest)
{
    std::mt19937 random(1);
    std::uniform_real_distribution<double> exponent(3, std::log2(largest));
    std::vector<Request> requests(kRequests);
    for (Request& request : requests) {
        request = {uint32_t(random() % kLiveBlocks), uint32_t(std::exp2(exponent(random)))};
    }
    return requests;
}

/// One source's live blocks, replaced one at a time along the sequence of requests.
template <class Source>
class Replacer {
public:
    explicit Replacer(const std::vector<Request>& requests) : m_requests(requests) {}
    Replacer(const Replacer&) = delete;
    Replacer& operator=(const Replacer&) = delete;
    ~Replacer()
    {
        for (const auto& [memory, size] : m_live) {
            Source::Free(memory, size);
        }
    }

    /// Goes through the whole sequence `passes` times, and returns the processor seconds that it
    /// took.
    double ReplaceAll(int passes)
    {
        const std::clock_t start = std::clock();
        for (int pass = 0; pass < passes; ++pass) {
            for (const auto& [slot, size] : m_requests) {
                Block& block = m_live[slot];
                Source::Free(block.memory, block.size);
                block = {Source::Alloc(size), size};
            }
        }
        return double(std::clock() - start) / CLOCKS_PER_SEC;
    }

private:
    struct Block {
        void* memory = nullptr;
        size_t size = 0;
    };

    const std::vector<Request>& m_requests;
    std::vector<Block> m_live = std::vector<Block>(kLiveBlocks);
};

/// Keeps a set of blocks alive, and replaces a random one at each step; an iteration is a turn of
/// `kPassesPerTurn` passes through the sequence. `Source` and `Peer` take turns on one thread,
/// each from where its last turn left its blocks, and only the source's turns are timed, so that
/// the two meet the same load, the same cold caches after the other's turn and the same requests;
/// `vs_peer` is the source's time over the peer's in those turns. Both first go through the
/// sequence untimed, so that every slot holds a block and each source has touched the memory it
/// keeps: the turns measure the steady state, not the filling of an empty set or first faults on
/// fresh pages.
template <class Source, class Peer>
void ReplaceBlocks(benchmark::State& state)
{
    const std::vector<Request> requests = MakeRequests(state.range(0));
    Replacer<Source> source(requests);
    Replacer<Peer> peer(requests);
    source.ReplaceAll(1);
    peer.ReplaceAll(1);

    double sourceSeconds = 0;
    double peerSeconds = 0;
    for (auto _ : state) {
        const double seconds = source.ReplaceAll(kPassesPerTurn);
        sourceSeconds += seconds;
        peerSeconds += peer.ReplaceAll(kPassesPerTurn);
        state.SetIterationTime(seconds);
    }
    state.SetItemsProcessed(state.iterations() * kPassesPerTurn * int64_t{kRequests});
    state.counters["vs_peer"] = sourceSeconds / peerSeconds;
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

// The figures are the source's time over the C library's on the same sizes: pools for the smallest
// requests, the main heap for mixed ones, freed either way.
BENCHMARK_TEMPLATE(ReplaceBlocks, Pools, CLibrary)
    ->Name("ReplaceBlocks<Pools>")
    ->Arg(kLargestPooledSize)
    ->Unit(benchmark::kMicrosecond)
    ->UseManualTime();
BENCHMARK_TEMPLATE(ReplaceBlocks, CLibrary, Pools)
    ->Name("ReplaceBlocks<CLibrary>")
    ->Arg(kLargestPooledSize)
    ->Unit(benchmark::kMicrosecond)
    ->UseManualTime();
BENCHMARK_TEMPLATE(ReplaceBlocks, MainHeap, CLibrary)
    ->Name("ReplaceBlocks<MainHeap>")
    ->Arg(kLargestMixedSize)
    ->Unit(benchmark::kMicrosecond)
    ->UseManualTime();
BENCHMARK_TEMPLATE(ReplaceBlocks, CLibrary, MainHeap)
    ->Name("ReplaceBlocks<CLibrary>")
    ->Arg(kLargestMixedSize)
    ->Unit(benchmark::kMicrosecond)
    ->UseManualTime();
BENCHMARK_TEMPLATE(ReplaceBlocks, MainHeapUnsized, CLibrary)
    ->Name("ReplaceBlocks<MainHeapUnsized>")
    ->Arg(kLargestMixedSize)
    ->Unit(benchmark::kMicrosecond)
    ->UseManualTime();
BENCHMARK(ReplaceBlocksAmongManyFree<MainHeap>);
BENCHMARK(ReplaceBlocksAmongManyFree<CLibrary>);

}  // namespace
}  // namespace qelSys
