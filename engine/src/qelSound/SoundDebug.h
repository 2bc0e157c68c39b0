#pragma once

#include "core/Namespaces.h"

#include <source_location>

namespace qelSound {

/// The sound system's diagnostics. Nothing shows them; this is the place to listen in.
[[gnu::format(printf, 1, 2)]] inline void SoundDebugPrint([[maybe_unused]] const char* format, ...)
{
}

/// Reports a broken expectation on the console, and returns `holds` so that the caller can go on.
bool SoundCheck(bool holds, const char* expectation,
                std::source_location where = std::source_location::current());

/// Ends the program, which cannot run without its servers on the I/O processor.
[[noreturn]] void StopUnbound();

}  // namespace qelSound
