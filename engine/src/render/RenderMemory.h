#pragma once

#include "core/memory/Allocator.h"

#include <cstdint>
#include <memory>

// Render memory holds what the DMA controller reads. It comes from the render heap, and from the
// secondary main heap when that is absent, full or bypassed.

namespace qelSys {
class HeapAllocator;
}

namespace qelRender {

/// Returns the heap installed before. A heap's blocks must be freed while it is installed.
HeapAllocator* SetRenderHeap(HeapAllocator* heap);

/// Returns the previous setting.
bool SetRenderHeapBypass(bool bypass);

/// Null when both heaps are full.
void* RenderAllocAligned(uint32_t size, uint32_t alignment, AllocKind kind);
void* RenderAlloc(uint32_t size, AllocKind kind);
void RenderFree(void* block);
uint32_t RenderBlockSize(const void* block);

struct RenderDeleter {
    void operator()(void* block) const { RenderFree(block); }
};

/// Owns a block of render memory.
template <class T>
using RenderBlock = std::unique_ptr<T, RenderDeleter>;

/// Room for `count` objects, which are not constructed. Empty when memory is short.
template <class T>
RenderBlock<T[]> RenderAllocArray(uint32_t count, uint32_t alignment, AllocKind kind)
{
    return RenderBlock<T[]>(
        static_cast<T*>(RenderAllocAligned(count * sizeof(T), alignment, kind)));
}

}  // namespace qelRender
