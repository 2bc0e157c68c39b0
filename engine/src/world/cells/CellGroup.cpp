/*
 * Answers lookups in a cell group by index, name and place, and takes the group out of the
 * collision system and the cell manager when it dies. Both searches by place go through
 * `FindCells`, which drops a group whose bounds miss the box, then asks the BSP or, without one,
 * the box of each cell.
 */
#include "world/cells/CellGroup.h"

#include "anim/reel/AnimReel.h"
#include "collision/CollisionSystem.h"
#include "files/streams/ResourcePathManager.h"
#include "world/cells/CellBSP.h"
#include "world/cells/CellManager.h"

namespace qelScene {
namespace {

template <class T>
T GetOrNone(const Array<T>& list, int32_t index)
{
    // The cast turns a negative index into a huge one, -1 into 4294967295, so a single comparison
    // rejects both ends.
    return static_cast<uint32_t>(index) < list.GetCount() ? list[index] : T();
}

String MakePath(PathKind kind, const Symbol& name)
{
    return ResourcePathManager::Get().MakePath(kind, name.ToString());
}

}  // namespace

CellGroup::CellGroup(const Symbol& name)
    : m_name(name),
      m_geometryPath(MakePath(PathKind::CellGeometry, name)),
      m_lightMapPath(MakePath(PathKind::CellLightMaps, name)),
      m_vertexLightPath(MakePath(PathKind::CellVertexLight, name))
{
}

CellGroup::~CellGroup()
{
    if (CollisionSystem::Exists()) {
        CollisionSystem::Get().RemoveStaticTree(this);
    }
    std::ranges::for_each(m_cells, &Cell::Retire);
    if (CellManager::Exists()) {
        CellManager::Get().RemoveGroup(*this);
    }
}

const CellBSP* CellGroup::GetBSP() const
{
    return m_bsp;
}

Cell* CellGroup::GetCell(int32_t index) const
{
    return GetOrNone(m_cells, index);
}

GroupModel CellGroup::GetModel(int32_t index) const
{
    return GetOrNone(m_models, index);
}

TerrainInstance* CellGroup::GetInstance(int32_t index) const
{
    return GetOrNone(m_instances, index);
}

std::span<TerrainInstance* const> CellGroup::FindInstances(const Symbol& name) const
{
    const auto* instances = Find(m_instancesByName, name);
    return instances ? *instances : std::span<TerrainInstance* const>();
}

MarkerInstance* CellGroup::GetMarker(int32_t index) const
{
    return GetOrNone(m_markers, index);
}

AnimReel* CellGroup::GetReel(int32_t index) const
{
    return GetOrNone(m_reels, index);
}

AnimReel* CellGroup::FindReel(const Symbol& name) const
{
    // Walks the markers rather than `m_reels`, and the first reel of that name wins.
    for (const MarkerInstance* marker : m_markers) {
        for (AnimReel* reel : marker->GetReels()) {
            if (reel->GetName() == name) {
                return reel;
            }
        }
    }
    return nullptr;
}

template <class QueryBSP>
void CellGroup::FindCells(const Box3& box, Array<Cell*>& result, QueryBSP query) const
{
    if (!m_bounds.Meets(box)) {
        return;
    }
    CellMask marked;
    if (m_bsp) {
        query(marked);
    }
    for (uint32_t i = 0; i < m_cells.GetCount(); ++i) {
        // The mask has 128 bits, so the index is checked before the bit is read.
        if (m_bsp ? i < marked.size() && marked[i] : m_cells[i]->GetBounds().Meets(box)) {
            result.PushBack(m_cells[i]);
        }
    }
}

void CellGroup::FindCellsNear(const Vec4& centre, Array<Cell*>& result, float radius) const
{
    const Vec4 reach = g_vecOne * radius;
    // The box around the sphere: centre (10, 0, 5) and radius 2 give (8, -2, 3) to (12, 2, 7).
    // Without a BSP this box alone decides, so a cell near its corner can be found though the
    // sphere misses it.
    FindCells({centre - reach, centre + reach}, result,
              [&](CellMask& marked) { m_bsp->FindCell(centre, radius, marked); });
}

void CellGroup::FindCellsInBox(const Box3& box, Array<Cell*>& result) const
{
    FindCells(box, result, [&](CellMask& marked) { m_bsp->FindCellsInBox(box, marked); });
}

}  // namespace qelScene
