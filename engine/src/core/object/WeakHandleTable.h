#pragma once

#include "core/memory/Ptr32.h"

namespace qelSys {

class RefCounted;

/// An entry of the weak-handle table. It outlives its object for as long as anything holds it.
class WeakHandle {
public:
    /// Null once the object has died.
    RefCounted* GetObject() const { return WordToAddress<RefCounted>(m_objectOrNextFree); }
    /// The object's own hold, while it lives, and one for each `WeakPtr`.
    int32_t GetHolderCount() const { return m_holders; }

    void AddRef() { ++m_holders; }
    inline void Release();

private:
    friend class WeakHandleTable;

    uint32_t m_objectOrNextFree = 0;
    int32_t m_holders = 0;
};

/// The one table behind all weak references. It never grows and is never freed.
class WeakHandleTable {
public:
    /// The size of a table that is needed before anyone has called `Init`.
    static constexpr uint32_t kDefaultEntryCount = 4096;

    /// Does nothing when the table exists. Entry 0 is never used: that index means "none".
    static void Init(uint32_t entryCount);

    static uint32_t GetEntryCount() { return s_entryCount; }
    /// Walks the table.
    static uint32_t CountUsedEntries();
    static WeakHandle& GetEntry(uint16_t index) { return s_entries[index]; }
    /// The held entry at that address; null for any other word, such as one that does not point
    /// into the table.
    static const WeakHandle* FindHeldEntry(uint32_t word);

private:
    friend class RefCounted;
    friend class WeakHandle;

    /// Gives the object an entry, of which it is the first holder. A full table ends the program.
    static uint16_t Attach(RefCounted& object);
    static void Detach(uint16_t index);
    static void Recycle(WeakHandle& entry);

    static inline WeakHandle* s_entries = nullptr;
    static inline WeakHandle* s_freeList = nullptr;
    static inline uint32_t s_entryCount = 0;
};

void WeakHandle::Release()
{
    if (--m_holders == 0) {
        WeakHandleTable::Recycle(*this);
    }
}

}  // namespace qelSys
