#pragma once

namespace host {

/// The game's `main`. Argument 0 is its boot path on the disc.
using GameMain = int (*)(int argc, const char* const* argv);

/// Sets the devices up as the command line asks, runs the game on its thread, and returns the
/// process's exit status. What keeps the game from starting gets one line on the standard error.
int Launch(int argc, const char* const* argv, GameMain gameMain);

}  // namespace host
