#pragma once

#include "core/Namespaces.h"
#include "core/memory/Ptr32.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace qelSys {

struct HeapBlockRecord;

/// The heap algorithm: chunks with boundary tags, coalesced when freed and kept in bins by size for
/// a best fit, below a top chunk that grows on demand. A subclass supplies the address space.
class HeapCore {
    /// Its `Alloc` and `Free` take and give back blocks here directly, without a call between.
    friend class HeapAllocator;

public:
    static constexpr uint32_t kPageSize = 4096;
    /// All that a live block costs, apart from rounding.
    static constexpr uint32_t kSizeWordBytes = 4;
    static constexpr uint32_t kMinChunkSize = 16;
    /// Free chunks below this size are kept by size and found without a search, where the
    /// source has set memory aside for `SizeClasses`.
    static constexpr uint32_t kClassLimit = 64 << 10;
    struct SizeClasses;

    HeapCore(const HeapCore&) = delete;
    HeapCore& operator=(const HeapCore&) = delete;
    virtual ~HeapCore() = default;

    /// Null on failure. The block's chunk takes `GetChunkSize` (size) bytes.
    void* Malloc(size_t size);
    /// `alignment` must be a power of two.
    void* Memalign(size_t alignment, size_t size);
    /// Returns what the block's chunk took: its usable bytes and its size word; 0 for null.
    uint32_t Free(void* block);
    /// `Free`, for a caller that knows the size it asked for, which lets the chunk's neighbour be
    /// read sooner. Any other size costs time but changes nothing.
    uint32_t FreeSized(void* block, size_t size);
    /// Gives whole pages of the top chunk back to the source, if allowed, but keeps `pad` bytes.
    void Trim(uint32_t pad);

    /// 0 for null and for a free chunk.
    uint32_t UsableSize(const void* block) const;
    bool IsValidBlock(const void* address) const;
    bool Contains(const void* address) const;
    void* FirstBlock() const;
    void* NextBlock(const void* block) const;
    void GetStats(HeapBlockRecord& record) const;

    /// The bytes that the source can give in total.
    virtual uint32_t GetCapacity() const = 0;
    uint32_t GetAlignment() const { return m_alignment; }
    /// The bytes of the chunk that serves a request below 2^31.
    uint32_t GetChunkSize(size_t request) const
    {
        return (static_cast<uint32_t>(request) + kSizeWordBytes + m_alignment - 1) & -m_alignment;
    }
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
    /// Before the anchor, or never. `classes` lies outside what the source hands out.
    void KeepSizeClasses(SizeClasses* classes);

    /// Moves the source's break. Returns the old break when growing, else the new one; null when
    /// the source refuses.
    virtual std::byte* MoreCore(ptrdiff_t delta) = 0;

private:
    class Chunk;

    // What `Malloc` and `Free` do, inlined into them and into the allocator's calls.
    void* TakeBlock(size_t size);
    uint32_t GiveBackBlock(void* block);
    /// Not for null. `chunkSize` is what the caller expects the chunk to take.
    uint32_t GiveBackSizedBlock(void* block, uint32_t chunkSize);
    // The common cases, in which a size class or the last remainder serves the request while the
    // last remainder is below the class limit, and a freed chunk stays below the class limit and
    // the top chunk. They make no call, or only one that ends them, and leave every other case to
    // the general way, out of line.
    /// `TakeBlock`, but null, with nothing changed, for a request of any other case.
    void* TakeClassedBlock(size_t size);
    /// Whether the block's chunk takes `chunkSize`, as `GiveBackBlockOfSize` requires.
    bool HasChunkSize(const void* block, uint32_t chunkSize) const;
    /// `GiveBackSizedBlock` for a block whose chunk size is known to be right.
    void GiveBackBlockOfSize(void* block, uint32_t chunkSize);

    static constexpr uint32_t kBinCount = 128;
    static constexpr uint32_t kBitsPerWord = 64;

    /// A free chunk taken from where it was kept, and its size; null when none will do.
    struct FreeChunkTaken {
        Chunk* chunk = nullptr;
        uint32_t size = 0;
    };

    Chunk* TakeChunk(uint32_t size);
    Chunk* TakeClassedChunk(uint32_t size);
    FreeChunkTaken UseFreeChunk(FreeChunkTaken taken, uint32_t size);
    FreeChunkTaken TakeFreeChunk(uint32_t size);
    FreeChunkTaken TakeClassedFreeChunk(uint32_t size);
    FreeChunkTaken TakeFromBin(Chunk* chunk);
    FreeChunkTaken TakeLastRemainder();
    Chunk* TakeFromTop(uint32_t size);
    Chunk* Split(Chunk* chunk, uint32_t size);
    void FreeChunk(Chunk* chunk);
    /// `size` is the chunk's own.
    void FreeChunk(Chunk* chunk, uint32_t size);
    bool FreeClassedChunk(Chunk* chunk, uint32_t size);

    void ExtendTop(uint32_t size);
    std::byte* Obtain(size_t size);
    void ObtainFollowing(size_t size);
    void MoveTopTo(std::byte* memory);
    void FitTopToBreak();

    void Link(Chunk* chunk, uint32_t size);
    /// `size` is the chunk's own.
    bool Unlink(Chunk* chunk, uint32_t size);
    bool UnlinkClassed(Chunk* chunk, uint32_t size);

    // With size classes, chunks below `kClassLimit` bytes are kept in a list for each size. Each
    // list keeps the order that a bin sorted by size gives to the chunks of one size.

    static constexpr uint32_t kClassCount = kClassLimit / kMinChunkSize;

    bool IsClassed(uint32_t size) const { return size < m_classedBelow; }
    SizeClasses& GetClasses() const { return *m_sizeClasses; }
    void LinkToClass(Chunk* chunk, uint32_t size);
    void LinkToClassOutOfLine(Chunk* chunk, uint32_t size);
    void LinkToClassAcrossWords(Chunk* chunk, uint32_t size);
    void UnlinkFromClass(Chunk* chunk, uint32_t size);
    FreeChunkTaken TakeFirstOfClass(uint32_t sizeClass);
    void ForgetClassIfEmptied(uint32_t sizeClass, bool emptied);
    /// Whether a chunk of this size goes after those of its size that are free already.
    bool GoesLastOfItsSize(uint32_t size) const;
    /// The first size class from `first` on that has a free chunk, or `kClassCount`. `first` is
    /// below `kClassCount`.
    uint32_t FindClass(uint32_t first) const;
    /// Whether a size class below `end` and from `first` on has a free chunk.
    bool HasClassBelow(uint32_t first, uint32_t end) const;

    // Other chunks are kept in bins sorted by size. A bin of many sizes also keeps the first chunk
    // of each of its sizes in a tree, so that it is searched without walking.

    void LinkToBin(Chunk* chunk, uint32_t size);
    void UnlinkFromBin(Chunk* chunk, uint32_t size);
    Chunk* FindInBin(uint32_t bin, uint32_t size) const;
    Chunk* FindInLargerBins(uint32_t bin) const;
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
    std::array<uint64_t, kBinCount / kBitsPerWord> m_filledBins = {};
    /// What the last split left over. It stays out of the bins, so that a run of requests is
    /// served quickly and side by side.
    Chunk* m_lastRemainder = nullptr;
    /// Its size, which a search reads without touching the chunk, often far away; 0 without one.
    uint32_t m_lastRemainderSize = 0;
    Chunk* m_top = nullptr;
    std::byte* m_breakBase = nullptr;
    std::byte* m_break = nullptr;
    std::byte* m_anchor = nullptr;
    uint32_t m_alignment;
    uint32_t m_obtained = 0;
    uint32_t m_peakObtained = 0;
    SizeClasses* m_sizeClasses = nullptr;
    uint32_t m_classedBelow = 0;  ///< `kClassLimit` with size classes, else 0.
    bool m_trimAllowed;
};

/// The lists of free chunks of each size below `kClassLimit`, with a bit for each size that has
/// any: 33 KB, zeroed, and made ready by `KeepSizeClasses`.
struct HeapCore::SizeClasses {
    /// The ends of a list, as words, where a chunk keeps its links; an empty list links to itself.
    struct List {
        uint32_t first;
        uint32_t last;
    };
    std::array<List, kClassCount> lists;
    std::array<uint64_t, kClassCount / kBitsPerWord> filled;
    /// A bit for each word of `filled` that is not 0.
    uint64_t filledWords;
    static_assert(kClassCount / kBitsPerWord <= kBitsPerWord);
};

}  // namespace qelSys
