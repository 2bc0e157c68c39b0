/*
 * Runs a thread for as long as it holds a scheduler entry: `Start` makes one and hands it over,
 * `Stop` takes it away. Links are stored on both sides, so a change edits both lists. The hooks
 * come after that and find the new state.
 */
#include "core/tasks/Thread.h"

#include "core/math/Scalar.h"
#include "core/tasks/Scheduler.h"

namespace qelThread {

Thread::~Thread()
{
    while (!m_links.IsEmpty()) {
        Thread* other = m_links.PopFront();
        other->m_links.Remove(this);
        other->OnUnlink(*this);
    }
}

bool Thread::Start(StartMode mode)
{
    if (IsRunning()) {
        return true;
    }
    const RefPtr<Thread> hold = this;
    const RunPhase phase = OnStart(mode);
    // `OnStart` may itself have started this thread; a second entry would then replace the first.
    if (phase == RunPhase::Finished || IsRunning()) {
        return IsRunning();
    }

    m_entry = new SchedulerEntry(*this, phase);
    if (phase == RunPhase::OnDemand) {
        Scheduler::Get().Register(*m_entry);
    } else {
        Scheduler::Get().Enqueue(m_entry, mode == StartMode::Immediate);
    }
    return IsRunning();
}

bool Thread::Stop()
{
    if (!IsRunning()) {
        return false;
    }
    // Emptying `owner` tells a queue that still holds the entry to pass over it.
    const RefPtr<Thread> hold = std::move(m_entry->owner);
    m_entry.Reset();
    OnStop();
    return true;
}

void Thread::Sync()
{
    if (IsRunning()) {
        Scheduler::Get().SyncThread(*m_entry);
    }
}

void Thread::Link(Thread& other)
{
    m_links.PushFront(&other);
    other.m_links.PushFront(this);

    const RefPtr<Thread> holds[] = {this, &other};
    OnLink(other);
    other.OnLink(*this);
}

void Thread::Unlink(Thread& other)
{
    if (!m_links.Remove(&other)) {
        return;
    }
    other.m_links.Remove(this);

    const RefPtr<Thread> holds[] = {this, &other};
    OnUnlink(other);
    other.OnUnlink(*this);
}

void Thread::SetUnscaledStep(float seconds)
{
    // At an own scale of 0.5, 0.1 s is handed over as 0.2.
    Scheduler::Get().SetStep(SafeDivide(seconds, GetTimeGroup().GetLocalScale()));
}

TimeGroup& Thread::GetTimeGroup() const
{
    return Scheduler::Get().GetRootTimeGroup();
}

}  // namespace qelThread
