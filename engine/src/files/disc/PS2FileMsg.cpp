/*
 * Turns file operations into messages to the file server, which answers in status records that
 * this side polls. Files and requests live in two static pools, where a slot's index names it in
 * messages and also selects its status record. A slot is taken, marked pending, sent off, polled
 * and finally given back. Create must run first, because its message tells the server where the
 * records lie; until then OpenFile returns null.
 */
#include "files/disc/PS2FileMsg.h"

#include "core/memory/Ptr32.h"
#include "platform/storage/FileServer.h"

#include <algorithm>
#include <string_view>

namespace qelFile {
namespace {

using host::FileMessage;
using State = host::FileServerStatus::State;

template <class Record>
bool SendIOPFileMessage(FileMessage message, const Record& record)
{
    return host::SendToFileServer(message, std::as_bytes(std::span(&record, 1)));
}

AsyncStatus PollStatus(const host::FileServerStatus& status)
{
    // The poll may change the record behind this reference, so the switch reads the state anew.
    if (status.state == State::Pending) {
        host::PollFileServer();
    }
    switch (status.state) {
    case State::Pending:
        return AsyncStatus::Pending;
    case State::Done:
        return AsyncStatus::Done;
    default:
        return AsyncStatus::Failed;
    }
}

/// Slots, each with the status record in which the server answers. The one that has been free for
/// longest is handed out first.
template <class Slot, uint32_t kCount>
class SlotPool {
public:
    // The slot must be an element of this pool's own array.
    uint32_t GetIndex(const Slot& slot) const { return static_cast<uint32_t>(&slot - m_slots); }
    host::FileServerStatus& GetStatus(const Slot& slot) { return m_status[GetIndex(slot)]; }
    uint32_t GetStatusAddress() { return AddressToWord(m_status); }

    /// A slot that has become pending; null when none is free.
    Slot* Take()
    {
        // Slots never used hold 0 and go first. A held slot has the greatest possible value, so
        // finding it as the minimum means that none is free. Of the values 3, held and 1, the last
        // slot is taken.
        uint64_t* const oldest = std::ranges::min_element(m_freedAt);
        if (*oldest == kHeld) {
            return nullptr;
        }
        *oldest = kHeld;
        Slot& slot = m_slots[oldest - m_freedAt];
        // Set before any message goes out, or a poll could take the slot's former state for the
        // new answer.
        GetStatus(slot).state = State::Pending;
        return &slot;
    }

    void GiveBack(const Slot& slot)
    {
        GetStatus(slot) = {};
        m_freedAt[GetIndex(slot)] = ++m_frees;
    }

    /// For a server that starts anew, and so will not answer what was sent before.
    void FailHeldSlots() { std::ranges::fill(m_status, host::FileServerStatus{}); }

private:
    static constexpr uint64_t kHeld = UINT64_MAX;

    alignas(64) host::FileServerStatus m_status[kCount];
    Slot m_slots[kCount];
    uint64_t m_freedAt[kCount] = {};
    uint64_t m_frees = 0;
};

class MessageRequest final : public AsyncRequest {
public:
    AsyncStatus GetStatus() override;
    int32_t GetResult() override;
    bool Cancel() override;
    void Release() override;
};

class MessageFile final : public AsyncFile {
public:
    void Open(std::string_view devicePath, OpenMode mode);

    OpenMode GetMode() const override { return m_mode; }
    AsyncStatus GetStatus() override;
    int32_t GetSize() override;
    AsyncRequestPtr Read(int32_t offset, int32_t size, void* buffer) override;
    AsyncRequestPtr Write(int32_t, int32_t, const void*) override { return nullptr; }
    void Close() override;

private:
    OpenMode m_mode = OpenMode::Read;
};

SlotPool<MessageFile, host::kFileServerFiles> g_files;
SlotPool<MessageRequest, host::kFileServerRequests> g_requests;
bool g_running = false;

AsyncStatus MessageRequest::GetStatus()
{
    return PollStatus(g_requests.GetStatus(*this));
}

int32_t MessageRequest::GetResult()
{
    return g_requests.GetStatus(*this).result;
}

bool MessageRequest::Cancel()
{
    // A request that has ended needs no message and counts as cancelled. Otherwise true means just
    // that the message was sent: the state stays Pending until the server answers.
    return g_requests.GetStatus(*this).state != State::Pending ||
           SendIOPFileMessage(FileMessage::Cancel,
                              host::FileCancelMessage{g_requests.GetIndex(*this)});
}

void MessageRequest::Release()
{
    // Until the request ends, the server may still write to its status record and the caller's
    // buffer. A slot reused too early could receive the old request's answer.
    WaitFor(*this);
    g_requests.GiveBack(*this);
}

void MessageFile::Open(std::string_view devicePath, OpenMode mode)
{
    m_mode = mode;
    host::FileOpenMessage message{.file = g_files.GetIndex(*this)};
    // Copying adds no terminator, but the initialiser has zeroed the path, and its last byte is
    // left untouched.
    devicePath.copy(message.path, sizeof(message.path) - 1);
    SendIOPFileMessage(FileMessage::Open, message);
}

AsyncStatus MessageFile::GetStatus()
{
    return PollStatus(g_files.GetStatus(*this));
}

int32_t MessageFile::GetSize()
{
    // The open's answer carries the size, so this blocks while the open is pending.
    WaitFor(*this);
    return g_files.GetStatus(*this).result;
}

AsyncRequestPtr MessageFile::Read(int32_t offset, int32_t size, void* buffer)
{
    MessageRequest* const request = g_requests.Take();
    // With no request free the caller gets null, which SectorStream turns into Failed.
    if (request) {
        const host::FileReadMessage message{g_files.GetIndex(*this), g_requests.GetIndex(*request),
                                            offset, size, AddressToWord(buffer)};
        SendIOPFileMessage(FileMessage::Read, message);
    }
    return AsyncRequestPtr(request);
}

void MessageFile::Close()
{
    // Sent before the slot is given back, since its index may then name another file.
    SendIOPFileMessage(FileMessage::Close, host::FileCloseMessage{g_files.GetIndex(*this)});
    g_files.GiveBack(*this);
}

}  // namespace

void PS2FileMsg::Create()
{
    if (g_running) {
        return;
    }
    g_files.FailHeldSlots();
    g_requests.FailHeldSlots();
    const host::FileInitMessage message{g_files.GetStatusAddress(), g_requests.GetStatusAddress()};
    // If the message cannot be sent, the service counts as stopped and a later Create tries again.
    g_running = SendIOPFileMessage(FileMessage::Init, message);
}

void PS2FileMsg::Destroy()
{
    // The pools stay as they are, so held slots can still be given back; just new opens are
    // refused.
    g_running = false;
}

AsyncFilePtr PS2FileMsg::OpenFile(const char* devicePath, OpenMode mode)
{
    MessageFile* const file = g_running ? g_files.Take() : nullptr;
    if (file) {
        file->Open(devicePath, mode);
    }
    return AsyncFilePtr(file);
}

}  // namespace qelFile
