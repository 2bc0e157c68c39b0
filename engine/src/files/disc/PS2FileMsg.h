#pragma once

#include "files/AsyncFile.h"

namespace qelFile {

/// The main processor's side of the asynchronous file service, which only reads. Its 16 files and
/// 64 requests are a fixed pool: nothing is allocated while it runs.
class PS2FileMsg {
public:
    /// Does nothing when the service is running.
    static void Create();
    /// Files and requests that are still held may yet be closed and released.
    static void Destroy();

    /// Null when every file of the pool is held. Only the path's first 255 characters count.
    static AsyncFilePtr OpenFile(const char* devicePath, OpenMode mode);
};

}  // namespace qelFile
