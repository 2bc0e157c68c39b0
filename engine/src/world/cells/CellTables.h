#pragma once

// The statistics tables over the cell manager's maps, which must outlive them.

#include "core/debug/DebugRegistry.h"
#include "world/cells/CellManager.h"

namespace qelScene {

std::unique_ptr<DebugTable> MakeLightTable(const CellGroupMap& groups);
std::unique_ptr<DebugTable> MakePortalTable(const CellMap& cells);
std::unique_ptr<DebugTable> MakeTerrainTable(const CellGroupMap& groups);

}  // namespace qelScene
