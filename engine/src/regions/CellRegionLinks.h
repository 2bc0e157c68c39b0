#pragma once

#include "core/text/Symbol.h"

#include <span>

// The regions that scripts want loaded whenever a cell is visible, by the cell's name.

namespace qelScene {

/// In the order in which they were added. Good until the links change.
std::span<const String> GetCellRegionLinks(const Symbol& cell);
/// Does nothing when the link is there already.
void AddCellRegionLink(const Symbol& cell, const String& region);
void ClearCellRegionLinks(const Symbol& cell);

}  // namespace qelScene
