#pragma once

#include <charconv>
#include <optional>
#include <string_view>

namespace host {

/// The number that `text` spells, if that is all it holds.
template <class Number>
std::optional<Number> ParseNumber(std::string_view text)
{
    Number value{};
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && stop == end ? std::optional(value) : std::nullopt;
}

}  // namespace host
