/*
 * Loads a level map and answers questions about its sections. ReadFile checks the header, then
 * Read takes the name, the sections and the table from cells to sections, in file order. The
 * visited bits live here, and the sections ask their owner for them. Searches by a condition share
 * FindSectionIf, and drawing is passed on to each section.
 */
#include "world/map/LevelMap.h"

#include "files/resource/ResourceInput.h"
#include "files/streams/TableReaders.h"
#include "world/map/MapFormat.h"

namespace qelScene {

RefPtr<LevelMap> LevelMap::ReadFile(ResourceInput& input)
{
    ChunkHeader header;
    header.Read(input);
    // Nothing has been pushed onto the input yet, so this way out has nothing to undo.
    if (header.tag != MapFormat::kFileTag || header.version != MapFormat::kFileVersion) {
        return nullptr;
    }
    input.PushChunk(header);
    SymbolTable symbols;
    ReadSymbolTable(symbols, input);
    input.SetSymbolTableRef(&symbols);

    RefPtr<LevelMap> map;
    // Without the magic word no map is made, but the steps below still put the input back in
    // order.
    if (input.ReadU32() == MapFormat::kMagic) {
        map = new (AllocKind::LevelMap) LevelMap;
    }
    if (map) {
        map->Read(input);
    }
    // The table is local, so the input must let go of it before the return destroys it.
    input.SetSymbolTableRef(&SymbolTable::GetDefault());
    input.PopLimit();
    return input.HasFailed() ? nullptr : map;
}

void LevelMap::Read(ResourceInput& input)
{
    // Maps come and go between levels, and must not cut up the render heap.
    const bool wasBypassed = SetRenderHeapBypass(true);
    m_name = input.ReadSymbol();
    ReadSections(input);
    // A file may end without the table's tag.
    if (input.HasMore() && input.ReadU32() == MapFormat::kCellTable) {
        ReadCellTable(input);
    }
    // The former setting returns, not simply false, since a caller may have had the bypass on.
    SetRenderHeapBypass(wasBypassed);
}

void LevelMap::ReadSections(ResourceInput& input)
{
    // A slot may be no more than a word other than kSection, so the count goes by the size of one
    // word. Such slots add no section.
    const uint32_t slotCount = input.ReadCount(sizeof(MapFormat::kSection));
    for (uint32_t slot = 0; slot < slotCount && !input.HasFailed(); ++slot) {
        if (input.ReadU32() != MapFormat::kSection) {
            continue;
        }
        const auto section = MakeRef<MapSection>(AllocKind::RefCountObj, *this);
        if (input.Require(section != nullptr)) {
            m_sections.PushBack(section)->Read(input);
        }
    }
}

void LevelMap::ReadCellTable(ResourceInput& input)
{
    for (uint32_t left = input.ReadCount16(MapFormat::kCellPairSize); left > 0; --left) {
        // Read ahead of the assignment, which would evaluate its right side first and so swap the
        // two names. A later pair for the same cell replaces the earlier one.
        const Symbol cell = input.ReadSymbol();
        m_cellTable[cell] = input.ReadSymbol();
    }
}

bool LevelMap::IsVisitedBitSet(uint32_t bit) const
{
    return bit < m_visitedBits.GetCount() && m_visitedBits.Test(bit);
}

void LevelMap::SetVisitedBit(uint32_t bit, bool on)
{
    if (bit < m_visitedBits.GetCount()) {
        m_visitedBits.Set(bit, on);
    }
}

template <class Predicate>
MapSection* LevelMap::FindSectionIf(Predicate fits) const
{
    const auto found = std::ranges::find_if(m_sections, fits, &RefPtr<MapSection>::Get);
    return found == m_sections.end() ? nullptr : found->Get();
}

MapSection* LevelMap::GetFirstSection() const
{
    return m_sections.IsEmpty() ? nullptr : m_sections.Front().Get();
}

MapSection* LevelMap::FindSection(const Symbol& name) const
{
    return FindSectionIf([&](const MapSection* section) { return section->GetName() == name; });
}

MapSection* LevelMap::FindSectionAt(const Symbol& cellName) const
{
    const Symbol sectionName = Lookup(m_cellTable, cellName);
    // An empty name is not searched for, as a nameless section would match it.
    return sectionName ? FindSection(sectionName) : nullptr;
}

MapSection* LevelMap::FindSectionWithMarker(const Symbol& markerName) const
{
    return FindSectionIf(
        [&](const MapSection* section) { return section->FindMarker(markerName) != nullptr; });
}

bool LevelMap::AnyShown() const
{
    return FindSectionIf(&MapSection::IsShown) != nullptr;
}

MapSection* LevelMap::FindNearestShownSection(const Vec4& position) const
{
    // Null only when there are no sections, and then the loop does not run. On a tie the earlier
    // candidate stays.
    MapSection* nearest = GetFirstSection();
    for (MapSection* section : m_sections) {
        if (section->IsShown() && DistanceSquared(position, section->GetPosition()) <
                                      DistanceSquared(position, nearest->GetPosition())) {
            nearest = section;
        }
    }
    return nearest;
}

BoundingSphere LevelMap::GetBounds(bool addPositions) const
{
    // Starts without a sphere, so that no made-up one widens the result; the default below serves
    // only a map without sections.
    std::optional<BoundingSphere> all;
    for (const MapSection* section : m_sections) {
        BoundingSphere bounds = section->GetBounds();
        if (addPositions) {
            bounds.centre += AsDirection(section->GetPosition());
        }
        all = all ? MergeSpheres(*all, bounds) : bounds;
    }
    return all.value_or(BoundingSphere{kOrigin, MapGeometry::kDefaultRadius});
}

void LevelMap::DrawContents() const
{
    for (const MapSection* section : m_sections) {
        section->DrawContents();
    }
}

void LevelMap::DrawOutlines() const
{
    for (const MapSection* section : m_sections) {
        section->DrawOutline();
    }
}

}  // namespace qelScene
