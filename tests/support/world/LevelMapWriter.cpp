/*
 * Gathers map sections through Add and writes them as one file. GetBytes has WriteMap fill a
 * separate buffer, then puts that buffer behind its symbol table in the file chunk. WriteMap
 * writes the sections in the order they were added, with WriteTag before each optional part, and
 * ends with the cell table.
 */
#include "tests/support/world/LevelMapWriter.h"

#include "world/map/MapFormat.h"

namespace support {
namespace {

/// Says whether an optional part follows, and returns that.
bool WriteTag(ChunkWriter& out, uint32_t tag, bool present)
{
    // An absent part still takes up four bytes, as a zero where its tag would be.
    out.U32(present ? tag : 0);
    return present;
}

void WriteSection(ChunkWriter& out, const MapSectionWriter& section, uint16_t index)
{
    out.Name(section.name).Name(section.nameKeyword);
    out.U16(section.secret ? MapSection::kSecret : 0).U16(section.visitBit.value_or(index));

    if (WriteTag(out, MapFormat::kGeometry, section.position || section.outline)) {
        // With a position but no outline, the model has size 0 and no bytes follow it.
        const Bytes model = section.outline ? section.outline->Write() : Bytes();
        out.Vector3(section.position.value_or(kOrigin)).Vector3(section.rotation);
        out.U32(model.size()).Raw(model);
    }
    if (WriteTag(out, MapFormat::kEdges, !section.edgePoints.empty())) {
        // The count is of lines, not points: 8 points give 4.
        out.U32(section.edgePoints.size() / 2);
        for (const Vec4& point : section.edgePoints) {
            out.Vector3(point);
        }
    }
    // Either list brings in the whole part, so the other may be written with a count of 0.
    if (WriteTag(out, MapFormat::kItems, !section.markers.empty() || !section.items.empty())) {
        out.U32(section.markers.size());
        for (const auto& [name, position, rotation] : section.markers) {
            out.Name("marker").Name(name).U16(0).U16(0).Vector3(position).Vector3(rotation);
        }
        out.U32(section.items.size());
        for (const auto& [icon, position] : section.items) {
            out.Name("item").Name("").U16(static_cast<uint16_t>(icon)).U16(0).Vector3(position);
        }
    }
}

}  // namespace

MapSectionWriter& MapSectionWriter::EdgeLoop(const std::vector<Vec4>& corners)
{
    // The modulo joins the last corner to the first: A, B, C gives AB, BC, CA. No corners add
    // nothing.
    for (size_t i = 0; i < corners.size(); ++i) {
        edgePoints.push_back(corners[i]);
        edgePoints.push_back(corners[(i + 1) % corners.size()]);
    }
    return *this;
}

MapSectionWriter& LevelMapWriter::Add(MapSectionWriter section)
{
    // A deque keeps its elements in place as it grows at the end, so references returned earlier
    // stay good after further calls.
    return m_sections.emplace_back(std::move(section));
}

void LevelMapWriter::WriteMap(ChunkWriter& out) const
{
    out.U32(MapFormat::kMagic).Name(m_name).U32(m_sections.size());
    // Counted along the way, since the table puts its count ahead of its entries.
    size_t cellCount = 0;
    for (uint16_t i = 0; i < m_sections.size(); ++i) {
        WriteSection(out.U32(MapFormat::kSection), m_sections[i], i);
        cellCount += m_sections[i].cells.size();
    }
    if (WriteTag(out, MapFormat::kCellTable, cellCount > 0)) {
        out.U16(cellCount);
        for (const MapSectionWriter& section : m_sections) {
            for (const std::string& cell : section.cells) {
                out.Name(cell).Name(section.name);
            }
        }
    }
}

Bytes LevelMapWriter::GetBytes() const
{
    // The map is written first because its symbols are complete only then, yet they go ahead of it
    // in the file.
    ChunkWriter map;
    WriteMap(map);
    ChunkWriter file;
    file.BeginChunk(MapFormat::kFileTag, MapFormat::kFileVersion);
    file.SymbolTableChunk(map.GetSymbols()).Align(sizeof(uint32_t)).Raw(map.GetBytes());
    return file.EndChunk().GetBytes();
}

}  // namespace support
