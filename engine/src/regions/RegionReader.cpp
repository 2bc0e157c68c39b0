/*
 * Parses a region file into a RegionDBase, one step for each call of Read, so that the caller can
 * pause between chunks. The header comes first, because it fills the symbol table that
 * ReadRegionSymbol looks names up in. After it, ReadChunk hands each chunk to the reader for its
 * tag until the region's chunk has no more.
 */
#include "regions/RegionReader.h"

#include "files/resource/ResourceInput.h"
#include "files/streams/TableReaders.h"
#include "script/ScriptClass.h"
#include "script/ScriptManager.h"
#include "script/ScriptPackage.h"

namespace qelScene {

namespace {

// Lowers the symbols as the table is read, so names from ReadRegionSymbol are in lower case.
class RegionSymbolFilter final : public SymbolTableListener {
    void OnSymbolText(String& text) override { text.ToLower(); }
};

}  // namespace

bool RegionReader::Read()
{
    switch (m_state) {
    case State::Header:
        ReadHeader();
        break;
    case State::Chunks:
        ReadChunk();
        break;
    case State::Done:
        break;
    }
    return m_state != State::Done && !m_input.HasFailed();
}

/// Enters the file's chunk, and the region's within that. Tags and versions mean nothing here.
void RegionReader::ReadHeader()
{
    m_input.EnterChunk();
    RegionSymbolFilter filter;
    ReadSymbolTable(m_region.m_symbols, m_input, &filter);

    m_input.EnterChunk();
    m_region.m_name = ReadRegionSymbol();
    m_input.ReadU16();
    m_state = State::Chunks;
}

void RegionReader::ReadChunk()
{
    m_input.Align(ChunkHeader::kAlignment);
    if (!m_input.HasMore()) {
        // These close the two chunks that ReadHeader entered, the region's and then the file's.
        m_input.PopLimit();
        m_input.PopLimit();
        m_state = State::Done;
        return;
    }

    const uint32_t offset = m_input.GetPosition();
    const ChunkTag tag = m_input.EnterChunk().tag;
    if (tag == "entities") {
        ReadActors();
    } else if (tag == "packages") {
        ReadPackage();
    } else if (tag == "cellgrup") {
        ReadCellGroupNames();
    } else if (tag == "navpnts") {
        m_region.GetNavSetManager().Read(m_input);
    } else {
        // Damage of this kind is only reported; the offset is where the chunk began, taken before
        // its header was read.
        m_input.ReportDamage("a chunk of a kind that no region holds, which is skipped", offset);
    }
    m_input.PopLimit();
}

void RegionReader::ReadPackage()
{
    m_region.m_packageName = m_input.ReadSymbol();
    const ScriptPackage* package =
        m_region.m_packages.PushBack(ScriptManager::Get().GetPackage(m_region.m_packageName));

    // The class names are read even when the package is null, to keep the input in step. Classes
    // that are not found are left out.
    for (uint32_t left = m_input.ReadCount16(sizeof(uint16_t)); left > 0; --left) {
        const Symbol className = m_input.ReadSymbol();
        if (ScriptClass* scriptClass = package ? package->FindClass(className) : nullptr) {
            m_region.m_scripts.EmplaceBack(scriptClass);
        }
    }
}

void RegionReader::ReadCellGroupNames()
{
    // A negative count is taken as 0. CheckCount is given the two bytes that each index takes up.
    const int count = std::max<int>(m_input.ReadS16(), 0);
    for (uint32_t left = m_input.CheckCount(count, sizeof(uint16_t)); left > 0; --left) {
        m_region.AddCellGroupName(ReadRegionSymbol());
    }
}

void RegionReader::ReadActors()
{
    m_input.ReadU16();
    // A negative count reads nothing, and a failed input ends the loop early.
    for (int left = m_input.ReadS16(); left > 0 && !m_input.HasFailed(); --left) {
        ActorData data;
        EntityRecord record;
        // Points at a local that ends with this turn of the loop, so the pointer must not be kept
        // beyond it.
        record.actor = &data;
        if (ReadActorRecord(record, m_input)) {
            record.actorName.ToLower();
            record.className.ToLower();
            m_region.AddActor(record);
        }
    }
}

String RegionReader::ReadRegionSymbol()
{
    const int16_t index = m_input.ReadS16();
    // The cast also catches negative indices: -1 becomes 4294967295, which is past any table. The
    // reported position is that of the index, two bytes back.
    if (static_cast<uint32_t>(index) >= m_region.m_symbols.GetCount()) {
        m_input.ReportDamage("a region symbol index past its table, read as no name",
                             m_input.GetPosition() - sizeof(index));
    }
    return String(m_region.m_symbols.Get(index));
}

}  // namespace qelScene
