#pragma once

#include "core/Namespaces.h"
#include "platform/storage/FileIo.h"

#include <cstdint>

namespace qelFile {

inline constexpr int32_t kSectorSize = 2048;

enum class OpenMode {
    Read,
    Write,  ///< Creates the file or empties it.
    Append,
};

using host::SeekOrigin;

/// A file whose operations wait for the device. Destroying it flushes and closes it.
class File {
public:
    File() = default;
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    virtual ~File() = default;

    virtual int32_t Tell() const = 0;
    virtual int32_t GetSize() const = 0;

    /// Return the number of bytes moved; a failure gives less than `size`, and may be negative.
    virtual int32_t Read(int32_t size, void* buffer) = 0;
    virtual int32_t Write(int32_t size, const void* buffer) = 0;

    /// What this returns differs between the kinds of file; Tell gives the position reached.
    virtual int32_t Seek(SeekOrigin origin, int32_t offset) = 0;

protected:
    /// Where a seek would lead if the file had no ends.
    int64_t GetSeekTarget(SeekOrigin origin, int64_t offset) const
    {
        switch (origin) {
        case SeekOrigin::Start:
            return offset;
        case SeekOrigin::Current:
            return Tell() + offset;
        case SeekOrigin::End:
            return GetSize() + offset;
        }
        return Tell();
    }
};

}  // namespace qelFile
