#pragma once

#include "regions/RegionDBase.h"

// Which regions are loaded, locked and failed. A region's name may be given in any case and with
// either kind of slash.

namespace qelScene {

using LoadedRegions = Map<String, RefPtr<RegionDBase>>;

/// In lower case and with forward slashes, as the registries keep it.
String NormalizeRegionName(String name);

const LoadedRegions& GetLoadedRegions();
/// Null when it is not loaded.
RegionDBase* FindLoadedRegion(const String& name);
/// The first loaded region, in name order, that has a cell of that name; else null.
RegionDBase* FindRegionOfCell(const Symbol& cellName);

/// No new request loads or dumps a locked region, and the predictor leaves it alone.
void LockRegion(const String& name);
void UnlockRegion(const String& name);
bool IsRegionLocked(const String& name);
const NameSet& GetLockedRegions();

/// The regions whose last load failed.
const NameSet& GetQueuedRegions();

/// For each loaded region of the main render world, in name order.
struct RegionNames {
    WeakPtr<RegionDBase> region;
    NameSet names;
};
Array<RegionNames> GetLoadedRegionActorNames();
/// Those of the actors, and those of the visitors.
Array<RegionNames> GetLoadedRegionCreatureNames();

/// For shutdown: destroys the loaded regions without any event, and forgets locks and failures.
void DestroyAllRegions();

// For the region threads.
void AddLoadedRegion(const String& name, RefPtr<RegionDBase> region);
RefPtr<RegionDBase> TakeLoadedRegion(const String& name);
void SetRegionFailed(const String& name, bool failed);

}  // namespace qelScene
