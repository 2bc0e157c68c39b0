/*
 * Turns text into counted symbol indices through the SymbolManager, and joins symbol text with
 * plain text.
 */
#include "core/text/Symbol.h"

#include "core/text/SymbolManager.h"

namespace qelSys {

Symbol::Symbol(const char* text, bool copy)
{
    SymbolManager& manager = SymbolManager::Get();
    if (text && *text != '\0') {
        m_index = manager.FindOrAdd(text, copy);
        // FindOrAdd adds no reference itself; index 0 from a full table passes through uncounted.
        AddRef();
    }
}

void Symbol::FreeEntry(uint16_t index)
{
    SymbolManager::Get().FreeEntry(index);
}

String SymbolConcat(const Symbol& symbol, const char* text)
{
    return String(symbol) + text;
}

String SymbolConcatAfter(const char* text, const Symbol& symbol)
{
    return text + String(symbol);
}

}  // namespace qelSys
