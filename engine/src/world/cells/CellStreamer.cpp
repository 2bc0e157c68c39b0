/*
 * Takes a cell between absent and resident in steps. A load opens and reads the bundle, then
 * activates the placements and builds the render batch. A dump of a resident cell drops the batch
 * and then the activations, while a load that is broken off closes its bundle and deactivates the
 * unclaimed placements. RequestLoad and RequestDump choose the stage, and Step carries it on,
 * returning true while there is more to do at once.
 */
#include "world/cells/CellStreamer.h"

#include "core/time/Time.h"
#include "files/streams/StreamLoader.h"
#include "files/streams/StreamManager.h"
#include "world/cells/Cell.h"
#include "world/cells/MarkerInstance.h"
#include "world/cells/TerrainInstance.h"

namespace qelScene {
namespace {

constexpr Microseconds kDumpSlice = 500;

uint32_t CountPlacements(const Cell& cell)
{
    return cell.GetInstances().GetCount() + cell.GetMarkers().GetCount();
}

/// The terrain instances come first, then the markers.
Placement& GetPlacement(const Cell& cell, uint32_t index)
{
    const uint32_t instanceCount = cell.GetInstances().GetCount();
    if (index < instanceCount) {
        return *cell.GetInstances()[index];
    }
    // With 3 instances and 2 markers, index 4 is the second marker.
    return *cell.GetMarkers()[index - instanceCount];
}

void DropIfUnclaimed(Placement& placement)
{
    if (placement.GetActivationCount() == 0) {
        placement.Deactivate();
    }
}

}  // namespace

CellStreamer::CellStreamer(Cell& cell, CellState state) : m_cell(cell), m_state(state) {}

CellStreamer::~CellStreamer() = default;

void CellStreamer::RequestLoad()
{
    if (m_state == CellState::Absent) {
        Enter(CellState::Loading, Stage::OpenBundle);
    }
    // A load that is asked for during a dump waits until DumpPlacements has finished; in the other
    // states there is nothing to remember.
    m_loadPending = m_state == CellState::Dumping;
}

void CellStreamer::RequestDump()
{
    m_loadPending = false;
    if (m_state == CellState::Resident) {
        Enter(CellState::Dumping, Stage::DropBatch);
    } else if (m_state == CellState::Loading) {
        // This load has not added its activations yet, so none may be taken away; DropIfUnclaimed
        // spares the placements that have been activated by others.
        Enter(CellState::Dumping, Stage::CloseBundle);
    }
}

bool CellStreamer::Step()
{
    switch (m_stage) {
    case Stage::Idle:
        break;
    case Stage::OpenBundle:
        // Without a stream, ReadBundle goes straight on to Activate.
        if (!m_bundleAbandoned) {
            m_stream = StreamManager::Get().OpenBigfile(m_cell.MakeFileName());
        }
        return Enter(m_state, Stage::ReadBundle);
    case Stage::ReadBundle:
        return ReadBundle();
    case Stage::Activate:
        return ActivateContents();
    case Stage::CloseBundle:
        // The stream is kept until its cancellation has gone through, and this stage repeats until
        // then.
        if (m_stream && !m_stream->CancelContext()) {
            return true;
        }
        m_stream.reset();
        return Enter(m_state, Stage::DropUnclaimed);
    case Stage::DropUnclaimed:
        return DumpPlacements(DropIfUnclaimed);
    case Stage::DropBatch:
        m_cell.ReleaseRenderBatch();
        return Enter(m_state, Stage::Deactivate);
    case Stage::Deactivate:
        return DumpPlacements([](Placement& placement) { placement.RemoveActivation(); });
    }
    return false;
}

void CellStreamer::AbandonBundle()
{
    m_bundleAbandoned = true;
    m_stream.reset();
}

bool CellStreamer::Enter(CellState state, Stage stage)
{
    m_state = state;
    m_stage = stage;
    m_dumpPosition = 0;
    return stage != Stage::Idle;
}

bool CellStreamer::ReadBundle()
{
    if (m_stream) {
        if (m_stream->Update()) {
            return true;
        }
        // The stage stays as it is, so the next Step asks the stream again.
        if (!m_stream->IsFinished()) {
            return false;
        }
    }
    // Without its bundle the cell lacks its looks, but the game goes on.
    m_stream.reset();
    return Enter(m_state, Stage::Activate);
}

bool CellStreamer::ActivateContents()
{
    for (uint32_t i = 0; i < CountPlacements(m_cell); ++i) {
        GetPlacement(m_cell, i).AddActivation();
    }
    m_cell.BuildRenderBatch();
    return Enter(CellState::Resident, Stage::Idle);
}

bool CellStreamer::DumpPlacements(void (*release)(Placement&))
{
    const Ticks start = ReadCycleCounter();
    while (m_dumpPosition < CountPlacements(m_cell)) {
        // The position moves on before the clock is read, so the next call resumes with the
        // following placement, and a call releases at least one however short the slice.
        release(GetPlacement(m_cell, m_dumpPosition++));
        if (ReadCycleCounter() - start > MicrosecondsToTicks(kDumpSlice)) {
            return true;
        }
    }
    // RequestLoad starts a load only from Absent, so the state has to be set first. The new load
    // then begins with the next Step.
    Enter(CellState::Absent, Stage::Idle);
    if (m_loadPending) {
        RequestLoad();
    }
    return false;
}

}  // namespace qelScene
