#pragma once

#include "core/math/Bounds.h"
#include "game/planner/PlanWaypoint.h"

#include <map>
#include <set>
#include <unordered_map>

namespace qelResource {
class ResourceInput;
}

namespace game {

/// One cell of the block table: the plan nodes that lie in it, and the grid spacing that planning
/// creatures ask for there.
struct PlanBlockCell {
    static constexpr float kUnset = 3.4028235e38f;

    int cx = 0;
    int cy = 0;
    int cz = 0;
    float value = kUnset;
    bool dirty = false;
    std::set<int> nodes;
};

/// Hashes space into cells of 288 x 288 x 180, so that the nodes near a point are found without
/// scanning the graph. Ordered by cell key; a cell is looked up by its key in constant time.
class PlanBlock {
public:
    static constexpr float kCellWidth = 288.0f;
    static constexpr float kCellHeight = 180.0f;
    /// No grid is laid closer than this.
    static constexpr float kSmallestSpacing = 60.0f;

    struct CellIndex {
        int x = 0;
        int y = 0;
        int z = 0;
    };

    PlanBlock() = default;
    PlanBlock(const PlanBlock&) = delete;
    PlanBlock& operator=(const PlanBlock&) = delete;

    static CellIndex CellOf(const Vec4& position);
    /// The low 10 bits of each index, x highest.
    static uint32_t KeyOf(int cx, int cy, int cz);
    static Box3 CellBox(const PlanBlockCell& cell);

    /// Creates the cell when it is missing.
    PlanBlockCell& GetCell(int cx, int cy, int cz);
    PlanBlockCell& GetCellAt(const Vec4& position) { return GetCell(CellOf(position)); }
    PlanBlockCell& GetCell(const CellIndex& index) { return GetCell(index.x, index.y, index.z); }
    /// Null when the cell has never been made.
    const PlanBlockCell* FindCellAt(const Vec4& position) const;

    /// Lowers the value of every cell in the box (making the missing ones) to `value`, itself
    /// raised to the smallest spacing; those that it lowers become dirty.
    void LowerCellValues(const Box3& box, float value);

    /// Every cell of the box, x fastest, made where missing.
    template <class Visit>
    void ForEachCell(const Box3& box, Visit&& visit);
    /// The nodes of the box's cells that exist, ascending within each cell.
    template <class Visit>
    void ForEachNode(const Box3& box, Visit&& visit) const;

    /// Every cell made, in key order. `visit` may make cells, and meets those whose keys come
    /// later.
    template <class Visit>
    void ForEachMadeCell(Visit&& visit);
    const std::map<uint32_t, PlanBlockCell>& GetCells() const { return m_cells; }
    bool IsValid() const { return m_valid; }
    void SetValid(bool valid) { m_valid = valid; }

    /// A count, then {x, y, z, value} per cell. Fails the input on a count it cannot hold.
    void Read(qelResource::ResourceInput& input);

private:
    /// Null when the cell has never been made.
    const PlanBlockCell* FindCell(uint32_t key) const;

    bool m_valid = false;
    std::map<uint32_t, PlanBlockCell> m_cells;
    /// The same cells by key, for lookups, which a tree of many cells makes slow. A map's
    /// elements stay where they are.
    std::unordered_map<uint32_t, PlanBlockCell*> m_index;
};

template <class Visit>
void PlanBlock::ForEachCell(const Box3& box, Visit&& visit)
{
    const CellIndex low = CellOf(box.min);
    const CellIndex high = CellOf(box.max);
    for (int z = low.z; z <= high.z; ++z) {
        for (int y = low.y; y <= high.y; ++y) {
            for (int x = low.x; x <= high.x; ++x) {
                visit(GetCell(x, y, z));
            }
        }
    }
}

template <class Visit>
void PlanBlock::ForEachMadeCell(Visit&& visit)
{
    // Cells are made and never removed, and a map keeps its iterators as it grows.
    for (auto& [key, cell] : m_cells) {
        visit(cell);
    }
}

template <class Visit>
void PlanBlock::ForEachNode(const Box3& box, Visit&& visit) const
{
    const CellIndex low = CellOf(box.min);
    const CellIndex high = CellOf(box.max);
    for (int z = low.z; z <= high.z; ++z) {
        for (int y = low.y; y <= high.y; ++y) {
            for (int x = low.x; x <= high.x; ++x) {
                const PlanBlockCell* cell = FindCell(KeyOf(x, y, z));
                if (!cell) {
                    continue;
                }
                for (const int node : cell->nodes) {
                    visit(node);
                }
            }
        }
    }
}

}  // namespace game
