/*
 * Splits the text of a braced table into entries and their tokens, consuming it from the front. A
 * caller alternates between the two: `NextEntry` moves to an entry, and `NextToken` is then called
 * until it yields nothing, at a semicolon or at the end of the table. Tokens are collected as
 * 16-bit codes in one shared buffer and copied out of it. A closing brace and text that breaks off
 * both end the table, but only the brace marks it as closed.
 */
#include "core/config/KeywordScanner.h"

#include <charconv>

namespace qelSys {

namespace {

constexpr std::string_view kWhiteSpace = " \t\r\n";
constexpr std::string_view kSeparators = " \t\r\n,=";

/// Braces are among them, so "1}" is one word and does not close the table. Bytes beyond ASCII are
/// too.
bool ContinuesBareWord(char ch)
{
    constexpr std::string_view kStops = ",;\"=\x7F";
    return static_cast<uint8_t>(ch) > ' ' && kStops.find(ch) == std::string_view::npos;
}

uint16_t ToCode(char ch)
{
    // Going through `uint8_t` keeps the byte 0xE9 at 0x00E9 even where `char` is signed.
    return static_cast<uint8_t>(ch);
}

String LowBytesOf(const Array<uint16_t>& codes)
{
    Array<char> bytes;
    bytes.Resize(codes.GetCount());
    // Codes above 255 lose their high byte here: 0x0141 becomes 0x41.
    std::ranges::copy(codes, bytes.begin());
    return String(bytes.begin(), bytes.end());
}

}  // namespace

KeywordScanner::KeywordScanner(std::string_view text)
{
    if (const size_t brace = text.find('{'); brace != std::string_view::npos) {
        m_rest = text.substr(brace + 1);
        m_hasTable = true;
    }
}

bool KeywordScanner::NextEntry()
{
    // Drops the tokens that the caller left unread. In "{a=1; }" a second entry is still reported
    // after the semicolon, and the brace then leaves it without tokens.
    while (NextToken()) {
    }
    m_endOfEntry = m_endOfTable;
    return !m_endOfTable;
}

std::optional<KeywordToken> KeywordScanner::NextToken()
{
    if (m_endOfEntry) {
        return std::nullopt;
    }
    SkipAny(kSeparators);
    if (TakeIf(';')) {
        m_endOfEntry = true;
        return std::nullopt;
    }

    m_codes.Clear();
    if (TakeIf('"')) {
        if (ScanDoubleQuoted()) {
            return KeywordToken{LowBytesOf(m_codes), WString(m_codes.begin(), m_codes.GetCount())};
        }
    } else if (TakeIf('}')) {
        m_closed = true;
    } else if (!m_rest.empty()) {
        if (TakeIf('\'') ? ScanSingleQuoted() : ScanBareWord()) {
            return KeywordToken{LowBytesOf(m_codes)};
        }
    }
    m_endOfEntry = m_endOfTable = true;
    return std::nullopt;
}

bool KeywordScanner::ScanBareWord()
{
    do {
        // The first character is taken unchecked. A control character would otherwise give an
        // empty word and leave the scan at the same place for ever.
        m_codes.PushBack(ToCode(ToLowerAscii(Take())));
    } while (!m_rest.empty() && ContinuesBareWord(m_rest.front()));
    // A word that runs into the end of the text belongs to a table cut short, and is not returned.
    return !m_rest.empty();
}

bool KeywordScanner::ScanDoubleQuoted()
{
    while (!m_rest.empty()) {
        const char ch = Take();
        if (ch == '"') {
            return true;
        }
        m_codes.PushBack(ch == '\\' && !m_rest.empty() ? TakeEscape() : ToCode(ch));
    }
    return false;
}

bool KeywordScanner::ScanSingleQuoted()
{
    while (!m_rest.empty()) {
        const char ch = Take();
        // A doubled quote stands for one: 'it''s' gives it's.
        if (ch != '\'' || TakeIf('\'')) {
            m_codes.PushBack(ToCode(ch));
            continue;
        }
        // Pieces with only white space between them are one token.
        SkipAny(kWhiteSpace);
        if (!TakeIf('\'')) {
            return true;
        }
    }
    return false;
}

uint16_t KeywordScanner::TakeEscape()
{
    switch (const char ch = Take()) {
    case 'n':
        return '\n';
    case 'r':
        return '\r';
    case 't':
        return '\t';
    case '0':
        return 0;
    case 'x':
        // Without two hex digits the result is the letter itself, and what follows it is read as
        // ordinary text.
        return TakeHexDigits(2).value_or(ch);
    case 'X':
        return TakeHexDigits(4).value_or(ch);
    default:
        return ToCode(ch);
    }
}

std::optional<uint16_t> KeywordScanner::TakeHexDigits(size_t count)
{
    uint16_t value = 0;
    const char* first = m_rest.data();
    // The size is checked before the end pointer is formed. `from_chars` may stop early, as at the
    // G of "4G", so its end must match too; on failure nothing is consumed.
    if (m_rest.size() < count ||
        std::from_chars(first, first + count, value, 16).ptr != first + count) {
        return std::nullopt;
    }
    m_rest.remove_prefix(count);
    return value;
}

char KeywordScanner::Take()
{
    // Callers make sure that text is left, as `front` is undefined on an empty view.
    const char ch = m_rest.front();
    m_rest.remove_prefix(1);
    return ch;
}

bool KeywordScanner::TakeIf(char ch)
{
    const bool matches = m_rest.starts_with(ch);
    m_rest.remove_prefix(matches ? 1 : 0);
    return matches;
}

void KeywordScanner::SkipAny(std::string_view set)
{
    // When only characters of the set are left the search gives `npos`, and the minimum then
    // empties the text.
    m_rest.remove_prefix(std::min(m_rest.find_first_not_of(set), m_rest.size()));
}

}  // namespace qelSys
