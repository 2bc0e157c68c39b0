#pragma once

#include "script/binding/Descriptor.h"
#include "world/cells/TerrainInstance.h"

namespace qelScene {
class RegionDBase;
}

namespace qelNatives {

/// Natives take and return the value as a `TerrainInstance*`, which is null once that has gone.
class TerrainDescriptor final : public ValueDescriptor<WeakPtr<TerrainInstance>, 4, 4> {
public:
    TerrainDescriptor() : ValueDescriptor("Terrain") {}
};

// These look in the region's cell groups; for null, in those of every loaded region. The empty name
// finds nothing.

Array<TerrainInstance*> FindTerrainsByName(const Symbol& name, const RegionDBase* region);
/// The first of them, or null.
TerrainInstance* FindTerrainByName(const Symbol& name, const RegionDBase* region);

}  // namespace qelNatives
