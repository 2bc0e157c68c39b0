/*
 * Keeps each value in a block of its own and stores only the block's address under the key. The
 * element type constructs, copies and destructs the contents. Every change to the entries also
 * resets the cursor that GetValueAt steps from.
 */
#include "script/ScriptMap.h"

namespace qelScript {

ScriptMap::ScriptMap(const ScriptMap& other) : ScriptContainer(other.GetElementType())
{
    CopyFrom(other);
}

void ScriptMap::MarkReferences()
{
    if (GetElementType().HoldsReferences()) {
        for (const auto& [key, value] : m_entries) {
            GetElementType().MarkValue(value);
        }
    }
}

void* ScriptMap::Find(const Symbol& key) const
{
    return Lookup(m_entries, key);
}

void* ScriptMap::GetValueAt(int position)
{
    if (position < 0 || position >= GetCount()) {
        return nullptr;
    }
    // The exchange returns the old position while storing the new one: going from 5 to 7 advances
    // by 2, and then to 4 by -3.
    std::advance(m_cursor, position - std::exchange(m_cursorPosition, position));
    return m_cursor->second;
}

void ScriptMap::Assign(const ScriptMap& other)
{
    if (this != &other && CanTakeElementsOf(other)) {
        // The old values must go before the type changes, because FreeValue uses the current
        // element type to destruct them and to choose the allocator. Without the self check, this
        // would empty the source.
        ClearAll();
        SetElementType(other.GetElementType());
        CopyFrom(other);
    }
}

void ScriptMap::CopyFrom(const ScriptMap& other)
{
    for (const auto& [key, source] : other.m_entries) {
        void* value = AllocateValue();
        GetElementType().CopyConstruct(value, source);
        AddEntry(key, value);
    }
}

void* ScriptMap::Insert(const Symbol& key)
{
    void* value = Find(key);
    if (!value) {
        value = AllocateValue();
        GetElementType().Construct(value);
        AddEntry(key, value);
    }
    return value;
}

void ScriptMap::InsertInitial(const Symbol& key, ScriptWord initial)
{
    EraseKey(key);
    void* value = AllocateValue();
    GetElementType().ConstructFrom(value, initial);
    AddEntry(key, value);
}

void ScriptMap::EraseKey(const Symbol& key)
{
    if (void* value = Find(key)) {
        m_entries.erase(key);
        ResetCursor();
        FreeValue(value);
    }
}

void ScriptMap::ClearAll()
{
    // The entries are moved out first, so the map is already empty and its cursor valid while
    // values are destructed.
    const Entries entries = std::exchange(m_entries, {});
    ResetCursor();
    for (const auto& [key, value] : entries) {
        FreeValue(value);
    }
}

void* ScriptMap::AllocateValue() const
{
    return AllocOrStop(AllocatorForSize(GetElementSize()), GetElementSize(), AllocKind::ScriptInst);
}

void ScriptMap::FreeValue(void* value) const
{
    GetElementType().Destruct(value);
    AllocatorForSize(GetElementSize()).Free(value);
}

// The key must be new. Insert looks first, InsertInitial erases first, and CopyFrom fills an empty
// map.
void ScriptMap::AddEntry(const Symbol& key, void* value)
{
    m_entries.emplace(key, value);
    ResetCursor();
}

void ScriptMap::ResetCursor()
{
    m_cursor = m_entries.begin();
    m_cursorPosition = 0;
}

}  // namespace qelScript
