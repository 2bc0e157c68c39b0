/*
 * Reads a saved game from raw bytes, gives access to its parts and seals it again for writing. The
 * header block holds the header, the chunk table and the names; the chunks follow: one global,
 * then one per level, then one per region. Parse checks the structure before anything is attached,
 * and each step relies on the ones before it. Later changes go into the same bytes, so
 * UpdateChecksums must run before they are written out, or Parse would reject them.
 */
#include "game/app/save/SaveBlob.h"

#include "core/util/Crc32.h"

#include <climits>
#include <cstring>

namespace game {
namespace {

constexpr uint32_t kGlobalChunk = 0;
// With 3 levels and 2 regions, chunk 0 is global, 1 to 3 are levels and 4 to 5 are regions.
constexpr uint32_t kFirstLevelChunk = 1;

/// Each name becomes a symbol, and a file must not use those up.
constexpr uint64_t kMaxNameCount = 8192;

/// Takes one record off the front: its length in a signed byte, then a terminated text.
bool TakeName(std::span<const uint8_t>& records, Symbol& name)
{
    // The length counts its own byte and the terminator, so "ab" has length 4. A byte above 127
    // reads as negative and is refused.
    const int length = records.empty() ? 0 : static_cast<int8_t>(records.front());
    if (length <= 0 || std::cmp_greater(length, records.size())) {
        return false;
    }
    const auto* text = reinterpret_cast<const char*>(records.data() + 1);
    // The terminator must lie inside the record, or building the symbol would read on into the
    // next one. A length of 1 leaves no room for it and fails.
    if (!std::memchr(text, '\0', length - 1)) {
        return false;
    }
    name = Symbol(text);
    records = records.subspan(length);
    return true;
}

}  // namespace

std::unique_ptr<SaveBlob> SaveBlob::Parse(ByteBuffer bytes, uint32_t* droppedBytes)
{
    std::unique_ptr<SaveBlob> blob(new (AllocKind::Game) SaveBlob(bytes));
    const auto isSound = [&](const SaveChunk& chunk) { return blob->CheckChunk(chunk); };
    // The order matters: the table must be known before its chunks are checked, and the tail is
    // cut only when their bounds are proven. Data is attached last, to the bytes that remain.
    const bool sound = blob->ReadChunkTable() && blob->AreChunksApart() &&
                       std::ranges::all_of(blob->m_chunks, isSound) &&
                       blob->DropTail(droppedBytes) && blob->ReadNames() && blob->AttachData();
    return sound ? std::move(blob) : nullptr;
}

/// The chunk table gives the blob's extent, and no check word covers what lies beyond it: such
/// bytes are no part of the game, and would otherwise be carried into every later save.
bool SaveBlob::DropTail(uint32_t* droppedBytes)
{
    uint32_t end = GetHeader().blockSize;
    for (const SaveChunk& chunk : m_chunks) {
        end = std::max(end, chunk.offset + chunk.size);
    }
    // Set only if the earlier checks passed; otherwise the caller's value is left alone.
    if (droppedBytes) {
        *droppedBytes = GetSize() - end;
    }
    // The chunk table already points into these bytes, so shrinking must not move them.
    return m_bytes.Resize(end);
}

bool SaveBlob::ReadChunkTable()
{
    if (GetSize() < sizeof(SaveHeader)) {
        return false;
    }
    const SaveHeader& header = GetHeader();
    // The sums use 64 bits, so large counts from the file cannot wrap round and pass the limits
    // below.
    const uint64_t nameCount = uint64_t{header.levelCount} + header.regionCount;
    const uint64_t chunkCount = kFirstLevelChunk + nameCount;
    const uint64_t tableEnd = sizeof(SaveHeader) + chunkCount * sizeof(SaveChunk);
    // The name limit covers levels and regions together. The table and a check word must fit in
    // the header block, whose own check comes last.
    if (header.version != kSaveVersion || nameCount > kMaxNameCount ||
        tableEnd + kSaveCheckWordSize > header.blockSize || !CheckChunk(GetHeaderBlock())) {
        return false;
    }
    m_chunks = {reinterpret_cast<const SaveChunk*>(&header + 1), chunkCount};
    return true;
}

/// Writing into one chunk must change neither another nor the table.
bool SaveBlob::AreChunksApart() const
{
    // Sorts a copy, because a chunk's place in the table ties it to its name.
    Array<SaveChunk> chunks;
    chunks.InsertRange(chunks.end(), m_chunks.data(), m_chunks.data() + m_chunks.size());
    std::ranges::sort(chunks, {}, &SaveChunk::offset);

    // The first chunk may start right where the header block ends, and neighbours may touch: after
    // a chunk from 100 to 120, the next may start at 120 but not at 119.
    uint64_t end = GetHeader().blockSize;
    for (const SaveChunk& chunk : chunks) {
        if (chunk.offset < end) {
            return false;
        }
        end = uint64_t{chunk.offset} + chunk.size;
    }
    return true;
}

bool SaveBlob::CheckChunk(const SaveChunk& chunk) const
{
    if (chunk.size < kSaveCheckWordSize || uint64_t{chunk.offset} + chunk.size > GetSize()) {
        return false;
    }
    const uint8_t* data = m_bytes.GetData() + chunk.offset;
    // The check word is the last part of the chunk and does not cover itself. It is compared as
    // bytes, so it need not be aligned.
    const uint32_t dataSize = chunk.size - kSaveCheckWordSize;
    const uint32_t checkWord = Crc32(data, dataSize);
    return std::memcmp(data + dataSize, &checkWord, sizeof(checkWord)) == 0;
}

bool SaveBlob::ReadNames()
{
    const SaveHeader& header = GetHeader();
    // The names lie between the chunk table and the header block's check word. Levels are read
    // first, and regions go on where they stopped.
    std::span<const uint8_t> records = m_bytes.GetBytes()
                                           .first(header.blockSize - kSaveCheckWordSize)
                                           .subspan(sizeof(SaveHeader) + m_chunks.size_bytes());
    const auto takeName = [&](Symbol& name) { return TakeName(records, name); };

    m_levels.Resize(header.levelCount);
    m_regions.Resize(header.regionCount);
    return std::ranges::all_of(m_levels, takeName) && std::ranges::all_of(m_regions, takeName);
}

bool SaveBlob::AttachData()
{
    m_globalData = AttachData(m_chunks[kGlobalChunk]);
    // Region data is stored in the order of the names, so one index serves both. A region that
    // cannot be attached stays as null to keep that order; only the global data is required.
    for (const SaveChunk& chunk : m_chunks.last(m_regions.GetCount())) {
        if (!m_regionData.PushBack(AttachData(chunk))) {
            return false;
        }
    }
    return static_cast<bool>(m_globalData);
}

RefPtr<PersistentData> SaveBlob::AttachData(const SaveChunk& chunk)
{
    const RefPtr<PersistentData> data = MakeRef<PersistentData>(AllocKind::RefCountObj);
    // The header is used in place, so a chunk at a misaligned offset is refused.
    const bool attached =
        chunk.offset % alignof(PersistentData::Header) == 0 &&
        data->Attach(m_bytes.GetData() + chunk.offset, chunk.size - kSaveCheckWordSize);
    return attached ? data : nullptr;
}

std::span<const uint8_t> SaveBlob::UpdateChecksums()
{
    const auto seal = [&](const SaveChunk& chunk) {
        uint8_t* data = m_bytes.GetData() + chunk.offset;
        const uint32_t dataSize = chunk.size - kSaveCheckWordSize;
        const uint32_t checkWord = Crc32(data, dataSize);
        std::memcpy(data + dataSize, &checkWord, sizeof(checkWord));
    };
    // Seals each block, changed or not. The chunks do not overlap, so sealing one cannot spoil
    // another.
    seal(GetHeaderBlock());
    std::ranges::for_each(m_chunks, seal);
    return m_bytes.GetBytes();
}

Symbol SaveBlob::IndexToRegion(int index) const
{
    return index >= 0 && std::cmp_less(index, m_regions.GetCount()) ? m_regions[index] : Symbol();
}

PersistentData* SaveBlob::GetRegionData(const Symbol& region) const
{
    const int index = RegionToIndex(region);
    // Null for an unknown region, and also for one whose data could not be attached.
    return index < 0 ? nullptr : m_regionData[index].Get();
}

const SaveChunk* SaveBlob::FindLevelChunk(const Symbol& level) const
{
    const int index = m_levels.IndexOf(level);
    return index < 0 ? nullptr : &m_chunks[kFirstLevelChunk + index];
}

void SaveBlob::RestoreLevelMap(const Symbol& level, BitArray& visited) const
{
    // A level without a chunk leaves the map empty rather than with its former contents.
    visited.Resize(0);
    if (const SaveChunk* chunk = FindLevelChunk(level)) {
        visited.Resize(chunk->size * CHAR_BIT);
        std::memcpy(visited.GetWords().data(), m_bytes.GetData() + chunk->offset, chunk->size);
    }
}

void SaveBlob::StoreLevelMap(const Symbol& level, const BitArray& visited)
{
    const SaveChunk* chunk = FindLevelChunk(level);
    // Rounds up to whole bytes: 9 bits take 2.
    const uint32_t byteCount = (visited.GetCount() + CHAR_BIT - 1) / CHAR_BIT;
    if (chunk && byteCount > 0) {
        // A longer map is cut off at the chunk's size, so that it cannot run into the next chunk;
        // a shorter one leaves the remaining bytes as they were.
        std::memcpy(m_bytes.GetData() + chunk->offset, visited.GetWords().data(),
                    std::min(chunk->size, byteCount));
    }
}

}  // namespace game
