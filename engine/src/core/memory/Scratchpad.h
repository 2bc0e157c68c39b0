#pragma once

#include "core/memory/AllocKind.h"
#include "core/memory/Allocator.h"
#include "core/memory/Ptr32.h"
#include "platform/kernel/Sanitizer.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace qelSys {

/// The processor's 16 KB of fast memory as one bump stack, which scripts, animation and effects
/// share. Blocks are given back in the reverse order of taking, by restoring the cursor.
class Scratchpad {
public:
    static constexpr uint32_t kSize = host::kScratchpadSize;
    static constexpr uint32_t kAlignment = 16;

    /// Null when the block does not fit.
    static void* Take(size_t size);
    /// `Take` for a size that is a whole number of alignments, as a script call's frame is, which
    /// spares the rounding. Any other size fails only if it is above `kSize`.
    static void* TakeWhole(uint16_t size);

    static uint32_t GetCursor() { return s_cursor; }
    /// The cursor at which a block that it gave was taken.
    static uint32_t GetOffset(const void* block)
    {
        return static_cast<uint32_t>(static_cast<const std::byte*>(block) -
                                     host::GetScratchpad().data());
    }
    /// Gives back everything taken since the cursor had this value.
    static void Restore(uint32_t cursor);

private:
    /// Moves the cursor over a block of `rounded` bytes, which fits, of which `size` are used.
    static void* Bump(uint32_t rounded, size_t size);

    static inline uint32_t s_cursor = 0;
};

// Script calls take their frames here, so both are inline.

inline void* Scratchpad::Take(size_t size)
{
    // The cursor and the room stay multiples of the alignment, so the rounded block fits too.
    if (size > kSize - s_cursor) {
        return nullptr;
    }
    return Bump(RoundUp(static_cast<uint32_t>(size), kAlignment), size);
}

inline void* Scratchpad::TakeWhole(uint16_t size)
{
    // Neither term exceeds 16 bits, so the sum cannot wrap.
    if (s_cursor + uint32_t{size} > kSize) {
        return nullptr;
    }
    assert(size % kAlignment == 0);
    return Bump(size, size);
}

inline void* Scratchpad::Bump(uint32_t rounded, size_t size)
{
    std::byte* const block = host::GetScratchpad().data() + s_cursor;
    const uint32_t room = kSize - s_cursor;
    s_cursor += rounded;

    // Memory that was never taken is not poisoned yet, so each block brings its own guard.
    host::Poison(block, std::min(rounded + kAlignment, room));
    host::Unpoison(block, size);
    return block;
}

inline void Scratchpad::Restore(uint32_t cursor)
{
    assert(cursor <= kSize && cursor % kAlignment == 0);
    if (host::kAddressSanitizer && cursor < s_cursor) {
        host::Poison(host::GetScratchpad().data() + cursor, s_cursor - cursor);
    }
    s_cursor = cursor;
}

/// A short-lived block, aligned to 16: on the scratchpad if there is room, else on the heap.
class ScratchBlock {
public:
    ScratchBlock() = default;
    ScratchBlock(size_t size, AllocKind kind) { Take(size, kind); }
    ~ScratchBlock()
    {
        if (m_block) {
            Release();
        }
    }
    ScratchBlock(const ScratchBlock&) = delete;
    ScratchBlock& operator=(const ScratchBlock&) = delete;

    /// It must not hold a block already.
    void* Take(size_t size, AllocKind kind);
    /// Does nothing when it holds no block.
    void Release();

    template <class T = void>
    T* Get() const
    {
        return static_cast<T*>(m_block.Get());
    }
    bool IsOnScratchpad() const { return m_savedCursor != kOnHeap; }

private:
    static constexpr uint32_t kOnHeap = ~0u;

    // Only for a block that does not fit on the scratchpad, so out of line.
    [[gnu::noinline]] void* TakeFromHeap(size_t size, AllocKind kind);
    [[gnu::noinline]] void FreeOnHeap();

    Ptr32<void> m_block;
    uint32_t m_savedCursor = kOnHeap;
};

// A script thread takes one of these each time it runs, so they are inline too.

inline void* ScratchBlock::Take(size_t size, AllocKind kind)
{
    assert(!m_block);
    const uint32_t cursor = Scratchpad::GetCursor();
    m_block = Scratchpad::Take(size);
    if (!m_block) {
        return TakeFromHeap(size, kind);
    }
    m_savedCursor = cursor;
    return m_block;
}

inline void ScratchBlock::Release()
{
    if (IsOnScratchpad()) {
        // Blocks that die together may do so in any order: the oldest gives back the others too.
        Scratchpad::Restore(
            std::min(std::exchange(m_savedCursor, kOnHeap), Scratchpad::GetCursor()));
        m_block = nullptr;
    } else if (m_block) {
        FreeOnHeap();
    }
}

}  // namespace qelSys
