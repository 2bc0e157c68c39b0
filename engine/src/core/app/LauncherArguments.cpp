/*
 * Reads the demo launcher's numbers from the command line and keeps a view of `argv`, from which
 * `ReturnToLauncher` later rebuilds the arguments with an exit code among them.
 */
#include "core/app/LauncherArguments.h"

#include "core/containers/Array.h"
#include "platform/kernel/Process.h"

#include <cstdio>
#include <cstdlib>

namespace qelApp {
namespace {

constexpr const char* kLauncherPath = "cdrom0:\\SCE_DD\\SCE_DD.ELF;1";

/// With the boot path.
constexpr int kLauncherArgumentCount = 9;

LauncherArguments g_launcherArguments;

}  // namespace

LauncherArguments& GetLauncherArguments()
{
    return g_launcherArguments;
}

LauncherArguments ParseLauncherArguments(int argc, const char* const* argv)
{
    LauncherArguments parsed = {.commandLine = {argv, argv + argc}};
    if (argc >= kLauncherArgumentCount) {
        const char* const* next = argv + 1;
        // Captures the pointer by reference, so each call moves on by one and the order of the
        // calls must match the command line: arguments 1 and 2 leading, 3 play mode, 4 timeout, 5
        // to 7 trailing, 8 last.
        const auto take = [&next] { return ParseDecimalU16(*next++); };
        std::ranges::generate(parsed.leadingValues, take);
        parsed.playMode = take();
        parsed.inactivityTimeout = take();
        std::ranges::generate(parsed.trailingValues, take);
        parsed.lastValue = static_cast<int32_t>(std::strtol(*next, nullptr, 10));
    }
    return parsed;
}

uint16_t ParseDecimalU16(const char* text)
{
    uint16_t value = 0;
    for (; *text; ++text) {
        // Each step keeps only the low 16 bits, so "65537" gives 1.
        value = static_cast<uint16_t>(value * 10 + (*text - '0'));
    }
    return value;
}

void ReturnToLauncher(ExitCode exitCode)
{
    char exitText[12];
    std::snprintf(exitText, sizeof exitText, "%d", static_cast<int>(exitCode));

    // A command line too short to have a place for the exit code is filled up.
    const auto commandLine = g_launcherArguments.commandLine;
    Array<const char*> arguments;
    arguments.InsertRange(arguments.end(), commandLine.data(),
                          commandLine.data() + commandLine.size());
    arguments.Resize(std::max<uint32_t>(arguments.GetCount(), host::kExitCodeArgument + 1), "0");
    // The array holds bare pointers; this local buffer lasts long enough because the launch
    // happens before the function ends.
    arguments[host::kExitCodeArgument] = exitText;
    host::ExecuteLauncher(kLauncherPath, arguments);
}

}  // namespace qelApp
