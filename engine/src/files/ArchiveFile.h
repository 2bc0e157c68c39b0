#pragma once

#include "core/Namespaces.h"
#include "platform/storage/IoMemory.h"

#include <cstdint>

namespace qelFile {

/// A file whose data is read into the I/O processor's memory and stays there: a sound stream.
/// Destroying it calls back every read that is still pending, with buffer 0.
class ArchiveFile {
public:
    /// `size` is what was asked for. The buffer is freed when the callback returns.
    using ReadCallback = void (*)(host::IoAddress buffer, int32_t size, void* user);

    ArchiveFile() = default;
    ArchiveFile(const ArchiveFile&) = delete;
    ArchiveFile& operator=(const ArchiveFile&) = delete;
    virtual ~ArchiveFile() = default;

    virtual int32_t GetSize() const = 0;
    virtual void Read(int32_t offset, int32_t size, ReadCallback callback, void* user) = 0;
    /// Cancelled reads are still called back, without their data; the buffer may be 0.
    virtual bool Cancel() = 0;
    /// Calls back the reads that have finished, in the order in which they were started.
    virtual void Update() {}
};

}  // namespace qelFile
