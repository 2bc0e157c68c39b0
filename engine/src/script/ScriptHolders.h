#pragma once

#include "core/tasks/ScheduledCallback.h"
#include "core/tasks/Thread.h"
#include "script/ScriptTask.h"

// Tasks by which a script waits for something that the scheduler drives.

namespace qelScript {

/// Runs for as long as an engine thread does, and stops the thread when it is aborted.
class ThreadHolder : public ScriptTask {
public:
    ThreadHolder(Thread& thread, bool start) : m_thread(&thread)
    {
        if (start) {
            thread.Start();
        }
    }

    bool IsRunning() const override { return m_thread->IsRunning(); }
    void Abort() override { m_thread->Stop(); }
    void Update(float) override {}

private:
    RefPtr<Thread> m_thread;
};

/// Runs for as long as a callback is scheduled, and cancels it when it is aborted.
class CallbackHolder : public ScriptTask {
public:
    explicit CallbackHolder(ScheduledCallback& callback) : m_callback(&callback) {}

    bool IsRunning() const override { return m_callback->IsScheduled(); }
    void Abort() override { m_callback->Cancel(); }
    void Update(float) override {}

private:
    RefPtr<ScheduledCallback> m_callback;
};

}  // namespace qelScript
