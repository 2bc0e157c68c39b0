/*
 * Hands out the entries through which weak references reach their objects. Free entries form a
 * list threaded through the same word that holds the object's address in a used one. `Attach` pops
 * an entry and `Detach` clears it; the last holder to let go sends it back through `Recycle`.
 */
#include "core/object/WeakHandleTable.h"

#include "core/log/Log.h"
#include "core/memory/Memory.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace qelSys {

void WeakHandleTable::Init(uint32_t entryCount)
{
    if (s_entries) {
        return;
    }
    assert(entryCount > 0 && entryCount <= UINT16_MAX + 1);
    s_entries = static_cast<WeakHandle*>(AllocOrStop(
        GetDefaultAllocator(), entryCount * sizeof(WeakHandle), AllocKind::Bookkeeping));
    std::uninitialized_default_construct_n(s_entries, entryCount);
    s_entryCount = entryCount;
    // Runs downwards because `Recycle` pushes at the front: with 4096 entries, 4095 goes in first
    // and 1 is handed out first.
    for (uint32_t index = entryCount - 1; index > 0; --index) {
        Recycle(s_entries[index]);
    }
}

uint32_t WeakHandleTable::CountUsedEntries()
{
    return static_cast<uint32_t>(
        std::count_if(s_entries, s_entries + s_entryCount,
                      [](const WeakHandle& entry) { return entry.m_holders > 0; }));
}

const WeakHandle* WeakHandleTable::FindHeldEntry(uint32_t word)
{
    const uintptr_t first = reinterpret_cast<uintptr_t>(s_entries);
    const uintptr_t address = word;
    if (!s_entries || address < first || (address - first) % sizeof(WeakHandle) != 0 ||
        (address - first) / sizeof(WeakHandle) >= s_entryCount) {
        return nullptr;
    }
    const WeakHandle& entry = s_entries[(address - first) / sizeof(WeakHandle)];
    return entry.m_holders > 0 ? &entry : nullptr;
}

uint16_t WeakHandleTable::Attach(RefCounted& object)
{
    Init(kDefaultEntryCount);
    WeakHandle* entry = s_freeList;
    if (!entry) {
        LogError("FATAL ERROR: All %u weak handles are in use\n", s_entryCount - 1);
        std::abort();
    }
    s_freeList = WordToAddress<WeakHandle>(entry->m_objectOrNextFree);
    entry->m_objectOrNextFree = AddressToWord(&object);
    entry->AddRef();
    return static_cast<uint16_t>(entry - s_entries);
}

void WeakHandleTable::Detach(uint16_t index)
{
    // Clearing must come first: if this is the last hold, `Release` puts the free-list link in the
    // same word, and a later write would cut the list.
    s_entries[index].m_objectOrNextFree = 0;
    s_entries[index].Release();
}

void WeakHandleTable::Recycle(WeakHandle& entry)
{
    entry.m_objectOrNextFree = AddressToWord(s_freeList);
    s_freeList = &entry;
}

}  // namespace qelSys
