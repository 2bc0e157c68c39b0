#pragma once

#include "core/containers/SList.h"
#include "core/object/RefPtr.h"

namespace qelThread {

class TimeGroup;
struct SchedulerEntry;

enum class StartMode {
    /// Runs before `Start` returns if its own phase is in progress; else in that phase's next pass,
    /// or earlier through `Sync` or a link.
    Immediate = 0,
    /// Counts as having run in this frame.
    NextFrame = 1,
};

/// What a starting thread answers: when it wants to run.
enum class RunPhase {
    Finished = 0,  ///< Never: it stays stopped, and gets no `OnStop`.
    Update = 1,
    PostUpdate = 2,
    OnDemand = 3,  ///< Only through `Sync` and links.
};

/// A cooperative task, which the scheduler updates on the game thread. It keeps itself alive while
/// it runs. Starting, stopping and linking hold a reference for their duration, so a thread lives
/// on the heap, and one that nobody holds dies when it stops.
class Thread : public RefCounted {
public:
    ~Thread() override;

    /// Does nothing to a running thread. Returns whether it is running afterwards.
    bool Start(StartMode mode = StartMode::Immediate);
    /// False when it was not running.
    bool Stop();
    bool IsRunning() const { return static_cast<bool>(m_entry); }

    /// Runs it now, unless it has run in this frame or the other phase is in progress.
    void Sync();

    /// Whenever one of two linked threads runs, the other follows in the same frame.
    void Link(Thread& other);
    void Unlink(Thread& other);
    bool HasLinks() const { return !m_links.IsEmpty(); }

    /// Makes the step of an update that follows come to `seconds` after the group's own scale.
    void SetUnscaledStep(float seconds);

    /// Seconds between updates; 0 for every frame.
    virtual float GetInterval() const { return 0.0f; }
    /// Its scale multiplies `dt`, and while that is 0 there are no updates. The root by default.
    virtual TimeGroup& GetTimeGroup() const;
    virtual const char* GetName() const { return ""; }

protected:
    Thread() = default;
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    virtual RunPhase OnStart(StartMode) { return RunPhase::Update; }
    virtual void OnStop() {}
    /// Returns true to get one `PostUpdate` call in this frame's post-update phase.
    virtual bool Update([[maybe_unused]] float dt) { return false; }
    virtual void PostUpdate() {}
    virtual void OnLink([[maybe_unused]] Thread& other) {}
    /// `other` may be in its destructor.
    virtual void OnUnlink([[maybe_unused]] Thread& other) {}

private:
    friend class Scheduler;

    RefPtr<SchedulerEntry> m_entry;  ///< Null while stopped.
    PointerList<Thread> m_links;
};

}  // namespace qelThread
