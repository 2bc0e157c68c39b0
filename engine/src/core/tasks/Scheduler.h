#pragma once

#include "core/containers/Array.h"
#include "core/containers/Map.h"
#include "core/object/Singleton.h"
#include "core/tasks/ScheduledCallback.h"
#include "core/tasks/TimerWheel.h"
#include "core/time/Time.h"

namespace qelThread {

/// Runs every started thread and every callback, in two phases per frame. Threads that run every
/// frame always do; those with an interval run while the phase's budget lasts. What it runs may
/// start, stop, link and schedule anything.
class Scheduler : public Singleton<Scheduler, AllocKind::QelThread> {
public:
    /// Both budgets count from the start of the frame, so setting one may move the other.
    /// The setters return whether it did.
    void EnableBudget(bool enabled) { m_budgetEnabled = enabled; }
    bool SetUpdateBudget(Microseconds budget);
    bool SetPostUpdateBudget(Microseconds budget);

    TimeGroup& GetRootTimeGroup() const { return *m_rootGroup; }
    /// Creates the group on first use.
    TimeGroup& GetTimeGroup(const Symbol& name);

    /// The two phases of a frame of `frameTime` seconds.
    void Update(float frameTime);
    void PostUpdate();

    float GetFrameTime() const { return m_frameTime; }
    /// The unscaled seconds that the next thread to run gets for this frame.
    float GetStep() const { return m_step; }
    void SetStep(float seconds) { m_step = seconds; }

    /// Stopped threads and cancelled callbacks count until the scheduler comes across them.
    bool IsIdle() const { return CountQueuedThreads() == 0 && CountPendingCallbacks() == 0; }
    uint32_t CountQueuedThreads() const;
    uint32_t CountPendingCallbacks() const;

    /// Stops the queued threads and cancels the callbacks, until none is left.
    void StopAll();

    // For `Thread` and `ScheduledCallback`.
    void Enqueue(RefPtr<SchedulerEntry> entry, bool immediate);
    void Register(SchedulerEntry& entry);
    void SyncThread(SchedulerEntry& entry);
    void ScheduleCallback(CallbackEntry& entry, float seconds);

private:
    friend Singleton;
    using Singleton::Create;
    using Singleton::Destroy;

    friend void StartScheduler();
    friend void StopScheduler();

    /// More due slots than this are worked off whatever the budget.
    static constexpr uint32_t kMaxBacklog = 18;
    static constexpr RunPhase kBetweenFrames = RunPhase::Finished;

    struct DelayedCallback {
        RefPtr<CallbackEntry> entry;
        float remaining;  ///< In the group's time.
    };

    Scheduler();

    uint32_t GetFrameEnd() const { return m_clock + m_frameMicroseconds; }
    TimerWheel& GetWheel(RunPhase phase);
    bool IsBudgetSpent() const;

    void RunWheel(TimerWheel& wheel);
    bool RunQueue(TimerWheel& wheel, TimerWheel::Queue& queue, bool useBudget);
    void Place(TimerWheel& wheel, RefPtr<SchedulerEntry> entry);
    void RunThread(SchedulerEntry& entry);
    void RunLinked(const Thread& thread);
    void RunDeferred();
    void RunPostUpdates();

    void AdvanceDelayed();
    void FireDue();
    void CancelDelayed();

    uint32_t m_frameCounter = 0;
    RunPhase m_phaseInProgress = kBetweenFrames;
    /// Microseconds in all completed frames. It wraps, so only differences count.
    uint32_t m_clock = 0;
    uint32_t m_frameMicroseconds = 0;
    float m_frameTime = 0.0f;
    float m_step = 0.0f;

    /// By seconds from the start of this frame.
    MultiMap<float, RefPtr<CallbackEntry>> m_due;
    Array<DelayedCallback> m_delayed{AllocKind::QelThread};

    Array<RefPtr<SchedulerEntry>> m_postUpdateCalls{AllocKind::QelThread};
    /// Post-update threads that a link reached during the update phase.
    Array<RefPtr<SchedulerEntry>> m_deferredLinked{AllocKind::QelThread};

    Ticks m_frameStart = kZeroTicks;
    bool m_budgetEnabled = false;
    Ticks m_updateBudget;
    Ticks m_postUpdateBudget;

    QueueNodePool m_nodes;
    TimerWheel m_updateWheel{m_nodes};
    TimerWheel m_postUpdateWheel{m_nodes};

    Map<Symbol, RefPtr<TimeGroup>> m_groups;
    RefPtr<TimeGroup> m_rootGroup;
};

void StartScheduler();
void StopScheduler();

}  // namespace qelThread
