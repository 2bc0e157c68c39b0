#pragma once

#include "files/FileDevice.h"
#include "files/card/PS2MUConnection.h"

namespace qelFile {

/// One directory of one card. Its files can be read or written, but not appended to.
class CardFileDevice final : public FileDevice {
public:
    /// `root` is the directory's path with a '/' at its end.
    CardFileDevice(CardUnit unit, const String& root) : m_unit(unit), m_root(root) {}

    Type GetType() const override { return Type::CardDirectory; }
    bool GetFileTime(const char* path, FileTime& time) override;
    bool DeleteFile(const char* path) override;
    AsyncFilePtr OpenAsyncFile(const char* path, OpenMode mode) override;
    std::unique_ptr<File> OpenFile(const char* path, OpenMode mode) override;

private:
    /// Null for a mode that cards do not have.
    RefPtr<MUOperation> QueueOpen(const char* path, OpenMode mode) const;

    CardUnit m_unit;
    String m_root;
};

}  // namespace qelFile
