/*
 * Opens, reads and writes a card file without waiting, by queueing library commands and looking at
 * their results later. Opening takes three commands in a row, and they advance only when GetStatus
 * is called, so it has to report Done before a transfer is queued. A queued transfer is wrapped in
 * a request that shares the file's failed and cancelled flags and keeps the file alive, even past
 * Close.
 */
#include "files/card/CardAsyncFile.h"

#include "files/PS2FileSystem.h"

namespace qelFile {

CardAsyncFile::CardAsyncFile(RefPtr<MUOperation> open, OpenMode mode)
    : m_mode(mode), m_step(std::move(open))
{
    // This is the opener's reference, which Close gives back.
    AddRef();
}

AsyncStatus CardAsyncFile::GetStatus()
{
    PS2MUConnection::Poll();
    while (!m_failed && m_state != State::Open && !m_step->IsPending()) {
        // m_step is emptied before the call, because FinishStep puts the next step into it.
        FinishStep(std::exchange(m_step, nullptr)->GetResult());
    }
    if (m_failed) {
        return AsyncStatus::Failed;
    }
    return m_state == State::Open ? AsyncStatus::Done : AsyncStatus::Pending;
}

void CardAsyncFile::FinishStep(int32_t result)
{
    if (result < 0) {
        m_failed = true;
    } else if (m_state == State::Opening) {
        m_descriptor = result;
        m_step = McSeek(m_descriptor, 0, SeekOrigin::End);
        m_state = State::FindingSize;
    } else if (m_state == State::FindingSize) {
        m_size = result;
        m_step = McSeek(m_descriptor, 0, SeekOrigin::Start);
        m_state = State::Rewinding;
    } else {
        m_state = State::Open;
    }
}

AsyncRequestPtr CardAsyncFile::Read(int32_t offset, int32_t size, void* buffer)
{
    return StartTransfer(offset, size, [&] { return McRead(GetUsableDescriptor(), buffer, size); });
}

AsyncRequestPtr CardAsyncFile::Write(int32_t offset, int32_t size, const void* buffer)
{
    return StartTransfer(offset, size,
                         [&] { return McWriteOp(GetUsableDescriptor(), buffer, size); });
}

template <class QueueTransfer>
AsyncRequestPtr CardAsyncFile::StartTransfer(int32_t offset, int32_t size,
                                             QueueTransfer queueTransfer)
{
    if (m_cancelled) {
        return AsyncRequestPtr(new (AllocKind::QelFile) CardAsyncRequest);
    }
    RefPtr<MUOperation> seek;
    // Sequential transfers need no seek: after 8192 bytes at offset 0 the position is 8192, so a
    // transfer at 8192 goes straight on.
    if (offset != m_cardPosition) {
        seek = McSeek(GetUsableDescriptor(), offset, SeekOrigin::Start);
    }
    m_cardPosition = int64_t{offset} + size;
    return AsyncRequestPtr(new (AllocKind::QelFile)
                               CardAsyncRequest(seek, queueTransfer(), this, size));
}

void CardAsyncFile::Close()
{
    // The descriptor is known only from the open's result, so closing this early has to wait for
    // it; a failed open leaves it negative and nothing is closed.
    if (m_state == State::Opening && m_step) {
        m_descriptor = PS2MUConnection::Wait(m_step);
    }
    if (m_state == State::Open && !m_failed) {
        McFlush(m_descriptor);
    }
    if (m_descriptor >= 0) {
        McClose(m_descriptor);
    }
    Release();
}

void CardAsyncFile::CountRequests(int change)
{
    m_outstanding += change;
    if (FileSystem::Exists()) {
        PS2FileSystem::Get().SetPausePolling(m_outstanding > 0);
    }
}

CardAsyncRequest::CardAsyncRequest(RefPtr<MUOperation> seek, RefPtr<MUOperation> transfer,
                                   CardAsyncFile* file, int32_t size)
    : m_seek(std::move(seek)), m_transfer(std::move(transfer)), m_file(file), m_size(size)
{
    m_file->CountRequests(+1);
}

AsyncStatus CardAsyncRequest::GetStatus()
{
    if (!m_file) {
        return AsyncStatus::Failed;
    }
    PS2MUConnection::Poll();
    // The seek was queued first, so it has finished too once the transfer has.
    if (m_transfer->IsPending()) {
        return AsyncStatus::Pending;
    }
    // A seek that failed spoils even a full count, since the bytes moved at the wrong place.
    if ((m_seek && m_seek->GetResult() < 0) || m_transfer->GetResult() != m_size) {
        m_file->m_failed = true;
        return AsyncStatus::Failed;
    }
    return AsyncStatus::Done;
}

bool CardAsyncRequest::Cancel()
{
    if (m_file) {
        m_file->m_cancelled = true;
    }
    return true;
}

void CardAsyncRequest::Release()
{
    if (m_file) {
        WaitFor(*this);
        m_file->CountRequests(-1);
    }
    delete this;
}

}  // namespace qelFile
