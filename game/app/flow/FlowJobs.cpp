/*
 * Wraps the slow work of the game flow in threads that a script can wait for. StartJob creates and
 * starts a thread and hands it to a ThreadHolder, while region loads and dumps bring a thread of
 * their own to be held. A job ends the wait by calling Stop from its Update, once streaming is
 * idle or its list is used up.
 */
#include "game/app/flow/FlowJobs.h"

#include "game/app/flow/GameFlowBase.h"
#include "regions/RegionRequests.h"
#include "regions/WorldStreaming.h"
#include "script/ScriptHolders.h"

namespace game {
namespace {

class LoadUIThread final : public Thread {
public:
    LoadUIThread(GameFlowBase& flow, const Symbol& packageName)
        : m_flow(&flow), m_packageName(packageName)
    {
    }

    const char* GetName() const override { return "LoadUIThread"; }

private:
    bool Update(float) override
    {
        // If the handle no longer yields the flow, the thread still stops, so the waiting script
        // goes on without the interface.
        if (const GCRootPtr<GameFlowBase> flow = m_flow.Get()) {
            flow->LoadUI(m_packageName);
        }
        Stop();
        return false;
    }

    GCHandle<GameFlowBase> m_flow;
    Symbol m_packageName;
};

class StartPredictionJob final : public Thread {
public:
    const char* GetName() const override { return "StartPredictionJob"; }

private:
    RunPhase OnStart(StartMode) override
    {
        WorldStreaming::Get().Enable();
        return RunPhase::Update;
    }

    /// Streaming gets one frame to find something to do.
    bool Update(float) override
    {
        // The first update only sets the flag, since streaming that has not picked up work yet
        // would look finished. From the second on, an idle one ends the job.
        if (std::exchange(m_hasWaited, true) && !WorldStreaming::Get().IsBusy()) {
            Stop();
        }
        return false;
    }

    bool m_hasWaited = false;
};

class StopPredictionJob final : public Thread {
public:
    const char* GetName() const override { return "StopPredictionJob"; }

private:
    RunPhase OnStart(StartMode) override
    {
        WorldStreaming::Get().Disable();
        return RunPhase::Update;
    }

    bool Update(float) override
    {
        // No spare update is needed here, as there is only leftover work to wait for.
        if (!WorldStreaming::Get().IsBusy()) {
            Stop();
        }
        return false;
    }
};

class DumpPredictionJob final : public Thread {
public:
    const char* GetName() const override { return "DumpPredictionJob"; }

private:
    RunPhase OnStart(StartMode) override
    {
        // The list is fixed at the start, so a region that finishes loading later is not dumped.
        for (const String& region : WorldStreaming::Get().GetWantedRegions()) {
            if (FindLoadedRegion(region)) {
                m_regions.insert(region);
            }
        }
        return RunPhase::PostUpdate;
    }

    bool Update(float) override
    {
        // One dump runs at a time. With two regions, the first update requests one, the update
        // after its end requests the other, and the one after that finds the set empty and stops.
        if (m_dump && m_dump->IsRunning()) {
            return false;
        }
        if (m_regions.empty()) {
            m_dump = nullptr;
            Stop();
        } else {
            m_dump = RequestRegionDump(*m_regions.begin());
            // Erased only after the request has read the name from the set's first element.
            m_regions.erase(m_regions.begin());
        }
        return false;
    }

    NameSet m_regions;
    RefPtr<RegionStreamThread> m_dump;
};

ScriptTask* WaitForThread(Thread& thread)
{
    // The thread has been started or requested by the caller already, so the holder must not start
    // it.
    return new (AllocKind::ScriptInst) ThreadHolder(thread, /*start=*/false);
}

template <class Job>
ScriptTask* StartJob(StartMode mode, auto&... arguments)
{
    // This reference keeps the job alive until the holder has been made.
    const RefPtr<Job> job = MakeRef<Job>(AllocKind::QelThread, arguments...);
    job->Start(mode);
    return WaitForThread(*job);
}

}  // namespace

ScriptTask* StartLoadingUI(GameFlowBase& flow, const Symbol& packageName)
{
    return StartJob<LoadUIThread>(StartMode::NextFrame, flow, packageName);
}

ScriptTask* StartPrediction()
{
    return StartJob<StartPredictionJob>(StartMode::Immediate);
}

ScriptTask* StopPrediction()
{
    return StartJob<StopPredictionJob>(StartMode::Immediate);
}

ScriptTask* DumpPrediction()
{
    return StartJob<DumpPredictionJob>(StartMode::Immediate);
}

ScriptTask* LoadRegion(const String& region, bool lock)
{
    // The lock goes with the request, so a region that is loaded already keeps the lock state it
    // has.
    return FindLoadedRegion(region) ? nullptr : WaitForThread(*RequestRegionLoad(region, lock));
}

ScriptTask* UnloadRegion(const String& region, bool unlock)
{
    return FindLoadedRegion(region) ? WaitForThread(*RequestRegionDump(region, unlock)) : nullptr;
}

void BlockLoadRegion(const String& region, bool lock)
{
    // Complete finishes the load before returning, so the lock is placed on a region that has been
    // through its load. Unlike LoadRegion, this requests and locks even when the region was loaded
    // before.
    RequestRegionLoad(region)->Complete();
    if (lock) {
        LockRegion(region);
    }
}

}  // namespace game
