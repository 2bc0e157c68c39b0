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

    // A bin of many sizes that a search has had to walk far comes to keep the first chunk of each
    // size in a tree, until it is empty again. It is then searched without walking.

    /// The first chunk of `size` or more, walking from `chunk`, which is smaller.
    Chunk* WalkTo(uint32_t bin, Chunk* chunk, uint32_t size);
    bool IsIndexed(uint32_t bin) const { return m_runTrees[bin] != 0; }
    void Index(uint32_t bin);
    void IndexLinked(uint32_t bin, Chunk* chunk, Chunk* next);
    Chunk* FindRun(uint32_t bin, uint32_t size) const;
    void AddRun(uint32_t bin, Chunk* first);
    void RemoveRun(uint32_t bin, Chunk* first);
    void ReplaceRun(uint32_t bin, Chunk* first, Chunk* next);

    Chunk* GetSmallest(uint32_t bin) const;
    void SetSmallest(uint32_t bin, Chunk* chunk);

    /// Each bin is a ring, entered at its smallest chunk. Words, to leave room for the trees.
    std::array<uint32_t, kBinCount> m_bins = {};
    std::array<uint32_t, kBinCount> m_runTrees = {};  ///< The root of each bin's tree, if any.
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
