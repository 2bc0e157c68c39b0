/*
 * Drives the collection cycle as a state machine: `Run` takes one small step after another until
 * the phase is idle or the slice is spent. While marking, waiting grey objects come first, then
 * the scan for roots, the remarks and the finalisers; the sweep follows. The scans share
 * `m_position`, which goes back to the first handle before each of them. Finalisers and
 * destructors can call back into the collector, so `m_busy` keeps `Run` from nesting, and steps
 * move `m_position` on before they call out.
 */
#include "core/object/GarbageCollector.h"

#include "core/config/Settings.h"
#include "core/log/Log.h"
#include "core/text/Symbol.h"

namespace qelSys {
namespace {

constexpr int32_t kDefaultGarbageTime = 500;  // microseconds

Ticks ReadBudget()
{
    const int32_t time = Settings::Exists()
                             ? Settings::Get().GetInt("GarbageTime"_sym, kDefaultGarbageTime)
                             : kDefaultGarbageTime;
    return MicrosecondsToTicks(FloatToMicroseconds(static_cast<float>(time)));
}

}  // namespace

GCObject::GCObject()
{
    // The member initialisers have run by now, so the handle and mark set here last, and a derived
    // constructor can already use the handle.
    GarbageCollector::Get().RegisterObject(*this);
}

Symbol GCObject::GetTypeName() const
{
    return {};
}

void GCObject::EnableMarkReferences()
{
    GarbageCollector::Get().m_table[m_handle].hasReferences = true;
}

void GCObject::EnableFinalize()
{
    GarbageCollector::Get().m_table[m_handle].wantsFinalize = true;
}

/// What one update may still do.
class GarbageCollector::Slice {
public:
    /// One that is never spent.
    Slice() = default;
    Slice(int units, Ticks budget)
        : m_limited(true), m_units(units), m_start(ReadCycleCounter()), m_budget(budget)
    {
    }

    bool IsSpent() const { return m_limited && m_units <= 0; }

    // Takes off 1 or 0, so an unlimited slice never counts down.
    void CountUnit() { m_units -= m_limited; }
    void CheckTime()
    {
        if (m_limited && ReadCycleCounter() - m_start > m_budget) {
            m_units = 0;
        }
    }
    /// For entries that cost less than reading the clock.
    void CheckTimeNowAndThen()
    {
        if (++m_cheapEntries % kCheapEntriesPerCheck == 0) {
            CheckTime();
        }
    }

private:
    static constexpr uint32_t kCheapEntriesPerCheck = 32;

    bool m_limited = false;
    int m_units = 0;
    Ticks m_start = 0;
    Ticks m_budget = 0;
    uint32_t m_cheapEntries = 0;
};

bool GarbageCollector::Destroy()
{
    if (Exists() && !Get().Close()) {
        return false;
    }
    Singleton::Destroy();
    // The phase is static and outlives the instance. `Close` skips collecting when no handle is in
    // use, so a cycle may still be under way here, and its phase would keep the next instance's
    // `StartCycle` from doing anything.
    s_phase = GCPhase::Idle;
    return true;
}

GarbageCollector::GarbageCollector() : m_budget(ReadBudget()) {}

void GarbageCollector::StartCycle()
{
    if (s_phase == GCPhase::Idle) {
        s_phase = GCPhase::Marking;
        m_position = GCHandleTable::kFirstHandle;
    }
}

void GarbageCollector::Update(int units)
{
    if (!m_busy) {
        Slice slice(units, m_budget);
        Run(slice);
    }
}

void GarbageCollector::FullCollect()
{
    if (m_busy) {
        m_restart = true;
        return;
    }
    // A cycle spares what was made during it, and what died after it began.
    bool sparedSome;
    do {
        // Called in mid-cycle, the first pass only finishes that cycle and the second does a whole
        // one. Objects registered during a pass bring a further one.
        sparedSome = s_phase != GCPhase::Idle;
        m_registered = false;
        StartCycle();
        Slice unlimited;
        Run(unlimited);
    } while (sparedSome || m_registered);
}

void GarbageCollector::DestroyObject(GCObject& object)
{
    const uint32_t handle = object.GetHandle();
    // The finaliser may set off a collection, which must leave the object to us.
    ++m_table[handle].roots;
    Condemn(handle);
    // Not `DropRoot`, which could ask for another cycle.
    --m_table[handle].roots;
    SetMark(m_table[handle], false);
    DeleteObject(handle);
}

void GarbageCollector::Shade(GCObject& object)
{
    SetMark(m_table[object.GetHandle()], true);
    // With 512 handles waiting, the next object is marked but not queued; the rescan later reaches
    // its references through that mark.
    if (m_greyCount < kGreyStackSize) {
        m_greyStack[m_greyCount++] = object.GetHandle();
    } else {
        m_overflowed = true;
    }
}

void GarbageCollector::ShadeIfObject(const void* address)
{
    const uint32_t handle = m_addresses.Find(address);
    if (handle != 0 && !m_table[handle].marked) {
        Shade(*m_table[handle].object);
    }
}

void GarbageCollector::Trace()
{
    constexpr const char* kSeparator = "==========================================================";
    LogError("%s\n", kSeparator);
    LogError("GarbageCollector: %d allocated nodes\n", GetCount());
    for (uint32_t handle = GCHandleTable::kFirstHandle; handle < m_table.GetCapacity(); ++handle) {
        // An entry kept only by its holds has no object, so the count above can exceed the list.
        if (m_table.IsInUse(handle) && m_table[handle].object) {
            const Symbol name = m_table[handle].object->GetTypeName();
            LogError(m_table[handle].dead ? "Garbage: %s\n" : " Active: %s\n", name.GetText());
        }
    }
    LogError("%s\n", kSeparator);
}

bool GarbageCollector::Close()
{
    if (GetCount() > 0) {
        FullCollect();
    }
    if (GetCount() > 0) {
        LogError("ERROR: Garbage collector cannot close.  GCObjects are still referenced:\n");
        Trace();
    }
    // This counts slots in use, so one `GCHandle` left over is enough to make it false.
    return GetCount() == 0;
}

void GarbageCollector::RegisterObject(GCObject& object)
{
    const uint32_t handle = m_table.Allocate(object);
    object.m_handle = handle;
    m_registered = true;
    m_addresses.Add(handle);
    // The sweep clears the marks ahead of it, and will not come back for those behind.
    const bool sweepWillPass = s_phase == GCPhase::Sweeping && handle >= m_position;
    // With the sweep at 100, a new handle 150 is marked and gets cleared on the way, while 40
    // stays unmarked: a mark left there would make the next cycle take the object for one already
    // traced.
    SetMark(m_table[handle], s_phase == GCPhase::Marking || sweepWillPass);
}

void GarbageCollector::AddHold(uint32_t handle)
{
    ++m_table[handle].holds;
    assert(m_table[handle].holds != 0);
}

void GarbageCollector::DropHold(uint32_t handle)
{
    assert(m_table[handle].holds != 0);
    // The slot stays in use even at 0; a later sweep that finds it unmarked frees it.
    --m_table[handle].holds;
}

void GarbageCollector::AddRoot(uint32_t handle)
{
    ++m_table[handle].roots;
    assert(m_table[handle].roots != 0);
    // The scan for roots may have passed this entry.
    WriteBarrier(m_table[handle].object);
}

void GarbageCollector::DropRoot(uint32_t handle)
{
    assert(m_table[handle].roots != 0);
    if (--m_table[handle].roots == 0 && s_phase != GCPhase::Idle) {
        m_restart = true;
    }
}

void GarbageCollector::Run(Slice& slice)
{
    m_busy = true;
    while (s_phase != GCPhase::Idle && !slice.IsSpent()) {
        if (s_phase == GCPhase::Sweeping) {
            SweepStep(slice);
        } else if (m_greyCount > 0) {
            // Emptying the stack before the next scan step means that nothing is condemned while
            // an object greyed by a finaliser still waits for its references to be marked.
            MarkReferencesOf(m_greyStack[--m_greyCount]);
            slice.CountUnit();
            slice.CheckTime();
        } else if (m_markComplete) {
            FinalizeStep(slice);
        } else {
            MarkStep(slice);
        }
    }
    m_busy = false;
}

/// Finds the next root and marks from it.
void GarbageCollector::MarkStep(Slice& slice)
{
    while (SeekEntryInUse()) {
        const uint32_t handle = m_position++;
        GCEntry& entry = m_table[handle];
        // A marked entry needs no visit here unless the grey stack overflowed; an unmarked one
        // matters only if it is a root.
        if (entry.marked ? m_rescanning : entry.roots > 0) {
            SetMark(entry, true);
            MarkReferencesOf(handle);
            slice.CountUnit();
            slice.CheckTime();
            return;
        }
    }
    // Last, so that what they changed since they were marked is seen as late as possible. They
    // are few (each asks once until it is done) and mostly find their references marked already,
    // so only what they grey counts against the slice.
    if (!m_remarks.IsEmpty()) {
        const uint32_t handle = m_remarks.Back();
        m_remarks.PopBack();
        if (m_table.IsInUse(handle) && m_table[handle].marked) {
            MarkReferencesOf(handle);
        }
        return;
    }
    m_markComplete = true;
    m_position = GCHandleTable::kFirstHandle;
}

/// Condemns the next entry if it is unmarked.
void GarbageCollector::FinalizeStep(Slice& slice)
{
    if (m_overflowed) {
        // A finaliser can cause this too, as the phase is still marking. The pass over unmarked
        // entries then starts again, but dead ones are not finalised twice. A rescan may overflow
        // in turn, yet each overflow has marked another object, so this comes to an end.
        m_overflowed = m_markComplete = false;
        m_rescanning = true;
        m_position = GCHandleTable::kFirstHandle;
        return;
    }
    if (!SeekEntryInUse()) {
        m_rescanning = m_markComplete = false;
        m_position = GCHandleTable::kFirstHandle;
        s_phase = GCPhase::Sweeping;
        return;
    }
    const uint32_t handle = m_position++;
    if (m_table[handle].marked) {
        slice.CheckTimeNowAndThen();
        return;
    }
    slice.CountUnit();
    if (Condemn(handle)) {
        slice.CheckTime();
    }
}

/// Deletes the next entry's object if it is unmarked.
void GarbageCollector::SweepStep(Slice& slice)
{
    if (m_position == m_table.GetCapacity()) {
        s_phase = GCPhase::Idle;
        if (std::exchange(m_restart, false)) {
            StartCycle();
        }
        return;
    }
    slice.CountUnit();
    if (!m_table.IsInUse(m_position)) {
        m_position = m_table.SkipFreeRun(m_position);
        return;
    }
    // Moved on first, because `DeleteObject` frees the handle before the destructor runs, and an
    // object made there may get the same handle. It then counts as behind the sweep and stays
    // unmarked.
    const uint32_t handle = m_position++;
    if (m_table[handle].marked) {
        SetMark(m_table[handle], false);
        slice.CheckTimeNowAndThen();
    } else {
        DeleteObject(handle);
        slice.CheckTime();
    }
}

bool GarbageCollector::SeekEntryInUse()
{
    while (m_position < m_table.GetCapacity() && !m_table.IsInUse(m_position)) {
        m_position = m_table.SkipFreeRun(m_position);
    }
    return m_position < m_table.GetCapacity();
}

void GarbageCollector::MarkReferencesOf(uint32_t handle)
{
    // It may have been destroyed since it was greyed.
    if (m_table.IsInUse(handle) && m_table[handle].hasReferences && m_table[handle].object) {
        m_table[handle].object->MarkReferences();
    }
}

bool GarbageCollector::Condemn(uint32_t handle)
{
    GCEntry& entry = m_table[handle];
    const bool finalize = entry.wantsFinalize && !entry.dead && entry.object;
    // Set before the call, so that handles read null inside the finaliser and it cannot run a
    // second time.
    entry.dead = true;
    if (finalize) {
        entry.object->Finalize();
    }
    // The finaliser may register objects and so move the table, which leaves `entry` dangling;
    // only the local is used from here on.
    return finalize;
}

void GarbageCollector::DeleteObject(uint32_t handle)
{
    GCEntry& entry = m_table[handle];
    // An entry that holds kept may have lost its object before.
    if (entry.object) {
        m_addresses.Remove(handle);
    }
    // All work on the entry comes before the delete, as a destructor may grow the table or set off
    // a collection. By then the table no longer refers to the object.
    GCObject* object = std::exchange(entry.object, nullptr);
    if (entry.holds == 0 && entry.roots == 0) {
        m_table.Free(handle);
    }
    delete object;
}

void GarbageCollector::SetMark(GCEntry& entry, bool marked)
{
    entry.marked = marked;
    // Both copies must change together: `Grey` reads the object's, the scans and the sweep read
    // the entry's.
    if (entry.object) {
        entry.object->m_marked = marked;
    }
}

}  // namespace qelSys
