/*
 * Finds a cell through a cached weak handle, and by name again once that handle has gone null.
 */
#include "world/cells/CellRef.h"

#include "world/cells/Cell.h"
#include "world/cells/CellManager.h"

namespace qelScene {

void CellRef::Assign(Cell& cell)
{
    m_name = cell.GetName();
    m_handle = &cell;
}

Cell* CellRef::Get() const
{
    if (!m_handle) {
        m_handle = CellManager::Exists() ? CellManager::Get().FindCell(m_name) : nullptr;
    }
    return m_handle;
}

}  // namespace qelScene
