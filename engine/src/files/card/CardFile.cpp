/*
 * Reads or writes a card file synchronously: an operation queues one command and waits for it, and
 * a negative result sets m_failed, which turns later calls into no-ops.
 */
#include "files/card/CardFile.h"

#include <algorithm>

namespace qelFile {

CardFile::CardFile(int32_t descriptor, OpenMode mode)
    : m_descriptor(descriptor), m_writing(mode == OpenMode::Write)
{
    if (!m_writing) {
        m_size = Seek(SeekOrigin::End, 0);
        Seek(SeekOrigin::Start, 0);
    }
}

CardFile::~CardFile()
{
    if (m_writing && !m_failed) {
        McFlush(m_descriptor);
    }
    // The flush is queued ahead of the close, so waiting for the close covers both.
    PS2MUConnection::Wait(McClose(m_descriptor));
}

int32_t CardFile::Read(int32_t size, void* buffer)
{
    return m_failed || m_writing ? 0 : FinishTransfer(McRead(m_descriptor, buffer, size));
}

int32_t CardFile::Write(int32_t size, const void* buffer)
{
    return m_failed || !m_writing ? 0 : FinishTransfer(McWriteOp(m_descriptor, buffer, size));
}

int32_t CardFile::Seek(SeekOrigin origin, int32_t offset)
{
    const int32_t result =
        m_failed ? -1 : PS2MUConnection::Wait(McSeek(m_descriptor, offset, origin));
    m_failed = result < 0;
    if (m_failed) {
        return -1;
    }
    return m_position = result;
}

int32_t CardFile::FinishTransfer(const MUOperation* transfer)
{
    const int32_t result = PS2MUConnection::Wait(transfer);
    m_failed = result < 0;
    // A short count is no error: 300 of 512 bytes written at position 100 returns 300 and leaves
    // the position at 400.
    const int32_t moved = std::max(result, 0);
    m_position += moved;
    return moved;
}

}  // namespace qelFile
