#include "core/memory/Scratchpad.h"

#include "core/memory/Memory.h"
#include "platform/kernel/Sanitizer.h"

#include <algorithm>

namespace qelSys {

void* ScratchBlock::Take(size_t size, AllocKind kind)
{
    assert(!m_block);
    m_savedCursor = Scratchpad::GetCursor();
    m_block = Scratchpad::Take(size);
    if (!m_block) {
        m_savedCursor = kOnHeap;
        m_block = AllocOrStop(GetDefaultAllocator(), size, kind);
    }
    return m_block;
}

void ScratchBlock::Release()
{
    if (IsOnScratchpad()) {
        // Blocks that die together may do so in any order: the oldest gives back the others too.
        Scratchpad::Restore(
            std::min(std::exchange(m_savedCursor, kOnHeap), Scratchpad::GetCursor()));
    } else if (m_block) {
        GetDefaultAllocator().Free(m_block);
    }
    m_block = nullptr;
}

}  // namespace qelSys
