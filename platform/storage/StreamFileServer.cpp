/*
 * Serves reads of disc files by polling: a request is only recorded, and the whole transfer
 * happens inside the buffer query that finds it due. Opening gives a handle, a read request under
 * it gives an id, and the pair is polled until a buffer address comes back. That buffer stays with
 * its read until it is freed or the file is closed.
 */
#include "platform/storage/StreamFileServer.h"

#include "platform/kernel/GameThread.h"
#include "platform/storage/DeviceFiles.h"
#include "platform/storage/StorageFaults.h"

#include <algorithm>
#include <map>

namespace host {
namespace {

/// Takes its buffer, and reads, only when the poll comes that finishes it.
struct StreamRead {
    uint32_t tag;
    int32_t offset;
    int32_t size;
    int polls = 0;
    bool cancelled = false;
    IoAddress buffer = 0;
};

struct StreamFile {
    HostDescriptor file;
    std::map<int32_t, StreamRead> reads;
};

std::map<int32_t, StreamFile> g_files;
int32_t g_nextHandle = 0;
int32_t g_nextReadId = 0;

template <class T>
T* Find(std::map<int32_t, T>& items, int32_t id)
{
    const auto item = items.find(id);
    return item == items.end() ? nullptr : &item->second;
}

/// The read stays pending while I/O memory is short.
void Finish(StreamRead& read, const HostDescriptor& file)
{
    // Asks for at least one byte, so that a read of size 0 can get an address too and count as
    // finished.
    read.buffer = AllocIoMemory(std::max(read.size, 1));
    if (read.buffer == 0) {
        return;
    }
    std::byte* const bytes = ResolveIoAddress(read.buffer, read.size);
    int32_t done = 0;
    // A call may deliver less than asked, so the loop goes on where it stopped: 1000 bytes, at
    // most 400 at a time, arrive as 400, 400 and 200.
    while (!read.cancelled && done < read.size) {
        const int32_t count =
            ReadDeviceFile(file, read.offset + done, bytes + done, read.size - done);
        if (count <= 0) {
            break;
        }
        done += count;
    }
    std::fill(bytes + done, bytes + read.size, std::byte{0});
}

}  // namespace

bool BindStreamFileServer()
{
    return true;
}

OpenedStreamFile StreamFileOpen(std::string_view devicePath)
{
    // A longer path is cut, not refused.
    HostDescriptor file = OpenDeviceFile(devicePath.substr(0, kMaxStreamFilePath));
    if (!file) {
        return {};
    }
    const HostHeapScope hostHeap;
    const OpenedStreamFile opened{g_nextHandle++, file.GetSize()};
    g_files[opened.handle].file = std::move(file);
    return opened;
}

void StreamFileClose(int32_t handle)
{
    if (const StreamFile* const stream = Find(g_files, handle)) {
        for (const auto& [id, read] : stream->reads) {
            FreeIoMemory(read.buffer);
        }
        g_files.erase(handle);
    }
}

int32_t StreamFileRead(int32_t handle, uint32_t tag, int32_t offset, int32_t size)
{
    StreamFile* const stream = Find(g_files, handle);
    if (!stream || offset < 0 || size < 0) {
        return kNoStreamRead;
    }
    const HostHeapScope hostHeap;
    stream->reads.emplace(g_nextReadId, StreamRead{tag, offset, size});
    return g_nextReadId++;
}

IoAddress StreamFileGetBuffer(int32_t handle, int32_t readId)
{
    StreamFile* const stream = Find(g_files, handle);
    StreamRead* const read = stream ? Find(stream->reads, readId) : nullptr;
    if (!read) {
        return 0;
    }
    // With a delay of 2, the polls that see 0 and 1 answer 0, and the third reads; a cancelled
    // read does not wait.
    if (read->buffer == 0 && (read->cancelled || read->polls++ >= GetStorageFaults().discDelay)) {
        Finish(*read, stream->file);
    }
    return read->buffer;
}

void StreamFileFreeBuffer(int32_t handle, int32_t readId, IoAddress buffer)
{
    StreamFile* const stream = Find(g_files, handle);
    const StreamRead* const read = stream ? Find(stream->reads, readId) : nullptr;
    if (read && read->buffer == buffer) {
        FreeIoMemory(buffer);
        stream->reads.erase(readId);
    }
}

void StreamFileCancelReads(int32_t handle, uint32_t tag)
{
    if (StreamFile* const stream = Find(g_files, handle)) {
        for (auto& [id, read] : stream->reads) {
            // The read keeps its id and still has to be polled and freed; one that already has its
            // buffer keeps its data.
            read.cancelled |= read.tag == tag;
        }
    }
}

}  // namespace host
