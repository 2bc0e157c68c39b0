#pragma once

#include "files/AsyncFile.h"
#include "files/card/PS2MUConnection.h"

namespace qelFile {

class CardAsyncRequest;

/// A file on a card whose work is queued. One transfer that fails or comes back short fails the
/// whole file. It is held by its opener until Close, and by each of its requests.
class CardAsyncFile final : public AsyncFile, public RefCounted {
public:
    CardAsyncFile(RefPtr<MUOperation> open, OpenMode mode);

    OpenMode GetMode() const override { return m_mode; }
    AsyncStatus GetStatus() override;
    /// -1 until it is known.
    int32_t GetSize() override { return m_size; }
    AsyncRequestPtr Read(int32_t offset, int32_t size, void* buffer) override;
    AsyncRequestPtr Write(int32_t offset, int32_t size, const void* buffer) override;
    /// Queues the flush and the close. It waits only for an open that has not finished.
    void Close() override;
    bool AllowsShortReads() const override { return false; }

private:
    friend class CardAsyncRequest;

    enum class State { Opening, FindingSize, Rewinding, Open };

    /// Takes the result of one step of opening, and starts the next.
    void FinishStep(int32_t result);
    /// -1, which the card rejects, unless the file can be used.
    int32_t GetUsableDescriptor() const { return m_failed ? -1 : m_descriptor; }

    template <class QueueTransfer>
    AsyncRequestPtr StartTransfer(int32_t offset, int32_t size, QueueTransfer queueTransfer);
    void CountRequests(int change);

    OpenMode m_mode;
    State m_state = State::Opening;
    /// The step of opening that is under way.
    RefPtr<MUOperation> m_step;
    int32_t m_descriptor = -1;
    int32_t m_size = -1;
    bool m_failed = false;
    bool m_cancelled = false;
    /// Where the card's file pointer will stand after the queued transfers.
    int64_t m_cardPosition = 0;
    int m_outstanding = 0;
};

/// A read or write of a CardAsyncFile, with the seek before it if it needs one.
class CardAsyncRequest final : public AsyncRequest {
public:
    /// A request of a file that was cancelled: it has failed.
    CardAsyncRequest() = default;
    CardAsyncRequest(RefPtr<MUOperation> seek, RefPtr<MUOperation> transfer, CardAsyncFile* file,
                     int32_t size);

    AsyncStatus GetStatus() override;
    int32_t GetResult() override { return GetStatus() == AsyncStatus::Done ? m_size : 0; }
    /// Fails the file's later requests; what is queued still runs.
    bool Cancel() override;
    /// Waits for the transfer, so that the buffer is free on return.
    void Release() override;

private:
    RefPtr<MUOperation> m_seek;
    RefPtr<MUOperation> m_transfer;
    RefPtr<CardAsyncFile> m_file;
    int32_t m_size = 0;
};

}  // namespace qelFile
