#pragma once

#include "core/Namespaces.h"

#include <cstdint>

namespace qelFile {

/// Reads a file front to back into a ring buffer, ahead of its consumer. The byte at stream
/// position p lies at ring[p % ringSize]. The stream only moves while it is being asked.
class DataStream {
public:
    enum class Status {
        Opening,
        Open,
        Reading,
        WaitingForRoom,
        Closing,
        Closed,  ///< Also once the whole file has been delivered.
        Failed,
    };

    DataStream() = default;
    DataStream(const DataStream&) = delete;
    DataStream& operator=(const DataStream&) = delete;
    virtual ~DataStream() = default;

    /// Waits for the open; 0 when that failed.
    virtual int32_t GetSize() = 0;

    /// Waits for the open and begins to read; false unless the stream was `Open`. The ring's size
    /// is a power of two of at least 4096, and the ring must last until the stream is closed.
    virtual bool Start(void* ring, int32_t ringSize) = 0;

    /// The stream position up to which data is in the ring.
    virtual int32_t GetDelivered() = 0;
    virtual Status GetStatus() = 0;

    /// The consumer has finished with everything before `position`, delivered or not.
    virtual void SetReadPosition(int32_t position) = 0;
    virtual void Close() = 0;

    /// Polls until the stream is no longer opening; true when it can be started.
    bool WaitUntilOpen()
    {
        Status status = GetStatus();
        while (status == Status::Opening) {
            status = GetStatus();
        }
        return status == Status::Open;
    }
};

}  // namespace qelFile
