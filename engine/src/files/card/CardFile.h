#pragma once

#include "files/File.h"
#include "files/card/PS2MUConnection.h"

namespace qelFile {

/// A file on a card whose every operation waits for the card. After an error it does nothing more,
/// and what it has written does not replace the old file.
class CardFile final : public File {
public:
    /// Takes over an open descriptor.
    CardFile(int32_t descriptor, OpenMode mode);
    ~CardFile() override;

    int32_t Tell() const override { return m_position; }
    /// -1 when it could not be found out. Writing does not change it.
    int32_t GetSize() const override { return m_size; }
    int32_t Read(int32_t size, void* buffer) override;
    int32_t Write(int32_t size, const void* buffer) override;
    /// Returns the new position, or -1.
    int32_t Seek(SeekOrigin origin, int32_t offset) override;

private:
    int32_t FinishTransfer(const MUOperation* transfer);

    int32_t m_descriptor;
    bool m_writing;
    bool m_failed = false;
    int32_t m_position = 0;
    int32_t m_size = 0;
};

}  // namespace qelFile
