#include "core/text/NumberPattern.h"

namespace qelSys {
namespace {

/// In a width or a precision.
constexpr size_t kMaxDigits = 3;

/// Removes up to `limit` characters of the set from the front of `text`, and returns them.
std::string_view Take(std::string_view& text, std::string_view set, size_t limit = SIZE_MAX)
{
    const std::string_view taken = text.substr(0, std::min(text.find_first_not_of(set), limit));
    text.remove_prefix(taken.size());
    return taken;
}

/// The conversions of one kind of number, and the length modifiers that may come before them.
struct ConversionKind {
    std::string_view modifiers;
    std::string_view letters;
};

constexpr ConversionKind kIntegerConversion{"hl", "diouxX"};
constexpr ConversionKind kFloatConversion{"l", "fFeEgG"};

/// Removes what follows a '%' from `pattern` if that makes a conversion of the kind, and returns
/// the conversion as a format for one such number. Empty otherwise.
String TakeConversion(std::string_view& pattern, const ConversionKind& kind)
{
    constexpr std::string_view kDigits = "0123456789";
    std::string_view rest = pattern;
    Take(rest, "-+ #0");
    Take(rest, kDigits, kMaxDigits);
    if (!Take(rest, ".", 1).empty()) {
        Take(rest, kDigits, kMaxDigits);
    }
    const String field(pattern.data(), rest.data());
    Take(rest, kind.modifiers, 1);
    const std::string_view letter = Take(rest, kind.letters, 1);
    if (letter.empty()) {
        return {};
    }
    pattern = rest;
    return "%" + field + String(letter);
}

template <class Number>
String Format(std::string_view pattern, Number number, uint32_t bufferSize,
              const ConversionKind& kind)
{
    assert(bufferSize > 0);
    String text;
    bool converted = false;
    while (!pattern.empty()) {
        const std::string_view literal = pattern.substr(0, pattern.find('%'));
        text += String(literal);
        pattern.remove_prefix(literal.size());
        if (Take(pattern, "%", 1).empty()) {
            break;
        }
        if (const String format = converted ? "" : TakeConversion(pattern, kind);
            !format.IsEmpty()) {
            String digits;
            digits.Format(bufferSize, format.CStr(), number);
            text += digits;
            converted = true;
        } else {
            Take(pattern, "%", 1);
            text += '%';
        }
    }
    return text.Substr(0, bufferSize - 1);
}

}  // namespace

String FormatNumber(std::string_view pattern, int32_t number, uint32_t bufferSize)
{
    return Format(pattern, number, bufferSize, kIntegerConversion);
}

String FormatNumber(std::string_view pattern, double number, uint32_t bufferSize)
{
    return Format(pattern, number, bufferSize, kFloatConversion);
}

}  // namespace qelSys
