#pragma once

#include "core/text/String.h"

namespace qelRender {

/// Fonts hold sixteen pictures, such as the controller's buttons, from this code on.
inline constexpr uint8_t kFirstIconChar = 204;
inline constexpr uint8_t kIconCharCount = 16;

constexpr bool IsIconChar(char character)
{
    return static_cast<uint8_t>(character - kFirstIconChar) < kIconCharCount;
}

/// Appends `text` to `out`, with each backslash and the character after it replaced by the icon,
/// line feed, space or backslash that they stand for. A pair that stands for nothing is dropped.
void ExpandTextEscapes(String& out, std::string_view text);

/// The same, into a new string.
String ExpandTextEscapes(const String& text);

}  // namespace qelRender
