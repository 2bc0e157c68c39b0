/*
 * Turns signals into a quit request that is polled, and carries out the exit itself. The first
 * signal only sets a flag; a later one removes the drafts and ends the process. `Exit` runs the
 * handlers and flushes the streams, then ends without static destructors.
 */
#include "platform/kernel/Process.h"

#include "platform/kernel/Console.h"
#include "platform/kernel/GameThread.h"
#include "platform/kernel/OutputFile.h"

#include <signal.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cassert>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ranges>

namespace host {
namespace {

std::atomic<bool> g_quitRequested = false;
std::array<ExitHandler, 8> g_exitHandlers{};
std::atomic<int> g_signalsTaken = 0;

/// A second signal ends the process at once, as the signal would have, but with no draft of an
/// output left behind.
void EndAtOnce(int signal)
{
    RemoveDrafts();
    std::signal(signal, SIG_DFL);
    // The signal is blocked while its handler runs, so this one stays pending and takes effect
    // once the handler returns.
    std::raise(signal);
}

}  // namespace

void RequestQuit()
{
    g_quitRequested = true;
}

bool IsQuitRequested()
{
    return g_quitRequested;
}

void QuitOnSignals()
{
    struct sigaction action = {};
    // Any thread may take either signal, so they are counted rather than handled in turn.
    action.sa_handler = [](int signal) {
        if (g_signalsTaken.fetch_add(1) == 0) {
            RequestQuit();
        } else {
            EndAtOnce(signal);
        }
    };
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

void IgnoreOutputSignals()
{
    // A write past the file size limit or into a closed pipe then fails with an error instead.
    signal(SIGXFSZ, SIG_IGN);
    signal(SIGPIPE, SIG_IGN);
}

void AddExitHandler(ExitHandler handler)
{
    if (std::ranges::find(g_exitHandlers, handler) != g_exitHandlers.end()) {
        return;
    }
    const auto slot = std::ranges::find(g_exitHandlers, nullptr);
    assert(slot != g_exitHandlers.end());
    *slot = handler;
}

void RunExitHandlers()
{
    const HostHeapScope hostHeap;
    for (ExitHandler& slot : g_exitHandlers | std::views::reverse) {
        // The slot is emptied first, so a handler that calls `Exit` is not run again.
        if (const ExitHandler handler = std::exchange(slot, nullptr)) {
            handler();
        }
    }
}

int GetExitStatus(int gameStatus)
{
    return gameStatus == 0 && HasOutputFailed() ? kOutputFailedStatus : gameStatus;
}

void Exit(int status)
{
    RunExitHandlers();
    std::fflush(nullptr);
    // The status is settled last, so an output failure that a handler reports still turns 0 into
    // 74.
    std::_Exit(GetExitStatus(status));
}

void ExecuteLauncher(const char*, std::span<const char* const> arguments)
{
    assert(arguments.size() > kExitCodeArgument);
    Exit(std::atoi(arguments[kExitCodeArgument]));
}

}  // namespace host
