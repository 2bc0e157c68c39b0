/*
 * Keeps the free slots of the handle table as a sorted list of runs while handles come and go.
 * Allocation takes the head of the list, and the table grows only when that list is empty, so the
 * new slots then make up the whole list.
 */
#include "core/object/GCHandleTable.h"

#include "platform/kernel/Process.h"

namespace qelSys {

namespace {

/// The game's status when the table cannot grow.
constexpr int kTableFullStatus = 1;

}  // namespace

GCHandleTable::GCHandleTable()
{
    m_slots.Resize(kFirstHandle);
    Grow(kInitialCapacity);
}

uint32_t GCHandleTable::Allocate(GCObject& object)
{
    if (m_freeHead == kNone) {
        Grow(GetCapacity() + kGrowth);
    }
    const uint32_t handle = m_freeHead;
    const FreeLink link = m_slots[handle].link;
    if (link.next == handle + 1) {
        // The next slot now starts the run, so it needs the exact end: on a fresh table, taking
        // handle 1 passes 7168 on to slot 2.
        m_slots[link.next].link.runEnd = link.runEnd;
    }
    m_freeHead = link.next;
    if (m_insertionPoint == handle) {
        m_insertionPoint = kNone;
    }
    m_slots[handle].entry = {.inUse = true, .object = &object};
    ++m_liveCount;
    return handle;
}

void GCHandleTable::Free(uint32_t handle)
{
    assert(IsInUse(handle));
    const uint32_t above = handle + 1;
    const uint32_t runEnd = above < GetCapacity() && !IsInUse(above) ? SkipFreeRun(above) : above;
    const uint32_t run = FindRunBefore(handle);
    const uint32_t next = run == kNone ? m_freeHead : GetLastOfRun(run).next;

    // With 5, 7 and 8 free and 9 in use, freeing 6 gives slot 6 the next 7 and the end 9; slot 5
    // then leads to 6 and its run ends at 9.
    m_slots[handle].link = {.inUse = false, .next = next, .runEnd = runEnd};
    m_insertionPoint = handle;
    --m_liveCount;
    if (run == kNone) {
        m_freeHead = handle;
        return;
    }
    GetLastOfRun(run).next = handle;
    if (SkipFreeRun(run) == handle) {
        m_slots[run].link.runEnd = runEnd;
        m_insertionPoint = run;
    }
}

void GCHandleTable::Grow(uint32_t capacity)
{
    if (!m_slots.TryReserve(capacity)) {
        host::Exit(kTableFullStatus);
    }
    m_freeHead = GetCapacity();
    m_slots.Resize(capacity);
    for (uint32_t handle = m_freeHead; handle < capacity; ++handle) {
        const uint32_t next = handle + 1 < capacity ? handle + 1 : kNone;
        m_slots[handle].link = {.inUse = false, .next = next, .runEnd = capacity};
    }
}

uint32_t GCHandleTable::FindRunBefore(uint32_t handle)
{
    const auto isBefore = [handle](uint32_t run) { return run != kNone && run < handle; };
    // The last insertion point helps only if it lies below the handle; otherwise the walk starts
    // at the head.
    uint32_t run = isBefore(m_insertionPoint) ? m_insertionPoint : m_freeHead;
    if (!isBefore(run)) {
        return kNone;
    }
    while (isBefore(GetLastOfRun(run).next)) {
        run = GetLastOfRun(run).next;
    }
    return run;
}

}  // namespace qelSys
