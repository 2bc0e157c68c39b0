#include "core/object/GCAddressIndex.h"

#include "platform/kernel/Process.h"

namespace qelSys {
namespace {

/// The game's status when the index cannot grow, as for the handle table.
constexpr int kIndexFullStatus = 1;

/// Fibonacci hashing: the top bits of the product are well mixed even for aligned addresses.
constexpr uint32_t kHashMultiplier = 0x9E3779B1u;

}  // namespace

GCAddressIndex::GCAddressIndex(GCHandleTable& table) : m_table(table)
{
    Rehash(kInitialSlotBits);
}

void GCAddressIndex::Add(uint32_t handle)
{
    if ((m_count + 1) * 2 > m_slots.GetCount()) {
        Rehash(m_slotBits + 1);
    }
    Insert(handle);
    ++m_count;
}

void GCAddressIndex::Remove(uint32_t handle)
{
    uint32_t hole = GetHomeSlot(GetAddress(handle));
    while (m_slots[hole] != handle) {
        if (m_slots[hole] == kNone) {
            assert(false && "removes a handle that was never added");
            return;
        }
        hole = GetNextSlot(hole);
    }
    // Moves back each later entry of the run that could not have been found past the hole.
    for (uint32_t slot = GetNextSlot(hole); m_slots[slot] != kNone; slot = GetNextSlot(slot)) {
        const uint32_t home = GetHomeSlot(GetAddress(m_slots[slot]));
        const uint32_t mask = m_slots.GetCount() - 1;
        if (((slot - home) & mask) >= ((slot - hole) & mask)) {
            m_slots[hole] = m_slots[slot];
            hole = slot;
        }
    }
    m_slots[hole] = kNone;
    --m_count;
}

uint32_t GCAddressIndex::Find(const void* address) const
{
    for (uint32_t slot = GetHomeSlot(address); m_slots[slot] != kNone; slot = GetNextSlot(slot)) {
        if (GetAddress(m_slots[slot]) == address) {
            return m_slots[slot];
        }
    }
    return kNone;
}

uint32_t GCAddressIndex::GetHomeSlot(const void* address) const
{
    // Everything the collector owns lies below 2 GB, so the low word is the whole address.
    const auto word = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(address));
    return (word * kHashMultiplier) >> (32 - m_slotBits);
}

void GCAddressIndex::Insert(uint32_t handle)
{
    uint32_t slot = GetHomeSlot(GetAddress(handle));
    while (m_slots[slot] != kNone) {
        slot = GetNextSlot(slot);
    }
    m_slots[slot] = handle;
}

void GCAddressIndex::Rehash(uint32_t slotBits)
{
    const Array<uint32_t> old = std::move(m_slots);
    if (!m_slots.TryReserve(1u << slotBits)) {
        host::Exit(kIndexFullStatus);
    }
    m_slots.Resize(1u << slotBits, kNone);
    m_slotBits = slotBits;
    for (const uint32_t handle : old) {
        if (handle != kNone) {
            Insert(handle);
        }
    }
}

}  // namespace qelSys
