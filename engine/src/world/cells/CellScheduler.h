#pragma once

#include "core/containers/Array.h"
#include "core/math/Vec4.h"
#include "core/object/RefPtr.h"
#include "core/object/Singleton.h"
#include "core/time/Time.h"
#include "world/cells/CellRef.h"

#include <optional>

namespace qelScene {

class CellRequest;

/// Decides which cells should be resident, and loads or dumps one at a time. The world-streaming
/// predictor makes it, and in each frame sets the budget and takes it through its four steps.
class CellScheduler : public Singleton<CellScheduler, AllocKind::QelScene> {
public:
    /// While it is disabled, a dump does not turn back into a load.
    void Enable() { m_enabled = true; }
    void Disable() { m_enabled = false; }
    bool IsEnabled() const { return m_enabled; }

    /// The time that is left in this frame for streaming, of cells and regions alike.
    Ticks GetBudget() const { return m_budget; }
    void SetBudget(Ticks budget) { m_budget = budget; }
    void SpendBudget(Ticks elapsed) { m_budget -= std::min(elapsed, m_budget); }

    /// The cells that are wanted with their linked cells: the camera's, unless they are overridden.
    const Array<CellRef>& GetVisibleCells() const;
    /// Overrides them with a copy of the list; null ends the override.
    void SetVisibleCells(const Array<CellRef>* cells);
    /// Adds the cells at the position to the override, which it starts if there is none.
    void SetVisibleCellsAt(const Vec4& position);

    /// A script's wish, which holds over visibility and replaces any earlier one for that cell.
    void AddRequest(const Symbol& cell, CellRequestKind kind);
    void RemoveRequest(const Symbol& cell) { m_requests.Remove(CellRef(cell)); }
    void ClearRequests() { m_requests.Clear(); }

    // The steps, in their order.

    /// Forgets the cells that have gone.
    void PruneResident();
    void BuildWantedList();
    /// Turns the request in flight round if wishes have changed. False while it runs.
    bool FollowRequest();
    /// Starts a dump or, failing that, the most urgent load. True when there was nothing to do.
    bool IssueRequest();

    bool HasRequestInFlight() const { return static_cast<bool>(m_inFlight); }
    const Array<NamedWeakRef>& GetWantedCells() const { return m_wanted; }
    /// In the order in which their loads ended.
    const Array<CellRef>& GetResidentCells() const { return m_resident; }

private:
    friend Singleton;

    CellScheduler() = default;
    ~CellScheduler();

    void Want(const NamedWeakRef& record);
    Cell* ChooseCellToLoad() const;
    void StartRequest(Cell& cell);
    void EndRequest();

    bool m_enabled = false;
    Ticks m_budget = kZeroTicks;
    std::optional<Array<CellRef>> m_visibleOverride;
    Array<NamedWeakRef> m_requests{AllocKind::QelScene};  ///< The newest first.
    Array<NamedWeakRef> m_wanted{AllocKind::QelScene};
    Array<CellRef> m_resident{AllocKind::QelScene};
    RefPtr<CellRequest> m_inFlight;
};

}  // namespace qelScene
