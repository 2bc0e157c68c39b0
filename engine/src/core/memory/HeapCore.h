#pragma once

#include "core/Namespaces.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace qelSys {

struct HeapBlockRecord;

/// The heap algorithm: chunks with boundary tags, coalesced when freed and kept in bins by size for
/// a best fit, below a top chunk that grows on demand. A subclass supplies the address space.
class HeapCore {
public:
    static constexpr uint32_t kPageSize = 4096;
    /// All that a live block costs, apart from rounding.
    static constexpr uint32_t kSizeWordBytes = 4;
    static constexpr uint32_t kMinChunkSize = 16;

    HeapCore(const HeapCore&) = delete;
    HeapCore& operator=(const HeapCore&) = delete;
    virtual ~HeapCore() = default;

    /// Null on failure.
    void* Malloc(size_t size);
    /// `alignment` must be a power of two.
    void* Memalign(size_t alignment, size_t size);
    void Free(void* block);
    /// Gives whole pages of the top chunk back to the source, if allowed, but keeps `pad` bytes.
    void Trim(uint32_t pad);

    /// 0 for null and for a free chunk.
    uint32_t UsableSize(const void* block) const;
    /// The same for a block that is known to be live, without looking at the chunk above it.
    uint32_t GetLiveBlockSize(const void* block) const;
    bool IsValidBlock(const void* address) const;
    bool Contains(const void* address) const;
    void* FirstBlock() const;
    void* NextBlock(const void* block) const;
    void GetStats(HeapBlockRecord& record) const;

    /// The bytes that the source can give in total.
    virtual uint32_t GetCapacity() const = 0;
    uint32_t GetAlignment() const { return m_alignment; }
    uint32_t GetObtained() const { return m_obtained; }
    uint32_t GetPeakObtained() const { return m_peakObtained; }
    /// The block that anchors every walk, and is itself left out of them.
    std::byte* GetAnchor() const { return m_anchor; }
    std::byte* GetAnchorEnd() const { return m_anchor + UsableSize(m_anchor) + kSizeWordBytes; }

protected:
    /// The alignment is raised to a power of two of at least 16.
    HeapCore(uint32_t alignment, bool trimAllowed);

    /// A source calls this once it can serve `MoreCore`.
    void AllocateAnchor();

    /// Moves the source's break. Returns the old break when growing, else the new one; null when
    /// the source refuses.
    virtual std::byte* MoreCore(ptrdiff_t delta) = 0;

private:
    class Chunk;

    static constexpr uint32_t kBinCount = 128;
    static constexpr uint32_t kBinsPerWord = 64;

    uint32_t GetChunkSize(size_t request) const;
    Chunk* TakeChunk(uint32_t size);
    Chunk* FindFreeChunk(uint32_t size);
    Chunk* TakeFromTop(uint32_t size);
    Chunk* Split(Chunk* chunk, uint32_t size);
    void FreeChunk(Chunk* chunk);

    void ExtendTop(uint32_t size);
    std::byte* Obtain(size_t size);
    void MoveTopTo(std::byte* memory);
    void FitTopToBreak();

    void Link(Chunk* chunk);
    bool Unlink(Chunk* chunk);
    void SetLastRemainder(Chunk* chunk);
    Chunk* FindInLargerBins(uint32_t bin) const;

    std::array<Chunk*, kBinCount> m_bins = {};  ///< Each a ring, entered at its smallest chunk.
    std::array<uint64_t, kBinCount / kBinsPerWord> m_filledBins = {};
    /// What the last split left over. It stays out of the bins, so that a run of requests is
    /// served quickly and side by side.
    Chunk* m_lastRemainder = nullptr;
    Chunk* m_top = nullptr;
    std::byte* m_breakBase = nullptr;
    std::byte* m_break = nullptr;
    std::byte* m_anchor = nullptr;
    uint32_t m_alignment;
    uint32_t m_obtained = 0;
    uint32_t m_peakObtained = 0;
    bool m_trimAllowed;
};

}  // namespace qelSys
