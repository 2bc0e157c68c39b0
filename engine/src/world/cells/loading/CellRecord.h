#pragma once

#include "core/config/KeywordTable.h"
#include "world/cells/CellAnimAttr.h"
#include "world/cells/CellBounds.h"
#include "world/cells/loading/GroupRecords.h"

namespace qelScene {

/// A cell as the chunk "cells" gives it. It becomes a `Cell` once the whole group has been read.
struct CellRecord {
    Symbol name;
    CellBounds bounds;
    KeywordTable attributes;
    Array<EditPortal2> portals;
    // Into the group's lists.
    Array<int32_t> instanceIndices;
    Array<int32_t> markerIndices;
    Array<CellAnimAttr> animAttrs;
    Array<std::byte> debugModel;
};

void ReadCellRecord(CellRecord& record, ResourceInput& input);
/// Reads the payload of the chunk "cells".
void ReadCells(Array<CellRecord>& records, ResourceInput& input);

}  // namespace qelScene
