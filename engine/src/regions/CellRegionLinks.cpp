/*
 * Maps each cell to its list of normalized region names; an unknown cell reads as an empty span.
 */
#include "regions/CellRegionLinks.h"

#include "regions/RegionRegistry.h"

namespace qelScene {

namespace {

Map<Symbol, Array<String>> g_links;

}  // namespace

std::span<const String> GetCellRegionLinks(const Symbol& cell)
{
    const Array<String>* regions = Find(g_links, cell);
    return regions ? *regions : std::span<const String>();
}

void AddCellRegionLink(const Symbol& cell, const String& region)
{
    Array<String>& regions = g_links[cell];
    // Normalized before the comparison, so two spellings with the same normal form make one link.
    if (const String name = NormalizeRegionName(region); !regions.Contains(name)) {
        regions.PushBack(name);
    }
}

void ClearCellRegionLinks(const Symbol& cell)
{
    g_links.erase(cell);
}

}  // namespace qelScene
