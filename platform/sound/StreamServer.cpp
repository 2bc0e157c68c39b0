/*
 * Copies ADPCM blocks between I/O memory and sound memory as plain synchronous calls, checking the
 * ranges and channel counts it is given. Streams go in two steps: a store splits an interleaved
 * piece into one ring per channel, and a refill moves blocks from those rings into sound memory.
 * Direct uploads bypass the rings and share two counters that imitate a transfer still in
 * progress.
 */
#include "platform/sound/StreamServer.h"

#include "platform/kernel/IoProcessor.h"
#include "platform/sound/Adpcm.h"
#include "platform/sound/SoundSystem.h"

#include <algorithm>
#include <cstring>

namespace host {
namespace {

int g_uploadDelay = 0;
int g_uploadPollsLeft = 0;

/// A ring in I/O memory, seen as whole blocks.
class Ring {
public:
    Ring(IoAddress address, uint32_t size)
        : m_bytes(ResolveIoAddress(address, size)), m_blockCount(size / kAdpcmBlockSize)
    {
    }

    bool IsValid() const { return m_bytes && m_blockCount > 0; }

    std::byte* GetBlock(uint32_t position) const
    {
        // Rounds down to a block, then wraps: in a 64-byte ring, position 100 is block 6, which
        // wraps to block 2 at byte 32. Needs a valid ring, as a block count of 0 would divide by
        // zero.
        return m_bytes + position / kAdpcmBlockSize % m_blockCount * kAdpcmBlockSize;
    }

private:
    std::byte* m_bytes;
    uint32_t m_blockCount;
};

bool IsChannelCountValid(uint32_t count)
{
    return count >= 1 && count <= kMaxStreamChannels;
}

bool RefillChannel(SoundProcessor& processor, const StreamRefill::Channel& channel)
{
    const Ring ring(channel.ring, channel.ringSize);
    if (!ring.IsValid() ||
        uint64_t{channel.bufferOffset} + channel.transferSize > kStreamBufferSize) {
        return false;
    }
    for (uint32_t done = 0; done < channel.transferSize; done += kAdpcmBlockSize) {
        AdpcmBlock block{};
        // Only whole blocks count as data: with a `dataSize` of 40, the blocks at 0 and 16 are
        // copied, and the one at 32 stays zeroed because 48 exceeds 40.
        if (int64_t{done} + kAdpcmBlockSize <= channel.dataSize) {
            std::memcpy(&block, ring.GetBlock(channel.readPosition + done), sizeof block);
        }
        const uint32_t offset = channel.bufferOffset + done;
        // Flags follow the block's place in the buffer, so silent blocks get them too.
        block.flags = GetRingFlags(offset, kStreamBufferSize);
        processor.WriteMemory(channel.buffer + offset, std::as_bytes(std::span(&block, 1)));
    }
    return true;
}

}  // namespace

bool BindSoundStreamServer()
{
    return IsIoModuleLoaded("IOPSNDS.IRX");
}

bool ReadStreamHeader(IoAddress piece, std::span<std::byte, kStreamHeaderReadSize> header)
{
    const std::byte* bytes = ResolveIoAddress(piece, header.size());
    if (bytes) {
        std::memcpy(header.data(), bytes, header.size());
    }
    return bytes != nullptr;
}

bool StoreStreamPiece(const StreamStore& store)
{
    const std::byte* piece =
        ResolveIoAddress(store.piece, size_t{store.dataOffset} + store.dataSize);
    if (!piece || !IsChannelCountValid(store.channelCount)) {
        return false;
    }
    const uint32_t stride = store.channelCount * kAdpcmBlockSize;
    for (uint32_t channel = 0; channel < store.channelCount; ++channel) {
        const Ring ring(store.rings[channel], store.ringSize);
        if (!ring.IsValid()) {
            return false;
        }
        // A remainder short of a full stride is not stored: 100 stereo bytes give three blocks to
        // each channel and leave 4.
        for (uint32_t block = 0; block < store.dataSize / stride; ++block) {
            std::memcpy(ring.GetBlock(store.writePositions[channel] + block * kAdpcmBlockSize),
                        piece + store.dataOffset + block * stride + channel * kAdpcmBlockSize,
                        kAdpcmBlockSize);
        }
    }
    return true;
}

bool RefillStream(const StreamRefill& refill)
{
    // Fetching the processor first mixes the frames already due, so they play the old buffer
    // contents.
    SoundProcessor& processor = GetSoundProcessor();
    return IsChannelCountValid(refill.channelCount) &&
           std::ranges::all_of(
               std::span(refill.channels).first(refill.channelCount),
               [&](const auto& channel) { return RefillChannel(processor, channel); });
}

bool StoreAndPrimeStream(const StreamRefill& refill, const StreamStore& store)
{
    return StoreStreamPiece(store) && RefillStream(refill);
}

bool UploadSoundData(uint32_t address, std::span<const std::byte> data)
{
    if (data.size() > kMaxSoundUploadSize || address + data.size() > kSoundMemorySize) {
        return false;
    }
    GetSoundProcessor().WriteMemory(address, data);
    g_uploadPollsLeft = g_uploadDelay;
    return true;
}

bool IsSoundUploadRunning()
{
    // With a delay of 2, two polls after an upload return true and the third false.
    if (g_uploadPollsLeft == 0) {
        return false;
    }
    --g_uploadPollsLeft;
    return true;
}

void SetSoundUploadDelay(int polls)
{
    g_uploadDelay = polls;
}

}  // namespace host
