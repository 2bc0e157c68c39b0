#pragma once

#include "core/containers/Map.h"
#include "core/text/Symbol.h"

namespace qelSound {

/// Finds resources by name without owning them: each enters and removes itself.
template <class T>
class NameTable {
public:
    /// Replaces an earlier one of that name.
    void Add(const Symbol& name, T& resource) { m_entries[name] = &resource; }

    /// Does nothing when another resource has taken the name since.
    void Remove(const Symbol& name, const T& resource)
    {
        if (Find(name) == &resource) {
            m_entries.erase(name);
        }
    }

    T* Find(const Symbol& name) const { return Lookup(m_entries, name); }

    auto begin() const { return m_entries.begin(); }
    auto end() const { return m_entries.end(); }

private:
    Map<Symbol, T*> m_entries;
};

}  // namespace qelSound
