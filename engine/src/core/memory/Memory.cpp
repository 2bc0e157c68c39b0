/*
 * Routes the program's global `new` and `delete` to the main heap or the C library, and builds
 * that heap, the scratch stack and the size-class pools in static storage. `MemoryInit` builds
 * them when first reached, and later calls return at once. A `new` that names a kind goes to the
 * main heap, while plain `new` lets `host::UsesEngineHeap` choose. `delete` goes by the block's
 * address instead, so no block has to record who served it.
 */
#include "core/memory/Memory.h"

#include "core/memory/FixedBlock.h"
#include "core/memory/Heap.h"
#include "core/memory/Stack.h"
#include "platform/kernel/GameThread.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace qelSys {

// Null before any static constructor runs, which is how `GetDefaultAllocator` can tell that
// nothing is built yet.
constinit Allocator* detail::g_defaultAllocator = nullptr;
constinit Allocator* detail::g_poolsBySize[kLargestPooledSize + 1] = {};

namespace {

constexpr uint32_t kScratchStackFirstBlock = 0x7FF0;
constexpr uint32_t kScratchStackGrowth = 0x3FF0;

/// The bytes of items in each block that a pool adds on demand.
constexpr uint32_t kPoolGrowthBytes = 8192;

struct PoolConfig {
    uint32_t itemSize;
    uint32_t initialCount;
    uint32_t alignment;
    const char* name;
};

// `itemSize` must run through each multiple of 4 from 8 to 64 once. The assertion below only
// counts entries, so a duplicate would compile and leave another class without a pool.
constexpr PoolConfig kPoolConfigs[] = {
    {8, 16384, 4, "FixedBlock(8)"},   {12, 23210, 4, "FixedBlock(12)"},
    {16, 4096, 16, "FixedBlock(16)"}, {20, 5324, 4, "FixedBlock(20)"},
    {24, 29440, 4, "FixedBlock(24)"}, {28, 4096, 4, "FixedBlock(28)"},
    {32, 2048, 16, "FixedBlock(32)"}, {36, 1365, 4, "FixedBlock(36)"},
    {40, 3481, 4, "FixedBlock(40)"},  {44, 7447, 4, "FixedBlock(44)"},
    {48, 853, 16, "FixedBlock(48)"},  {52, 669, 4, "FixedBlock(52)"},
    {56, 292, 4, "FixedBlock(56)"},   {60, 136, 4, "FixedBlock(60)"},
    {64, 768, 16, "FixedBlock(64)"},
};
static_assert(std::size(kPoolConfigs) == detail::kSizeClassCount - 1,
              "AllocatorForSize relies on a pool for every class");

/// The allocators of `MemoryInit` are built in here, where no destructor ever reaches them.
struct AllocatorArena {
    alignas(Heap) std::byte heap[sizeof(Heap)];
    alignas(Stack) std::byte stack[sizeof(Stack)];
    alignas(FixedBlock) std::byte pools[std::size(kPoolConfigs)][sizeof(FixedBlock)];
};

constinit AllocatorArena s_arena = {};
constinit Heap* s_mainHeap = nullptr;
constinit Stack* s_scratchStack = nullptr;

Stack* MakeStackAllocator(uint32_t firstBlockSize, uint32_t growthSize)
{
    return new (s_arena.stack) Stack(firstBlockSize, growthSize);
}

FixedBlock* MakeFixedBlock(void* slot, const PoolConfig& config)
{
    // A pool grows by whole items: for 12-byte items, 8192 / 12 gives 682.
    auto* pool = new (slot) FixedBlock(config.itemSize, config.initialCount,
                                       kPoolGrowthBytes / config.itemSize, config.alignment);
    pool->SetName(config.name);
    return pool;
}

void ConfigureMemoryPools()
{
    std::array<Allocator*, detail::kSizeClassCount> pools = {};
    auto* slot = s_arena.pools;
    for (const PoolConfig& config : kPoolConfigs) {
        pools[detail::GetSizeClass(config.itemSize)] = MakeFixedBlock(slot++, config);
    }
    // Sizes 0 to 8 share class 1, 9 to 12 go to class 2, and so on up to 61 to 64 in class 15. No
    // size maps to class 0, whose entry stays null.
    for (size_t size = 0; size <= kLargestPooledSize; ++size) {
        detail::g_poolsBySize[size] = pools[detail::GetSizeClass(size)];
    }
}

/// Serves plain `new`. The heap is unlocked, so other threads get the C library's memory.
void* AllocUntagged(size_t size, size_t alignment) noexcept
{
    if (host::UsesEngineHeap()) {
        return GetMainHeap().AllocAligned(alignment, size, AllocKind::Misc);
    }
    // `malloc` may answer a size of 0 with null, which a caller would take for failure.
    size = std::max<size_t>(size, 1);
    // `aligned_alloc` wants a multiple of the alignment, so 40 bytes aligned to 32 become 64.
    // Alignments up to that of `max_align_t` are met by `malloc` itself.
    return alignment <= alignof(std::max_align_t)
               ? std::malloc(size)
               : std::aligned_alloc(alignment, RoundUp(size, alignment));
}

void FreeByAddress(void* block) noexcept
{
    if (host::IsInMainMemory(block)) {
        // Needs no `MemoryInit`, since a block from the heap proves that the heap exists. The
        // thread is not asked, so the block returns to the unlocked heap whichever thread deletes
        // it.
        s_mainHeap->Free(block);
    } else {
        std::free(block);
    }
}

/// For a block whose size the compiler knows: what `new` was asked for.
void FreeByAddress(void* block, size_t size) noexcept
{
    if (host::IsInMainMemory(block)) {
        s_mainHeap->FreeSized(block, size);
    } else {
        std::free(block);
    }
}

}  // namespace

void MemoryInit()
{
    if (s_mainHeap) {
        return;
    }
    s_mainHeap = new (s_arena.heap) Heap(0);
    // Must be set before the scratch stack is built. That constructor calls `GetDefaultAllocator`,
    // which would otherwise come back here, return early because `s_mainHeap` is set, and
    // dereference null.
    detail::g_defaultAllocator = s_mainHeap;
    s_scratchStack = MakeStackAllocator(kScratchStackFirstBlock, kScratchStackGrowth);
    ConfigureMemoryPools();
}

HeapAllocator& GetMainHeap()
{
    MemoryInit();
    return *s_mainHeap;
}

Stack& GetScratchStack()
{
    MemoryInit();
    return *s_scratchStack;
}

void StopOutOfMemory()
{
    // The main heap has logged the request.
    std::abort();
}

}  // namespace qelSys

// The operators share this file with `MemoryInit` so that a program that links any of them has all
// of them, whichever library offers the linker others first.

using qelSys::AllocKind;
using qelSys::AllocUntagged;
using qelSys::FreeByAddress;
using qelSys::GetMainHeap;
using std::align_val_t;
using std::nothrow_t;

// clang-format off
void* operator new(size_t size, AllocKind kind) noexcept { return GetMainHeap().Alloc(size, kind); }
void* operator new[](size_t size, AllocKind kind) noexcept { return operator new(size, kind); }

void* operator new(size_t size, align_val_t alignment, AllocKind kind) noexcept
{
    return GetMainHeap().AllocAligned(static_cast<size_t>(alignment), size, kind);
}

void* operator new[](size_t size, align_val_t alignment, AllocKind kind) noexcept
{
    return operator new(size, alignment, kind);
}

// An alignment of 1 asks for nothing beyond what the main heap or `malloc` gives anyway.
void* operator new(size_t size) { return AllocUntagged(size, 1); }
void* operator new[](size_t size) { return AllocUntagged(size, 1); }
void* operator new(size_t size, const nothrow_t&) noexcept { return AllocUntagged(size, 1); }
void* operator new[](size_t size, const nothrow_t&) noexcept { return AllocUntagged(size, 1); }
void* operator new(size_t size, align_val_t to) { return AllocUntagged(size, size_t(to)); }
void* operator new[](size_t size, align_val_t to) { return AllocUntagged(size, size_t(to)); }

void* operator new(size_t size, align_val_t alignment, const nothrow_t&) noexcept
{
    return operator new(size, alignment);
}

void* operator new[](size_t size, align_val_t alignment, const nothrow_t&) noexcept
{
    return operator new(size, alignment);
}

// Also takes blocks from the forms of `new` that name a kind, as their address shows whose they
// are.
void operator delete(void* block) noexcept { FreeByAddress(block); }
void operator delete[](void* block) noexcept { FreeByAddress(block); }
void operator delete(void* block, size_t size) noexcept { FreeByAddress(block, size); }
void operator delete[](void* block, size_t size) noexcept { FreeByAddress(block, size); }
// The alignment can be dropped: memory from `aligned_alloc` goes back through `free` like any
// other.
void operator delete(void* block, align_val_t) noexcept { FreeByAddress(block); }
void operator delete[](void* block, align_val_t) noexcept { FreeByAddress(block); }
void operator delete(void* block, size_t size, align_val_t) noexcept { FreeByAddress(block, size); }
void operator delete[](void* block, size_t size, align_val_t) noexcept { FreeByAddress(block, size); }
void operator delete(void* block, const nothrow_t&) noexcept { FreeByAddress(block); }
void operator delete[](void* block, const nothrow_t&) noexcept { FreeByAddress(block); }
void operator delete(void* block, align_val_t, const nothrow_t&) noexcept { FreeByAddress(block); }
void operator delete[](void* block, align_val_t, const nothrow_t&) noexcept { FreeByAddress(block); }
// clang-format on
