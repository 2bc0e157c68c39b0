/*
 * Keeps the resident cells in line with what the camera, an override and scripts want, with one
 * load or dump at a time. PruneResident and BuildWantedList bring the lists up to date,
 * FollowRequest tells whether the single slot is free, and only then may IssueRequest fill it. The
 * CellRequest in the slot does the streaming within the scheduler's budget, and FollowRequest
 * reads the outcome from the cell's state.
 */
#include "world/cells/CellScheduler.h"

#include "core/tasks/Thread.h"
#include "render/view/RenderWorld.h"
#include "world/cells/Cell.h"
#include "world/cells/CellManager.h"
#include "world/cells/visibility/CellRenderer.h"

namespace qelScene {

/// Spends the scheduler's budget on the load or the dump of one cell.
class CellRequest final : public Thread {
public:
    explicit CellRequest(Cell& cell) : m_cell(cell) {}

    const CellRef& GetCell() const { return m_cell; }

private:
    bool Update(float) override
    {
        CellScheduler& scheduler = CellScheduler::Get();
        // The reference keeps the cell alive while it streams.
        const RefPtr<Cell> cell = m_cell.Get();
        if (cell && scheduler.GetBudget() > 0) {
            const Ticks start = ReadCycleCounter();
            // The clock is read after each step, so the last one can overrun. With a budget of 300
            // and steps of 200, two steps run, and SpendBudget then takes the budget to zero and
            // not below.
            while (cell->Stream() && ReadCycleCounter() - start < scheduler.GetBudget()) {
            }
            scheduler.SpendBudget(ReadCycleCounter() - start);
        }
        return false;
    }

    CellRef m_cell;
};

CellScheduler::~CellScheduler()
{
    // The request's Update calls CellScheduler::Get, so it must be stopped before the scheduler
    // goes.
    if (m_inFlight) {
        EndRequest();
    }
}

const Array<CellRef>& CellScheduler::GetVisibleCells() const
{
    return m_visibleOverride ? *m_visibleOverride : GetCameraCells();
}

void CellScheduler::SetVisibleCells(const Array<CellRef>* cells)
{
    // An empty list is an override too, and leaves no cell visible; only null hands back to the
    // camera.
    m_visibleOverride = cells ? std::optional(*cells) : std::nullopt;
}

void CellScheduler::SetVisibleCellsAt(const Vec4& position)
{
    constexpr float kRadius = 1;

    if (!m_visibleOverride) {
        m_visibleOverride.emplace();
    }
    // Repeated calls can list a cell twice, which Want merges later.
    for (Cell* cell : CellManager::Get().FindCellsNear(position, GetMainRenderWorld(), kRadius)) {
        m_visibleOverride->EmplaceBack(*cell);
    }
}

void CellScheduler::AddRequest(const Symbol& cell, CellRequestKind kind)
{
    RemoveRequest(cell);
    m_requests.Insert(0, {CellRef(cell), kind});
}

void CellScheduler::PruneResident()
{
    if (m_inFlight && !m_inFlight->GetCell().Get()) {
        EndRequest();
    }
    m_resident.RemoveIf([](const CellRef& ref) {
        const Cell* cell = ref.Get();
        return !cell || cell->GetState() != CellState::Resident;
    });
}

void CellScheduler::BuildWantedList()
{
    m_wanted.Clear();
    for (const CellRef& visible : GetVisibleCells()) {
        if (Cell* cell = visible.Get()) {
            Want({visible});
            for (const NamedWeakRef& linked : cell->GetLinkedCells()) {
                Want(linked);
            }
        }
    }
    // The requests are taken from the oldest to the newest and each load goes to the front, so the
    // newest ends up first and wins a tie in ChooseCellToLoad. A dump only strikes its cell off
    // the list.
    for (uint32_t i = m_requests.GetCount(); i-- > 0;) {
        m_wanted.Remove(m_requests[i].cell);
        if (m_requests[i].kind == CellRequestKind::Load) {
            m_wanted.Insert(0, m_requests[i]);
        }
    }
}

void CellScheduler::Want(const NamedWeakRef& record)
{
    if (const int index = m_wanted.IndexOf(record.cell); index >= 0) {
        // A cell that is linked at priority 3 and also visible at 0 is wanted at 0.
        m_wanted[index].priority = std::min(m_wanted[index].priority, record.priority);
    } else {
        m_wanted.PushBack(record);
    }
}

bool CellScheduler::FollowRequest()
{
    if (!m_inFlight) {
        return true;
    }
    if (Cell* cell = m_inFlight->GetCell().Get()) {
        const bool wanted = m_wanted.Contains(m_inFlight->GetCell());
        if (!wanted && cell->GetState() == CellState::Loading) {
            cell->RequestDump();
        } else if (wanted && m_enabled && cell->GetState() == CellState::Dumping) {
            cell->RequestLoad();
        }

        // The state is read again, as the calls above may have changed it. An absent cell has
        // finished its dump, which frees the slot just as a finished load does.
        if (cell->GetState() == CellState::Resident) {
            m_resident.EmplaceBack(*cell);
        } else if (cell->GetState() != CellState::Absent) {
            return false;
        }
    }
    EndRequest();
    return true;
}

bool CellScheduler::IssueRequest()
{
    assert(!m_inFlight);
    for (uint32_t i = 0; i < m_resident.GetCount(); ++i) {
        if (Cell* cell = m_resident[i].Get(); cell && !m_wanted.Contains(m_resident[i])) {
            // The entry goes first, so that the list does not name a cell that is being dumped.
            // The index is not used again, because the function returns.
            m_resident.RemoveAt(i);
            cell->RequestDump();
            StartRequest(*cell);
            return false;
        }
    }
    if (Cell* cell = ChooseCellToLoad()) {
        cell->RequestLoad();
        StartRequest(*cell);
        return false;
    }
    return true;
}

Cell* CellScheduler::ChooseCellToLoad() const
{
    const NamedWeakRef* best = nullptr;
    for (const NamedWeakRef& record : m_wanted) {
        if ((!best || record.priority < best->priority) && record.cell.Get() &&
            !m_resident.Contains(record.cell)) {
            best = &record;
        }
    }
    return best ? best->cell.Get() : nullptr;
}

void CellScheduler::StartRequest(Cell& cell)
{
    m_inFlight = MakeRef<CellRequest>(AllocKind::QelThread, cell);
    m_inFlight->Start();
}

void CellScheduler::EndRequest()
{
    // The member is null before Stop runs, while the exchanged reference keeps the request alive
    // until the call is over.
    std::exchange(m_inFlight, nullptr)->Stop();
}

}  // namespace qelScene
