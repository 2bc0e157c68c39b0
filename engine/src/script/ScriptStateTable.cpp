/*
 * Keeps a state's method slots, shared with an ancestor until a differing method is set, and
 * raises a common version on each change.
 */
#include "script/ScriptStateTable.h"

namespace qelScript {

void ScriptStateTable::Create(uint32_t slotCount)
{
    ++s_version;
    m_ownSlots = CountedArray<Slot>(slotCount);
    m_slots = m_ownSlots;
}

void ScriptStateTable::Share(const ScriptStateTable& ancestor)
{
    ++s_version;
    m_ownSlots.Clear();
    m_slots = ancestor.m_slots;
}

void ScriptStateTable::Set(uint32_t slot, const ScriptMethod* method, uint32_t slotCount)
{
    if (Get(slot) == method) {
        return;
    }
    if (!IsOwned()) {
        // `Create` redirects `m_slots` to the new array, so the ancestor's slots are remembered
        // first to be copied.
        const auto shared = m_slots;
        Create(std::max(slotCount, GetSlotCount()));
        std::ranges::copy(shared, m_ownSlots.begin());
    }
    ++s_version;
    m_ownSlots[slot] = method;
}

}  // namespace qelScript
