#pragma once

#include "core/text/String.h"

namespace qelSys {

/// Formats a number by a pattern that comes from data, such as "water%02d". The pattern's first
/// integer conversion and any "%%" mean what they do to `printf`; all else is copied as it stands.
/// The result is cut to `bufferSize - 1` characters.
String FormatNumber(std::string_view pattern, int32_t number, uint32_t bufferSize);
/// The same with the first floating-point conversion.
String FormatNumber(std::string_view pattern, double number, uint32_t bufferSize);

}  // namespace qelSys
