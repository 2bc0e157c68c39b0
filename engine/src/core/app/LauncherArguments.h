#pragma once

#include "core/Namespaces.h"

#include <array>
#include <cstdint>
#include <span>

namespace qelApp {

/// Why the game went back to the launcher.
enum class ExitCode {
    AttractReset = 0,
    AttractQuit = 1,
    IdleTimeout = 2,
    Quit = 4,
    Reset = 5,
};

/// What the demo launcher said when it started the program; all zero when something else did.
struct LauncherArguments {
    /// In this mode quitting and resetting have exit codes of their own.
    static constexpr uint16_t kAttractMode = 1;

    std::array<uint16_t, 2> leadingValues = {};
    uint16_t playMode = 0;
    /// In seconds; 0 for none.
    uint16_t inactivityTimeout = 0;
    std::array<uint16_t, 3> trailingValues = {};
    int32_t lastValue = 0;

    ExitCode exitCode = ExitCode::Reset;
    /// The whole command line, which goes back to the launcher.
    std::span<const char* const> commandLine;
};

LauncherArguments& GetLauncherArguments();

LauncherArguments ParseLauncherArguments(int argc, const char* const* argv);

/// Checks nothing: other characters count as digits, and the value wraps.
uint16_t ParseDecimalU16(const char* text);

[[noreturn]] void ReturnToLauncher(ExitCode exitCode);

}  // namespace qelApp
