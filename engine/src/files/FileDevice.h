#pragma once

#include "files/ArchiveFile.h"
#include "files/AsyncFile.h"
#include "files/DataStream.h"
#include "files/File.h"

#include <memory>

namespace qelFile {

/// A file's time of modification, in local time.
struct FileTime {
    uint16_t year = 0;
    uint8_t month = 0;  ///< January is 0.
    uint8_t day = 0;
    uint32_t seconds = 0;  ///< Since midnight.
};

/// Turns paths, which are relative to the device, into open files. Owned by one FileMount.
/// A failure is a null or false result, and is not logged.
class FileDevice {
public:
    enum class Type { DiscOrHost = 0, CardDirectory = 3 };

    FileDevice() = default;
    FileDevice(const FileDevice&) = delete;
    FileDevice& operator=(const FileDevice&) = delete;
    virtual ~FileDevice() = default;

    virtual Type GetType() const { return Type::DiscOrHost; }
    virtual bool GetFileTime(const char* /*path*/, FileTime& /*time*/) { return false; }
    virtual bool DeleteFile(const char* /*path*/) { return false; }

    /// Unless a device knows better, its files and streams are built on this.
    virtual AsyncFilePtr OpenAsyncFile(const char* path, OpenMode mode) = 0;

    virtual std::unique_ptr<File> OpenFile(const char* path, OpenMode mode);
    virtual std::unique_ptr<File> OpenFileFrom(AsyncFilePtr file);
    virtual std::unique_ptr<DataStream> OpenStream(const char* path);
    virtual std::unique_ptr<DataStream> OpenStreamFrom(AsyncFilePtr file);
    virtual std::unique_ptr<ArchiveFile> OpenArchive(const char* /*path*/) { return nullptr; }
};

}  // namespace qelFile
