// The text form of a keyword table: `{ type key = value, value; ... }`.

#include "core/config/KeywordEntry.h"
#include "core/config/KeywordScanner.h"
#include "core/config/KeywordTable.h"

#include <cfloat>
#include <cstdlib>

namespace qelSys {

namespace {

template <std::integral T>
void ParseValue(const KeywordToken& token, T& out)
{
    out = static_cast<T>(std::strtoll(token.text.CStr(), nullptr, 10));
}

void ParseValue(const KeywordToken& token, float& out)
{
    // The library would also take hexadecimal numbers, "inf" and "nan".
    const size_t length = std::strspn(token.text.CStr(), " \t\r\n+-.0123456789eE");
    const double value = std::strtod(token.text.Substr(0, length).CStr(), nullptr);
    out = static_cast<float>(std::clamp<double>(value, -FLT_MAX, FLT_MAX));
}

void ParseValue(const KeywordToken& token, Symbol& out)
{
    out = Symbol(token.text);
}

void ParseValue(const KeywordToken& token, WString& out)
{
    out = token.wide;
}

template <class T>
KeywordEntry ParseValues(const Symbol& key, std::span<const KeywordToken> tokens)
{
    KeywordEntry entry;
    const std::span<T> values = entry.Reset<T>(key, tokens.size());
    for (size_t i = 0; i < tokens.size(); ++i) {
        ParseValue(tokens[i], values[i]);
    }
    return entry;
}

struct TypeWord {
    const char* word;
    KeywordEntry (*parse)(const Symbol& key, std::span<const KeywordToken> tokens);
};

constexpr TypeWord kTypeWords[] = {
    {"int8", ParseValues<uint8_t>},    {"int16", ParseValues<int16_t>},
    {"int32", ParseValues<int32_t>},   {"float", ParseValues<float>},
    {"string", ParseValues<Symbol>},   {"symbol", ParseValues<Symbol>},
    {"wstring", ParseValues<WString>},
};

void ParseEntry(KeywordScanner& scanner, KeywordTableRep& table)
{
    const std::optional<KeywordToken> type = scanner.NextToken();
    const std::optional<KeywordToken> key = scanner.NextToken();
    Array<KeywordToken> values;
    while (std::optional<KeywordToken> value = scanner.NextToken()) {
        values.PushBack(std::move(*value));
    }
    if (values.IsEmpty()) {
        return;
    }
    for (const auto& [word, parse] : kTypeWords) {
        if (type->text == word) {
            table.Store(parse(Symbol(key->text), values));
        }
    }
}

}  // namespace

void KeywordTable::ParseText(const String& text)
{
    KeywordTableRep& table = Edit();
    for (KeywordScanner scanner(text.View()); scanner.NextEntry();) {
        ParseEntry(scanner, table);
    }
    table.Compact();
}

}  // namespace qelSys
