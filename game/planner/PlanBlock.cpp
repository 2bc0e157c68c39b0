/*
 * Turns positions into grid cells and cells into packed keys, and keeps the cell table that
 * planning nodes are filed in. Each cell lives in an ordered map, while a hash index holds
 * pointers into it; GetCell is where both gain an entry, so they stay in step. Requests for closer
 * spacing mark cells dirty, while values loaded by Read do not.
 */
#include "game/planner/PlanBlock.h"

#include "files/resource/ResourceInput.h"

#include <cmath>

namespace game {

PlanBlock::CellIndex PlanBlock::CellOf(const Vec4& position)
{
    // Floor rather than truncation: x = -10 gives cell -1, where a plain cast would put it in cell
    // 0.
    return {static_cast<int>(std::floor(position.x / kCellWidth)),
            static_cast<int>(std::floor(position.y / kCellWidth)),
            static_cast<int>(std::floor(position.z / kCellHeight))};
}

uint32_t PlanBlock::KeyOf(int cx, int cy, int cz)
{
    // Negative indices wrap, so -1 is stored as 1023; keys stay distinct while the cells in use
    // span at most 1024 along each axis.
    constexpr uint32_t kMask = 0x3ff;
    return ((static_cast<uint32_t>(cx) & kMask) << 20) |
           ((static_cast<uint32_t>(cy) & kMask) << 10) | (static_cast<uint32_t>(cz) & kMask);
}

Box3 PlanBlock::CellBox(const PlanBlockCell& cell)
{
    const Vec4 corner = {cell.cx * kCellWidth, cell.cy * kCellWidth, cell.cz * kCellHeight, 1};
    return {corner, corner + Vec4{kCellWidth, kCellWidth, kCellHeight, 0}};
}

PlanBlockCell& PlanBlock::GetCell(int cx, int cy, int cz)
{
    const uint32_t key = KeyOf(cx, cy, cz);
    PlanBlockCell*& indexed = m_index[key];
    if (!indexed) {
        indexed = &m_cells.try_emplace(key).first->second;
        indexed->cx = cx;
        indexed->cy = cy;
        indexed->cz = cz;
    }
    return *indexed;
}

const PlanBlockCell* PlanBlock::FindCellAt(const Vec4& position) const
{
    const CellIndex index = CellOf(position);
    return FindCell(KeyOf(index.x, index.y, index.z));
}

const PlanBlockCell* PlanBlock::FindCell(uint32_t key) const
{
    const auto found = m_index.find(key);
    return found == m_index.end() ? nullptr : found->second;
}

void PlanBlock::LowerCellValues(const Box3& box, float value)
{
    value = std::max(value, kSmallestSpacing);
    ForEachCell(box, [value](PlanBlockCell& cell) {
        // An unset cell holds the largest float, so a first request lowers it; repeating the same
        // value leaves `dirty` alone.
        if (cell.value > value) {
            cell.value = value;
            cell.dirty = true;
        }
    });
}

void PlanBlock::Read(qelResource::ResourceInput& input)
{
    constexpr uint32_t kCellRecordSize = 16;
    m_cells.clear();
    m_index.clear();
    m_valid = true;
    const uint32_t count = input.ReadCount(kCellRecordSize);
    for (uint32_t i = 0; i < count && !input.HasFailed(); ++i) {
        const int x = input.ReadS32();
        const int y = input.ReadS32();
        const int z = input.ReadS32();
        const float value = input.ReadFloat();
        GetCell(x, y, z).value = value;
    }
    if (input.HasFailed()) {
        m_valid = false;
    }
}

}  // namespace game
