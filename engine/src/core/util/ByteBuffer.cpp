/*
 * Manages reference-counted blocks that hold a header and the bytes in one allocation. Each buffer
 * has its own size but may share its block with copies. Reallocate, which Grow uses when the block
 * is shared or too small, moves to a private block, while a Resize that fits leaves the sharing as
 * it is.
 */
#include "core/util/ByteBuffer.h"

#include "core/memory/Heap.h"

#include <algorithm>
#include <utility>

namespace qelSys {

namespace {

/// Buffers double up to this size, and grow in steps beyond it.
constexpr uint32_t kDoublingLimit = 256 << 10;
constexpr uint32_t kGrowthStep = 128 << 10;

}  // namespace

// m_block is declared before m_size, so GetCapacity already sees it, and gives 0 if the allocation
// failed.
ByteBuffer::ByteBuffer(uint32_t capacity, uint32_t alignment)
    : m_block(AllocBlock(capacity, alignment)), m_size(GetCapacity())
{
}

ByteBuffer::ByteBuffer(const ByteBuffer& other) : m_block(other.m_block), m_size(other.m_size)
{
    if (m_block) {
        ++m_block->refCount;
    }
}

ByteBuffer& ByteBuffer::operator=(ByteBuffer other)
{
    std::swap(m_block, other.m_block);
    std::swap(m_size, other.m_size);
    return *this;
}

ByteBuffer::~ByteBuffer()
{
    ReleaseBlock();
}

bool ByteBuffer::Resize(uint32_t size)
{
    if (size > GetCapacity()) {
        return Reallocate(size);
    }
    m_size = size;
    return true;
}

bool ByteBuffer::Grow(uint32_t size)
{
    const uint32_t newSize = std::max(m_size, size);
    const uint32_t capacity = GetCapacity();
    const bool isShared = m_block && m_block->refCount > 1;
    if (isShared || size > capacity) {
        // In KiB: a capacity of 200 asked for 210 becomes 400, and 256 asked for 257 becomes 384.
        // A larger jump gets just the size asked for.
        const uint32_t roomy = size <= kDoublingLimit ? capacity * 2 : capacity + kGrowthStep;
        if (!Reallocate(isShared ? newSize : std::max(roomy, size))) {
            return false;
        }
    }
    m_size = newSize;
    return true;
}

bool ByteBuffer::Reallocate(uint32_t size)
{
    ByteBufferBlock* block = AllocBlock(size, m_block ? m_block->alignment : 0);
    if (!block) {
        return false;
    }
    // Copied before the release, which may free the source.
    std::copy_n(GetData(), std::min(m_size, size), block->data.Get());
    ReleaseBlock();
    m_block = block;
    m_size = size;
    return true;
}

ByteBufferBlock* ByteBuffer::AllocBlock(uint32_t capacity, uint32_t alignment)
{
    HeapAllocator& heap = GetMainHeap();
    if (alignment == 0) {
        alignment = heap.GetAlignment();
    }
    // The header is 16 bytes; at alignment 64 it takes up 64, so the bytes start aligned too.
    const size_t headerSize = std::max<size_t>(sizeof(ByteBufferBlock), alignment);
    void* memory = heap.AllocAligned(alignment, headerSize + capacity, AllocKind::Misc);
    if (!memory) {
        return nullptr;
    }
    uint8_t* data = static_cast<uint8_t*>(memory) + headerSize;
    return new (memory) ByteBufferBlock{alignment, capacity, 1, data};
}

void ByteBuffer::ReleaseBlock()
{
    if (m_block && --m_block->refCount == 0) {
        GetMainHeap().Free(m_block);
    }
}

}  // namespace qelSys
