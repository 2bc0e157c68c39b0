#pragma once

#include "platform/storage/IoMemory.h"

#include <cstdint>
#include <string_view>

// The server that reads sound streams from the disc into I/O memory. Game thread only.

namespace host {

inline constexpr int32_t kNoStreamFile = -1;
inline constexpr int32_t kNoStreamRead = -1;
inline constexpr size_t kMaxStreamFilePath = 267;

/// Whether the server answers, which it does at once. Open files stay open.
bool BindStreamFileServer();

struct OpenedStreamFile {
    int32_t handle = kNoStreamFile;
    int32_t size = 0;
};

OpenedStreamFile StreamFileOpen(std::string_view devicePath);

/// Also forgets the file's reads, and frees their buffers.
void StreamFileClose(int32_t handle);

/// Starts a read and returns its id, or `kNoStreamRead` when the request makes no sense.
int32_t StreamFileRead(int32_t handle, uint32_t tag, int32_t offset, int32_t size);

/// Advances a read; 0 until it has finished. The buffer has the size that was asked for: whatever
/// was not read (past the end, after an error or a cancel) is zero, which plays as silence.
IoAddress StreamFileGetBuffer(int32_t handle, int32_t readId);

/// Forgets a read and frees its buffer: `buffer` is what the last call above answered.
void StreamFileFreeBuffer(int32_t handle, int32_t readId, IoAddress buffer);

/// Makes the unfinished reads that carry `tag` finish without their data.
void StreamFileCancelReads(int32_t handle, uint32_t tag);

}  // namespace host
