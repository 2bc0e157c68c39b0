/*
 * Serves blocks that the scratchpad has no room for from the default allocator; `kOnHeap` tells
 * `Release` to free them there.
 */
#include "core/memory/Scratchpad.h"

#include "core/memory/Memory.h"

namespace qelSys {

void* ScratchBlock::TakeFromHeap(size_t size, AllocKind kind)
{
    m_savedCursor = kOnHeap;
    m_block = AllocOrStop(GetDefaultAllocator(), size, kind);
    return m_block;
}

void ScratchBlock::FreeOnHeap()
{
    GetDefaultAllocator().Free(m_block);
    m_block = nullptr;
}

}  // namespace qelSys
