#pragma once

#include "core/containers/Array.h"
#include "core/text/WString.h"

#include <optional>

namespace qelSys {

struct KeywordToken {
    String text;
    WString wide;  ///< Empty unless the token was in double quotes.
};

/// Cuts keyword text into entries and tokens. The text must outlive it.
class KeywordScanner {
public:
    /// Starts behind the text's first '{'.
    explicit KeywordScanner(std::string_view text);

    /// Skips what is left of the present entry; false at the end of the table.
    bool NextEntry();
    /// Nothing at the end of the entry. A token that the end of the text cuts short is lost.
    std::optional<KeywordToken> NextToken();

    /// Whether the text has a table, and whether its '}' came before the text ended. A file for
    /// which either is false was cut short or damaged.
    bool HasTable() const { return m_hasTable; }
    bool IsTableClosed() const { return m_closed; }

private:
    // Each adds to `m_codes`, and returns whether the token was complete.
    bool ScanBareWord();
    bool ScanDoubleQuoted();
    bool ScanSingleQuoted();

    /// What follows a backslash.
    uint16_t TakeEscape();
    std::optional<uint16_t> TakeHexDigits(size_t count);
    char Take();
    bool TakeIf(char ch);
    void SkipAny(std::string_view set);

    std::string_view m_rest;
    Array<uint16_t> m_codes;  ///< The characters of the token being scanned.
    bool m_endOfEntry = true;
    bool m_endOfTable = false;
    bool m_hasTable = false;
    bool m_closed = false;
};

}  // namespace qelSys
