#pragma once

#include "core/memory/Ptr32.h"

#include <span>

namespace qelSys {

/// The head of a buffer's allocation; the bytes follow it at their alignment.
struct ByteBufferBlock {
    uint32_t alignment;
    uint32_t capacity;
    int32_t refCount;
    Ptr32<uint8_t> data;
};

/// A growable, aligned run of raw bytes on the main heap. Copies share the bytes until one of them
/// grows, so call `Grow` before writing to a buffer that may have been copied.
///
/// When memory is out, a new buffer is empty, and resizing returns false and changes nothing.
class ByteBuffer {
public:
    ByteBuffer() = default;
    /// `capacity` unset bytes, all in use. Alignment 0 is the heap's own.
    explicit ByteBuffer(uint32_t capacity, uint32_t alignment = 0);
    ByteBuffer(const ByteBuffer& other);
    ByteBuffer& operator=(ByteBuffer other);
    ~ByteBuffer();

    uint8_t* GetData() { return m_block ? m_block->data.Get() : nullptr; }
    const uint8_t* GetData() const { return m_block ? m_block->data.Get() : nullptr; }
    std::span<uint8_t> GetBytes() { return {GetData(), m_size}; }
    std::span<const uint8_t> GetBytes() const { return {GetData(), m_size}; }
    uint32_t GetSize() const { return m_size; }
    uint32_t GetCapacity() const { return m_block ? m_block->capacity : 0; }

    /// Sets the size, moving to a block of exactly that size if the present one is too small.
    bool Resize(uint32_t size);
    /// Makes the size at least `size` and the block private, with room to spare for further growth.
    bool Grow(uint32_t size);
    /// Moves to a new block of `size` bytes, all in use.
    bool Reallocate(uint32_t size);

private:
    static ByteBufferBlock* AllocBlock(uint32_t capacity, uint32_t alignment);
    void ReleaseBlock();

    Ptr32<ByteBufferBlock> m_block;
    uint32_t m_size = 0;
};

}  // namespace qelSys
