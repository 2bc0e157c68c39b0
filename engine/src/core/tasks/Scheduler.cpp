/*
 * Runs threads and timed callbacks through the two phases of a frame. `Update` opens the frame,
 * fires the callbacks that fall due and works through its wheel; `PostUpdate` makes the requested
 * post-update calls, runs deferred partners, works through its own wheel and closes the frame. It
 * must follow each `Update`, as only it adds the frame to `m_clock`. `m_step` holds the part of
 * the frame still ahead of what runs now, the whole of it for an ordinary thread run. `lastFrame`
 * keeps a thread from running twice in a frame, and an entry without an owner is dead.
 */
#include "core/tasks/Scheduler.h"

namespace qelThread {
namespace {

constexpr float kDefaultUpdateBudget = 0.0075f;
constexpr float kDefaultPostUpdateBudget = 1.0f / 120.0f;

}  // namespace

void StartScheduler()
{
    Scheduler::Create();
}

void StopScheduler()
{
    // Stopping comes before `Destroy`, which clears the instance pointer first: an `OnCancel` that
    // calls `Scheduler::Get` still finds it here.
    Scheduler::Get().StopAll();
    Scheduler::Destroy();
}

Scheduler::Scheduler()
    : m_updateBudget(MicrosecondsToTicks(SecondsToMicroseconds(kDefaultUpdateBudget))),
      m_postUpdateBudget(MicrosecondsToTicks(SecondsToMicroseconds(kDefaultPostUpdateBudget))),
      m_rootGroup(MakeRef<TimeGroup>(AllocKind::RefCountObj, kEmptySymbol, /*adjustable=*/false))
{
    m_groups.emplace(kEmptySymbol, m_rootGroup);
}

bool Scheduler::SetUpdateBudget(Microseconds budget)
{
    m_updateBudget = MicrosecondsToTicks(budget);
    const bool raises = m_postUpdateBudget < m_updateBudget;
    // The update phase may not have the later deadline: raising it to 10 ms while the other is 8
    // ms moves both to 10 and returns true.
    m_postUpdateBudget = std::max(m_postUpdateBudget, m_updateBudget);
    return raises;
}

bool Scheduler::SetPostUpdateBudget(Microseconds budget)
{
    m_postUpdateBudget = MicrosecondsToTicks(budget);
    const bool lowers = m_updateBudget > m_postUpdateBudget;
    m_updateBudget = std::min(m_updateBudget, m_postUpdateBudget);
    return lowers;
}

bool Scheduler::IsBudgetSpent() const
{
    const bool updating = m_phaseInProgress == RunPhase::Update;
    return ReadCycleCounter() - m_frameStart > (updating ? m_updateBudget : m_postUpdateBudget);
}

TimeGroup& Scheduler::GetTimeGroup(const Symbol& name)
{
    RefPtr<TimeGroup>& group = m_groups[name];
    if (!group) {
        group = MakeRef<TimeGroup>(AllocKind::RefCountObj, name, /*adjustable=*/true);
    }
    return *group;
}

uint32_t Scheduler::CountQueuedThreads() const
{
    return m_updateWheel.GetCount() + m_postUpdateWheel.GetCount();
}

uint32_t Scheduler::CountPendingCallbacks() const
{
    return static_cast<uint32_t>(m_due.size()) + m_delayed.GetCount();
}

TimerWheel& Scheduler::GetWheel(RunPhase phase)
{
    return phase == RunPhase::Update ? m_updateWheel : m_postUpdateWheel;
}

void Scheduler::Update(float frameTime)
{
    m_frameStart = ReadCycleCounter();
    m_phaseInProgress = RunPhase::Update;
    ++m_frameCounter;
    m_frameTime = frameTime;
    m_frameMicroseconds = static_cast<uint32_t>(frameTime * 1'000'000.0f);
    m_updateWheel.BeginFrame(GetFrameEnd());
    m_postUpdateWheel.BeginFrame(GetFrameEnd());

    AdvanceDelayed();
    RunWheel(m_updateWheel);
    m_step = m_frameTime;
}

void Scheduler::PostUpdate()
{
    m_phaseInProgress = RunPhase::PostUpdate;
    RunPostUpdates();
    RunDeferred();
    RunWheel(m_postUpdateWheel);
    RunPostUpdates();

    m_clock = GetFrameEnd();
    m_phaseInProgress = kBetweenFrames;
    m_frameMicroseconds = 0;
    m_step = 0.0f;
}

void Scheduler::RunWheel(TimerWheel& wheel)
{
    RunQueue(wheel, wheel.GetThisFrame(), /*useBudget=*/false);
    // A slot is finished only when its queue is empty; if the budget runs out, the rest stays in
    // the slot for a later frame.
    while (wheel.CountDueSlots() > 0 && RunQueue(wheel, wheel.GetFirstDueSlot(), m_budgetEnabled)) {
        wheel.FinishFirstDueSlot();
    }
    while (wheel.CountDueSlots() > kMaxBacklog) {
        RunQueue(wheel, wheel.GetFirstDueSlot(), /*useBudget=*/false);
        wheel.FinishFirstDueSlot();
    }
    FireDue();
}

/// False when the budget ran out before the queue did.
bool Scheduler::RunQueue(TimerWheel& wheel, TimerWheel::Queue& queue, bool useBudget)
{
    while (queue.head) {
        // Dead entries are dropped even on a spent budget, as they run no thread.
        if (useBudget && queue.head->entry->owner && IsBudgetSpent()) {
            return false;
        }
        RefPtr<SchedulerEntry> entry = wheel.PopFront(queue);
        if (entry->owner && entry->lastFrame != m_frameCounter) {
            m_step = m_frameTime;
            RunThread(*entry);
        }
        if (entry->owner) {
            Place(wheel, std::move(entry));
        }
    }
    return true;
}

/// The time of a frame in which a thread was paused is not made up for later.
void Scheduler::Place(TimerWheel& wheel, RefPtr<SchedulerEntry> entry)
{
    const float interval = entry->owner->GetInterval();
    entry->lastTime = GetFrameEnd();
    wheel.PushBack(interval == 0.0f ? wheel.GetNextFrame()
                                    : wheel.GetSlotAfter(GetFrameEnd(), interval),
                   std::move(entry));
}

void Scheduler::RunThread(SchedulerEntry& entry)
{
    const RefPtr<Thread> thread = entry.owner;
    // Set before the update, so that a ring of linked threads ends instead of recursing forever.
    entry.lastFrame = m_frameCounter;
    const float scale = thread->GetTimeGroup().GetEffectiveScale();
    if (scale <= 0.0f) {
        return;
    }

    // The time from the thread's last run to the start of this frame. If that run ended at
    // 1,000,000 and the frame starts at 1,100,000, a step of 0.02 at scale 0.5 gives (0.02 + 0.1)
    // * 0.5 = 0.06 s.
    const float elapsed = MicrosecondsToSeconds(m_clock - entry.lastTime);
    entry.lastTime = GetFrameEnd();
    const RefPtr<SchedulerEntry> holdEntry = &entry;
    if (thread->Update((m_step + elapsed) * scale) && entry.owner) {
        m_postUpdateCalls.PushBack(holdEntry);
    }
    if (!thread->m_links.IsEmpty()) {
        RunLinked(*thread);
    }
}

void Scheduler::RunLinked(const Thread& thread)
{
    // A copy, as the updates may change the links. A partner without references is dying.
    SList<RefPtr<Thread>> partners;
    for (Thread* partner : thread.m_links) {
        // Taking a reference to a dying object and dropping it would bring its count to 0 again
        // and release it twice.
        if (partner->GetRefCount() > 0) {
            partners.PushBack(partner);
        }
    }

    const bool updating = m_phaseInProgress == RunPhase::Update;
    const RunPhase phase = updating ? RunPhase::Update : RunPhase::PostUpdate;
    for (const Thread* partner : partners) {
        SchedulerEntry* entry = partner->m_entry;
        if (!entry || entry->lastFrame == m_frameCounter) {
            continue;
        }
        if (entry->phase == phase || entry->phase == RunPhase::OnDemand) {
            m_step = m_frameTime;
            RunThread(*entry);
        } else if (updating) {
            // Counts as run, so that no second link queues it again; `RunDeferred` runs it without
            // that test.
            entry->lastFrame = m_frameCounter;
            m_deferredLinked.PushBack(entry);
        }
    }
}

void Scheduler::RunDeferred()
{
    for (SchedulerEntry* entry : m_deferredLinked) {
        if (entry->owner) {
            // An ordinary run: a callback that fired just before must not lend it its own step.
            m_step = m_frameTime;
            RunThread(*entry);
        }
    }
    m_deferredLinked.Clear();
}

void Scheduler::RunPostUpdates()
{
    // By index: a call may run a thread that asks for one too.
    for (uint32_t i = 0; i < m_postUpdateCalls.GetCount(); ++i) {
        if (const RefPtr<Thread> thread = m_postUpdateCalls[i]->owner) {
            thread->PostUpdate();
        }
    }
    m_postUpdateCalls.Clear();
    FireDue();
}

void Scheduler::Enqueue(RefPtr<SchedulerEntry> entry, bool immediate)
{
    TimerWheel& wheel = GetWheel(entry->phase);
    entry->lastFrame = immediate ? m_frameCounter - 1 : m_frameCounter;
    if (!immediate || entry->phase != m_phaseInProgress) {
        entry->lastTime = GetFrameEnd();
        wheel.PushBack(wheel.GetNextFrame(), std::move(entry));
        return;
    }

    // No time before this frame counts, so the first run gets just `m_step`: started by a callback
    // with 0.006 s left, the thread gets 0.006 s times its scale.
    entry->lastTime = m_clock;
    SyncThread(*entry);
    if (entry->owner) {
        Place(wheel, std::move(entry));
    }
}

void Scheduler::Register(SchedulerEntry& entry)
{
    entry.lastTime = m_clock;
    // The previous frame's number lets the thread run on demand in this very frame.
    entry.lastFrame = m_frameCounter - 1;
}

void Scheduler::SyncThread(SchedulerEntry& entry)
{
    const bool inOtherPhase = entry.phase != RunPhase::OnDemand &&
                              m_phaseInProgress != kBetweenFrames &&
                              entry.phase != m_phaseInProgress;
    if (entry.lastFrame == m_frameCounter || inOtherPhase) {
        return;
    }
    // Running linked partners sets the step to the whole frame; the caller gets its own back.
    const float step = m_step;
    RunThread(entry);
    m_step = step;
}

void Scheduler::ScheduleCallback(CallbackEntry& entry, float seconds)
{
    const float scale = entry.group->GetEffectiveScale();
    // With a 0.016 s frame, 0.006 s of it left and scale 1, a delay of 0.004 falls due at 0.014 in
    // this frame; a delay of 0.010 is stored with 0.004 remaining.
    if (m_phaseInProgress != kBetweenFrames && scale > 0.0f && seconds / scale <= m_step) {
        m_due.emplace(m_frameTime - m_step + seconds / scale, &entry);
    } else {
        m_delayed.PushBack({&entry, seconds - m_step * scale});
    }
}

void Scheduler::AdvanceDelayed()
{
    m_delayed.RemoveIf([this](DelayedCallback& delayed) {
        if (!delayed.entry->owner) {
            return true;
        }
        const float scale = delayed.entry->group->GetEffectiveScale();
        if (delayed.remaining > m_frameTime * scale) {
            delayed.remaining -= m_frameTime * scale;
            return false;
        }
        // A paused group gets here only with nothing remaining; its callback falls due at the
        // frame's end, which avoids dividing by 0.
        m_due.emplace(scale > 0.0f ? delayed.remaining / scale : m_frameTime, delayed.entry);
        return true;
    });
    FireDue();
}

/// Each callback sees as the step the time since it fell due.
void Scheduler::FireDue()
{
    while (!m_due.empty()) {
        // Taken out before firing, as `Fire` may insert here. Rereading the front keeps time
        // order: at scale 1, a 0.005 s period first due at 0.004 in a 0.016 s frame fires at
        // 0.004, 0.009 and 0.014.
        const auto due = m_due.extract(m_due.begin());
        if (const RefPtr<ScheduledCallback> callback = due.mapped()->owner) {
            m_step = std::max(m_frameTime - due.key(), 0.0f);
            callback->Fire();
        }
    }
}

void Scheduler::CancelDelayed()
{
    // Moved out first, since `OnCancel` may schedule again and add to `m_delayed` during the loop.
    for (const DelayedCallback& delayed : Array(std::move(m_delayed))) {
        if (delayed.entry->owner) {
            delayed.entry->owner->Cancel();
        }
    }
}

void Scheduler::StopAll()
{
    while (!m_delayed.IsEmpty() || CountQueuedThreads() > 0) {
        CancelDelayed();
        m_updateWheel.Drain();
        m_postUpdateWheel.Drain();
    }
}

}  // namespace qelThread
