#pragma once

#include "platform/storage/IoMemory.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

// The sound stream server moves sample data: from a piece read off the disc into a stream's rings
// in I/O memory, from the rings into its buffers in sound memory, and from the program straight
// into sound memory. A call has done its copying when it returns, and gives false when the message
// names memory that is not there. Game thread only.

namespace host {

inline constexpr uint32_t kMaxStreamChannels = 2;
inline constexpr uint32_t kStreamBufferSize = 0x8000;
inline constexpr uint32_t kStreamHeaderReadSize = 64;
inline constexpr uint32_t kMaxSoundUploadSize = 0x8000;

/// Positions are running byte totals; the place in a ring is the position modulo the ring's size.
struct StreamStore {
    uint32_t channelCount = 0;  ///< Stereo data alternates 16-byte blocks, left first.
    IoAddress piece = 0;
    uint32_t dataOffset = 0;
    uint32_t dataSize = 0;  ///< Of all channels together.
    std::array<IoAddress, kMaxStreamChannels> rings{};
    std::array<uint32_t, kMaxStreamChannels> writePositions{};
    uint32_t ringSize = 0;
};
static_assert(sizeof(StreamStore) == 36);

struct StreamRefill {
    struct Channel {
        uint32_t transferSize = 0;
        int32_t dataSize = 0;  ///< The rest of the transfer is silence: all of it, below 1.
        IoAddress ring = 0;
        uint32_t readPosition = 0;
        uint32_t buffer = 0;  ///< In sound memory.
        uint32_t bufferOffset = 0;
        uint32_t ringSize = 0;
    };

    uint32_t channelCount = 0;
    std::array<Channel, kMaxStreamChannels> channels{};
};
static_assert(sizeof(StreamRefill) == 60);

/// False while the server's module has not been loaded.
bool BindSoundStreamServer();

bool ReadStreamHeader(IoAddress piece, std::span<std::byte, kStreamHeaderReadSize> header);
bool StoreStreamPiece(const StreamStore& store);

/// Rewrites the flags of the blocks that it moves, so that the buffer plays as an endless loop.
bool RefillStream(const StreamRefill& refill);

/// Stores first, then refills.
bool StoreAndPrimeStream(const StreamRefill& refill, const StreamStore& store);

/// Takes at most `kMaxSoundUploadSize` bytes.
bool UploadSoundData(uint32_t address, std::span<const std::byte> data);

/// Polls the last upload.
bool IsSoundUploadRunning();

/// For tests: the number of polls for which each upload claims to be running.
void SetSoundUploadDelay(int polls);

}  // namespace host
