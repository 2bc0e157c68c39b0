#include "core/memory/Scratchpad.h"

#include "core/memory/Memory.h"
#include "platform/kernel/Sanitizer.h"

#include <algorithm>

namespace qelSys {

void* Scratchpad::Take(size_t size)
{
    const std::span<std::byte> room = host::GetScratchpad().subspan(s_cursor);
    if (size > room.size()) {
        return nullptr;
    }
    const auto rounded = RoundUp(static_cast<uint32_t>(size), kAlignment);
    s_cursor += rounded;

    // Memory that was never taken is not poisoned yet, so each block brings its own guard.
    host::Poison(room.data(), std::min<size_t>(rounded + kAlignment, room.size()));
    host::Unpoison(room.data(), size);
    return room.data();
}

void Scratchpad::Restore(uint32_t cursor)
{
    assert(cursor <= kSize && cursor % kAlignment == 0);
    if (cursor < s_cursor) {
        host::Poison(host::GetScratchpad().data() + cursor, s_cursor - cursor);
    }
    s_cursor = cursor;
}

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
