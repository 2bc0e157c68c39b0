/*
 * Expands backslash pairs by copying the plain run before each backslash whole, then looking up
 * the one character that follows it.
 */
#include "render/pixmap/TextEscapes.h"

#include <optional>

namespace qelRender {
namespace {

constexpr char kEscape = '\\';

/// For each icon in turn, the characters that name it, in lower case.
constexpr std::string_view kIconNames[kIconCharCount] = {"qy", "bg", "ac", "x", "1", "2", "3", "4",
                                                         "u",  "d",  "h",  "l", "[", "]", "*", "#"};

std::optional<char> Unescape(char name)
{
    name = ToLowerAscii(name);
    if (name == ' ' || name == kEscape) {
        return name;
    }
    if (name == 'n') {
        return '\n';
    }
    // Any one character of an icon's name selects it: 'q' and 'y' both give icon 0, code 204, and
    // '#' gives icon 15, code 219.
    for (uint8_t icon = 0; icon < kIconCharCount; ++icon) {
        if (kIconNames[icon].find(name) != std::string_view::npos) {
            return static_cast<char>(kFirstIconChar + icon);
        }
    }
    return std::nullopt;
}

}  // namespace

void ExpandTextEscapes(String& out, std::string_view text)
{
    for (;;) {
        // With no backslash left, find gives npos and the run is all the remaining text.
        const std::string_view plain = text.substr(0, text.find(kEscape));
        out.Append(plain.data(), static_cast<uint32_t>(plain.size()));
        text.remove_prefix(plain.size());
        // Either nothing is left or a lone backslash ends the text; that backslash is dropped.
        if (text.size() < 2) {
            return;
        }
        if (const std::optional<char> character = Unescape(text[1])) {
            out += *character;
        }
        text.remove_prefix(2);
    }
}

String ExpandTextEscapes(const String& text)
{
    String expanded;
    ExpandTextEscapes(expanded, text.View());
    return expanded;
}

}  // namespace qelRender
