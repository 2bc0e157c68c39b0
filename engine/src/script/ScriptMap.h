#pragma once

#include "core/containers/Map.h"
#include "script/ScriptContainer.h"

namespace qelScript {

/// The scripts' map from symbols to values, in the order of the symbols' indices. A value stays in
/// place until its key is erased. Make one with `new (AllocKind::ScriptInst)`.
class ScriptMap final : public ScriptContainer {
public:
    /// The addresses of the values, by key.
    using Entries = Map<Symbol, void*>;

    explicit ScriptMap(const ScriptType& valueType) : ScriptContainer(valueType) {}
    ScriptMap(const ScriptMap& other);

    void MarkReferences() override;
    void Finalize() override { ClearAll(); }

    int GetCount() const { return static_cast<int>(m_entries.size()); }
    const Entries& GetEntries() const { return m_entries; }
    /// The value's address, or null.
    void* Find(const Symbol& key) const;
    /// Null outside the map. It steps from the position asked for last, so walking is cheap.
    void* GetValueAt(int position);

    /// Copies the other's entries, unless they are of another type. A map of void takes any.
    void Assign(const ScriptMap& other);
    /// Finds the key, or adds it with the default value.
    void* Insert(const Symbol& key);
    /// Adds the key with a compiled initial value, in place of any that it had.
    void InsertInitial(const Symbol& key, ScriptWord initial);
    void EraseKey(const Symbol& key);
    void ClearAll();

private:
    ~ScriptMap() override { ClearAll(); }

    void CopyFrom(const ScriptMap& other);
    void* AllocateValue() const;
    void FreeValue(void* value) const;
    void AddEntry(const Symbol& key, void* value);
    void ResetCursor();

    Entries m_entries;
    Entries::const_iterator m_cursor = m_entries.begin();
    int m_cursorPosition = 0;
};

}  // namespace qelScript
