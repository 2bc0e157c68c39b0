#pragma once

#include "core/memory/Pooled.h"
#include "core/tasks/Thread.h"

namespace qelThread {

/// One run of a thread, from its start to its stop, as the scheduler sees it. Stopping only clears
/// the owner: the queues drop a dead entry when they meet it.
struct SchedulerEntry final : RefCounted, Pooled<AllocKind::QelThread> {
    SchedulerEntry(Thread& thread, RunPhase runPhase) : owner(&thread), phase(runPhase) {}

    RefPtr<Thread> owner;
    RunPhase phase;
    /// The frame in which the thread last ran, or counts as having run.
    uint32_t lastFrame = 0;
    /// The scheduler's clock at the end of that frame.
    uint32_t lastTime = 0;
};

}  // namespace qelThread
