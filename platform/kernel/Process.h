#pragma once

#include <cstddef>
#include <span>

// How the program comes to its end: asked by the user, or by leaving for the launcher.

namespace host {

/// Asks the game to shut down in good order. Safe on any thread and in a signal handler.
void RequestQuit();
bool IsQuitRequested();

/// Makes Ctrl-C and a termination signal request a quit; a second one ends the process at once.
void QuitOnSignals();

/// Makes a full disk, a file-size limit or a reader that has gone away fail the write that meets
/// them, to be told as such, rather than kill the process.
void IgnoreOutputSignals();

/// Registers work that must be done however the program ends, such as finishing an output file.
/// Handlers run once, the last added first; adding one twice does nothing.
using ExitHandler = void (*)();
void AddExitHandler(ExitHandler handler);
void RunExitHandlers();

/// The process's status when the game ends with `gameStatus`: a launcher still gets the game's
/// own exit code, but a run that ends well and failed to write an output does not end with 0.
int GetExitStatus(int gameStatus);

/// Ends the process from the middle of the game: the exit handlers run, but no destructor.
[[noreturn]] void Exit(int status);

/// The argument in which the launcher expects the game's exit code, as decimal text.
inline constexpr size_t kExitCodeArgument = 9;

/// Replaces the game by the launcher at `path`. Here the launcher is whoever started the process,
/// and it gets the exit code as the process's status.
[[noreturn]] void ExecuteLauncher(const char* path, std::span<const char* const> arguments);

}  // namespace host
