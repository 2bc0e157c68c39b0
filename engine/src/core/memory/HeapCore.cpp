#include "core/memory/HeapCore.h"

#include "core/memory/Allocator.h"
#include "core/memory/Heap.h"
#include "core/memory/HeapBlockRecord.h"
#include "core/memory/Ptr32.h"
#include "platform/kernel/Sanitizer.h"

#include <algorithm>
#include <bit>
#include <utility>

namespace qelSys {

/// A chunk's boundary tag. A live block starts at `m_next` and reaches over the following chunk's
/// `m_previousSize`, which only a free chunk fills in. No two free chunks are neighbours. The size
/// word says whether the chunk below is in use, and whether this one is, so that freeing a chunk
/// need not read the one above its neighbour.
///
/// The tags are poisoned along with all else that is not handed out, hence the attributes.
class HeapCore::Chunk {
public:
    static constexpr uint32_t kBlockOffset = 2 * kSizeWordBytes;

    static Chunk* Of(const void* block)
    {
        return WordToAddress<Chunk>(AddressToWord(block) - kBlockOffset);
    }
    std::byte* GetBytes() { return reinterpret_cast<std::byte*>(this); }
    std::byte* GetBlock() { return GetBytes() + kBlockOffset; }
    Chunk* At(uint32_t offset) { return reinterpret_cast<Chunk*>(GetBytes() + offset); }

    [[gnu::no_sanitize_address]] uint32_t GetSize() const { return m_sizeWord & ~kFlags; }
    [[gnu::no_sanitize_address]] bool IsBelowInUse() const { return m_sizeWord & kBelowInUse; }
    Chunk* GetAbove() { return At(GetSize()); }
    [[gnu::no_sanitize_address]] bool IsInUse() const { return m_sizeWord & kInUse; }

    /// Only while the chunk below is free: its size, which it keeps in its last word as well.
    [[gnu::no_sanitize_address]] uint32_t GetBelowSize() const { return m_previousSize; }
    /// Only while the chunk below is free.
    [[gnu::no_sanitize_address]] Chunk* GetBelow()
    {
        return reinterpret_cast<Chunk*>(GetBytes() - m_previousSize);
    }

    /// Begins a free chunk above one that is in use.
    [[gnu::no_sanitize_address]] void Start(uint32_t size) { m_sizeWord = size | kBelowInUse; }
    [[gnu::no_sanitize_address]] void Resize(uint32_t size)
    {
        m_sizeWord = size | (m_sizeWord & kFlags);
    }
    /// Cuts the chunk down to `size` and marks it in use. The rest, which it returns, is in use
    /// if the whole chunk was.
    [[gnu::no_sanitize_address]] Chunk* Cut(uint32_t size)
    {
        Chunk* rest = At(size);
        rest->m_sizeWord = (GetSize() - size) | kBelowInUse | (m_sizeWord & kInUse);
        m_sizeWord = size | (m_sizeWord & kBelowInUse) | kInUse;
        return rest;
    }
    /// Cuts a free chunk of `size` bytes down to `kept` and marks it in use; the rest, which it
    /// returns, is free. A free chunk's neighbour below is always in use, so nothing is read.
    [[gnu::no_sanitize_address]] Chunk* CutFree(uint32_t kept, uint32_t size)
    {
        Chunk* rest = At(kept);
        rest->m_sizeWord = (size - kept) | kBelowInUse;
        m_sizeWord = kept | kBelowInUse | kInUse;
        return rest;
    }
    /// Marks a free chunk in use. `size` is its own, known already; as a free chunk's neighbour
    /// below is always in use, its size word is written and not read.
    [[gnu::no_sanitize_address]] void MarkFreeInUse(uint32_t size)
    {
        m_sizeWord = size | kBelowInUse | kInUse;
        At(size)->m_sizeWord |= kBelowInUse;
    }
    /// Only where the chunk above knows already that this one is in use: a fence.
    [[gnu::no_sanitize_address]] void MarkStillInUse() { m_sizeWord |= kInUse; }
    [[gnu::no_sanitize_address]] void MarkFree()
    {
        m_sizeWord &= ~kInUse;
        Chunk* above = GetAbove();
        above->m_previousSize = GetSize();
        above->m_sizeWord &= ~kBelowInUse;
    }
    /// Only where the chunk above knows already that this one is free: what is left of a free
    /// chunk that was cut. It spares reading the chunk above, which is often far away.
    /// `size` is its own, known already.
    [[gnu::no_sanitize_address]] void MarkStillFree(uint32_t size)
    {
        At(size)->m_previousSize = size;
    }

    // A free chunk's neighbours in its bin or size class.
    [[gnu::no_sanitize_address]] Chunk* GetNext() const { return WordToAddress<Chunk>(m_next); }
    [[gnu::no_sanitize_address]] Chunk* GetPrevious() const
    {
        return WordToAddress<Chunk>(m_previous);
    }
    [[gnu::no_sanitize_address]] void SetNext(Chunk* next) { m_next = AddressToWord(next); }
    [[gnu::no_sanitize_address]] void SetPrevious(Chunk* previous)
    {
        m_previous = AddressToWord(previous);
    }
    /// The head of a size class's list, which stands in for a chunk: only its links are used, and
    /// they are the list's ends.
    static Chunk* HeadOf(SizeClasses::List& list)
    {
        return reinterpret_cast<Chunk*>(reinterpret_cast<std::byte*>(&list) - kBlockOffset);
    }
    static void Join(Chunk* first, Chunk* second)
    {
        first->SetNext(second);
        second->SetPrevious(first);
    }

    // In a bin of many sizes, the first chunk of each size is a node of the bin's tree, which
    // branches on the bits of the size from the highest that differs within the bin. Such a chunk
    // has room for the links, since it is at least 512 bytes.

    [[gnu::no_sanitize_address]] bool IsInTree() const { return m_inTree; }
    [[gnu::no_sanitize_address]] Chunk* GetChild(uint32_t side) const
    {
        return WordToAddress<Chunk>(m_children[side]);
    }
    [[gnu::no_sanitize_address]] Chunk* GetParent() const { return WordToAddress<Chunk>(m_parent); }
    [[gnu::no_sanitize_address]] void SetChild(uint32_t side, Chunk* child)
    {
        m_children[side] = AddressToWord(child);
        if (child) {
            child->m_parent = AddressToWord(this);
        }
    }
    /// Makes it a node without children, below `parent` (null for the root).
    [[gnu::no_sanitize_address]] void EnterTree(Chunk* parent)
    {
        m_inTree = 1;
        m_children = {};
        m_parent = AddressToWord(parent);
    }
    [[gnu::no_sanitize_address]] void LeaveTree() { m_inTree = 0; }
    /// Which child of its parent it is.
    uint32_t GetSide() const { return GetParent()->GetChild(0) == this ? 0 : 1; }

private:
    static constexpr uint32_t kBelowInUse = 1;
    static constexpr uint32_t kInUse = 2;
    static constexpr uint32_t kFlags = kBelowInUse | kInUse;

    uint32_t m_previousSize;
    uint32_t m_sizeWord;
    uint32_t m_next;
    uint32_t m_previous;
    // Only in a bin.
    uint32_t m_inTree;
    std::array<uint32_t, 2> m_children;
    uint32_t m_parent;
};

namespace {

constexpr size_t kLargestRequest = INT32_MAX;
constexpr uint32_t kTrimThreshold = 128 << 10;

/// Bins are 2^shift bytes wide up to each limit: one size to a bin at first, then ever wider.
struct BinRange {
    uint32_t limit;
    uint32_t shift;
    uint32_t base;
};
constexpr BinRange kBinRanges[] = {
    {512, 3, 0},       {2560, 6, 56},      {10'752, 9, 91},
    {43'520, 12, 110}, {174'592, 15, 119}, {698'880, 18, 124},
};
constexpr uint32_t kLastBin = 126;
/// A size below 2^31 has 31 bits.
constexpr uint32_t kSizeBits = 31;

template <size_t... kRange>
constexpr uint32_t CountLimitsPassed(uint32_t size, std::index_sequence<kRange...>)
{
    return (uint32_t{size >= kBinRanges[kRange].limit} + ...);
}

/// Counts the limits passed rather than stopping at the first one above, so that random sizes do
/// not cost a mispredicted branch. The sum is spelled out, since a loop would stay a loop.
constexpr uint32_t GetBinIndex(uint32_t size)
{
    const uint32_t range =
        CountLimitsPassed(size, std::make_index_sequence<std::size(kBinRanges)>{});
    if (range == std::size(kBinRanges)) {
        return kLastBin;
    }
    return kBinRanges[range].base + (size >> kBinRanges[range].shift);
}

/// The bins from here on hold chunks of many sizes, too large for a bin's walk, so each keeps a
/// tree. The chunks in the ones below all have one size.
bool HasTree(uint32_t bin)
{
    return bin >= GetBinIndex(kBinRanges[0].limit);
}

/// The size classes that each bin below the class limit spans, from `first` to below `end`.
struct BinClasses {
    uint16_t first;
    uint16_t end;
};

constexpr uint32_t kClassWidth = HeapCore::kMinChunkSize;
constexpr uint32_t kClassCount = HeapCore::kClassLimit / kClassWidth;
/// The bits in each word of `SizeClasses::filled`.
constexpr uint32_t kFilledBits = 64;
static_assert(GetBinIndex(HeapCore::kClassLimit - 1) < GetBinIndex(HeapCore::kClassLimit),
              "a bin is kept in one way only");

constexpr auto kBinClasses = [] {
    std::array<BinClasses, GetBinIndex(HeapCore::kClassLimit)> bins = {};
    for (uint32_t sizeClass = kClassCount; sizeClass-- > 0;) {
        BinClasses& bin = bins[GetBinIndex(sizeClass * kClassWidth)];
        bin.end = bin.end ? bin.end : static_cast<uint16_t>(sizeClass + 1);
        bin.first = static_cast<uint16_t>(sizeClass);
    }
    return bins;
}();

static_assert(std::ranges::all_of(kBinClasses,
                                  [](BinClasses bin) {
                                      return bin.first / kFilledBits !=
                                                 (bin.end - 1u) / kFilledBits ||
                                             bin.end - bin.first < int{kFilledBits};
                                  }),
              "a bin within one word of size-class bits has fewer than 64 classes");

/// For each bin whose size classes all lie in one word of `SizeClasses::filled`, their bits in that
/// word; 0 for one across words.
constexpr auto kBinClassBits = [] {
    std::array<uint64_t, kBinClasses.size()> bits = {};
    for (size_t bin = 0; bin < bits.size(); ++bin) {
        const auto [first, end] = kBinClasses[bin];
        if (first < end && first / kFilledBits == (end - 1u) / kFilledBits) {
            bits[bin] = ((uint64_t{1} << (end - first)) - 1) << (first % kFilledBits);
        }
    }
    return bits;
}();

/// The bin of each size class, which spares a class its bin's arithmetic.
constexpr auto kClassBins = [] {
    std::array<uint8_t, kClassCount> bins = {};
    for (uint32_t sizeClass = 0; sizeClass < kClassCount; ++sizeClass) {
        bins[sizeClass] = static_cast<uint8_t>(GetBinIndex(sizeClass * kClassWidth));
    }
    return bins;
}();

BinClasses GetBinClasses(uint32_t sizeClass)
{
    return kBinClasses[kClassBins[sizeClass]];
}

/// The low bits in which the sizes of each bin differ. A bin where two ranges meet takes sizes of
/// both, and the wider range's bits.
constexpr auto kVaryingBits = [] {
    std::array<uint8_t, 128> bits = {};
    uint32_t rangeStart = 0;
    for (const auto& [limit, shift, base] : kBinRanges) {
        for (uint32_t bin = base + (rangeStart >> shift); bin < bits.size(); ++bin) {
            bits[bin] = static_cast<uint8_t>(shift);
        }
        rangeStart = limit;
    }
    bits[kLastBin] = bits[kLastBin + 1] = kSizeBits;
    return bits;
}();

/// The size's varying bits in its bin, from the top bit of the word on down.
uint32_t GetTreePath(uint32_t bin, uint32_t size)
{
    return size << (32 - kVaryingBits[bin]);
}

/// The bytes from an address up to the next multiple of `alignment`.
uint32_t GetGap(const std::byte* address, size_t alignment)
{
    return static_cast<uint32_t>(-AddressToWord(address) & (alignment - 1));
}

}  // namespace

HeapCore::HeapCore(uint32_t alignment, bool trimAllowed)
    : m_alignment(std::bit_ceil(std::max(alignment, kMinChunkSize))), m_trimAllowed(trimAllowed)
{
}

void HeapCore::AllocateAnchor()
{
    m_anchor = static_cast<std::byte*>(Malloc(kSizeWordBytes));
}

void HeapCore::KeepSizeClasses(SizeClasses* classes)
{
    assert(!m_anchor);
    m_sizeClasses = classes;
    m_classedBelow = kClassLimit;
    for (SizeClasses::List& list : classes->lists) {
        Chunk::Join(Chunk::HeadOf(list), Chunk::HeadOf(list));
    }
}

void* HeapCore::Malloc(size_t size)
{
    return TakeBlock(size);
}

[[gnu::always_inline]] inline void* HeapCore::TakeBlock(size_t size)
{
    Chunk* chunk = size <= kLargestRequest ? TakeChunk(GetChunkSize(size)) : nullptr;
    if (!chunk) {
        return nullptr;
    }
    host::Unpoison(chunk->GetBlock(), size);
    return chunk->GetBlock();
}

void* HeapCore::Memalign(size_t alignment, size_t size)
{
    if (alignment <= m_alignment) {
        return Malloc(size);
    }
    assert(std::has_single_bit(alignment));
    if (alignment > kLargestRequest || size > kLargestRequest - alignment) {
        return nullptr;
    }
    const uint32_t chunkSize = GetChunkSize(size);
    Chunk* chunk = TakeChunk(GetChunkSize(chunkSize + alignment + kMinChunkSize));
    if (!chunk) {
        return nullptr;
    }

    if (const uint32_t lead = GetGap(chunk->GetBlock(), alignment)) {
        FreeChunk(std::exchange(chunk, Split(chunk, lead)));
    }
    FreeChunk(Split(chunk, chunkSize));
    host::Unpoison(chunk->GetBlock(), size);
    return chunk->GetBlock();
}

uint32_t HeapCore::Free(void* block)
{
    return GiveBackBlock(block);
}

uint32_t HeapCore::FreeSized(void* block, size_t size)
{
    return block ? GiveBackSizedBlock(block, GetChunkSize(size)) : 0;
}

[[gnu::always_inline]] inline uint32_t HeapCore::GiveBackBlock(void* block)
{
    if (!block) {
        return 0;
    }
    Chunk* const chunk = Chunk::Of(block);
    assert(Contains(block) && chunk->IsInUse());
    const uint32_t size = chunk->GetSize();
    host::Poison(block, size - kSizeWordBytes);
    FreeChunk(chunk, size);
    return size;
}

/// The chunk above is found from the size that the caller gives, without waiting for this chunk's
/// tag. The tag is read all the same, and a size that differs from it goes the slow way, before
/// anything is written.
[[gnu::always_inline]] inline uint32_t HeapCore::GiveBackSizedBlock(void* block, uint32_t chunkSize)
{
    Chunk* const chunk = Chunk::Of(block);
    assert(Contains(block) && chunk->IsInUse());
    if (chunk->GetSize() != chunkSize) [[unlikely]] {
        return Free(block);
    }
    host::Poison(block, chunkSize - kSizeWordBytes);
    FreeChunk(chunk, chunkSize);
    return chunkSize;
}

[[gnu::always_inline]] inline void* HeapCore::TakeClassedBlock(size_t size)
{
    Chunk* const chunk = size <= kLargestRequest ? TakeClassedChunk(GetChunkSize(size)) : nullptr;
    if (!chunk) [[unlikely]] {
        return nullptr;
    }
    host::Unpoison(chunk->GetBlock(), size);
    return chunk->GetBlock();
}

[[gnu::always_inline]] inline bool HeapCore::HasChunkSize(const void* block,
                                                          uint32_t chunkSize) const
{
    assert(Contains(block) && Chunk::Of(block)->IsInUse());
    return Chunk::Of(block)->GetSize() == chunkSize;
}

[[gnu::always_inline]] inline void HeapCore::GiveBackBlockOfSize(void* block, uint32_t chunkSize)
{
    host::Poison(block, chunkSize - kSizeWordBytes);
    Chunk* const chunk = Chunk::Of(block);
    if (!FreeClassedChunk(chunk, chunkSize)) [[unlikely]] {
        return FreeChunk(chunk);
    }
}

void HeapCore::Trim(uint32_t pad)
{
    if (!m_trimAllowed || !m_top) {
        return;
    }
    const int64_t spare = int64_t{m_top->GetSize()} - pad - kMinChunkSize;
    const int64_t excess = ((spare + kPageSize - 1) / kPageSize - 1) * kPageSize;
    if (excess <= 0 || MoreCore(0) != m_break) {
        return;
    }
    MoreCore(-excess);

    // The source may have refused, so its break says what became of the top.
    std::byte* const newBreak = MoreCore(0);
    host::Unpoison(newBreak, m_break - newBreak);
    m_obtained -= static_cast<uint32_t>(m_break - newBreak);
    m_break = newBreak;
    FitTopToBreak();
}

uint32_t HeapCore::UsableSize(const void* block) const
{
    return block && Chunk::Of(block)->IsInUse() ? Chunk::Of(block)->GetSize() - kSizeWordBytes : 0;
}

bool HeapCore::IsValidBlock(const void* address) const
{
    if (!Contains(address)) {
        return false;
    }
    const void* block = m_anchor;
    while (block && block < address) {
        block = NextBlock(block);
    }
    return block == address;
}

bool HeapCore::Contains(const void* address) const
{
    return address >= m_breakBase && address < m_top;
}

void* HeapCore::FirstBlock() const
{
    return m_anchor ? NextBlock(m_anchor) : nullptr;
}

void* HeapCore::NextBlock(const void* block) const
{
    for (Chunk* chunk = Chunk::Of(block)->GetAbove(); chunk != m_top; chunk = chunk->GetAbove()) {
        if (chunk->IsInUse()) {
            return chunk->GetBlock();
        }
    }
    return nullptr;
}

void HeapCore::GetStats(HeapBlockRecord& record) const
{
    record.live.Clear();
    record.free.Clear();
    record.topSize = m_top ? m_top->GetSize() : 0;
    for (Chunk* chunk = m_anchor ? Chunk::Of(m_anchor) : m_top; chunk != m_top;) {
        chunk = chunk->GetAbove();
        HeapBlockRows& rows = chunk != m_top && chunk->IsInUse() ? record.live : record.free;
        rows.Add(chunk->GetSize(), AddressToWord(chunk->GetBlock()));
    }
}

[[gnu::always_inline]] inline HeapCore::Chunk* HeapCore::TakeChunk(uint32_t size)
{
    const FreeChunkTaken taken = TakeFreeChunk(size);
    if (!taken.chunk) {
        return TakeFromTop(size);
    }
    if (const auto [previous, previousSize] = UseFreeChunk(taken, size); previous) {
        Link(previous, previousSize);
    }
    return taken.chunk;
}

/// `TakeChunk` without a call: the free chunk comes from a size class or the last remainder, and a
/// last remainder that a split replaces goes back to its size class, which it must have. Null, with
/// nothing changed, for any other request.
[[gnu::always_inline]] inline HeapCore::Chunk* HeapCore::TakeClassedChunk(uint32_t size)
{
    if (!IsClassed(size) || !IsClassed(m_lastRemainderSize)) [[unlikely]] {
        return nullptr;
    }
    const FreeChunkTaken taken = TakeClassedFreeChunk(size);
    if (!taken.chunk) [[unlikely]] {
        return nullptr;
    }
    if (const auto [previous, previousSize] = UseFreeChunk(taken, size); previous) {
        LinkToClass(previous, previousSize);
    }
    return taken.chunk;
}

/// Marks the chunk in use, and makes what is left over the last remainder. Returns the last
/// remainder that this replaces, which is to be linked where it belongs, and its size.
[[gnu::always_inline]] inline HeapCore::FreeChunkTaken HeapCore::UseFreeChunk(FreeChunkTaken taken,
                                                                              uint32_t size)
{
    const auto [chunk, chunkSize] = taken;
    if (chunkSize == size) {
        chunk->MarkFreeInUse(size);
        return {};
    }
    const uint32_t restSize = chunkSize - size;
    Chunk* const rest = chunk->CutFree(size, chunkSize);
    rest->MarkStillFree(restSize);
    return {std::exchange(m_lastRemainder, rest), std::exchange(m_lastRemainderSize, restSize)};
}

/// Prefers the size's own bin, then the last remainder, then the smallest chunk of all the others.
/// The size comes from where the chunk was kept wherever that tells it, since the chunk itself is
/// often yet to arrive from memory.
[[gnu::always_inline]] inline HeapCore::FreeChunkTaken HeapCore::TakeFreeChunk(uint32_t size)
{
    if (!IsClassed(size)) {
        const uint32_t bin = GetBinIndex(size);
        if (Chunk* chunk = FindInBin(bin, size)) {
            return TakeFromBin(chunk);
        }
        if (m_lastRemainderSize >= size) {
            return TakeLastRemainder();
        }
        return TakeFromBin(FindInLargerBins(bin));
    }

    if (const FreeChunkTaken taken = TakeClassedFreeChunk(size); taken.chunk) {
        return taken;
    }
    return TakeFromBin(FindInLargerBins(kBinClasses.size() - 1));
}

/// `TakeFreeChunk` for a size below the class limit, but without searching the bins.
[[gnu::always_inline]] inline HeapCore::FreeChunkTaken HeapCore::TakeClassedFreeChunk(uint32_t size)
{
    // The class found is the smallest free size of the own bin if it is below the bin's end, and
    // else the smallest of the next bin that has any. Most often it is the own size, whose first
    // chunk is asked for before the search has found it: the line of its links, which are read
    // (its tag may lie on the line before), and the chunk above it, whose tag is written when the
    // chunk fits exactly. With the class empty, both addresses lie by the list's head, and asking
    // for them is harmless.
    Chunk* const first = Chunk::HeadOf(GetClasses().lists[size / kClassWidth])->GetNext();
    __builtin_prefetch(first->GetBlock());
    __builtin_prefetch(first->At(size), 1);
    const uint32_t found = FindClass(size / kClassWidth);
    if (found < GetBinClasses(size / kClassWidth).end) {
        return TakeFirstOfClass(found);
    }
    if (m_lastRemainderSize >= size) {
        return TakeLastRemainder();
    }
    if (found < kClassCount) {
        return TakeFirstOfClass(found);
    }
    return {};
}

HeapCore::FreeChunkTaken HeapCore::TakeFromBin(Chunk* chunk)
{
    if (!chunk) {
        return {};
    }
    const uint32_t size = chunk->GetSize();
    UnlinkFromBin(chunk, size);
    return {chunk, size};
}

[[gnu::always_inline]] inline HeapCore::FreeChunkTaken HeapCore::TakeLastRemainder()
{
    return {std::exchange(m_lastRemainder, nullptr), std::exchange(m_lastRemainderSize, 0)};
}

HeapCore::Chunk* HeapCore::TakeFromTop(uint32_t size)
{
    // The top chunk must remain, to hold the tag of the chunk below it.
    const auto fits = [&] { return m_top && m_top->GetSize() > size; };
    if (!fits()) {
        ExtendTop(size);
    }
    return fits() ? std::exchange(m_top, Split(m_top, size)) : nullptr;
}

/// Cuts a chunk down to `size`, marks it in use and returns the rest, which is in use if the whole
/// chunk was.
HeapCore::Chunk* HeapCore::Split(Chunk* chunk, uint32_t size)
{
    return chunk->Cut(size);
}

[[gnu::noinline]] void HeapCore::FreeChunk(Chunk* chunk)
{
    FreeChunk(chunk, chunk->GetSize());
}

[[gnu::always_inline]] inline void HeapCore::FreeChunk(Chunk* chunk, uint32_t size)
{
    Chunk* const above = chunk->At(size);
    // Both neighbours are read, and neither depends on the other.
    __builtin_prefetch(above);
    bool joinsRemainder = false;
    if (!chunk->IsBelowInUse()) {
        // Its size is read here, and not from its own tag, which may be yet to arrive.
        const uint32_t belowSize = chunk->GetBelowSize();
        chunk = chunk->GetBelow();
        size += belowSize;
        joinsRemainder = Unlink(chunk, belowSize);
    }

    if (above == m_top) {
        m_top = chunk;
        m_top->Start(size + above->GetSize());
        if (m_top->GetSize() >= kTrimThreshold) {
            Trim(0);
        }
        return;
    }

    if (above->IsInUse()) {
        chunk->Start(size);
        chunk->MarkFree();
    } else {
        size += above->GetSize();
        joinsRemainder |= Unlink(above, above->GetSize());
        // The chunk above a free one knows already that its neighbour is free, so it is written to
        // and not read.
        chunk->Start(size);
        chunk->MarkStillFree(size);
    }
    if (joinsRemainder) {
        m_lastRemainder = chunk;
        m_lastRemainderSize = size;
    } else {
        Link(chunk, size);
    }
}

/// `FreeChunk` where the chunk, joined with its free neighbours, stays below the class limit and
/// the top chunk; false, with nothing changed, for any other. The only call links the chunk, last.
[[gnu::always_inline]] inline bool HeapCore::FreeClassedChunk(Chunk* chunk, uint32_t size)
{
    Chunk* const above = chunk->At(size);
    // Both neighbours are read, and neither depends on the other.
    __builtin_prefetch(above);
    uint32_t joinedSize = size;
    if (!chunk->IsBelowInUse()) {
        joinedSize += chunk->GetBelowSize();
    }
    if (above == m_top) [[unlikely]] {
        return false;
    }
    // Each way tests the joined size on its own, so that it is not chosen without a branch: the
    // size class, and all that follows, would then wait for the tag above to arrive.
    if (!above->IsInUse()) {
        joinedSize += above->GetSize();
        if (!IsClassed(joinedSize)) [[unlikely]] {
            return false;
        }
    } else if (!IsClassed(joinedSize)) [[unlikely]] {
        return false;
    }

    bool joinsRemainder = false;
    if (!chunk->IsBelowInUse()) {
        // Its size is read here, and not from its own tag, which may be yet to arrive.
        const uint32_t belowSize = chunk->GetBelowSize();
        chunk = chunk->GetBelow();
        joinsRemainder = UnlinkClassed(chunk, belowSize);
    }
    chunk->Start(joinedSize);
    if (above->IsInUse()) {
        chunk->MarkFree();
    } else {
        joinsRemainder |= UnlinkClassed(above, above->GetSize());
        chunk->MarkStillFree(joinedSize);
    }
    if (joinsRemainder) {
        m_lastRemainder = chunk;
        m_lastRemainderSize = joinedSize;
        return true;
    }
    LinkToClassOutOfLine(chunk, joinedSize);
    return true;
}

/// Out of line, so that the call ends a free that links its chunk. The bins whose size classes lie
/// across words of bits, seldom met, are linked apart, so that the common ones save no registers
/// either.
[[gnu::noinline]] void HeapCore::LinkToClassOutOfLine(Chunk* chunk, uint32_t size)
{
    if (!kBinClassBits[kClassBins[size / kClassWidth]]) [[unlikely]] {
        return LinkToClassAcrossWords(chunk, size);
    }
    LinkToClass(chunk, size);
}

[[gnu::noinline]] void HeapCore::LinkToClassAcrossWords(Chunk* chunk, uint32_t size)
{
    LinkToClass(chunk, size);
}

void HeapCore::ExtendTop(uint32_t size)
{
    // The smallest chunk on top of the request is the top chunk that must remain.
    const size_t request = size_t{size} + kMinChunkSize;
    std::byte* const oldBreak = m_break;
    std::byte* const memory = Obtain(m_breakBase ? RoundUp(request, kPageSize) : request);
    if (!memory) {
        return;
    }
    if (memory != oldBreak) {
        // Memory that does not follow the old top also pays for aligning the top's start, and the
        // break moves on to the end of its page.
        const uint32_t lead = GetGap(memory + Chunk::kBlockOffset, m_alignment);
        ObtainFollowing(lead + GetGap(m_break + lead, kPageSize));
        MoveTopTo(memory);
    }
    FitTopToBreak();
}

std::byte* HeapCore::Obtain(size_t size)
{
    std::byte* const memory = MoreCore(static_cast<ptrdiff_t>(size));
    if (memory) {
        assert(memory >= m_break);
        host::Poison(memory, size);
        m_break = memory + size;
        m_obtained += static_cast<uint32_t>(size);
        m_peakObtained = std::max(m_peakObtained, m_obtained);
    }
    return memory;
}

/// Takes more memory for the top only if it continues the break; memory that the source gives
/// elsewhere stays obtained but unused.
void HeapCore::ObtainFollowing(size_t size)
{
    std::byte* const end = m_break;
    if (std::byte* const memory = Obtain(size); memory && memory != end) {
        m_break = end;
    }
}

/// Starts a top chunk in memory that does not follow the old top. The end of the old one becomes a
/// fence: a chunk that spans the foreign memory in between, and is never freed.
void HeapCore::MoveTopTo(std::byte* memory)
{
    std::byte* const block = memory + Chunk::kBlockOffset;
    Chunk* const oldTop = std::exchange(m_top, Chunk::Of(block + GetGap(block, m_alignment)));
    FitTopToBreak();
    if (!oldTop) {
        m_breakBase = memory;
        return;
    }
    const uint32_t spare = oldTop->GetSize() - m_alignment;
    oldTop->Resize(static_cast<uint32_t>(m_top->GetBytes() - oldTop->GetBytes()));
    if (spare > 0) {
        Split(oldTop, spare)->MarkStillInUse();
        FreeChunk(oldTop);
    } else {
        oldTop->MarkStillInUse();
    }
}

void HeapCore::FitTopToBreak()
{
    m_top->Start(RoundDown(static_cast<uint32_t>(m_break - m_top->GetBytes()), m_alignment));
}

[[gnu::always_inline]] inline void HeapCore::Link(Chunk* chunk, uint32_t size)
{
    if (IsClassed(size)) {
        LinkToClass(chunk, size);
    } else {
        LinkToBin(chunk, size);
    }
}

/// Takes a free chunk from wherever it is kept. Returns whether it was the last remainder.
[[gnu::always_inline]] inline bool HeapCore::Unlink(Chunk* chunk, uint32_t size)
{
    if (chunk == m_lastRemainder) {
        m_lastRemainder = nullptr;
        m_lastRemainderSize = 0;
        return true;
    }
    if (IsClassed(size)) {
        UnlinkFromClass(chunk, size);
    } else {
        UnlinkFromBin(chunk, size);
    }
    return false;
}

/// `Unlink` for a chunk below the class limit.
[[gnu::always_inline]] inline bool HeapCore::UnlinkClassed(Chunk* chunk, uint32_t size)
{
    if (chunk == m_lastRemainder) {
        m_lastRemainder = nullptr;
        m_lastRemainderSize = 0;
        return true;
    }
    UnlinkFromClass(chunk, size);
    return false;
}

// Each size class's list is a ring through its head, so that no chunk is linked or unlinked by a
// branch on whether the list is empty or where in it the chunk lies: that is too random to predict.

[[gnu::always_inline]] inline void HeapCore::LinkToClass(Chunk* chunk, uint32_t size)
{
    SizeClasses& classes = GetClasses();
    const uint32_t sizeClass = size / kClassWidth;
    Chunk* const head = Chunk::HeadOf(classes.lists[sizeClass]);
    // After the last of the list or before the first, chosen without a branch.
    const bool last = GoesLastOfItsSize(size);
    Chunk* const previous = last ? head->GetPrevious() : head;
    Chunk* const next = last ? head : head->GetNext();
    Chunk::Join(previous, chunk);
    Chunk::Join(chunk, next);
    uint64_t& filled = classes.filled[sizeClass / kBitsPerWord];
    // A word of 64 sizes seldom has none free, and while it has any, its bit is set already.
    if (!filled) [[unlikely]] {
        classes.filledWords |= uint64_t{1} << (sizeClass / kBitsPerWord);
    }
    filled |= uint64_t{1} << (sizeClass % kBitsPerWord);
}

[[gnu::always_inline]] inline void HeapCore::UnlinkFromClass(Chunk* chunk, uint32_t size)
{
    Chunk* const previous = chunk->GetPrevious();
    Chunk* const next = chunk->GetNext();
    Chunk::Join(previous, next);
    // Only the head is both: the list is empty now.
    ForgetClassIfEmptied(size / kClassWidth, previous == next);
}

[[gnu::always_inline]] inline HeapCore::FreeChunkTaken
HeapCore::TakeFirstOfClass(uint32_t sizeClass)
{
    Chunk* const head = Chunk::HeadOf(GetClasses().lists[sizeClass]);
    Chunk* const chunk = head->GetNext();
    const uint32_t size = sizeClass * kClassWidth;
    // Taking the chunk writes to the one above, which is known before the chunk is read.
    __builtin_prefetch(chunk->At(size), 1);
    // The list's ends tell whether it empties, so that the bits that the next request searches do
    // not wait for the chunk to arrive from memory.
    const bool emptied = head->GetPrevious() == chunk;
    Chunk::Join(head, chunk->GetNext());
    ForgetClassIfEmptied(sizeClass, emptied);
    return {chunk, size};
}

[[gnu::always_inline]] inline void HeapCore::ForgetClassIfEmptied(uint32_t sizeClass, bool emptied)
{
    uint64_t& filled = GetClasses().filled[sizeClass / kBitsPerWord];
    filled &= ~(uint64_t{emptied} << (sizeClass % kBitsPerWord));
    // A word of 64 sizes is seldom left without any.
    if (!filled) [[unlikely]] {
        GetClasses().filledWords &= ~(uint64_t{1} << (sizeClass / kBitsPerWord));
    }
}

/// A bin sorted by size puts a chunk before those of its own size, unless that size is the largest
/// in the bin but not the smallest: then it goes after them. With none of its size, it goes first.
[[gnu::always_inline]] inline bool HeapCore::GoesLastOfItsSize(uint32_t size) const
{
    const uint32_t sizeClass = size / kClassWidth;
    const uint64_t binBits = kBinClassBits[kClassBins[sizeClass]];
    if (!binBits) [[unlikely]] {
        const auto [first, end] = GetBinClasses(sizeClass);
        return HasClassBelow(sizeClass, sizeClass + 1) && !HasClassBelow(sizeClass + 1, end) &&
               HasClassBelow(first, sizeClass);
    }
    // Most bins have their classes in one word of `filled`, which then answers in one comparison:
    // the own size must be the highest of the bin's bits, but not alone, so the bits lie strictly
    // between the own bit and twice it.
    const uint64_t bin = GetClasses().filled[sizeClass / kBitsPerWord] & binBits;
    const uint64_t own = uint64_t{1} << (sizeClass % kBitsPerWord);
    return bin - own - 1 < own - 1;
}

[[gnu::always_inline]] inline uint32_t HeapCore::FindClass(uint32_t first) const
{
    const uint32_t word = first / kBitsPerWord;
    if (const uint64_t filled = GetClasses().filled[word] >> (first % kBitsPerWord)) {
        return first + std::countr_zero(filled);
    }
    const uint64_t laterWords =
        word + 1 < kBitsPerWord ? GetClasses().filledWords >> (word + 1) : 0;
    if (!laterWords) {
        return kClassCount;
    }
    const uint32_t found = word + 1 + std::countr_zero(laterWords);
    return found * kBitsPerWord + std::countr_zero(GetClasses().filled[found]);
}

[[gnu::always_inline]] inline bool HeapCore::HasClassBelow(uint32_t first, uint32_t end) const
{
    return first < end && FindClass(first) < end;
}

/// Keeps the bin sorted by size, in the order that `GoesLastOfItsSize` describes.
void HeapCore::LinkToBin(Chunk* chunk, uint32_t size)
{
    const uint32_t bin = GetBinIndex(size);
    Chunk* const smallest = GetSmallest(bin);
    if (!smallest) {
        Chunk::Join(chunk, chunk);
        SetSmallest(bin, chunk);
        m_filledBins[bin / kBitsPerWord] |= uint64_t{1} << (bin % kBitsPerWord);
        if (HasTree(bin)) {
            AddRun(bin, chunk);
        }
        return;
    }

    Chunk* next = smallest;
    if (size <= smallest->GetSize()) {
        SetSmallest(bin, chunk);
    } else if (size < smallest->GetPrevious()->GetSize()) {
        next = FindRun(bin, size);
    }
    Chunk::Join(next->GetPrevious(), chunk);
    Chunk::Join(chunk, next);
    if (HasTree(bin)) {
        IndexLinked(bin, chunk, next);
    }
}

void HeapCore::UnlinkFromBin(Chunk* chunk, uint32_t size)
{
    const uint32_t bin = GetBinIndex(size);
    Chunk* const next = chunk->GetNext();
    if (HasTree(bin) && chunk->IsInTree()) {
        if (next != chunk && next->GetSize() == size) {
            ReplaceRun(bin, chunk, next);
        } else {
            RemoveRun(bin, chunk);
        }
    }
    if (next == chunk) {
        SetSmallest(bin, nullptr);
        m_filledBins[bin / kBitsPerWord] &= ~(uint64_t{1} << (bin % kBitsPerWord));
    } else {
        Chunk::Join(chunk->GetPrevious(), next);
        if (GetSmallest(bin) == chunk) {
            SetSmallest(bin, next);
        }
    }
}

/// The first chunk of the smallest size in the bin that is at least `size`, or null.
[[gnu::always_inline]] inline HeapCore::Chunk* HeapCore::FindInBin(uint32_t bin,
                                                                   uint32_t size) const
{
    // Most often the smallest chunk will do, and the largest, which may lie far away, is not read.
    Chunk* const smallest = GetSmallest(bin);
    if (!smallest || smallest->GetSize() >= size) {
        return smallest;
    }
    return smallest->GetPrevious()->GetSize() >= size ? FindRun(bin, size) : nullptr;
}

HeapCore::Chunk* HeapCore::FindInLargerBins(uint32_t bin) const
{
    for (uint32_t first = bin + 1; first < kBinCount; first = RoundUp(first + 1, kBitsPerWord)) {
        if (const uint64_t filled = m_filledBins[first / kBitsPerWord] >> (first % kBitsPerWord)) {
            return GetSmallest(first + std::countr_zero(filled));
        }
    }
    return nullptr;
}

/// Keeps the tree up to date with a chunk that has just been placed before `next`.
void HeapCore::IndexLinked(uint32_t bin, Chunk* chunk, Chunk* next)
{
    chunk->LeaveTree();
    if (next->GetSize() == chunk->GetSize() && next->IsInTree()) {
        ReplaceRun(bin, next, chunk);
    } else if (chunk == GetSmallest(bin) || chunk->GetPrevious()->GetSize() != chunk->GetSize()) {
        AddRun(bin, chunk);
    }
}

/// The first chunk of the smallest size that is at least `size`, or null. Each node is looked at
/// on the way down that `size` would take; then the smallest of the least subtree passed on the
/// right, whose sizes are all larger.
HeapCore::Chunk* HeapCore::FindRun(uint32_t bin, uint32_t size) const
{
    Chunk* best = nullptr;
    const auto consider = [&](Chunk* node) {
        if (node->GetSize() >= size && (!best || node->GetSize() < best->GetSize())) {
            best = node;
        }
    };
    Chunk* passedOnRight = nullptr;
    uint32_t path = GetTreePath(bin, size);
    for (Chunk* node = WordToAddress<Chunk>(m_runTrees[bin]); node; path <<= 1) {
        consider(node);
        if (best && best->GetSize() == size) {
            return best;
        }
        Chunk* const right = node->GetChild(1);
        node = node->GetChild(path >> 31);
        if (right && right != node) {
            passedOnRight = right;
        }
    }
    for (Chunk* node = passedOnRight; node;) {
        consider(node);
        node = node->GetChild(0) ? node->GetChild(0) : node->GetChild(1);
    }
    return best;
}

/// `first` has a size that no node of the tree has.
void HeapCore::AddRun(uint32_t bin, Chunk* first)
{
    Chunk* node = WordToAddress<Chunk>(m_runTrees[bin]);
    if (!node) {
        first->EnterTree(nullptr);
        m_runTrees[bin] = AddressToWord(first);
        return;
    }
    for (uint32_t path = GetTreePath(bin, first->GetSize());; path <<= 1) {
        const uint32_t side = path >> 31;
        if (Chunk* child = node->GetChild(side)) {
            node = child;
        } else {
            first->EnterTree(node);
            node->SetChild(side, first);
            return;
        }
    }
}

/// A leaf takes the node's place, which keeps every size below the path that leads to it.
void HeapCore::RemoveRun(uint32_t bin, Chunk* first)
{
    Chunk* leaf = first->GetChild(1) ? first->GetChild(1) : first->GetChild(0);
    if (leaf) {
        while (Chunk* child = leaf->GetChild(1) ? leaf->GetChild(1) : leaf->GetChild(0)) {
            leaf = child;
        }
        leaf->GetParent()->SetChild(leaf->GetSide(), nullptr);
    }
    ReplaceRun(bin, first, leaf);
}

/// `next` (a chunk of the same size, a leaf or null) takes the place of the node `first`.
void HeapCore::ReplaceRun(uint32_t bin, Chunk* first, Chunk* next)
{
    Chunk* const parent = first->GetParent();
    if (next) {
        next->EnterTree(parent);
        next->SetChild(0, first->GetChild(0));
        next->SetChild(1, first->GetChild(1));
    }
    if (parent) {
        parent->SetChild(first->GetSide(), next);
    } else {
        m_runTrees[bin] = AddressToWord(next);
    }
    first->LeaveTree();
}

HeapCore::Chunk* HeapCore::GetSmallest(uint32_t bin) const
{
    return WordToAddress<Chunk>(m_bins[bin]);
}

void HeapCore::SetSmallest(uint32_t bin, Chunk* chunk)
{
    m_bins[bin] = AddressToWord(chunk);
}

// The allocator's calls for every block are defined beside the core, so that taking and giving
// back a chunk are inlined into them.

void* HeapAllocator::Alloc(size_t size, AllocKind)
{
    const uint32_t chunkSize = m_core->GetChunkSize(size);
    void* const block = m_core->TakeClassedBlock(size);
    if (!block) [[unlikely]] {
        return AllocOutOfLine(size);
    }
    CountAlloc(chunkSize);
    return block;
}

[[gnu::noinline]] void* HeapAllocator::AllocOutOfLine(size_t size)
{
    const uint32_t chunkSize = m_core->GetChunkSize(size);
    return Count(m_core->TakeBlock(size), size, chunkSize);
}

void HeapAllocator::Free(void* block)
{
    if (block) {
        --m_liveBlocks;
        m_bytesInUse -= m_core->GiveBackBlock(block);
    }
}

/// Counts first, so that the core's work need not keep the allocator, and may end with a call.
void HeapAllocator::FreeSized(void* block, size_t size)
{
    if (!block) {
        return;
    }
    const uint32_t chunkSize = m_core->GetChunkSize(size);
    // A size that is not the chunk's goes the way of a free without one.
    if (!m_core->HasChunkSize(block, chunkSize)) [[unlikely]] {
        return Free(block);
    }
    --m_liveBlocks;
    m_bytesInUse -= chunkSize;
    m_core->GiveBackBlockOfSize(block, chunkSize);
}

}  // namespace qelSys
