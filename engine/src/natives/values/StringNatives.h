#pragma once

#include "files/loaders/StringTable.h"
#include "script/binding/Descriptor.h"

namespace qelNatives {

class NTStringList {
public:
    int GetCount() const { return static_cast<int>(m_names.GetCount()); }
    /// Empty for an index out of range.
    Symbol GetAt(int index) const;
    void Add(const Symbol& name) { m_names.PushBack(name); }
    void Clear() { m_names.Clear(); }

private:
    Array<Symbol> m_names;
};

/// A string table by name, whether or not it was loaded. It is its own initial value.
class NTStringTable {
public:
    NTStringTable() = default;
    static NTStringTable FromTable(StringTable& table);

    /// Fails unless the table is loaded.
    static std::optional<NTStringTable> ParseText(const char* text);
    static NTStringTable Read(ResourceInput& input);

    bool IsNull() const { return !m_table; }
    /// When there is no such text, one that says so.
    String GetString(const Symbol& key) const;

private:
    explicit NTStringTable(const Symbol& name);

    RefPtr<StringTable> m_table;
    Symbol m_name;
};

class StringListDescriptor final : public ValueDescriptor<NTStringList, 12, 4> {
public:
    StringListDescriptor() : ValueDescriptor("StringList") {}

private:
    void Describe(Binder& bind) const override;
};

class StringTableDescriptor final : public ValueDescriptor<NTStringTable, 8, 4, NTStringTable> {
public:
    StringTableDescriptor() : ValueDescriptor("StringTable") {}

private:
    void Describe(Binder& bind) const override;
};

}  // namespace qelNatives
