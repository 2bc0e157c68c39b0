#pragma once

#include "core/memory/Allocator.h"
#include "core/memory/Ptr32.h"

namespace qelSys {

/// A pool of items of one size, carved from blocks of the default allocator. The first block stays
/// for the pool's life; a later one goes back as soon as all its items are free.
class FixedBlock final : public Allocator {
public:
    /// With 0 items per block the pool never grows. Alignment 0 is the default allocator's.
    FixedBlock(uint32_t itemSize, uint32_t initialCount, uint32_t itemsPerBlock,
               uint32_t alignment = 0);
    ~FixedBlock() override;

    /// Null when the size exceeds the stride, or when no item can be had.
    void* Alloc(size_t size, AllocKind kind) override;
    void Free(void* item) override;

    AllocatorType GetType() const override { return AllocatorType::FixedBlock; }
    uint32_t GetAlignment() const override { return m_alignment; }
    uint32_t GetLargestAlloc() const override { return m_stride; }
    uint32_t GetTotalSize() const override;
    OverheadRecord GetOverhead() const override;
    /// Whether it holds no block at all; see `GetLiveCount` for its items.
    bool IsEmpty() const override { return !m_blocks; }
    bool Contains(const void* address) const override;
    bool IsAllocated(const void* address) const override;
    uint32_t GetBlockSize(const void*) const override { return m_stride; }
    void* NextBlock(const void*) const override { return nullptr; }
    void* BlockUserPtr(void* block) const override { return block; }

    /// The items that are handed out.
    uint32_t GetLiveCount() const;

    /// The room that a block of the default allocator needs for a header and the slack up to the
    /// next multiple of `alignment`.
    static uint32_t FirstItemOffset(uint32_t headerSize, uint32_t alignment);

private:
    struct Block;
    struct FreeItem;

    /// Where a block's items lie: `bytes` from `first`. Empty by default.
    struct ItemArea {
        bool Holds(const void* address) const { return GetOffset(address) < bytes; }
        uintptr_t GetOffset(const void* address) const
        {
            return reinterpret_cast<uintptr_t>(address) - first.GetWord();
        }

        uint32_t bytes = 0;
        Ptr32<std::byte> first;
    };

    // Out of line, so that the common paths save no registers.
    [[gnu::noinline]] void* AllocFromNewBlock(size_t size, AllocKind kind);
    [[gnu::noinline]] void FreeInLaterBlock(void* item);
    bool AddBlock(uint32_t itemCount);
    void ReleaseBlock(Ptr32<Block>& link);
    void PushFree(void* item, Block& block);
    const Block* FindBlock(const void* address) const;

    uint32_t m_alignment;
    uint32_t m_stride;
    uint32_t m_itemsPerBlock;
    Ptr32<Block> m_blocks;      ///< Newest first.
    Ptr32<Block> m_firstBlock;  ///< The constructor's, which is never released.
    Ptr32<FreeItem> m_freeList;
    /// The first block's item area, kept beside the free list so that its items are told apart
    /// without a look at its header. Empty when there is no first block.
    ItemArea m_firstItems;
};

/// A place to stop in the debugger when a subsystem creates or destroys a pool of its own.
inline void EmptyFixedBlockHook(const FixedBlock&) {}

}  // namespace qelSys
