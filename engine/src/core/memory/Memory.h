#pragma once

#include "core/memory/Allocator.h"

#include <new>

// The program's allocators. They start on first use, even during static initialisation, and are
// never torn down.
//
// Engine objects name their kind, `new (AllocKind::Creature) Creature(...)`, and go by plain
// `delete`. Plain `new` serves the main heap on the game thread and the C library's elsewhere.

namespace qelSys {

class HeapAllocator;
class Stack;

/// Blocks up to this size come from the size-class pools.
inline constexpr size_t kLargestPooledSize = 64;

/// Builds the main heap, the scratch stack and the pools, unless they exist.
void MemoryInit();

namespace detail {

inline constexpr size_t kSizeClassStep = 4;
inline constexpr size_t kSizeClassCount = kLargestPooledSize / kSizeClassStep;

/// Class i serves up to 4 * (i + 1) bytes. A free item holds two words, so class 0 is unused.
constexpr size_t GetSizeClass(size_t size)
{
    return size <= 2 * kSizeClassStep ? 1 : (size - 1) / kSizeClassStep;
}

extern constinit Allocator* g_defaultAllocator;
/// The pool of each size's class, by size, which spares a request its class's arithmetic.
extern constinit Allocator* g_poolsBySize[kLargestPooledSize + 1];

}  // namespace detail

/// The main heap. Its blocks are aligned to 16.
inline Allocator& GetDefaultAllocator()
{
    if (!detail::g_defaultAllocator) [[unlikely]] {
        MemoryInit();
    }
    return *detail::g_defaultAllocator;
}

/// The same object, for `AllocAligned` and the counters (core/memory/Heap.h).
HeapAllocator& GetMainHeap();

/// For memory that one operation marks, uses and releases (core/memory/Stack.h).
Stack& GetScratchStack();

/// The pool of the size's class, or the default allocator for a large one. A block goes back to the
/// allocator of the same size. It is aligned as any type of exactly that size needs, up to 16.
inline Allocator& AllocatorForSize(size_t size)
{
    Allocator& heap = GetDefaultAllocator();
    return size > kLargestPooledSize ? heap : *detail::g_poolsBySize[size];
}

/// Ends the program: for callers that have no way to go on without their block.
[[noreturn]] void StopOutOfMemory();

inline void* AllocOrStop(Allocator& allocator, size_t size, AllocKind kind)
{
    void* block = allocator.Alloc(size, kind);
    if (!block) [[unlikely]] {
        StopOutOfMemory();
    }
    return block;
}

}  // namespace qelSys

// These always serve the main heap. When it is exhausted they give null, and no constructor runs.
void* operator new(size_t size, qelSys::AllocKind kind) noexcept;
void* operator new[](size_t size, qelSys::AllocKind kind) noexcept;
void* operator new(size_t size, std::align_val_t alignment, qelSys::AllocKind kind) noexcept;
void* operator new[](size_t size, std::align_val_t alignment, qelSys::AllocKind kind) noexcept;
