/*
 * Prints movie errors to the console with one prefix and a line break.
 */
#pragma once

#include "core/log/Log.h"

namespace qelMovie {

inline void PrintMovieError(const char* message)
{
    ConsolePrintf("[ Error ] %s\n", message);
}

}  // namespace qelMovie
