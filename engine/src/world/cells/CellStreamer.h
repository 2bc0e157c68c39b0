#pragma once

#include "core/containers/Array.h"

#include <memory>

namespace qelResource {
class StreamLoader;
}

namespace qelScene {

class Cell;
class Placement;

enum class CellState { Absent, Resident, Dumping, Loading };

/// Takes one cell between absent and resident in small steps. The cell owns it.
class CellStreamer {
public:
    CellStreamer(Cell& cell, CellState state);
    ~CellStreamer();

    /// A dump that is to be followed by a load counts as loading.
    CellState GetState() const { return m_loadPending ? CellState::Loading : m_state; }
    void RequestLoad();
    void RequestDump();
    /// True when it should be called again at once.
    bool Step();
    /// From now on it loads as if the bundle were missing. Terrain models that came after their
    /// group had gone would be parked, and never asked for.
    void AbandonBundle();

private:
    enum class Stage {
        Idle,
        OpenBundle,
        ReadBundle,
        Activate,
        CloseBundle,
        DropUnclaimed,  ///< What an interrupted load has brought, but no cell has activated.
        DropBatch,
        Deactivate,
    };

    bool Enter(CellState state, Stage stage);
    bool ReadBundle();
    bool ActivateContents();
    /// Visits the cell's placements for one slice of time, and ends the dump after the last.
    bool DumpPlacements(void (*release)(Placement&));

    Cell& m_cell;
    CellState m_state;
    Stage m_stage = Stage::Idle;
    bool m_loadPending = false;
    bool m_bundleAbandoned = false;
    uint32_t m_dumpPosition = 0;
    std::unique_ptr<StreamLoader> m_stream;
};

}  // namespace qelScene
