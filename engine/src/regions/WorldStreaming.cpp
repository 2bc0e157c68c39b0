/*
 * Decides which regions should be loaded and steers one request at a time towards that. Update
 * turns the average frame time into the cell scheduler's budget and calls Step, which rebuilds
 * m_wanted from the visible cells and the scripts' wishes, follows the request in flight, and may
 * issue another once that has ended. The cell scheduler is created and destroyed with this object,
 * and switched on and off with it.
 */
#include "regions/WorldStreaming.h"

#include "core/config/Settings.h"
#include "core/tasks/Scheduler.h"
#include "core/time/FrameNumber.h"
#include "regions/CellRegionLinks.h"
#include "regions/RegionRequests.h"
#include "world/cells/CellManager.h"
#include "world/cells/CellScheduler.h"

#include <numeric>

namespace qelScene {

namespace {

// With frames of 0.02 seconds on average, streaming gets 3.6 milliseconds of each, or 18 in
// priority mode.
constexpr float kBudgetFraction = 0.18f;
constexpr float kPriorityBudgetFraction = 0.9f;

}  // namespace

WorldStreaming::WorldStreaming()
    : m_predictsRegions(Settings::Get().GetInt("predictregions"_sym, 1) != 0)
{
    CellScheduler::Create();
}

WorldStreaming::~WorldStreaming()
{
    CellScheduler::Destroy();
}

void WorldStreaming::Enable()
{
    m_enabled = true;
    CellScheduler::Get().Enable();
}

void WorldStreaming::Disable()
{
    CellScheduler::Get().Disable();
    m_enabled = false;
}

float WorldStreaming::GetBudgetFraction() const
{
    return m_priorityMode ? kPriorityBudgetFraction : kBudgetFraction;
}

float WorldStreaming::GetAverageFrameTime()
{
    // Only the first call in a frame writes to the ring, so asking again does not count the frame
    // twice.
    if (std::exchange(m_lastFrameMeasured, g_frameNumber) != g_frameNumber) {
        m_frameTimes[m_framesMeasured++ % kAveragedFrames] =
            Scheduler::Get().GetRootTimeGroup().GetScaledFrameTime();
    }
    const float sum = std::accumulate(m_frameTimes.begin(), m_frameTimes.end(), 0.0f);
    // Entries not yet filled are 0 and must not count: after three frames the sum is divided by 3.
    // The lower bound avoids dividing by zero before the first.
    return sum / static_cast<float>(std::clamp(m_framesMeasured, 1u, kAveragedFrames));
}

void WorldStreaming::Update()
{
    const float seconds = GetAverageFrameTime() * GetBudgetFraction();
    CellScheduler::Get().SetBudget(MicrosecondsToTicks(SecondsToMicroseconds(seconds)));
    Step();
}

void WorldStreaming::Step()
{
    // A request may run at once, and the scripts that it starts may ask whether we are busy.
    if (m_inStep || (!m_enabled && !HasRequestInFlight())) {
        return;
    }
    m_inStep = true;
    CellScheduler::Get().PruneResident();
    BuildWantedRegions();
    if (m_predictsRegions && FollowRequest() && m_enabled) {
        IssueRequest();
    }
    m_inStep = false;
}

bool WorldStreaming::IsBusy()
{
    Step();
    // When called from within a step, Step returns at once with m_inStep still set, so the answer
    // is true even before m_request holds the new request.
    return m_inStep || HasRequestInFlight();
}

bool WorldStreaming::HasRequestInFlight() const
{
    return m_request || CellScheduler::Get().HasRequestInFlight();
}

void WorldStreaming::AddRequest(const String& region, RegionPrediction::Mode mode)
{
    RemoveRequest(region);
    m_scriptRequests.PushBack({NormalizeRegionName(region), mode});
}

void WorldStreaming::RemoveRequest(const String& region)
{
    const String name = NormalizeRegionName(region);
    m_scriptRequests.RemoveIf([&](const RegionPrediction& entry) { return entry.name == name; });
}

void WorldStreaming::BuildWantedRegions()
{
    CellScheduler::Get().BuildWantedList();
    m_wanted.Clear();
    WantRegionsOfVisibleCells();
    // Later wishes override earlier ones and what is visible. With A and B visible and the wishes
    // load C, dump A, load B, the list goes from A, B to C, A, B, then to C, B, and ends as B, C.
    for (const auto& [name, mode] : m_scriptRequests) {
        m_wanted.Remove(name);
        if (mode == RegionPrediction::Mode::Load) {
            m_wanted.Insert(0, name);
        }
    }
}

void WorldStreaming::WantRegionsOfVisibleCells()
{
    for (const CellRef& cell : CellScheduler::Get().GetVisibleCells()) {
        const RegionDBase* region = cell.Get() ? FindRegionOfCell(cell.GetName()) : nullptr;
        if (!region) {
            continue;
        }
        Want(region->GetName());
        for (const String& linked : GetCellRegionLinks(cell.GetName())) {
            Want(linked);
        }
    }
}

void WorldStreaming::Want(const String& region)
{
    if (!m_wanted.Contains(region)) {
        m_wanted.PushBack(region);
    }
}

bool WorldStreaming::FollowRequest()
{
    if (!m_request) {
        return !CellManager::Get().StreamsCells() || CellScheduler::Get().FollowRequest();
    }

    const String name = m_request->GetRegionName();
    const bool loading = m_request->GetKind() == RegionStreamThread::Kind::Load;
    const bool wanted = m_wanted.Contains(name);
    // These differ for a load that is no longer wanted and for a dump of a region wanted again.
    // The first is turned round even while disabled, the second only while enabled.
    if (loading != wanted && !IsRegionLocked(name)) {
        if (loading) {
            m_request = RequestRegionDump(name);
        } else if (m_enabled) {
            m_request = RequestRegionLoad(name);
        }
    }
    // A replacement may have ended already, which makes room for another request within this step.
    if (!m_request->IsRunning()) {
        m_request.Reset();
    }
    return !m_request;
}

/// With nothing wanted there is nothing to go by, and all stays as it is.
void WorldStreaming::IssueRequest()
{
    if (m_wanted.IsEmpty()) {
        return;
    }
    // Where cells are streamed, their scheduler goes first, and a region gets its turn only when
    // that returns true.
    if (!CellManager::Get().StreamsCells() || CellScheduler::Get().IssueRequest()) {
        m_request = RequestNextRegion();
    }
}

/// Dumps go first, to make room. Null when there is nothing to do.
RefPtr<RegionStreamThread> WorldStreaming::RequestNextRegion() const
{
    for (const auto& [name, region] : GetLoadedRegions()) {
        if (!m_wanted.Contains(name) && !IsRegionLocked(name)) {
            return RequestRegionDump(name);
        }
    }
    for (const String& name : m_wanted) {
        if (!GetLoadedRegions().contains(name) && !GetQueuedRegions().contains(name) &&
            !IsRegionLocked(name)) {
            return RequestRegionLoad(name);
        }
    }
    return nullptr;
}

}  // namespace qelScene
