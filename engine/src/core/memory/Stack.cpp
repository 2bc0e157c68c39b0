/*
 * Hands out memory by advancing a cursor through a chain of blocks from the default allocator,
 * newest first. `Mark` stores the current position in a record on the stack itself, and `Release`
 * returns to the latest one, freeing the blocks added since. Marks therefore nest, and undo in
 * reverse order.
 */
#include "core/memory/Stack.h"

#include "core/memory/BlockCost.h"
#include "core/memory/FixedBlock.h"
#include "platform/kernel/Sanitizer.h"

#include <algorithm>
#include <utility>

namespace qelSys {

struct Stack::Block {
    uint32_t GetRemaining() const { return size - used; }

    void RewindTo(uint32_t usedBytes)
    {
        host::Poison(start + usedBytes, used - usedBytes);
        used = usedBytes;
    }

    Ptr32<Block> previous;
    Ptr32<std::byte> start;
    uint32_t size;
    uint32_t used = 0;
};

/// Lies on the stack itself, as the first thing that its release gives back.
struct Stack::MarkRecord {
    Ptr32<Block> block;
    uint32_t used;
    Ptr32<MarkRecord> previous;
};

Stack::Stack(uint32_t firstBlockSize, uint32_t growthSize, uint32_t alignment)
    : Allocator("Stack"),
      m_alignment(alignment ? alignment : GetDefaultAllocator().GetAlignment()),
      m_growthSize(growthSize),
      m_headerSize(FixedBlock::FirstItemOffset(sizeof(Block), m_alignment))
{
    if (firstBlockSize > 0 && AddBlock(firstBlockSize)) {
        m_firstBlock = m_current;
    }
}

Stack::~Stack()
{
    FreeBlocksAbove(nullptr);
}

bool Stack::Mark()
{
    // Taken before `Alloc`, which moves the cursor and may add a block, so that the release gives
    // back the record too. With 64 bytes used and an alignment of 16, the record lies at 64 and
    // the cursor moves to 80; releasing returns it to 64.
    const MarkRecord record{m_current, m_current ? m_current->used : 0, m_lastMark};
    void* memory = Alloc(sizeof(MarkRecord), AllocKind::Bookkeeping);
    if (memory) {
        m_lastMark = new (memory) MarkRecord(record);
    }
    return memory != nullptr;
}

void Stack::Release()
{
    // A copy, because the record lies in memory that is about to be freed or poisoned. Without a
    // mark, `used` is 0 and the stack goes back to an empty first block.
    const MarkRecord mark = m_lastMark ? *m_lastMark : MarkRecord{.block = m_firstBlock};
    m_lastMark = mark.previous;
    FreeBlocksAbove(mark.block);
    if (m_current) {
        m_current->RewindTo(mark.used);
    }
}

void* Stack::Alloc(size_t size, AllocKind)
{
    // A size of 0 counts as 1, so it still gets an address of its own.
    const size_t rounded = RoundUp(std::clamp<size_t>(size, 1, UINT32_MAX), m_alignment);
    if (!m_current || m_current->GetRemaining() < rounded) [[unlikely]] {
        // A growth size of 0 keeps the stack from growing. When it does grow, the rest of the
        // older block stays unused until a release returns there.
        if (m_growthSize == 0 || !AddBlock(std::max<size_t>(m_growthSize, rounded))) {
            return nullptr;
        }
    }
    std::byte* memory = m_current->start + m_current->used;
    m_current->used += static_cast<uint32_t>(rounded);
    // Only the bytes asked for, so that a write into the rounding is caught.
    host::Unpoison(memory, size);
    return memory;
}

uint32_t Stack::GetLargestAlloc() const
{
    // The `max` keeps the subtraction from wrapping when less than a header is left.
    return std::max(GetDefaultAllocator().GetLargestAlloc(), m_headerSize) - m_headerSize;
}

uint32_t Stack::GetTotalSize() const
{
    uint32_t size = 0;
    for (const Block* block = m_current; block; block = block->previous) {
        size += GetBlockCost(block);
    }
    return size;
}

OverheadRecord Stack::GetOverhead() const
{
    OverheadRecord overhead;
    for (const Block* block = m_current; block; block = block->previous) {
        AddBlockOverhead(overhead, block, block->size);
    }
    return overhead;
}

bool Stack::IsEmpty() const
{
    // The newest block is enough, as `Alloc` adds a block only to use it at once.
    return !m_current || m_current->used == 0;
}

bool Stack::Contains(const void* address) const
{
    for (const Block* block = m_current; block; block = block->previous) {
        if (address >= block->start && address < block->start + block->used) {
            return true;
        }
    }
    return false;
}

bool Stack::AddBlock(size_t dataSize)
{
    void* memory = GetDefaultAllocator().Alloc(m_headerSize + dataSize, AllocKind::Bookkeeping);
    if (!memory) {
        return false;
    }
    // Rounding down keeps `start` within `m_headerSize` of the block's beginning, so `dataSize`
    // bytes still fit behind it.
    auto* start =
        WordToAddress<std::byte>(RoundDown(AddressToWord(memory) + m_headerSize, m_alignment));
    m_current = new (memory) Block{m_current, start, static_cast<uint32_t>(dataSize)};
    host::Poison(start, dataSize);
    return true;
}

void Stack::FreeBlocksAbove(const Block* keep)
{
    while (m_current != keep) {
        // `previous` is read before the block holding it is freed. `keep` must be in the chain or
        // null, else the walk runs off its end.
        GetDefaultAllocator().Free(std::exchange(m_current, m_current->previous.Get()));
    }
}

}  // namespace qelSys
