/*
 * Hands out equal-sized items from a single free list that runs through all blocks of the pool. A
 * free item stores the link to the next one and the block it belongs to; once handed out, those
 * words are the caller's. Allocating pops an item and raises its block's live count, freeing
 * pushes it back and lowers the count. An empty list makes the pool add a block, and a later block
 * whose count drops to zero has its items pulled from the list before its memory goes back.
 */
#include "core/memory/FixedBlock.h"

#include "core/memory/BlockCost.h"
#include "platform/kernel/Sanitizer.h"

#include <algorithm>
#include <bit>
#include <utility>

namespace qelSys {

/// The header of a block of items.
struct FixedBlock::Block {
    Ptr32<Block> next;
    ItemArea items;
    // Together with the block's items on the free list, this adds up to all its items.
    uint32_t liveItems = 0;
};

/// What a free item holds. It is poisoned, hence the attributes.
struct FixedBlock::FreeItem {
    [[gnu::no_sanitize_address]] FreeItem* GetNext() const { return WordToAddress<FreeItem>(next); }
    [[gnu::no_sanitize_address]] Block* GetBlock() const { return WordToAddress<Block>(block); }
    [[gnu::no_sanitize_address]] void SetNext(FreeItem* item) { next = AddressToWord(item); }
    [[gnu::no_sanitize_address]] void SetBlock(Block* owner) { block = AddressToWord(owner); }

    uint32_t next;
    uint32_t block;
};

FixedBlock::FixedBlock(uint32_t itemSize, uint32_t initialCount, uint32_t itemsPerBlock,
                       uint32_t alignment)
    : Allocator("FixedBlock"), m_itemsPerBlock(itemsPerBlock)
{
    // A free item must have room for its two 32-bit words, so no item is smaller than 8 bytes.
    itemSize = std::max<uint32_t>(itemSize, sizeof(FreeItem));
    alignment = alignment ? alignment : GetDefaultAllocator().GetAlignment();
    // An item whose size is a power of two needs no more alignment than that size: with alignment
    // 16, 8-byte items keep a stride of 8, while 12-byte items are spaced 16 apart.
    m_alignment = std::has_single_bit(itemSize) ? std::min(itemSize, alignment) : alignment;
    m_stride = RoundUp(itemSize, m_alignment);
    // If this adds nothing, the first item area stays empty and holds no address, so every block
    // added later can be released.
    if (AddBlock(initialCount)) {
        m_firstBlock = m_blocks;
        m_firstItems = m_firstBlock->items;
    }
}

FixedBlock::~FixedBlock()
{
    while (m_blocks) {
        GetDefaultAllocator().Free(std::exchange(m_blocks, m_blocks->next));
    }
}

void* FixedBlock::Alloc(size_t size, AllocKind kind)
{
    if (size > m_stride) [[unlikely]] {
        return nullptr;
    }
    FreeItem* item = m_freeList;
    if (!item) [[unlikely]] {
        return AllocFromNewBlock(size, kind);
    }
    m_freeList = item->GetNext();
    // The same block as the item's block word names, without a load that waits on the item.
    Block* block = m_firstItems.Holds(item) ? m_firstBlock.Get() : item->GetBlock();
    ++block->liveItems;
    host::Unpoison(item, size);
    return item;
}

void FixedBlock::Free(void* item)
{
    // Null fails this test too, because the unsigned subtraction wraps to an offset beyond the
    // area; the common path therefore needs no null check.
    if (m_firstItems.Holds(item)) [[likely]] {
        PushFree(item, *m_firstBlock);
        --m_firstBlock->liveItems;
        return;
    }
    if (item) {
        FreeInLaterBlock(item);
    }
}

void* FixedBlock::AllocFromNewBlock(size_t size, AllocKind kind)
{
    // A block that was added has put at least one item on the free list, so the second attempt
    // does not come back here.
    return AddBlock(m_itemsPerBlock) ? Alloc(size, kind) : nullptr;
}

void FixedBlock::FreeInLaterBlock(void* item)
{
    assert(Contains(item));
    // Keeps the pointer that leads to the block, so that releasing it needs no second search. The
    // loop has no end test and relies on the item being from this pool.
    Ptr32<Block>* link = &m_blocks;
    while (!(*link)->items.Holds(item)) {
        link = &(*link)->next;
    }
    // The push comes before any release, which expects to find every item of the block on the free
    // list.
    PushFree(item, **link);
    if (--(*link)->liveItems == 0) {
        ReleaseBlock(*link);
    }
}

uint32_t FixedBlock::GetTotalSize() const
{
    uint32_t size = 0;
    for (const Block* block = m_blocks; block; block = block->next) {
        size += GetBlockCost(block);
    }
    return size;
}

OverheadRecord FixedBlock::GetOverhead() const
{
    OverheadRecord overhead;
    for (const Block* block = m_blocks; block; block = block->next) {
        AddBlockOverhead(overhead, block, block->items.bytes);
    }
    return overhead;
}

bool FixedBlock::Contains(const void* address) const
{
    return FindBlock(address) != nullptr;
}

bool FixedBlock::IsAllocated(const void* address) const
{
    const Block* block = FindBlock(address);
    // Only the start of an item counts: with a stride of 16, offset 24 leaves 8 and is rejected.
    if (!block || block->items.GetOffset(address) % m_stride != 0) {
        return false;
    }
    for (const FreeItem* item = m_freeList; item; item = item->GetNext()) {
        if (item == address) {
            return false;
        }
    }
    return true;
}

uint32_t FixedBlock::GetLiveCount() const
{
    uint32_t count = 0;
    for (const Block* block = m_blocks; block; block = block->next) {
        count += block->liveItems;
    }
    return count;
}

uint32_t FixedBlock::FirstItemOffset(uint32_t headerSize, uint32_t alignment)
{
    // Reserves only the slack that the default allocator's own alignment does not cover. If that
    // is 16, a 16-byte header with alignment 64 gives 16 + 64 - 16 = 64; memory at 0x1010 then has
    // its first item at 0x1050 rounded down to 0x1040, still clear of the header.
    const uint32_t given = std::min(alignment, GetDefaultAllocator().GetAlignment());
    return RoundUp(headerSize, given) + alignment - given;
}

bool FixedBlock::AddBlock(uint32_t itemCount)
{
    if (itemCount == 0) {
        return false;
    }
    const uint32_t offset = FirstItemOffset(sizeof(Block), m_alignment);
    const size_t itemBytes = size_t{itemCount} * m_stride;
    void* memory = GetDefaultAllocator().Alloc(offset + itemBytes, AllocKind::Bookkeeping);
    if (!memory) {
        return false;
    }
    auto* firstItem =
        WordToAddress<std::byte>(RoundDown(AddressToWord(memory) + offset, m_alignment));
    m_blocks = new (memory) Block{m_blocks, {static_cast<uint32_t>(itemBytes), firstItem}};

    // From the last, so that the items come out in address order.
    for (uint32_t index = itemCount; index-- > 0;) {
        PushFree(firstItem + index * m_stride, *m_blocks);
    }
    return true;
}

void FixedBlock::ReleaseBlock(Ptr32<Block>& link)
{
    Block* block = std::exchange(link, link->next);
    // The free list is singly linked, so the last item that stays is remembered and relinked past
    // each one removed. The walk ends once all the block's items are found, without visiting the
    // rest.
    FreeItem* lastKept = nullptr;
    FreeItem* item = m_freeList;
    for (uint32_t left = block->items.bytes / m_stride; left > 0; item = item->GetNext()) {
        if (item->GetBlock() != block) {
            lastKept = item;
            continue;
        }
        --left;
        if (lastKept) {
            lastKept->SetNext(item->GetNext());
        } else {
            m_freeList = item->GetNext();
        }
    }
    // Only now, since the walk reads links stored inside the block.
    GetDefaultAllocator().Free(block);
}

void FixedBlock::PushFree(void* item, Block& block)
{
    auto* freeItem = static_cast<FreeItem*>(item);
    freeItem->SetNext(m_freeList);
    freeItem->SetBlock(&block);
    m_freeList = freeItem;
    host::Poison(item, m_stride);
}

const FixedBlock::Block* FixedBlock::FindBlock(const void* address) const
{
    const Block* block = m_blocks;
    while (block && !block->items.Holds(address)) {
        block = block->next;
    }
    return block;
}

}  // namespace qelSys
