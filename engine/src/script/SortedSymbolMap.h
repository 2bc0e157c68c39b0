#pragma once

#include "core/containers/Array.h"
#include "core/text/Symbol.h"

namespace qelScript {

/// A small map in one array, sorted by symbol index and searched by bisection.
template <class Value>
class SortedSymbolMap {
public:
    struct Entry {
        Symbol key;
        Value value;
    };

    explicit SortedSymbolMap(AllocKind kind = AllocKind::QelScript) : m_entries(kind) {}

    /// Null when the key is absent.
    const Value* Find(const Symbol& key) const
    {
        const uint32_t index = LowerBound(key);
        return HasKeyAt(index, key) ? &m_entries[index].value : nullptr;
    }

    /// Adds the key with an empty value when it is absent.
    Value& operator[](const Symbol& key)
    {
        const uint32_t index = LowerBound(key);
        if (!HasKeyAt(index, key)) {
            m_entries.Insert(index, {key, {}});
        }
        return m_entries[index].value;
    }

    void Erase(const Symbol& key)
    {
        const uint32_t index = LowerBound(key);
        if (HasKeyAt(index, key)) {
            m_entries.RemoveAt(index);
        }
    }

    /// Replaces all entries by these, which may come in any order.
    void Assign(Array<Entry> entries)
    {
        std::ranges::sort(entries, {}, &Entry::key);
        m_entries = std::move(entries);
    }

    uint32_t GetCount() const { return m_entries.GetCount(); }
    const Entry* begin() const { return m_entries.begin(); }
    const Entry* end() const { return m_entries.end(); }

private:
    uint32_t LowerBound(const Symbol& key) const
    {
        return std::ranges::lower_bound(m_entries, key, {}, &Entry::key) - begin();
    }
    bool HasKeyAt(uint32_t index, const Symbol& key) const
    {
        return index < GetCount() && m_entries[index].key == key;
    }

    Array<Entry> m_entries;
};

}  // namespace qelScript
