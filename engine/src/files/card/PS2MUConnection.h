#pragma once

#include "core/object/RefPtr.h"
#include "core/text/String.h"
#include "platform/storage/MemoryCard.h"

namespace qelFile {

/// One call of the memory-card library, with its arguments. The queue keeps it alive until it has
/// finished, so a caller that wants no result may drop it.
class MUOperation : public RefCounted {
public:
    /// The result of a command that the library did not accept, or that was dropped.
    static constexpr int32_t kNotRun = -10;

    bool IsPending() const { return m_pending; }
    /// The library's result, negative for an error; 0 while pending.
    int32_t GetResult() const { return m_result; }

    /// Makes the library call; true when the command was accepted.
    virtual bool Start() = 0;
    virtual void Describe() const {}

private:
    friend class PS2MUConnection;

    void Finish(int32_t result)
    {
        m_pending = false;
        m_result = result;
    }

    bool m_pending = true;
    int32_t m_result = 0;
    RefPtr<MUOperation> m_next;
};

/// Gives the memory-card library, which runs one command at a time, the queued operations in order.
/// While the connection is not open, every operation ends at once as not run.
class PS2MUConnection {
public:
    static bool Open();
    /// Runs the queue to its end first: a file that was just written is still to be flushed.
    static void Close();

    static RefPtr<MUOperation> Enqueue(RefPtr<MUOperation> operation);
    static bool IsIdle() { return !s_instance || !s_instance->m_head; }

    /// Ends the running operation if the library has finished it, and starts the next.
    static void Poll();
    /// Polls until the operation has finished, and returns its result.
    static int32_t Wait(const MUOperation* operation);
    /// Drops the operations that have not started, and waits for the one that has.
    static void CancelAll();

private:
    void FinishHead(int32_t result);
    /// Operations that the library does not accept are finished on the way.
    void StartHead();

    static inline PS2MUConnection* s_instance = nullptr;

    /// The running operation.
    RefPtr<MUOperation> m_head;
    MUOperation* m_tail = nullptr;
};

/// Where a card is plugged in.
struct CardUnit {
    int port;
    int slot = 0;
};

/// What the buffers of directory listings are aligned to.
inline constexpr size_t kCardEntryAlignment = 64;

// Each of these queues the library call of the like name. Buffers must last until it has finished.

RefPtr<MUOperation> McGetInfo(CardUnit unit, host::CardInfo* info);
RefPtr<MUOperation> McGetDir(CardUnit unit, const String& pattern, int mode, int maxEntries,
                             host::CardEntry* entries);
RefPtr<MUOperation> McDelete(CardUnit unit, const String& path);
RefPtr<MUOperation> McMkdir(CardUnit unit, const String& path);
RefPtr<MUOperation> McFormat(CardUnit unit);
RefPtr<MUOperation> McUnformat(CardUnit unit);
RefPtr<MUOperation> McOpen(CardUnit unit, const String& path, uint32_t flags);
RefPtr<MUOperation> McSeek(int32_t descriptor, int32_t offset, host::SeekOrigin origin);
RefPtr<MUOperation> McRead(int32_t descriptor, void* buffer, int32_t size);
RefPtr<MUOperation> McWriteOp(int32_t descriptor, const void* buffer, int32_t size);
RefPtr<MUOperation> McFlush(int32_t descriptor);
RefPtr<MUOperation> McClose(int32_t descriptor);

}  // namespace qelFile
