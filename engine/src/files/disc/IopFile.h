#pragma once

#include "core/Namespaces.h"
#include "platform/storage/StreamFileServer.h"

namespace qelResource {
class TocArchive;
}

namespace qelFile {

/// The stream-file server's handle of the packed archive, which all its sound streams share.
class IopFile {
public:
    /// The stream manager's archive; null when the game runs from plain files.
    static const qelResource::TocArchive* GetArchive();

    /// Does nothing without an archive.
    static void Init();
    static void Close();

    /// `host::kNoStreamFile` while no archive is open.
    static int32_t GetHandle() { return s_handle; }

private:
    static inline int32_t s_handle = host::kNoStreamFile;
};

// The client of the stream-file server. A tag names the object that reads, for cancelling.

inline int32_t iopOpen(const char* devicePath, int32_t& size)
{
    const host::OpenedStreamFile opened = host::StreamFileOpen(devicePath);
    size = opened.size;
    return opened.handle;
}

inline constexpr auto iopClose = host::StreamFileClose;
inline constexpr auto iopRead = host::StreamFileRead;
inline constexpr auto iopGetReadBuffer = host::StreamFileGetBuffer;
inline constexpr auto iopFreeReadBuffer = host::StreamFileFreeBuffer;
inline constexpr auto iopCancelReads = host::StreamFileCancelReads;

}  // namespace qelFile
