/*
 * Gives plain reads, writes and seeks on an asynchronous file by way of one block of memory. Fill
 * is the hub: it writes back a changed block, then loads the one that begins at the position. Seek
 * only moves the position, so the block catches up at the next transfer.
 */
#include "files/device/BufferedFile.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace qelFile {

std::unique_ptr<BufferedFile> BufferedFile::Create(AsyncFilePtr file)
{
    if (!file || !WaitFor(*file) || (file->GetMode() == OpenMode::Read && file->GetSize() == 0)) {
        return nullptr;
    }
    SectorBuffer block = AllocSectorBuffer(kBlockSize);
    if (!block) {
        return nullptr;
    }
    return std::unique_ptr<BufferedFile>(new (AllocKind::QelFile)
                                             BufferedFile(std::move(file), std::move(block)));
}

// A size that is unknown counts as 0. The start of m_position uses m_size, so m_size has to be
// declared before it.
BufferedFile::BufferedFile(AsyncFilePtr file, SectorBuffer block)
    : m_file(std::move(file)),
      m_block(std::move(block)),
      m_size(std::max(m_file->GetSize(), 0)),
      m_position(m_file->GetMode() == OpenMode::Append ? m_size : 0)
{
}

int32_t BufferedFile::Read(int32_t size, void* buffer)
{
    if (m_file->GetMode() != OpenMode::Read) {
        return 0;
    }
    const int32_t wanted = std::min(size, m_size - m_position);
    int32_t done = 0;
    while (done < wanted && Fill()) {
        const int32_t piece = std::min(wanted - done, kBlockSize - GetBlockOffset());
        std::memcpy(static_cast<uint8_t*>(buffer) + done, &m_block[GetBlockOffset()], piece);
        m_position += piece;
        done += piece;
    }
    return done;
}

int32_t BufferedFile::Write(int32_t size, const void* buffer)
{
    if (m_file->GetMode() == OpenMode::Read) {
        return 0;
    }
    const int32_t oldSize = m_size;
    int32_t done = 0;
    int32_t piece = 0;
    while (done < size && Fill()) {
        piece = std::min(size - done, kBlockSize - GetBlockOffset());
        std::memcpy(&m_block[GetBlockOffset()], static_cast<const uint8_t*>(buffer) + done, piece);
        m_dirty = true;
        m_position += piece;
        m_size = std::max(m_size, m_position);
        done += piece;
    }
    // For example, writing 10000 bytes to an empty file fills the block with 8192; if that block
    // then cannot be written, position and size go back to 0 and 0 is returned.
    if (done < size && m_dirty) {
        // The last piece is in a block that could not be written, so it does not count.
        m_position -= piece;
        m_size = std::max(oldSize, m_position);
        done -= piece;
    }
    return done;
}

int32_t BufferedFile::Seek(SeekOrigin origin, int32_t offset)
{
    const int64_t target = GetSeekTarget(origin, offset);
    // With a size of 100, a target of 150 gives position 100 and the result 1, and a target of -5
    // gives position 0 and the result 0.
    m_position = static_cast<int32_t>(std::clamp<int64_t>(target, 0, m_size));
    return target > m_size;
}

bool BufferedFile::Flush()
{
    m_dirty = m_dirty && !TransferBlock(&AsyncFile::Write);
    return !m_dirty;
}

bool BufferedFile::Fill()
{
    if (m_valid && GetBlockOffset() >= 0 && GetBlockOffset() < kBlockSize) {
        return true;
    }
    // The old block must go out while m_blockStart still says where it belongs.
    if (!Flush()) {
        return false;
    }
    m_blockStart = m_position;
    m_valid = TransferBlock(&AsyncFile::Read);
    return m_valid;
}

template <class Operation>
bool BufferedFile::TransferBlock(Operation operation)
{
    // With a size of 10000 and a block at 8192 the length is 1808; at the end of the file it is 0,
    // which succeeds without a request.
    const int32_t length = std::min(kBlockSize, m_size - m_blockStart);
    for (int32_t done = 0; done < length;) {
        const AsyncRequestPtr request =
            std::invoke(operation, *m_file, m_blockStart + done, length - done, &m_block[done]);
        const int32_t moved = request && WaitFor(*request) ? request->GetResult() : 0;
        if (moved <= 0) {
            return false;
        }
        done += moved;
    }
    return true;
}

}  // namespace qelFile
