/*
 * Collects the terrain instances of one name from the cell groups of a single region, or from
 * those of every loaded region when none is given. The lookup of a single terrain runs the same
 * full search and takes the front of the list, so its answer depends on the order in which regions
 * and groups are walked.
 */
#include "natives/world/TerrainNatives.h"

#include "regions/RegionRegistry.h"
#include "world/cells/CellGroup.h"

namespace qelNatives {
namespace {

void CollectTerrains(const Symbol& name, const RegionDBase& region, Array<TerrainInstance*>& found)
{
    for (const CellGroupEntry& entry : region.GetCellGroups()) {
        // An entry may have no group, and then it adds nothing.
        if (entry.group) {
            std::ranges::for_each(entry.group->FindInstances(name),
                                  [&](TerrainInstance* terrain) { found.PushBack(terrain); });
        }
    }
}

}  // namespace

Array<TerrainInstance*> FindTerrainsByName(const Symbol& name, const RegionDBase* region)
{
    Array<TerrainInstance*> found;
    if (name.IsEmpty()) {
        return found;
    }
    if (region) {
        CollectTerrains(name, *region, found);
        return found;
    }
    for (const auto& [regionName, loaded] : GetLoadedRegions()) {
        CollectTerrains(name, *loaded, found);
    }
    return found;
}

TerrainInstance* FindTerrainByName(const Symbol& name, const RegionDBase* region)
{
    const Array<TerrainInstance*> found = FindTerrainsByName(name, region);
    return found.IsEmpty() ? nullptr : found.Front();
}

}  // namespace qelNatives
