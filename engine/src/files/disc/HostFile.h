#pragma once

#include "files/File.h"

#include <memory>

namespace qelFile {

/// A file of the disc or the host, through the blocking file calls. Their errors pass through.
class HostFile final : public File {
public:
    static std::unique_ptr<HostFile> Open(const char* devicePath, OpenMode mode);
    ~HostFile() override;

    int32_t Tell() const override { return m_position; }
    int32_t GetSize() const override { return m_size; }
    int32_t Read(int32_t size, void* buffer) override;
    int32_t Write(int32_t size, const void* buffer) override;
    /// Stays inside the file; returns the new position.
    int32_t Seek(SeekOrigin origin, int32_t offset) override;

private:
    explicit HostFile(int32_t descriptor);

    /// Moves on by a transfer's result, and returns it.
    int32_t Advance(int32_t result);

    int32_t m_descriptor;
    int32_t m_size;
    int32_t m_position;
};

}  // namespace qelFile
