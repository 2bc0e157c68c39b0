/*
 * Turns the payload of the chunk "cells" into plain records that refer to the group's lists by
 * index alone. ReadCells sizes the array from a count, and each record then reads its name and
 * bounds, followed by a scope of nested chunks. These may come in any order, and each fills one
 * field, so a field whose chunk is absent keeps its default.
 */
#include "world/cells/loading/CellRecord.h"

#include "files/resource/ChunkSequence.h"

namespace qelScene {
namespace {

/// A name, the bounds and the header of the contents.
constexpr uint32_t kLeastRecordSize = 2 + 7 * sizeof(uint32_t) + ChunkHeader::kSize;

void ReadPortals(Array<EditPortal2>& portals, ResourceInput& input)
{
    portals.Clear();
    EditPortal2 portal;
    // A portal of an unknown version ends the list, because nothing tells where the next one
    // begins. Those read before it are kept.
    for (uint32_t left = input.ReadCount(sizeof(uint32_t)); left > 0 && portal.Read(input);
         --left) {
        portals.PushBack(std::move(portal));
    }
}

void ReadIndices(Array<int32_t>& indices, ResourceInput& input)
{
    indices.Resize(input.ReadCount(sizeof(int32_t)));
    for (int32_t& index : indices) {
        index = input.ReadS32();
    }
}

void ReadContent(CellRecord& record, ResourceInput& input)
{
    const ChunkScope chunk(input);
    if (chunk.Is("cellattr")) {
        record.attributes.LoadBinary(input);
    } else if (chunk.Is("portal2")) {
        ReadPortals(record.portals, input);
    } else if (chunk.Is("terrains")) {
        ReadIndices(record.instanceIndices, input);
    } else if (chunk.Is("markers")) {
        ReadIndices(record.markerIndices, input);
    } else if (chunk.Is("terensim")) {
        record.animAttrs.Resize(input.ReadCount(CellAnimAttr::kStoredSize));
        for (CellAnimAttr& attr : record.animAttrs) {
            ReadCellAnimAttr(attr, input);
        }
    } else if (chunk.Is("dbgmodel")) {
        record.debugModel.Resize(input.ReadCount(1));
        if (!record.debugModel.IsEmpty()) {
            input.Read(record.debugModel.GetData(), record.debugModel.GetCount());
        }
    }
}

}  // namespace

void ReadCellRecord(CellRecord& record, ResourceInput& input)
{
    input.ReadSymbolInto(record.name);
    // Nonzero marks empty bounds. The box is stored either way, so it has to be read to reach the
    // contents.
    record.bounds.isEmpty = input.ReadU32() != 0;
    input.ReadBounds(record.bounds.box.min, record.bounds.box.max);

    const ChunkScope contents(input);
    while (HasAnotherChunk(input)) {
        ReadContent(record, input);
    }
}

void ReadCells(Array<CellRecord>& records, ResourceInput& input)
{
    records.Clear();
    // A record takes at least 30 bytes plus a chunk header: 2 for the name, 4 for the flag and 24
    // for the two corners.
    records.Resize(input.ReadCount(kLeastRecordSize));
    for (CellRecord& record : records) {
        ReadCellRecord(record, input);
    }
}

}  // namespace qelScene
