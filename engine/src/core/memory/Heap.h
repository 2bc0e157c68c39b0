#pragma once

#include "core/memory/HeapCore.h"
#include "core/memory/Memory.h"

#include <span>

namespace qelSys {

/// A general-purpose allocator over a `HeapCore`. Only the main heap logs a failure.
class HeapAllocator : public Allocator {
public:
    void* Alloc(size_t size, AllocKind kind) final;
    /// `alignment` must be a power of two. The block is freed like any other.
    void* AllocAligned(size_t alignment, size_t size, AllocKind kind);
    void Free(void* block) final;
    /// `Free`, for a caller that knows the size it asked for: faster with that size, and as right
    /// with any other.
    void FreeSized(void* block, size_t size);

    AllocatorType GetType() const final { return AllocatorType::Heap; }
    uint32_t GetAlignment() const final { return m_core->GetAlignment(); }
    /// What the source has not yet given: free chunks are not counted.
    uint32_t GetLargestAlloc() const final { return GetCapacity() - GetObtained(); }
    uint32_t GetTotalSize() const final { return GetObtained(); }
    OverheadRecord GetOverhead() const final { return {.perBlock = HeapCore::kSizeWordBytes}; }
    bool IsEmpty() const final { return m_liveBlocks == 0; }
    bool Contains(const void* address) const final { return m_core->Contains(address); }
    bool IsAllocated(const void* address) const final { return m_core->IsValidBlock(address); }
    uint32_t GetBlockSize(const void* block) const final { return m_core->UsableSize(block); }
    void* NextBlock(const void* block) const final;
    void* BlockUserPtr(void* block) const final { return block; }

    uint32_t GetCapacity() const { return m_core->GetCapacity(); }
    uint32_t GetObtained() const { return m_core->GetObtained(); }
    void* GetEnd() const { return m_core->GetAnchor() + GetObtained(); }
    uint32_t GetLiveBlocks() const { return m_liveBlocks; }
    /// Every block that it has ever handed out. It wraps.
    uint32_t GetAllocCount() const { return m_allocCount; }
    /// With each block's rounding and size word.
    uint32_t GetBytesInUse() const { return m_bytesInUse; }
    const HeapCore& GetCore() const { return *m_core; }

protected:
    /// The core is a member of the subclass, and not yet constructed.
    explicit HeapAllocator(HeapCore* core) : Allocator("Heap"), m_core(core) {}

private:
    /// `chunkSize` is the core's for the request, taken before the call: the compiler cannot see
    /// that writing the chunks leaves the core's alignment as it was.
    void* Count(void* block, size_t requestedSize, uint32_t chunkSize)
    {
        if (block) [[likely]] {
            CountAlloc(chunkSize);
        } else {
            ReportFailure(requestedSize);
        }
        return block;
    }
    void ReportFailure(size_t requestedSize) const;
    void CountAlloc(uint32_t chunkSize)
    {
        ++m_liveBlocks;
        ++m_allocCount;
        m_bytesInUse += chunkSize;
    }

    /// What `Alloc` leaves to the core's general way, out of line.
    void* AllocOutOfLine(size_t size);

    HeapCore* m_core;
    uint32_t m_liveBlocks = 0;
    uint32_t m_allocCount = 0;
    uint32_t m_bytesInUse = 0;
};

/// Address space handed out from the front of one block.
class BlockMemorySource : public HeapCore {
public:
    uint32_t GetCapacity() const final { return static_cast<uint32_t>(m_block.size()); }

protected:
    /// Whether the core keeps its size classes at the end of the block, which its capacity then
    /// leaves out. A block too small for them goes without.
    enum class Classes : bool { None, AtEnd };

    BlockMemorySource(std::span<std::byte> block, uint32_t alignment, bool trimAllowed,
                      Classes classes = Classes::None);
    ~BlockMemorySource() override;

    std::byte* MoreCore(ptrdiff_t delta) override;

    /// What the source hands out, without the size classes.
    std::span<std::byte> GetBlock() const { return m_block; }

private:
    std::span<std::byte> m_block;
    ptrdiff_t m_break = 0;
};

/// The machine's main memory, which is never given back. There can be only one.
class SystemMemorySource final : public BlockMemorySource {
public:
    explicit SystemMemorySource(uint32_t alignment);
};

/// A block of the creator's, zeroed as the break advances and trimmed as it empties.
class RegionMemorySource final : public BlockMemorySource {
public:
    RegionMemorySource(std::span<std::byte> block, uint32_t alignment);

private:
    std::byte* MoreCore(ptrdiff_t delta) override;
};

/// The main heap, which `MemoryInit` makes.
class Heap final : public HeapAllocator {
public:
    explicit Heap(uint32_t alignment);

private:
    SystemMemorySource m_source;
};

/// A heap inside a block of low memory, which its creator frees after deleting the heap.
class RegionHeap final : public HeapAllocator {
public:
    RegionHeap(void* block, uint32_t size, uint32_t alignment);

private:
    RegionMemorySource m_source;
};

}  // namespace qelSys
