/*
 * Gives symbols consecutive local indices in order of their first Add: the map finds repeats, and
 * the array turns an index back into its symbol.
 */
#include "core/text/SymbolTable.h"

namespace qelSys {

const SymbolTable& SymbolTable::GetDefault()
{
    static const SymbolTable empty;
    return empty;
}

int32_t SymbolTable::Add(const Symbol& symbol)
{
    const auto [entry, isNew] = m_indices.try_emplace(symbol, static_cast<int32_t>(GetCount()));
    if (isNew) {
        m_symbols.PushBack(symbol);
    }
    return entry->second;
}

const Symbol& SymbolTable::Get(int32_t index) const
{
    // A negative index becomes a huge unsigned one and fails the same test.
    return static_cast<uint32_t>(index) < GetCount() ? m_symbols[index] : kEmptySymbol;
}

uint32_t SymbolTable::GetCount() const
{
    return m_symbols.GetCount();
}

void SymbolTable::Clear()
{
    m_indices.clear();
    m_symbols.Clear();
}

}  // namespace qelSys
