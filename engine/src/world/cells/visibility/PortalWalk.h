#pragma once

#include "world/cells/visibility/ScreenRegion.h"

namespace qelScene {

class Cell;
class Portal;

/// Finds the cells that a camera sees, by walking through every portal that shows in what is left
/// of the screen. One object serves all frames, to keep its lists' memory.
class PortalWalk {
public:
    struct Visit {
        Cell* cell;
        ScreenRegion region;  ///< Around all the parts of the screen in which the cell shows.
    };

    /// Returns the cells in the order in which they were first reached, good until the next walk.
    std::span<const Visit> Run(std::span<Cell* const> startCells, const Camera* camera,
                               int32_t frame);

private:
    void Enter(Cell& cell, const ScreenRegion& region, uint32_t mask);
    void PassThrough(Portal& portal, ScreenRegion region, uint32_t mask);
    void Record(Cell& cell, const ScreenRegion& region);

    PolygonProjector m_projector;
    int32_t m_frame = 0;
    Array<Visit> m_visits{AllocKind::QelScene};
    /// For each cell on the path, its ways on that have no polygon.
    Array<Portal*> m_openings{AllocKind::QelScene};
};

}  // namespace qelScene
