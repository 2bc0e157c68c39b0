#pragma once

#include "core/containers/Array.h"
#include "core/text/Symbol.h"

// How scripts find the parts of a level by name.

namespace qelScene {

class Cell;
class CreatureRegion;
class TerrainInstance;

// The first cell of that name; null when there is none.
Cell* FindCellInRegion(const Symbol& name, const CreatureRegion& region);
Cell* FindCellInLoadedGroups(const Symbol& name);

/// Appends what the region's cell groups list under the name; without a region, all loaded groups.
void CollectNamedCellObjects(const Symbol& name, Array<TerrainInstance*>& objects,
                             const CreatureRegion* region);

}  // namespace qelScene
