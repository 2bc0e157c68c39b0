#pragma once

#include "core/text/String.h"
#include "files/FileDevice.h"

namespace qelFile {

/// The disc or the host, by its root such as "cdrom0:". It cannot delete files or tell their times.
class PS2FileDevice final : public FileDevice {
public:
    explicit PS2FileDevice(const String& root) : m_root(root) {}

    const String& GetRoot() const { return m_root; }

    AsyncFilePtr OpenAsyncFile(const char* path, OpenMode mode) override;
    std::unique_ptr<File> OpenFile(const char* path, OpenMode mode) override;
    std::unique_ptr<File> OpenFileFrom(AsyncFilePtr) override { return nullptr; }
    std::unique_ptr<ArchiveFile> OpenArchive(const char* path) override;

private:
    String m_root;
};

}  // namespace qelFile
