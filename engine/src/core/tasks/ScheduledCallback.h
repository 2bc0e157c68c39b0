#pragma once

#include "core/memory/Pooled.h"
#include "core/tasks/TimeGroup.h"

namespace qelThread {

struct CallbackEntry;

/// A call that the scheduler makes after a delay in a time group's time. It keeps itself alive
/// while it is scheduled.
class ScheduledCallback : public RefCounted {
public:
    /// Does nothing when it is scheduled already. Returns whether it is scheduled afterwards.
    bool ScheduleIn(TimeGroup& group, float seconds);
    /// False when it was not scheduled.
    bool Cancel();
    bool IsScheduled() const { return static_cast<bool>(m_entry); }

    virtual TimeGroup& GetTimeGroup() const;

protected:
    ScheduledCallback() = default;
    ScheduledCallback(const ScheduledCallback&) = delete;
    ScheduledCallback& operator=(const ScheduledCallback&) = delete;

    /// For use in `OnFire`: fire again this long after the moment that fell due.
    void RescheduleIn(float seconds) { m_rescheduleDelay = seconds; }

    virtual bool CanSchedule(TimeGroup&, [[maybe_unused]] float seconds) { return true; }
    /// Also follows every firing that does not reschedule.
    virtual void OnCancel() {}
    virtual void OnFire() {}

private:
    friend class Scheduler;

    void Fire();

    RefPtr<CallbackEntry> m_entry;  ///< Null while idle.
    float m_rescheduleDelay = 0.0f;
};

/// A scheduled callback as the scheduler sees it. Cancelling only clears the owner.
struct CallbackEntry final : RefCounted, Pooled<> {
    CallbackEntry(ScheduledCallback& callback, TimeGroup& timeGroup)
        : owner(&callback), group(&timeGroup)
    {
    }

    RefPtr<ScheduledCallback> owner;
    RefPtr<TimeGroup> group;
};

}  // namespace qelThread
