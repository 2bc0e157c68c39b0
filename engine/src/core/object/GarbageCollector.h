#pragma once

#include "core/object/GCAddressIndex.h"
#include "core/object/GCHandleTable.h"
#include "core/object/GCObject.h"
#include "core/object/Singleton.h"
#include "core/time/Time.h"

namespace qelSys {

enum class GCPhase { Idle, Marking, Sweeping };

/// The incremental mark-and-sweep collector that owns every `GCObject`. A cycle marks from the
/// roots, finalises what stayed unmarked and then deletes it, a slice per frame. Objects made
/// during a cycle survive it. It does not see the native stack, so it must not run while a plain
/// pointer is all that refers to an object.
class GarbageCollector : public Singleton<GarbageCollector, AllocKind::GarbageCollect> {
public:
    /// False, with the collector still in place, when `Close` fails.
    static bool Destroy();

    static GCPhase GetPhase() { return s_phase; }

    /// Does nothing while a cycle is running.
    void StartCycle();
    /// Works on the cycle until the units (about one an object) or the "GarbageTime" are spent.
    void Update(int units);
    /// Leaves no garbage. From within a finaliser or destructor it only asks for another cycle.
    void FullCollect();

    /// Finalises and deletes an object now. Only handles and roots may still refer to it.
    void DestroyObject(GCObject& object);

    /// Marks an object, and queues it to have its references marked.
    void Shade(GCObject& object);
    /// Shades the object at an address, if there is one: for words whose type is not known, such
    /// as the operands of script code. Takes constant time.
    void ShadeIfObject(const void* address);
    /// For an object whose references change without passing `WriteBarrier`, such as the
    /// operands of a script thread, once it has been marked in the cycle under way: the cycle's
    /// marking does not end before its `MarkReferences` has run once more. Once is enough until
    /// that call.
    void RequestRemark(const GCObject& object) { m_remarks.PushBack(object.GetHandle()); }

    /// The handles in use.
    int GetCount() const { return static_cast<int>(m_table.GetLiveCount()); }
    /// Lists all objects in the log.
    void Trace();
    /// Collects, and returns whether nothing is left; what is left is reported.
    bool Close();

private:
    friend Singleton;

    friend class GCObject;
    template <class T>
    friend class GCHandle;
    template <class T>
    friend class GCRootPtr;

    static constexpr uint32_t kGreyStackSize = 512;

    class Slice;

    GarbageCollector();

    void RegisterObject(GCObject& object);

    void AddHold(uint32_t handle);
    void DropHold(uint32_t handle);
    void AddRoot(uint32_t handle);
    void DropRoot(uint32_t handle);

    void Run(Slice& slice);
    void MarkStep(Slice& slice);
    void FinalizeStep(Slice& slice);
    void SweepStep(Slice& slice);

    /// Steps over free handles; false at the end of the table.
    bool SeekEntryInUse();
    void MarkReferencesOf(uint32_t handle);
    /// Returns whether a finaliser ran.
    bool Condemn(uint32_t handle);
    void DeleteObject(uint32_t handle);
    static void SetMark(GCEntry& entry, bool marked);

    static inline GCPhase s_phase = GCPhase::Idle;

    GCHandleTable m_table;
    GCAddressIndex m_addresses{m_table};  ///< Of the objects not yet deleted.
    Ticks m_budget;
    uint32_t m_position = GCHandleTable::kFirstHandle;  ///< Of the scan or sweep under way.
    uint32_t m_greyCount = 0;
    uint32_t m_greyStack[kGreyStackSize];
    /// Marked objects whose references must be marked again once the scan for roots is done.
    Array<uint32_t> m_remarks{AllocKind::GarbageCollect};
    bool m_overflowed = false;  ///< Some marked object did not fit on the grey stack...
    bool m_rescanning = false;  ///< ...so the scan visits all marked objects, not only new roots.
    bool m_markComplete = false;
    bool m_restart = false;  ///< A root went during this cycle, so another follows at once.
    bool m_registered = false;
    bool m_busy = false;
};

/// For `MarkReferences`. Null is allowed.
inline void Grey(GCObject* object)
{
    if (object && !object->IsMarked()) {
        GarbageCollector::Get().Shade(*object);
    }
}

/// Follows every store of a reference where the collector may have looked already.
inline void WriteBarrier(GCObject* object)
{
    if (GarbageCollector::GetPhase() == GCPhase::Marking) {
        Grey(object);
    }
}

}  // namespace qelSys
