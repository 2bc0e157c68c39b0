/*
 * Places a drawable in the cells it lies in or, failing that, in the list of a render world.
 * `PlaceInWorld` settles the cells first, because whether any was joined decides if the list is
 * needed.
 */
#include "world/cells/CellDrawable.h"

#include "render/view/RenderWorld.h"
#include "world/cells/Cell.h"
#include "world/cells/CellManager.h"

namespace qelScene {

CellDrawable::~CellDrawable()
{
    SetCells({});
    DetachFromList();
}

void CellDrawable::SetCells(std::span<Cell* const> cells)
{
    // Goes backwards so that a removal which shortens `m_cells` does not make the loop skip an
    // entry.
    for (uint32_t i = m_cells.GetCount(); i-- > 0;) {
        if (std::ranges::find(cells, m_cells[i]) == cells.end()) {
            m_cells[i]->RemoveDrawable(*this);
        }
    }
    for (Cell* cell : cells) {
        cell->AddDrawable(*this);
    }
}

void CellDrawable::AttachToList(RenderWorld& world)
{
    if (m_fallbackWorld != &world) {
        DetachFromList();
        world.AddDrawable(this);
        m_fallbackWorld = &world;
    }
}

void CellDrawable::DetachFromList()
{
    if (RenderWorld* world = std::exchange(m_fallbackWorld, nullptr)) {
        world->RemoveDrawable(this);
    }
}

void CellDrawable::PlaceInWorld(RenderWorld* world, const Vec4& centre, float radius)
{
    SetCells(world && CellManager::Exists()
                 ? CellManager::Get().FindCellsNear(centre, world, radius)
                 : std::span<Cell* const>());
    if (world && m_cells.IsEmpty()) {
        AttachToList(*world);
    } else {
        DetachFromList();
    }
}

}  // namespace qelScene
