#pragma once

#include "core/memory/AllocKind.h"
#include "core/memory/Ptr32.h"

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

    static uint32_t GetCursor() { return s_cursor; }
    /// Gives back everything taken since the cursor had this value.
    static void Restore(uint32_t cursor);

private:
    static inline uint32_t s_cursor = 0;
};

/// A short-lived block, aligned to 16: on the scratchpad if there is room, else on the heap.
class ScratchBlock {
public:
    ScratchBlock() = default;
    ScratchBlock(size_t size, AllocKind kind) { Take(size, kind); }
    ~ScratchBlock() { Release(); }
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

    Ptr32<void> m_block;
    uint32_t m_savedCursor = kOnHeap;
};

}  // namespace qelSys
