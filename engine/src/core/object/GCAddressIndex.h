#pragma once

#include "core/object/GCHandleTable.h"

namespace qelSys {

/// Finds the handle of the live object at an address in constant time, for words whose type is
/// not known. An open-addressed set of handles, keyed by the address their entry holds; the
/// collector adds each object as it registers and removes it as it is deleted.
class GCAddressIndex {
public:
    explicit GCAddressIndex(GCHandleTable& table);

    /// Grows when half full, which ends the game when there is no memory for it.
    void Add(uint32_t handle);
    /// The handle's entry must still hold the object.
    void Remove(uint32_t handle);
    /// The handle of the object at exactly this address, or 0.
    uint32_t Find(const void* address) const;

private:
    static constexpr uint32_t kNone = 0;
    static constexpr uint32_t kInitialSlotBits = 10;

    uint32_t GetHomeSlot(const void* address) const;
    uint32_t GetNextSlot(uint32_t slot) const { return (slot + 1) & (m_slots.GetCount() - 1); }
    const void* GetAddress(uint32_t handle) const { return m_table[handle].object.Get(); }
    void Insert(uint32_t handle);
    void Rehash(uint32_t slotBits);

    GCHandleTable& m_table;
    Array<uint32_t> m_slots{AllocKind::GarbageCollect};  ///< Handles, or `kNone`.
    uint32_t m_slotBits = 0;
    uint32_t m_count = 0;
};

}  // namespace qelSys
