/*
 * Prints failed expectations on the console and leaves the decision to the caller, or ends the
 * process with a failure status.
 */
#include "qelSound/SoundDebug.h"

#include "core/log/Log.h"
#include "platform/kernel/Process.h"

#include <cstdlib>
#include <cstring>

namespace qelSound {

bool SoundCheck(bool holds, const char* expectation, std::source_location where)
{
    if (!holds) {
        // Shortens "a/b/C.cpp" to "C.cpp"; a path without a slash is printed whole.
        const char* slash = std::strrchr(where.file_name(), '/');
        ConsolePrintf("%s(%d): Assertion '%s' failed.\n", slash ? slash + 1 : where.file_name(),
                      static_cast<int>(where.line()), expectation);
    }
    return holds;
}

void StopUnbound()
{
    host::Exit(EXIT_FAILURE);
}

}  // namespace qelSound
