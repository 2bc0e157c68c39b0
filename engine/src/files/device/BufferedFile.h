#pragma once

#include "files/AsyncFile.h"
#include "files/device/DeviceMemory.h"

namespace qelFile {

/// Makes a File of any AsyncFile, through one block that it waits for.
class BufferedFile final : public File {
public:
    static constexpr int32_t kBlockSize = 8192;

    /// Waits for the open. Null when that fails, and for an empty file that is to be read.
    static std::unique_ptr<BufferedFile> Create(AsyncFilePtr file);
    ~BufferedFile() override { Flush(); }

    int32_t Tell() const override { return m_position; }
    int32_t GetSize() const override { return m_size; }
    int32_t Read(int32_t size, void* buffer) override;
    int32_t Write(int32_t size, const void* buffer) override;
    /// Stays inside the file; returns 1 when the target lay past its end, else 0.
    int32_t Seek(SeekOrigin origin, int32_t offset) override;

private:
    BufferedFile(AsyncFilePtr file, SectorBuffer block);

    bool Flush();
    /// Makes the block hold the position.
    bool Fill();
    /// Moves the part of the block that lies inside the file, by AsyncFile's Read or Write.
    template <class Operation>
    bool TransferBlock(Operation operation);
    int32_t GetBlockOffset() const { return m_position - m_blockStart; }

    AsyncFilePtr m_file;
    SectorBuffer m_block;
    int32_t m_size;
    int32_t m_position;
    int32_t m_blockStart = 0;
    bool m_dirty = false;
    bool m_valid = false;
};

}  // namespace qelFile
