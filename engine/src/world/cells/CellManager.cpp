/*
 * Keeps non-owning maps of loaded cell groups and cells by name, and joins portals to their
 * destination cells in whatever order the cells arrive. AddCell files each portal under its
 * destination name, so that a cell which comes later can be joined to the portals waiting for it,
 * and RemoveCell undoes both sides. Groups are fetched through the stream manager, which is given
 * this object as the loader. The create and destroy functions also bring up the terrain registry,
 * the renderer and the lookups, and take them down in reverse.
 */
#include "world/cells/CellManager.h"

#include "anim/AnimManager.h"
#include "anim/reel/AnimReel.h"
#include "files/resource/ResourceInput.h"
#include "files/streams/StreamManager.h"
#include "files/tuning/TuningData.h"
#include "world/cells/CellGroup.h"
#include "world/cells/CellTables.h"
#include "world/cells/loading/CellGroupLoaderContext.h"
#include "world/cells/loading/TerrainModelRegistry.h"
#include "world/cells/visibility/CellRenderer.h"

namespace qelScene {
namespace {

RefPtr<RefCounted> FindGroupForTuning(const String& name)
{
    return CellManager::Get().GetCellGroup(Symbol(name));
}

RefPtr<AnimReel> FindCellGroupReel(const Symbol& groupName, const Symbol& name)
{
    const RefPtr<CellGroup> group = CellManager::Get().GetCellGroup(groupName);
    return group ? group->FindReel(name) : nullptr;
}

void OfferLookups(bool offer)
{
    SetTuningReferenceLookup(TuningReference::CellGroup, offer ? FindGroupForTuning : nullptr);
    // The animation manager is optional, so the reel lookup is set or cleared only while it
    // exists.
    if (AnimManager::Exists()) {
        AnimManager::Get().GetLookups().findCellGroupReel = offer ? FindCellGroupReel : nullptr;
    }
}

}  // namespace

void CreateCellManager(bool streamCells)
{
    CellManager::Create(streamCells);
    TerrainModelRegistry::Create();
    StartCellRenderer();
    // The lookups reach the manager through Get, so they are offered last and withdrawn first.
    OfferLookups(true);
}

void DestroyCellManager()
{
    OfferLookups(false);
    StopCellRenderer();
    TerrainModelRegistry::Destroy();
    CellManager::Destroy();
}

CellManager::CellManager(bool streamCells)
    : ResourceLoader(kTag),
      m_streamsCells(streamCells),
      m_debugTables{MakeLightTable(m_groups), MakePortalTable(m_cells), MakeTerrainTable(m_groups)}
{
}

CellManager::~CellManager()
{
    // Cells that live on would not hear of each other's end.
    while (!m_cells.empty()) {
        // RemoveCell erases the entry under the cell's name, so each pass shortens the map and the
        // loop ends.
        RemoveCell(*m_cells.begin()->second);
    }
}

RefPtr<CellGroup> CellManager::GetCellGroup(const Symbol& name)
{
    return static_cast<CellGroup*>(StreamManager::Get().DemandLoad(name, *this));
}

Portal* CellManager::FindPortal(const Symbol& cell, const Symbol& portal) const
{
    const Cell* found = FindCell(cell);
    return found ? found->FindPortal(portal) : nullptr;
}

Portal* CellManager::FindPortalTo(const Symbol& cell, const Symbol& adjacentCell) const
{
    const Cell* found = FindCell(cell);
    return found ? found->FindPortalTo(adjacentCell) : nullptr;
}

void CellManager::FindCellsNear(const Vec4& position, const RenderWorld* world,
                                Array<Cell*>& result, float radius) const
{
    for (const auto& [name, group] : m_groups) {
        if (group->GetRenderWorld() == world) {
            group->FindCellsNear(position, result, radius);
        }
    }
}

std::span<Cell* const> CellManager::FindCellsNear(const Vec4& position, const RenderWorld* world,
                                                  float radius)
{
    m_foundCells.Clear();
    FindCellsNear(position, world, m_foundCells, radius);
    return m_foundCells;
}

void CellManager::AddGroup(CellGroup& group)
{
    m_groups[group.GetName()] = &group;
    MeasureWorld();
}

void CellManager::RemoveGroup(const CellGroup& group)
{
    // A later group of the same name takes over the entry in AddGroup, so the older one must not
    // erase it when it goes.
    if (FindGroup(group.GetName()) == &group) {
        m_groups.erase(group.GetName());
        MeasureWorld();
    }
}

void CellManager::MeasureWorld()
{
    CellBounds world;
    // The bounds are added up afresh, since a group that leaves can shrink the box.
    for (const auto& [name, group] : m_groups) {
        world.Add(group->GetBounds());
    }
    m_worldExtent = Saturate(Distance(world.box.min, world.box.max));
}

void CellManager::AddCell(Cell& cell)
{
    if (!m_cells.emplace(cell.GetName(), &cell).second) {
        return;
    }
    // Portals of earlier cells may be waiting under this name. If A has a portal to B and is added
    // first, that portal's destination stays null until B arrives and this call sets it.
    SetDestinations(cell.GetName(), &cell);
    for (Portal* portal : cell.GetPortals()) {
        portal->SetDestination(FindCell(portal->GetDestinationName()));
        m_portalsByDestination.emplace(portal->GetDestinationName(), portal);
    }
}

void CellManager::RemoveCell(const Cell& cell)
{
    // A cell that AddCell turned away has no portals in the multimap, and must not evict the
    // holder of the name.
    if (FindCell(cell.GetName()) != &cell) {
        return;
    }
    m_cells.erase(cell.GetName());
    SetDestinations(cell.GetName(), nullptr);
    for (Portal* portal : cell.GetPortals()) {
        portal->SetDestination(nullptr);
        const auto [first, last] = m_portalsByDestination.equal_range(portal->GetDestinationName());
        // Several portals can lead to one name, so only the entry of this very portal goes;
        // erasing by key would also drop those of other cells. The destination name must still be
        // the one it was filed under.
        m_portalsByDestination.erase(
            std::find_if(first, last, [&](const auto& entry) { return entry.second == portal; }));
    }
}

void CellManager::SetDestinations(const Symbol& name, Cell* cell)
{
    const auto [first, last] = m_portalsByDestination.equal_range(name);
    std::for_each(first, last, [&](const auto& entry) { entry.second->SetDestination(cell); });
}

LoaderContextPtr CellManager::CreateContext(ResourceInput& input, const Symbol& name)
{
    // A group that is already loaded is answered with a finished context, without reading the
    // input.
    if (CellGroup* loaded = FindGroup(name)) {
        return MakeLoaderContext<FinishedLoaderContext>(AllocKind::QelScene, loaded);
    }
    if (!CellGroupLoaderContext::ReadHeader(input)) {
        return nullptr;
    }
    return MakeLoaderContext<CellGroupLoaderContext>(AllocKind::QelScene, input, name);
}

RefCounted* CellManager::Find(const Symbol& name)
{
    return FindGroup(name);
}

}  // namespace qelScene
