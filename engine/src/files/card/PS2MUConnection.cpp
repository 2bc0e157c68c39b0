/*
 * Queues calls of the memory-card library as reference-counted objects and runs them one at a
 * time. Enqueue starts an operation at once when the queue is empty and otherwise links it behind
 * the tail. Nothing advances by itself: Poll takes the running command's result and starts the
 * next, and Wait, Close and CancelAll get on by polling.
 */
#include "files/card/PS2MUConnection.h"

namespace qelFile {
namespace {

// Holds the call as a function object until its turn comes. The Mc functions capture by value, so
// each operation owns its paths and numbers; buffers are captured as pointers only.
template <class Call>
class LibraryCall final : public MUOperation {
public:
    explicit LibraryCall(Call call) : m_call(std::move(call)) {}

    bool Start() override { return m_call(); }

private:
    Call m_call;
};

template <class Call>
RefPtr<MUOperation> Queue(Call call)
{
    MUOperation* const operation = new (AllocKind::RefCountObj) LibraryCall(std::move(call));
    if (!operation) {
        StopOutOfMemory();
    }
    return PS2MUConnection::Enqueue(operation);
}

}  // namespace

bool PS2MUConnection::Open()
{
    assert(!s_instance);
    if (host::InitCardLibrary() == host::kCardOk) {
        s_instance = new (AllocKind::QelFile) PS2MUConnection;
    }
    return s_instance != nullptr;
}

void PS2MUConnection::Close()
{
    while (!IsIdle()) {
        Poll();
    }
    delete std::exchange(s_instance, nullptr);
}

RefPtr<MUOperation> PS2MUConnection::Enqueue(RefPtr<MUOperation> operation)
{
    if (!s_instance) {
        operation->Finish(MUOperation::kNotRun);
    } else if (IsIdle()) {
        // Head and tail are set before the start, because StartHead takes the operation out again
        // if the library refuses it; the caller then gets one that has already finished.
        s_instance->m_head = operation;
        s_instance->m_tail = operation;
        s_instance->StartHead();
    } else {
        std::exchange(s_instance->m_tail, operation)->m_next = operation;
    }
    return operation;
}

void PS2MUConnection::Poll()
{
    if (IsIdle()) {
        return;
    }
    if (const std::optional<int32_t> result = host::PollCardCommand()) {
        s_instance->FinishHead(*result);
        s_instance->StartHead();
    }
}

// The caller must hold a reference: the queue drops its own when the operation finishes, and the
// result is read after that. A temporary RefPtr in the argument lives long enough.
int32_t PS2MUConnection::Wait(const MUOperation* operation)
{
    while (operation->IsPending()) {
        Poll();
    }
    return operation->GetResult();
}

void PS2MUConnection::CancelAll()
{
    if (IsIdle()) {
        return;
    }
    const RefPtr<MUOperation> running = s_instance->m_head;
    // With A running and B and C queued, B and C end with kNotRun and only A is waited for. Until
    // then m_tail points to a dropped operation; FinishHead clears it when A ends and nothing
    // follows.
    RefPtr<MUOperation> dropped = std::exchange(running->m_next, nullptr);
    for (; dropped; dropped = std::exchange(dropped->m_next, nullptr)) {
        dropped->Finish(MUOperation::kNotRun);
    }
    Wait(running);
}

void PS2MUConnection::FinishHead(int32_t result)
{
    // The result is stored before the operation leaves the queue, which may hold the last
    // reference to it.
    m_head->Finish(result);
    m_head = std::exchange(m_head->m_next, nullptr);
    if (!m_head) {
        m_tail = nullptr;
    }
}

void PS2MUConnection::StartHead()
{
    while (m_head && !m_head->Start()) {
        FinishHead(MUOperation::kNotRun);
    }
}

RefPtr<MUOperation> McGetInfo(CardUnit unit, host::CardInfo* info)
{
    return Queue([=] { return host::CardGetInfo(unit.port, unit.slot, info); });
}

RefPtr<MUOperation> McGetDir(CardUnit unit, const String& pattern, int mode, int maxEntries,
                             host::CardEntry* entries)
{
    return Queue([=] {
        return host::CardGetDir(unit.port, unit.slot, pattern.View(), mode, maxEntries, entries);
    });
}

RefPtr<MUOperation> McDelete(CardUnit unit, const String& path)
{
    return Queue([=] { return host::CardDelete(unit.port, unit.slot, path.View()); });
}

RefPtr<MUOperation> McMkdir(CardUnit unit, const String& path)
{
    return Queue([=] { return host::CardMkdir(unit.port, unit.slot, path.View()); });
}

RefPtr<MUOperation> McFormat(CardUnit unit)
{
    return Queue([=] { return host::CardFormat(unit.port, unit.slot); });
}

RefPtr<MUOperation> McUnformat(CardUnit unit)
{
    return Queue([=] { return host::CardUnformat(unit.port, unit.slot); });
}

RefPtr<MUOperation> McOpen(CardUnit unit, const String& path, uint32_t flags)
{
    return Queue([=] { return host::CardOpen(unit.port, unit.slot, path.View(), flags); });
}

RefPtr<MUOperation> McSeek(int32_t descriptor, int32_t offset, host::SeekOrigin origin)
{
    return Queue([=] { return host::CardSeek(descriptor, offset, origin); });
}

RefPtr<MUOperation> McRead(int32_t descriptor, void* buffer, int32_t size)
{
    return Queue([=] { return host::CardRead(descriptor, buffer, size); });
}

RefPtr<MUOperation> McWriteOp(int32_t descriptor, const void* buffer, int32_t size)
{
    return Queue([=] { return host::CardWrite(descriptor, buffer, size); });
}

RefPtr<MUOperation> McFlush(int32_t descriptor)
{
    return Queue([=] { return host::CardFlush(descriptor); });
}

RefPtr<MUOperation> McClose(int32_t descriptor)
{
    return Queue([=] { return host::CardClose(descriptor); });
}

}  // namespace qelFile
