#pragma once

#include "core/containers/CountedArray.h"

#include <span>

namespace qelScript {

class ScriptMethod;

/// The methods of one state by event slot. It shares an ancestor's slots until one must differ.
class ScriptStateTable {
public:
    /// The state's own thread runs the method in this slot.
    static constexpr uint32_t kBodySlot = 0;

    ScriptStateTable() = default;
    ScriptStateTable(const ScriptStateTable&) = delete;
    ScriptStateTable& operator=(const ScriptStateTable&) = delete;
    ~ScriptStateTable() { ++s_version; }

    /// Gives it empty slots of its own.
    void Create(uint32_t slotCount);
    /// The ancestor's table must outlive this one, and change no more.
    void Share(const ScriptStateTable& ancestor);
    /// A shared table is copied first, into the `slotCount` slots of the class.
    void Set(uint32_t slot, const ScriptMethod* method, uint32_t slotCount);

    /// Null for an empty slot, and for one outside the table.
    const ScriptMethod* Get(uint32_t slot) const
    {
        return slot < m_slots.size() ? m_slots[slot].Get() : nullptr;
    }
    uint32_t GetSlotCount() const { return m_slots.size(); }
    /// They stay until the class is linked again.
    std::span<const Ptr32<const ScriptMethod>> GetSlots() const { return m_slots; }
    bool IsOwned() const { return !m_ownSlots.IsEmpty(); }

    /// Changes whenever any table changes or dies, so that what was found in one is known to
    /// stand while it stays the same. Too wide to come round again.
    static uint64_t GetVersion() { return s_version; }

private:
    using Slot = Ptr32<const ScriptMethod>;

    static inline uint64_t s_version = 0;

    std::span<const Slot> m_slots;
    CountedArray<Slot> m_ownSlots;
};

/// A class's tables by state. Code that calls a named class's method holds their address.
using ScriptStateTables = CountedArray<ScriptStateTable>;

}  // namespace qelScript
