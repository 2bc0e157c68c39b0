#include "core/memory/HeapCore.h"

#include "core/memory/Allocator.h"
#include "core/memory/HeapBlockRecord.h"
#include "core/memory/Ptr32.h"
#include "platform/kernel/Sanitizer.h"

#include <algorithm>
#include <bit>
#include <utility>

namespace qelSys {

/// A chunk's boundary tag. A live block starts at `m_next` and reaches over the following chunk's
/// `m_previousSize`, which only a free chunk fills in. No two free chunks are neighbours.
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

    [[gnu::no_sanitize_address]] uint32_t GetSize() const { return m_sizeWord & ~kBelowInUse; }
    [[gnu::no_sanitize_address]] bool IsBelowInUse() const { return m_sizeWord & kBelowInUse; }
    Chunk* GetAbove() { return At(GetSize()); }
    bool IsInUse() { return GetAbove()->IsBelowInUse(); }

    /// Only while the chunk below is free.
    [[gnu::no_sanitize_address]] Chunk* GetBelow()
    {
        return reinterpret_cast<Chunk*>(GetBytes() - m_previousSize);
    }

    /// Begins a chunk above one that is in use.
    [[gnu::no_sanitize_address]] void Start(uint32_t size) { m_sizeWord = size | kBelowInUse; }
    [[gnu::no_sanitize_address]] void Resize(uint32_t size)
    {
        m_sizeWord = size | (m_sizeWord & kBelowInUse);
    }
    [[gnu::no_sanitize_address]] void MarkInUse() { GetAbove()->m_sizeWord |= kBelowInUse; }
    [[gnu::no_sanitize_address]] void MarkFree()
    {
        Chunk* above = GetAbove();
        above->m_previousSize = GetSize();
        above->m_sizeWord &= ~kBelowInUse;
    }
    /// Only where the chunk above knows already that this one is free: what is left of a free
    /// chunk that was cut. It spares reading the chunk above, which is often far away.
    [[gnu::no_sanitize_address]] void MarkStillFree() { GetAbove()->m_previousSize = GetSize(); }

    // A free chunk's neighbours in its bin.
    [[gnu::no_sanitize_address]] Chunk* GetNext() const { return WordToAddress<Chunk>(m_next); }
    [[gnu::no_sanitize_address]] Chunk* GetPrevious() const
    {
        return WordToAddress<Chunk>(m_previous);
    }
    [[gnu::no_sanitize_address]] static void Join(Chunk* first, Chunk* second)
    {
        first->m_next = AddressToWord(second);
        second->m_previous = AddressToWord(first);
    }

private:
    static constexpr uint32_t kBelowInUse = 1;

    uint32_t m_previousSize;
    uint32_t m_sizeWord;
    uint32_t m_next;
    uint32_t m_previous;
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

uint32_t GetBinIndex(uint32_t size)
{
    for (const auto& [limit, shift, base] : kBinRanges) {
        if (size < limit) {
            return base + (size >> shift);
        }
    }
    return kLastBin;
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

void* HeapCore::Malloc(size_t size)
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

void HeapCore::Free(void* block)
{
    if (block) {
        assert(Contains(block) && Chunk::Of(block)->IsInUse());
        host::Poison(block, Chunk::Of(block)->GetSize() - kSizeWordBytes);
        FreeChunk(Chunk::Of(block));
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

uint32_t HeapCore::GetLiveBlockSize(const void* block) const
{
    assert(Chunk::Of(block)->IsInUse());
    return Chunk::Of(block)->GetSize() - kSizeWordBytes;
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

uint32_t HeapCore::GetChunkSize(size_t request) const
{
    return RoundUp(static_cast<uint32_t>(request) + kSizeWordBytes, m_alignment);
}

HeapCore::Chunk* HeapCore::TakeChunk(uint32_t size)
{
    Chunk* chunk = FindFreeChunk(size);
    if (!chunk) {
        return TakeFromTop(size);
    }
    Unlink(chunk);
    if (chunk->GetSize() == size) {
        chunk->MarkInUse();
    } else {
        Chunk* rest = Split(chunk, size);
        rest->MarkStillFree();
        SetLastRemainder(rest);
    }
    return chunk;
}

/// Prefers the size's own bin, then the last remainder, then the smallest chunk of all the others.
HeapCore::Chunk* HeapCore::FindFreeChunk(uint32_t size)
{
    const uint32_t bin = GetBinIndex(size);
    // Most often the smallest chunk will do, and the largest, which may lie far away, is not read.
    if (Chunk* chunk = m_bins[bin];
        chunk && (chunk->GetSize() >= size || chunk->GetPrevious()->GetSize() >= size)) {
        while (chunk->GetSize() < size) {
            chunk = chunk->GetNext();
        }
        return chunk;
    }
    if (m_lastRemainder && m_lastRemainder->GetSize() >= size) {
        return m_lastRemainder;
    }
    return FindInLargerBins(bin);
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

/// Cuts a chunk down to `size`, marks it in use and returns the rest.
HeapCore::Chunk* HeapCore::Split(Chunk* chunk, uint32_t size)
{
    Chunk* rest = chunk->At(size);
    rest->Start(chunk->GetSize() - size);
    chunk->Resize(size);
    return rest;
}

void HeapCore::FreeChunk(Chunk* chunk)
{
    Chunk* const above = chunk->GetAbove();
    uint32_t size = chunk->GetSize();
    bool joinsRemainder = false;
    if (!chunk->IsBelowInUse()) {
        chunk = chunk->GetBelow();
        size += chunk->GetSize();
        joinsRemainder = Unlink(chunk);
    }

    if (above == m_top) {
        m_top = chunk;
        m_top->Start(size + above->GetSize());
        if (m_top->GetSize() >= kTrimThreshold) {
            Trim(0);
        }
        return;
    }

    if (!above->IsInUse()) {
        size += above->GetSize();
        joinsRemainder |= Unlink(above);
    }
    chunk->Start(size);
    chunk->MarkFree();
    if (joinsRemainder) {
        m_lastRemainder = chunk;
    } else {
        Link(chunk);
    }
}

void HeapCore::ExtendTop(uint32_t size)
{
    // Besides the top chunk that must remain, an unaligned start can cost a unit of alignment.
    const size_t request = size_t{size} + 2 * m_alignment;
    std::byte* const oldBreak = m_break;
    std::byte* const memory = Obtain(m_breakBase ? RoundUp(request, kPageSize) : request);
    if (!memory) {
        return;
    }
    if (memory != oldBreak) {
        MoveTopTo(memory);
        Obtain(GetGap(m_break, kPageSize));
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
        Split(oldTop, spare);
        FreeChunk(oldTop);
    }
}

void HeapCore::FitTopToBreak()
{
    m_top->Start(RoundDown(static_cast<uint32_t>(m_break - m_top->GetBytes()), m_alignment));
}

void HeapCore::Link(Chunk* chunk)
{
    const uint32_t size = chunk->GetSize();
    const uint32_t bin = GetBinIndex(size);
    Chunk*& smallest = m_bins[bin];
    if (!smallest) {
        Chunk::Join(chunk, chunk);
        smallest = chunk;
        m_filledBins[bin / kBinsPerWord] |= uint64_t{1} << (bin % kBinsPerWord);
        return;
    }

    Chunk* next = smallest;
    if (size <= smallest->GetSize()) {
        smallest = chunk;
    } else if (size < smallest->GetPrevious()->GetSize()) {
        while (next->GetSize() < size) {
            next = next->GetNext();
        }
    }
    Chunk::Join(next->GetPrevious(), chunk);
    Chunk::Join(chunk, next);
}

/// Takes a free chunk from wherever it is kept. Returns whether it was the last remainder.
bool HeapCore::Unlink(Chunk* chunk)
{
    if (chunk == m_lastRemainder) {
        m_lastRemainder = nullptr;
        return true;
    }
    const uint32_t bin = GetBinIndex(chunk->GetSize());
    Chunk* const next = chunk->GetNext();
    if (next == chunk) {
        m_bins[bin] = nullptr;
        m_filledBins[bin / kBinsPerWord] &= ~(uint64_t{1} << (bin % kBinsPerWord));
    } else {
        Chunk::Join(chunk->GetPrevious(), next);
        if (m_bins[bin] == chunk) {
            m_bins[bin] = next;
        }
    }
    return false;
}

void HeapCore::SetLastRemainder(Chunk* chunk)
{
    if (Chunk* previous = std::exchange(m_lastRemainder, chunk)) {
        Link(previous);
    }
}

HeapCore::Chunk* HeapCore::FindInLargerBins(uint32_t bin) const
{
    for (uint32_t first = bin + 1; first < kBinCount; first = RoundUp(first + 1, kBinsPerWord)) {
        if (const uint64_t filled = m_filledBins[first / kBinsPerWord] >> (first % kBinsPerWord)) {
            return m_bins[first + std::countr_zero(filled)];
        }
    }
    return nullptr;
}

}  // namespace qelSys
