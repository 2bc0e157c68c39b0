#include "regions/RegionLoadThread.h"

#include "regions/RegionRegistry.h"
#include "regions/StreamEventListener.h"

namespace qelScene {

bool RegionLoadThread::Cancel()
{
    if (GetResult() == Result::Aborted) {
        return true;
    }
    if (!IsRunning() || (m_job && !m_job->Cancel())) {
        return false;
    }
    SetResult(Result::Aborted);
    if (!m_job) {
        Stop();
    }
    return true;
}

bool RegionLoadThread::Step()
{
    if (!m_job) {
        Begin();
    } else if (m_job->IsBusy()) {
        return m_job->Step();
    } else {
        Conclude();
    }
    return true;
}

/// Whoever asked may keep the thread for long, and the job must not keep the region with it.
void RegionLoadThread::OnStop()
{
    m_job.reset();
    RegionStreamThread::OnStop();
}

void RegionLoadThread::Begin()
{
    if (FindLoadedRegion(GetRegionName())) {
        Stop();
        return;
    }
    NotifyLoadStarted(GetRegionName());
    // A listener may have cancelled it.
    if (IsRunning()) {
        m_job.emplace(GetRegionName());
    }
}

void RegionLoadThread::Conclude()
{
    if (RegionDBase* region = m_job->GetRegion()) {
        NotifyLoaded(*region);
    } else if (GetResult() != Result::Aborted) {
        SetResult(Result::Failed);
    }
    Stop();
}

}  // namespace qelScene
