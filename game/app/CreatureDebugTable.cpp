/*
 * Walks the awake creatures by index: `First` and `Next` move the row and report whether it
 * exists, and `GetRow` fills its cells.
 */
#include "game/app/CreatureDebugTable.h"

#include "scene/Creature.h"
#include "scene/CreatureManager.h"

namespace game {

void CreatureDebugTable::GetColumns(Array<DebugColumn>& columns)
{
    Creature::DescribeDebugColumns(columns);
}

bool CreatureDebugTable::First()
{
    m_row = 0;
    return HasRow();
}

bool CreatureDebugTable::Next()
{
    ++m_row;
    return HasRow();
}

void CreatureDebugTable::GetRow(Array<DebugValue>& cells)
{
    // The list is fetched anew on each call and may have become shorter since `Next`, so the row
    // is checked again.
    if (HasRow()) {
        CreatureManager::Get().GetAwake()[m_row]->AddDebugRow(cells);
    }
}

bool CreatureDebugTable::HasRow() const
{
    return m_row < CreatureManager::Get().GetAwake().size();
}

}  // namespace game
