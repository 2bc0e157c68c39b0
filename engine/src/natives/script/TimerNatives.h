#pragma once

#include "core/tasks/ScheduledCallback.h"
#include "script/binding/Descriptor.h"

namespace qelNatives {

/// Sends "ontimer" to a script after a delay, once or again and again. It is cancelled when the
/// last value lets go of it.
class TimerTask final : public ScheduledCallback {
public:
    /// In seconds.
    static constexpr float kShortestPeriod = 0.01f;

    TimerTask();

    /// Replaces any firing that is pending.
    void Start(bool loop, float seconds);
    bool IsLooping() const { return m_period > 0.0f; }

    /// Null for none.
    void SetTarget(ScriptObject* target) { m_target = target; }
    /// From the next start on.
    void SetTimeGroup(TimeGroup& group) { m_timeGroup = &group; }
    TimeGroup& GetTimeGroup() const override { return *m_timeGroup; }

private:
    friend class NTTimer;

    void OnCancel() override { m_period = 0.0f; }
    void OnFire() override;

    int m_users = 0;
    GCHandle<ScriptObject> m_target;
    float m_period = 0.0f;
    RefPtr<TimeGroup> m_timeGroup;
};

/// One user of a `TimerTask`. Copies share the task.
class NTTimer {
public:
    NTTimer();
    explicit NTTimer(TimerTask& task) : m_task(&task) { ++task.m_users; }
    NTTimer(const NTTimer& other) : NTTimer(*other.m_task) {}
    NTTimer& operator=(NTTimer other) noexcept;
    ~NTTimer();

    /// A member calls its owner back, and runs in its time.
    void InitMember(ScriptObject& owner);

    TimerTask* GetNativeTarget() const { return m_task.Get(); }

private:
    RefPtr<TimerTask> m_task;
};

class TimerDescriptor final : public ValueDescriptor<NTTimer, 4, 4> {
public:
    TimerDescriptor() : ValueDescriptor("Timer") {}

private:
    void Describe(Binder& bind) const override;
};

}  // namespace qelNatives
