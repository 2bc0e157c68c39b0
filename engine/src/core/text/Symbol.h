#pragma once

#include "core/text/String.h"

namespace qelSys {

/// One interned text of the `SymbolManager`.
struct SymbolEntry {
    /// A count that gets this far stays there: the entry is then kept for good.
    static constexpr uint16_t kPinned = 0xFFFF;

    Ptr32<const char> text;
    uint16_t refCount = 0;
    uint16_t next = 0;  ///< In the hash chain, or in the free list.
};

/// An interned, case-sensitive name: a counted 16-bit index into the `SymbolManager`. Symbols
/// compare and sort by index. Index 0 is the empty symbol, which stands for no name.
///
/// May be a static: `const Symbol kPlayer = "player"_sym;`.
class Symbol {
public:
    constexpr Symbol() = default;
    /// Null, "" and a full table give the empty symbol. Without `copy` the text must be a literal.
    explicit Symbol(const char* text, bool copy = true);
    explicit Symbol(const String& text) : Symbol(text.CStr()) {}
    Symbol(const Symbol& other) : m_index(other.m_index) { AddRef(); }
    Symbol(Symbol&& other) noexcept : m_index(std::exchange(other.m_index, 0)) {}
    constexpr ~Symbol()
    {
        if (m_index != 0) {
            Release();
        }
    }

    Symbol& operator=(Symbol other) noexcept
    {
        std::swap(m_index, other.m_index);
        return *this;
    }

    /// A new reference to the live symbol with this index.
    static Symbol FromIndex(uint16_t index)
    {
        Symbol symbol;
        symbol.m_index = index;
        symbol.AddRef();
        return symbol;
    }

    uint16_t GetIndex() const { return m_index; }
    bool IsEmpty() const { return m_index == 0; }
    explicit operator bool() const { return m_index != 0; }

    /// "" for the empty symbol. Do not keep it: interning the same text as a literal moves it.
    const char* GetText() const { return m_index == 0 ? "" : s_entries[m_index].text.Get(); }
    void ToString(String& out) const { out.AssignCStr(GetText()); }
    String ToString() const { return String(GetText()); }

    friend bool operator==(const Symbol&, const Symbol&) = default;
    friend auto operator<=>(const Symbol&, const Symbol&) = default;

private:
    friend class SymbolManager;

    void AddRef() const
    {
        if (m_index != 0) {
            uint16_t& count = s_entries[m_index].refCount;
            count += count != SymbolEntry::kPinned;
        }
    }
    void Release() const
    {
        uint16_t& count = s_entries[m_index].refCount;
        assert(count != 0);
        if (count != SymbolEntry::kPinned && --count == 0) {
            FreeEntry(m_index);
        }
    }
    static void FreeEntry(uint16_t index);

    /// The manager's entries, kept at hand so that a copy is one increment.
    static inline SymbolEntry* s_entries = nullptr;

    uint16_t m_index = 0;
};

static_assert(sizeof(Symbol) == 2);

inline constexpr Symbol kEmptySymbol;

/// Interns a literal without copying it.
inline Symbol operator""_sym(const char* text, size_t)
{
    return Symbol(text, false);
}

/// The name of a script type, class, state or package. Pairs compare by their keys.
struct SymbolPair {
    SymbolPair() = default;
    explicit SymbolPair(const Symbol& name) : key(name), display(name) {}
    SymbolPair(Symbol lowerCase, Symbol written)
        : key(std::move(lowerCase)), display(std::move(written))
    {
    }

    friend bool operator==(const SymbolPair& a, const SymbolPair& b) { return a.key == b.key; }
    friend auto operator<=>(const SymbolPair& a, const SymbolPair& b) { return a.key <=> b.key; }

    Symbol key;      ///< In lower case.
    Symbol display;  ///< As written.
};

static_assert(sizeof(SymbolPair) == 4);

/// The symbol's text, then `text`.
String SymbolConcat(const Symbol& symbol, const char* text);
/// `text`, then the symbol's text.
String SymbolConcatAfter(const char* text, const Symbol& symbol);

/// The debug system's hooks; symbols have nothing to show there.
inline void SymbolDebugInit() {}
inline void SymbolDebugShutdown() {}

}  // namespace qelSys
