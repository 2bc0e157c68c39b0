#pragma once

#include <cstdint>
#include <limits>

namespace host {

/// What tests can make go wrong with the disc and the cards. The defaults are sound devices.
struct StorageFaults {
    static constexpr int32_t kNever = std::numeric_limits<int32_t>::max();

    /// Polls for which each asynchronous open or read stays pending.
    int discDelay = 0;
    /// Reads of disc and host files come back short, with at most this many bytes.
    int32_t maxReadSize = kNever;
    /// A read that would deliver this byte of a file, or a later one, fails.
    int32_t failReadsFrom = kNever;
    /// Writes to host files fail.
    bool failWrites = false;

    /// Polls for which each card command stays pending; it takes effect at the end.
    int cardDelay = 0;
    /// Shrinks the cards. A directory takes one kilobyte, a file whole kilobytes.
    int32_t cardKilobytes = kNever;
    bool failCardSeeks = false;
    bool failCardInit = false;
    /// This many of the next card commands are not accepted.
    int cardRefusals = 0;
};

inline StorageFaults& GetStorageFaults()
{
    static constinit StorageFaults faults;
    return faults;
}

}  // namespace host
