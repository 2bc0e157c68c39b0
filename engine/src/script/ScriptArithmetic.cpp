/*
 * Reads the number at the start of a symbol's text; text without one gives 0, and a number out of
 * range is clamped to the result type.
 */
#include "script/ScriptArithmetic.h"

#include "core/text/Symbol.h"

#include <cctype>
#include <cstdlib>

namespace qelScript {
namespace {

/// The C library would also take "inf", "nan" and hexadecimal numbers.
bool StartsWithDecimal(const char* text)
{
    while (std::isspace(static_cast<unsigned char>(*text))) {
        ++text;
    }
    // Past the sign, so that "-.5" is accepted and "-0x10" is refused.
    text += *text == '+' || *text == '-';
    const bool isHexadecimal = text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    return !isHexadecimal && (*text == '.' || std::isdigit(static_cast<unsigned char>(*text)));
}

}  // namespace

int32_t SymbolToInt(uint16_t symbolIndex)
{
    // Parsed wider than the result, so that "3000000000" ends as 2147483647 instead of wrapping.
    const long long value = std::strtoll(Symbol::FromIndex(symbolIndex).GetText(), nullptr, 10);
    return static_cast<int32_t>(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
}

float SymbolToFloat(uint16_t symbolIndex)
{
    const Symbol symbol = Symbol::FromIndex(symbolIndex);
    const double value =
        StartsWithDecimal(symbol.GetText()) ? std::strtod(symbol.GetText(), nullptr) : 0.0;
    // An overflow in `strtod` gives an infinity, which the clamp makes finite again.
    return static_cast<float>(std::clamp<double>(value, -kFloatMax, kFloatMax));
}

}  // namespace qelScript
