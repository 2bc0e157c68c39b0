/*
 * Searches cell groups by name, either those of one region or, when the region pointer is null,
 * those that the cell manager has loaded; CollectGroups makes that choice for both the cell search
 * and the collecting of terrain instances.
 */
#include "scene/CellLookup.h"

#include "scene/CreatureRegion.h"
#include "world/cells/Cell.h"
#include "world/cells/CellGroup.h"
#include "world/cells/CellManager.h"

namespace qelScene {
namespace {

/// The region's groups, or without one all that are loaded.
Array<const CellGroup*> CollectGroups(const CreatureRegion* region)
{
    Array<const CellGroup*> groups;
    if (region) {
        for (const CellGroupEntry& entry : region->GetCellGroups()) {
            // An entry's group can be null. It is left out here because the callers dereference
            // what they get without a check.
            if (entry.group) {
                groups.PushBack(entry.group);
            }
        }
    } else {
        for (const auto& [name, group] : CellManager::Get().GetCellGroups()) {
            groups.PushBack(group);
        }
    }
    return groups;
}

Cell* FindCell(const Symbol& name, const CreatureRegion* region)
{
    // Groups are searched in the order collected, so of two cells with the same name the one in
    // the earlier group wins.
    for (const CellGroup* group : CollectGroups(region)) {
        for (Cell* cell : group->GetCells()) {
            if (cell && cell->GetName() == name) {
                return cell;
            }
        }
    }
    return nullptr;
}

}  // namespace

Cell* FindCellInRegion(const Symbol& name, const CreatureRegion& region)
{
    return FindCell(name, &region);
}

Cell* FindCellInLoadedGroups(const Symbol& name)
{
    return FindCell(name, nullptr);
}

void CollectNamedCellObjects(const Symbol& name, Array<TerrainInstance*>& objects,
                             const CreatureRegion* region)
{
    for (const CellGroup* group : CollectGroups(region)) {
        for (TerrainInstance* instance : group->FindInstances(name)) {
            // Earlier contents of the array stay, and an instance that two groups list is appended
            // twice.
            objects.PushBack(instance);
        }
    }
}

}  // namespace qelScene
