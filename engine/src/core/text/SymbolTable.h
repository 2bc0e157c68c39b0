#pragma once

#include "core/containers/Array.h"
#include "core/containers/Map.h"
#include "core/text/Symbol.h"

namespace qelSys {

/// Maps the local indices of a data file to symbols while the file is read.
class SymbolTable {
public:
    /// The empty table that every reader starts with.
    static const SymbolTable& GetDefault();

    /// The symbol's local index. A repeated symbol takes no new one.
    int32_t Add(const Symbol& symbol);
    /// The empty symbol for an index outside the table.
    const Symbol& Get(int32_t index) const;
    uint32_t GetCount() const;
    /// Keeps the storage for the next fill.
    void Clear();

private:
    Map<Symbol, int32_t> m_indices;
    Array<Symbol> m_symbols;
};

}  // namespace qelSys
