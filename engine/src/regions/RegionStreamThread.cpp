/*
 * Moves a region's load or dump forward in steps, either a slice at a time out of the cell
 * scheduler's budget or, through Complete, in one go. Both ways go through RunStep, and both hold
 * back while an older request works on the region or a step is already under way.
 */
#include "regions/RegionStreamThread.h"

#include "regions/RegionRequests.h"
#include "world/cells/CellScheduler.h"

namespace qelScene {

RegionStreamThread::RegionStreamThread(const String& regionName)
    : m_regionName(NormalizeRegionName(regionName))
{
}

RegionDBase* RegionStreamThread::Complete()
{
    // The last step may end the thread and drop the request's reference to it, while the loop
    // still reads its members.
    const RefPtr<RegionStreamThread> hold = this;
    if (IsRunning() && MustWait()) {
        FindSupersededRequest(m_regionName)->Complete();
    }
    // A step that waits for data is simply tried again, so this spins until they arrive.
    while (IsRunning() && !MustWait() && !m_inStep) {
        RunStep();
    }
    return FindLoadedRegion(m_regionName);
}

bool RegionStreamThread::MustWait() const
{
    const RegionStreamThread* superseded = FindSupersededRequest(m_regionName);
    return superseded && superseded != this;
}

RunPhase RegionStreamThread::OnStart(StartMode)
{
    if (IsRegionLocked(m_regionName)) {
        m_result = Result::Aborted;
        return RunPhase::Finished;
    }
    return RunPhase::Update;
}

void RegionStreamThread::OnStop()
{
    RemoveRegionRequest(*this);
}

/// Takes at least one step while any budget is left, so a long one overruns it.
bool RegionStreamThread::Update(float)
{
    const bool hasBudget = CellScheduler::Exists() && CellScheduler::Get().GetBudget() > kZeroTicks;
    if (!hasBudget || m_inStep || MustWait()) {
        return false;
    }
    CellScheduler& scheduler = CellScheduler::Get();
    const Ticks start = ReadCycleCounter();
    while (RunStep() && ReadCycleCounter() - start < scheduler.GetBudget()) {
    }
    scheduler.SpendBudget(ReadCycleCounter() - start);
    return false;
}

bool RegionStreamThread::RunStep()
{
    m_inStep = true;
    const bool progressed = Step();
    m_inStep = false;
    return progressed && IsRunning();
}

}  // namespace qelScene
