#pragma once

#include "core/containers/BitArray.h"
#include "core/object/RefPtr.h"
#include "core/text/Symbol.h"
#include "core/util/ByteBuffer.h"
#include "game/app/save/SaveFormat.h"
#include "script/PersistentData.h"

namespace game {

/// One saved game, checked and ready to be read and written in place. Its size and the names in it
/// never change: they are those of the template that it once was.
class SaveBlob {
public:
    /// Null unless every part of the bytes is sound. Bytes after the last part are dropped, and
    /// `droppedBytes`, if given, says how many.
    static std::unique_ptr<SaveBlob> Parse(ByteBuffer bytes, uint32_t* droppedBytes = nullptr);

    uint32_t GetSize() const { return m_bytes.GetSize(); }
    /// Brings the check words up to date.
    std::span<const uint8_t> UpdateChecksums();

    float GetPercentComplete() const { return GetHeader().percentComplete; }
    void SetPercentComplete(float percent) { GetHeader().percentComplete = percent; }
    void SetIcon(uint32_t icon) { GetHeader().icon = icon; }
    Symbol GetRegionName() const { return IndexToRegion(GetHeader().regionIndex); }

    std::span<const Symbol> GetRegions() const { return m_regions; }
    /// -1 for a region that it does not list.
    int RegionToIndex(const Symbol& region) const { return m_regions.IndexOf(region); }
    /// Empty for an index outside the list.
    Symbol IndexToRegion(int index) const;

    PersistentData& GetGlobalData() const { return *m_globalData; }
    /// Null for a region that it does not list.
    PersistentData* GetRegionData(const Symbol& region) const;

    /// The bits become the level's whole chunk, with its check word; none for an unlisted level.
    void RestoreLevelMap(const Symbol& level, BitArray& visited) const;
    void StoreLevelMap(const Symbol& level, const BitArray& visited);

private:
    explicit SaveBlob(const ByteBuffer& bytes) : m_bytes(bytes) {}

    bool ReadChunkTable();
    bool AreChunksApart() const;
    bool CheckChunk(const SaveChunk& chunk) const;
    bool DropTail(uint32_t* droppedBytes);
    bool ReadNames();
    bool AttachData();
    RefPtr<PersistentData> AttachData(const SaveChunk& chunk);

    SaveHeader& GetHeader() { return *reinterpret_cast<SaveHeader*>(m_bytes.GetData()); }
    const SaveHeader& GetHeader() const
    {
        return *reinterpret_cast<const SaveHeader*>(m_bytes.GetData());
    }
    SaveChunk GetHeaderBlock() const { return {0, GetHeader().blockSize}; }
    const SaveChunk* FindLevelChunk(const Symbol& level) const;

    ByteBuffer m_bytes;
    std::span<const SaveChunk> m_chunks;
    Array<Symbol> m_levels{AllocKind::Game};
    Array<Symbol> m_regions{AllocKind::Game};
    RefPtr<PersistentData> m_globalData;
    Array<RefPtr<PersistentData>> m_regionData{AllocKind::Game};
};

}  // namespace game
