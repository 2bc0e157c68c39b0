/*
 * Keeps the loaded, locked and failed regions in three containers shared by the whole program,
 * keyed by normalised name. Lookups and locks normalise the name they are given, while
 * AddLoadedRegion, TakeLoadedRegion and SetRegionFailed use it as it is, so their callers must
 * normalise first.
 */
#include "regions/RegionRegistry.h"

#include "render/view/RenderWorld.h"

namespace qelScene {

namespace {

LoadedRegions g_loaded;
NameSet g_locked;
NameSet g_failed;

}  // namespace

String NormalizeRegionName(String name)
{
    // "Maps\North" becomes "maps/north", so both spellings reach the same entry.
    name.ReplaceChar('\\', '/');
    name.ToLower();
    return name;
}

const LoadedRegions& GetLoadedRegions()
{
    return g_loaded;
}

RegionDBase* FindLoadedRegion(const String& name)
{
    return Lookup(g_loaded, NormalizeRegionName(name));
}

RegionDBase* FindRegionOfCell(const Symbol& cellName)
{
    for (const auto& [name, region] : g_loaded) {
        if (region->HasCell(cellName)) {
            return region;
        }
    }
    return nullptr;
}

void LockRegion(const String& name)
{
    g_locked.insert(NormalizeRegionName(name));
}

void UnlockRegion(const String& name)
{
    g_locked.erase(NormalizeRegionName(name));
}

bool IsRegionLocked(const String& name)
{
    return g_locked.contains(NormalizeRegionName(name));
}

const NameSet& GetLockedRegions()
{
    return g_locked;
}

const NameSet& GetQueuedRegions()
{
    return g_failed;
}

Array<RegionNames> GetLoadedRegionActorNames()
{
    Array<RegionNames> result;
    for (const auto& [name, region] : g_loaded) {
        if (region->GetRenderWorld() == GetMainRenderWorld()) {
            result.PushBack({region, region->GetActorNames()});
        }
    }
    return result;
}

Array<RegionNames> GetLoadedRegionCreatureNames()
{
    Array<RegionNames> result = GetLoadedRegionActorNames();
    for (auto& [region, names] : result) {
        // A name in both sets is kept once: {a, b} and {b, c} give {a, b, c}.
        names.merge(region->GetCreatureNames());
    }
    return result;
}

void DestroyAllRegions()
{
    // Begins anew each time, as taking a region removes its entry. The returned reference is
    // dropped after that, so a region destroyed here is no longer in the map.
    while (!g_loaded.empty()) {
        TakeLoadedRegion(g_loaded.begin()->first);
    }
    g_locked.clear();
    g_failed.clear();
}

void AddLoadedRegion(const String& name, RefPtr<RegionDBase> region)
{
    // Replaces any region already held under the name.
    g_loaded[name] = std::move(region);
}

RefPtr<RegionDBase> TakeLoadedRegion(const String& name)
{
    // An unknown name gives an empty entry, and so null.
    const auto entry = g_loaded.extract(name);
    return entry ? entry.mapped() : nullptr;
}

void SetRegionFailed(const String& name, bool failed)
{
    if (failed) {
        g_failed.insert(name);
    } else {
        g_failed.erase(name);
    }
}

}  // namespace qelScene
