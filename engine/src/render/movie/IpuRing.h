#pragma once

#include "platform/movie/MpegDecoder.h"
#include "render/movie/ByteRing.h"

namespace qelMovie {

/// The coded video that waits between the demultiplexer and the decoder, with its time stamps. The
/// decoder sees whole packets only.
class IpuRing final : public host::VideoSource {
public:
    static constexpr size_t kPacketSize = 2048;

    /// The stamps of one payload.
    struct StampEntry {
        host::TimeStamps stamps;
        uint32_t position;  ///< In the stream; it may wrap.
        uint32_t length;
    };

    IpuRing(std::span<uint8_t> packets, std::span<StampEntry> stampTable)
        : m_bytes(packets), m_stampTable(stampTable)
    {
    }

    /// All of it or, for want of room, nothing.
    bool Put(host::WrappedBytes payload, host::TimeStamps stamps);
    /// Ends the stream, and fills its last packet up. False for want of room.
    bool PutEndCode();

    std::span<const uint8_t> Peek() const override;
    void Consume(size_t count) override { m_bytes.Skip(count); }
    host::TimeStamps TakeTimeStamp() override;

private:
    void QueueStamps(host::TimeStamps stamps, uint32_t length);
    /// Drops the entries of the payloads that the decoder has passed.
    void RetireStamps();
    /// Where the last four bytes that were consumed begin, counted from the entry's payload.
    int32_t GetStartCodeOffset(const StampEntry& entry) const;

    ByteRing m_bytes;
    std::span<StampEntry> m_stampTable;
    size_t m_oldestStamp = 0;
    size_t m_stampCount = 0;
};

}  // namespace qelMovie
