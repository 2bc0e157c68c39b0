#pragma once

#include "core/object/RefCounted.h"
#include "core/object/RefPtr.h"
#include "core/text/String.h"
#include "files/FileDevice.h"

namespace qelSys {
class ByteBuffer;
}

namespace qelResource {
class StreamInput;
}

namespace qelFile {

/// What the program holds to reach files: a device, behind a filter that can refuse paths.
/// A failure is a null or false result, whether the filter or the device caused it.
class FileMount : public RefCounted {
public:
    enum class Kind { Host = 0, Default = 1, CardDirectory = 3 };

    /// True lets the path through to the device.
    using Filter = bool (*)(const String& path);
    static bool AcceptAll(const String&) { return true; }
    static bool RejectAll(const String&) { return false; }

    FileMount(Kind kind, const String& name, std::unique_ptr<FileDevice> device);

    Kind GetKind() const { return m_kind; }
    const String& GetName() const { return m_name; }
    FileDevice& GetDevice() const { return *m_device; }

    Filter GetFilter() const { return m_filter; }
    void SetFilter(Filter filter) { m_filter = filter; }

    // These ask the filter first.

    bool Exists(const String& path);
    bool GetFileTime(const String& path, FileTime& time);
    bool DeleteFile(const String& path);
    std::unique_ptr<File> OpenFile(const String& path, OpenMode mode);
    std::unique_ptr<DataStream> OpenStream(const String& path);

    /// Sizes `contents` to the file and fills it.
    bool ReadWholeFile(const String& path, ByteBuffer& contents);

    /// Writes all of `source`, which may be null and must stand at its start, to a new file.
    /// A copy that breaks off is deleted.
    bool CopyFile(const String& destinationPath, File* source);

    /// A reader of the file, with a ring of its own of at least `ringSize` bytes.
    /// Callers include "files/StreamInput.h".
    std::unique_ptr<qelResource::StreamInput> LoadToInput(const String& path, int32_t ringSize);

    // These do not ask the filter.

    AsyncFilePtr OpenAsyncFile(const String& path, OpenMode mode);
    /// Null when `file` is.
    std::unique_ptr<DataStream> OpenStreamFrom(AsyncFilePtr file);
    std::unique_ptr<ArchiveFile> OpenArchive(const String& path);

private:
    Filter m_filter = AcceptAll;
    Kind m_kind;
    String m_name;
    std::unique_ptr<FileDevice> m_device;
};

}  // namespace qelFile
