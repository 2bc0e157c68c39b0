/*
 * Starts, cancels and fires a delayed callback, whose entry and owner hold each other until
 * `Cancel` breaks the cycle.
 */
#include "core/tasks/ScheduledCallback.h"

#include "core/tasks/Scheduler.h"

namespace qelThread {
namespace {

/// In unscaled seconds. A shorter period would be lost in rounding, and the frame never end.
constexpr float kShortestPeriod = 0.000001f;

}  // namespace

bool ScheduledCallback::ScheduleIn(TimeGroup& group, float seconds)
{
    if (!IsScheduled() && CanSchedule(group, seconds)) {
        m_entry = new CallbackEntry(*this, group);
        Scheduler::Get().ScheduleCallback(*m_entry, seconds);
    }
    return IsScheduled();
}

bool ScheduledCallback::Cancel()
{
    if (!IsScheduled()) {
        return false;
    }
    // Taking the reference out marks the entry dead for the scheduler and keeps this object alive
    // through `OnCancel`.
    const RefPtr<ScheduledCallback> hold = std::move(m_entry->owner);
    m_entry.Reset();
    OnCancel();
    return true;
}

TimeGroup& ScheduledCallback::GetTimeGroup() const
{
    return Scheduler::Get().GetRootTimeGroup();
}

void ScheduledCallback::Fire()
{
    const RefPtr<CallbackEntry> entry = m_entry;
    m_rescheduleDelay = 0.0f;
    OnFire();

    // `OnFire` may have cancelled and even scheduled anew; the old entry's empty owner shows it,
    // and a new schedule stays untouched.
    if (!entry->owner) {
        return;
    }
    if (m_rescheduleDelay > 0.0f) {
        // Converted to the group's time: at scale 2 the least delay is 0.000002.
        const float shortest = kShortestPeriod * entry->group->GetEffectiveScale();
        Scheduler::Get().ScheduleCallback(*entry, std::max(m_rescheduleDelay, shortest));
    } else {
        Cancel();
    }
}

}  // namespace qelThread
