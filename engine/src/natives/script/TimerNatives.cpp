/*
 * Gives scripts a timer that sends "ontimer" to a target object. A script's value is a counted
 * user of a shared task, and the natives work on that task. Starting it cancels what was pending
 * and schedules it in its time group; when it fires, a loop schedules its next round before the
 * target hears of this one.
 */
#include "natives/script/TimerNatives.h"

#include "core/tasks/Scheduler.h"
#include "script/BaseScript.h"
#include "script/ScriptHolders.h"

namespace qelNatives {
namespace {

void Native_starttimer(TimerTask& task, float seconds, bool loop)
{
    task.Start(loop, seconds);
}

void Native_stop(TimerTask& task)
{
    task.Cancel();
}

int Native_getid(const TimerTask& task)
{
    return static_cast<int>(AddressToWord(&task));
}

ScriptTask* Native_play(TimerTask& task, float seconds, bool loop)
{
    task.Start(loop, seconds);
    return new (AllocKind::ScriptInst) CallbackHolder(task);
}

}  // namespace

TimerTask::TimerTask() : m_timeGroup(&Scheduler::Get().GetRootTimeGroup()) {}

void TimerTask::Start(bool loop, float seconds)
{
    Cancel();
    ScheduleIn(*m_timeGroup, seconds);
    if (loop) {
        // Only the repeats are held to the shortest period: a loop of 0 seconds is first scheduled
        // after 0 and then every 0.01. The floor also keeps m_period above 0, which is what marks
        // a loop.
        m_period = std::max(seconds, kShortestPeriod);
    }
}

void TimerTask::OnFire()
{
    if (IsLooping()) {
        // The period goes in by value, so it survives the cancelling inside Start, where OnCancel
        // sets m_period to 0. Scheduling before the event is sent lets the script's handler stop
        // or restart the timer and have the last word.
        Start(true, m_period);
    }
    // Other classes may keep something else in that event's slot.
    if (auto* target = dynamic_cast<BaseScript*>(m_target.Get())) {
        BaseScript::Send_ontimer(*target, NTTimer(*this));
    }
}

// A new task has no users; the constructor that this one delegates to counts the first.
NTTimer::NTTimer() : NTTimer(*new (AllocKind::RefCountObj) TimerTask) {}

NTTimer& NTTimer::operator=(NTTimer other) noexcept
{
    // The parameter is a copy that already counts as a user of the new task. After the swap it
    // holds the old one, and its destructor gives that up, so assigning a timer to itself is
    // harmless.
    std::swap(m_task, other.m_task);
    return *this;
}

NTTimer::~NTTimer()
{
    // Users are counted apart from references, so a reference held elsewhere does not keep the
    // timer firing.
    if (--m_task->m_users == 0) {
        m_task->Cancel();
    }
}

void NTTimer::InitMember(ScriptObject& owner)
{
    const auto* script = dynamic_cast<BaseScript*>(&owner);
    // An owner that is no script, or has no thread, leaves the group as it was, which for a new
    // task is the root group.
    if (const Thread* thread = script ? script->GetThread() : nullptr) {
        m_task->SetTimeGroup(thread->GetTimeGroup());
    }
    m_task->SetTarget(&owner);
}

void TimerDescriptor::Describe(Binder& bind) const
{
    bind.Native<&TimerTask::SetTarget>("setcallback");
    bind.Native<&Native_starttimer>("starttimer");
    bind.Native<&Native_stop>("stop");
    bind.Native<&TimerTask::IsScheduled>("isrunning");
    bind.Native<&TimerTask::IsLooping>("islooping");
    bind.Native<&Native_getid>("getid");
    bind.Latent<&Native_play>("play");
}

}  // namespace qelNatives
