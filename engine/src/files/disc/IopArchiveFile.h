#pragma once

#include "core/containers/List.h"
#include "core/text/String.h"
#include "files/ArchiveFile.h"
#include "platform/storage/StreamFileServer.h"

#include <memory>

namespace qelFile {

/// A sound stream, read by the stream-file server: an entry of the packed archive while there is
/// one, else a file of its own.
class IopArchiveFile final : public ArchiveFile {
public:
    /// `devicePath` starts with `root`. Null when there is no such entry or file.
    static std::unique_ptr<IopArchiveFile> Create(const String& root, const String& devicePath);
    ~IopArchiveFile() override;

    int32_t GetSize() const override { return m_size; }
    void Read(int32_t offset, int32_t size, ReadCallback callback, void* user) override;
    bool Cancel() override;
    void Update() override;

private:
    struct PendingRead {
        int32_t id;
        int32_t size;
        ReadCallback callback;
        void* user;
    };

    IopArchiveFile() = default;

    bool Open(const String& root, const String& devicePath);
    /// Calls the oldest read back, and has the server forget it.
    void Deliver(host::IoAddress buffer);
    uint32_t GetTag() const { return AddressToWord(this); }

    int32_t m_handle = host::kNoStreamFile;
    bool m_ownsHandle = false;
    int32_t m_entrySector = 0;
    int32_t m_size = -1;
    List<PendingRead> m_pending;
    bool m_cancelled = false;
};

}  // namespace qelFile
