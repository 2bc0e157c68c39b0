#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// The asynchronous file service. It is sent one-way messages, and answers by writing status records
// and data into main memory while it is being polled. Game thread only.

namespace host {

inline constexpr uint32_t kFileServerFiles = 16;
inline constexpr uint32_t kFileServerRequests = 64;

struct FileServerStatus {
    enum class State : uint32_t { Idle, Pending, Done, Failed };

    State state = State::Idle;
    /// The size of an opened file, or the bytes that a read delivered.
    int32_t result = 0;
    uint32_t reserved[2] = {};
};

enum class FileMessage : uint32_t { Init, Open, Read, Cancel, Close };

/// Restarts the service with the addresses of the two status arrays.
struct FileInitMessage {
    uint32_t fileStatusAddress;
    uint32_t requestStatusAddress;
};

struct FileOpenMessage {
    uint32_t file;
    char path[256];
};

/// A read past the end of the file is done with the short count.
struct FileReadMessage {
    uint32_t file;
    uint32_t request;
    int32_t offset;
    int32_t size;
    uint32_t bufferAddress;
};

/// The read fails at once, and leaves its buffer alone.
struct FileCancelMessage {
    uint32_t request;
};

/// Reads that are pending on the file fail.
struct FileCloseMessage {
    uint32_t file;
};

static_assert(sizeof(FileServerStatus) == 16 && sizeof(FileOpenMessage) == 260 &&
              sizeof(FileReadMessage) == 20);

/// The server has taken the record on return. False when it is not a valid one for `message`.
bool SendToFileServer(FileMessage message, std::span<const std::byte> record);

/// Advances the oldest open or read that is pending.
void PollFileServer();

}  // namespace host
