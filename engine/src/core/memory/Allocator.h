#pragma once

#include "core/memory/AllocKind.h"

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace qelSys {

/// `alignment` must be a power of two.
template <std::integral T>
constexpr T RoundUp(T value, std::type_identity_t<T> alignment)
{
    return (value + alignment - 1) & ~(alignment - 1);
}

template <std::integral T>
constexpr T RoundDown(T value, std::type_identity_t<T> alignment)
{
    return value & ~(alignment - 1);
}

enum class AllocatorType : uint32_t { Heap = 1, FixedBlock = 3, Stack = 4 };

/// What an allocator's bookkeeping costs, in bytes.
struct OverheadRecord {
    uint32_t perBlock = 0;  ///< Added to each block that it hands out.
    uint32_t perBlockDebug = 0;
    uint32_t total = 0;  ///< What the blocks that it carves up cost beyond their usable part.
    uint32_t totalDebug = 0;
};

/// A source of memory. Nothing here is locked: the engine allocates on the game thread only.
class Allocator {
public:
    Allocator(const Allocator&) = delete;
    Allocator& operator=(const Allocator&) = delete;
    virtual ~Allocator();

    /// Null on failure.
    virtual void* Alloc(size_t size, AllocKind kind) = 0;
    /// The block must have come from this allocator. Null is ignored.
    virtual void Free(void* block) = 0;

    virtual AllocatorType GetType() const = 0;
    virtual uint32_t GetAlignment() const = 0;
    virtual uint32_t GetLargestAlloc() const = 0;
    /// The bytes that it has taken from its own source.
    virtual uint32_t GetTotalSize() const = 0;
    virtual OverheadRecord GetOverhead() const = 0;
    virtual bool IsEmpty() const = 0;

    virtual bool Contains(const void* address) const = 0;
    /// Whether a live block starts at the address. Slow.
    virtual bool IsAllocated(const void* address) const = 0;
    /// The usable bytes of a block.
    virtual uint32_t GetBlockSize(const void* block) const = 0;

    /// Walks the live blocks, from null to null. Only heaps can; the others have none to show.
    virtual void* NextBlock(const void* block) const = 0;
    /// What `Alloc` returned for a block of the walk.
    virtual void* BlockUserPtr(void* block) const = 0;

    /// Blocks carry no guard bytes, so these two find nothing wrong.
    virtual bool CheckBlock(const void* block) const;
    virtual bool CheckAll() const;
    /// True when the walk finds no live block.
    virtual bool CheckLeaks() const;

    const char* GetName() const { return m_name; }
    /// Keeps the pointer, not a copy of the text.
    void SetName(const char* name) { m_name = name; }

protected:
    explicit Allocator(const char* name);

private:
    friend class AllocatorList;

    const char* m_name;
    Allocator* m_next = nullptr;
    Allocator* m_previous = nullptr;
};

/// Every allocator that exists, newest first.
class AllocatorList {
public:
    static Allocator* GetHead() { return s_head; }
    static Allocator* GetNext(const Allocator& allocator) { return allocator.m_next; }

private:
    friend class Allocator;

    static void RegisterAllocator(Allocator& allocator);
    static void UnregisterAllocator(Allocator& allocator);

    static inline Allocator* s_head = nullptr;
};

/// Shows a block's first 16 bytes as one line, in a buffer that the next call rewrites.
const char* HexDumpBlock(const char* label, const void* block, const Allocator& allocator);

}  // namespace qelSys
