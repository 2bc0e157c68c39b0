#pragma once

#include "core/containers/Array.h"

namespace qelSys {

class GCObject;

/// One slot of the collector's handle table.
struct GCEntry {
    uint32_t inUse : 1 = false;
    uint32_t dead : 1 = false;  ///< Found unreachable, or destroyed.
    uint32_t holds : 14 = 0;    ///< `GCHandle`s, which keep the slot but not the object.
    uint32_t marked : 1 = false;
    uint32_t hasReferences : 1 = false;
    uint32_t wantsFinalize : 1 = false;
    uint32_t roots : 13 = 0;  ///< `GCRootPtr`s.
    Ptr32<GCObject> object;   ///< Null once it is deleted.
};

/// Hands out the lowest free handle. The free handles form a sorted list of runs, so that a scan
/// steps over each run at once. Handle 0 is never used.
class GCHandleTable {
public:
    static constexpr uint32_t kFirstHandle = 1;
    static constexpr uint32_t kInitialCapacity = 7168;
    static constexpr uint32_t kGrowth = 1024;

    GCHandleTable();

    /// Grows the table when it is full, which moves the entries.
    uint32_t Allocate(GCObject& object);
    /// Takes constant time when handles are freed in rising order.
    void Free(uint32_t handle);

    /// The handle must be in use.
    GCEntry& operator[](uint32_t handle) { return m_slots[handle].entry; }
    bool IsInUse(uint32_t handle) const { return m_slots[handle].entry.inUse; }
    /// A handle beyond a free one, with none in use between the two.
    uint32_t SkipFreeRun(uint32_t handle) const { return m_slots[handle].link.runEnd; }

    uint32_t GetCapacity() const { return m_slots.GetCount(); }
    uint32_t GetLiveCount() const { return m_liveCount; }

private:
    static constexpr uint32_t kNone = 0;

    struct FreeLink {
        uint32_t inUse : 1;
        uint32_t next : 31;
        /// Exact in the first slot of a run. In the others it may fall short, but never too far:
        /// the handles above a free one are not handed out before it.
        uint32_t runEnd;
    };

    union Slot {
        Slot() : entry() {}

        GCEntry entry;
        FreeLink link;
    };
    static_assert(sizeof(Slot) == 8);

    void Grow(uint32_t capacity);
    /// The link that leads from the run which starts at `run` to the next.
    FreeLink& GetLastOfRun(uint32_t run) { return m_slots[SkipFreeRun(run) - 1].link; }
    uint32_t FindRunBefore(uint32_t handle);

    Array<Slot> m_slots{AllocKind::GarbageCollect};
    uint32_t m_freeHead = kNone;
    uint32_t m_insertionPoint = kNone;  ///< The run that took the handle freed last.
    uint32_t m_liveCount = 0;
};

}  // namespace qelSys
