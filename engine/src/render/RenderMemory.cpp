/*
 * Finds a block's heap again from its address alone, as no record is kept of which heap served a
 * request. The bypass switch therefore steers new allocations only, and may change while blocks
 * are in use.
 */
#include "render/RenderMemory.h"

#include "core/memory/Heap.h"

#include <utility>

namespace qelRender {
namespace {

HeapAllocator* s_renderHeap = nullptr;
bool s_bypass = false;

// With a heap installed, a block outside its range is taken for the main heap's, so blocks that
// fell back there when the render heap was full are still freed correctly.
HeapAllocator& GetHeapOf(const void* block)
{
    return s_renderHeap && s_renderHeap->Contains(block) ? *s_renderHeap : GetMainHeap();
}

}  // namespace

HeapAllocator* SetRenderHeap(HeapAllocator* heap)
{
    return std::exchange(s_renderHeap, heap);
}

bool SetRenderHeapBypass(bool bypass)
{
    return std::exchange(s_bypass, bypass);
}

void* RenderAllocAligned(uint32_t size, uint32_t alignment, AllocKind kind)
{
    if (s_renderHeap && !s_bypass) {
        if (void* block = s_renderHeap->AllocAligned(alignment, size, kind)) {
            return block;
        }
    }
    return GetMainHeap().AllocAligned(alignment, size, kind);
}

void* RenderAlloc(uint32_t size, AllocKind kind)
{
    return RenderAllocAligned(size, 1, kind);
}

void RenderFree(void* block)
{
    if (block) {
        GetHeapOf(block).Free(block);
    }
}

uint32_t RenderBlockSize(const void* block)
{
    return block ? GetHeapOf(block).GetBlockSize(block) : 0;
}

}  // namespace qelRender
