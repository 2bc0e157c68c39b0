#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// The MPEG-2 program stream, in which a movie interleaves its video and its sound.

namespace host {

/// In units of 1/90,000 second.
struct TimeStamps {
    static constexpr int64_t kNone = -1;

    int64_t presentation = kNone;
    int64_t decoding = kNone;
};

/// The byte that follows 00 00 01.
enum StartCode : uint8_t {
    kPictureCode = 0x00,
    kSequenceHeaderCode = 0xb3,
    kSequenceEndCode = 0xb7,
    kPictureGroupCode = 0xb8,
    kProgramEndCode = 0xb9,
    kPackCode = 0xba,
    kPrivateStreamCode = 0xbd,
    kFirstVideoCode = 0xe0,
    kLastVideoCode = 0xef,
};
inline constexpr size_t kStartCodeSize = 4;

/// Sound travels in the private stream. Each payload begins with the mark, one of the two stream
/// types, a zero and the stream's number.
inline constexpr uint8_t kAudioMark = 0xff;
inline constexpr uint8_t kPcmStreamType = 0xa0;
inline constexpr uint8_t kAdpcmStreamType = 0xa1;
inline constexpr size_t kAudioPrefixSize = 4;

/// A longer packet counts as damage, so that no reader waits for one that its ring cannot hold.
inline constexpr size_t kMaxStreamPacketSize = 32 << 10;

/// Bytes of a ring: those up to its end, then the rest from its start.
struct WrappedBytes {
    size_t GetSize() const { return head.size() + tail.size(); }
    uint8_t operator[](size_t index) const
    {
        return index < head.size() ? head[index] : tail[index - head.size()];
    }
    WrappedBytes First(size_t count) const;
    WrappedBytes Skip(size_t count) const;

    std::span<const uint8_t> head;
    std::span<const uint8_t> tail;
};

/// Takes the payloads. It may refuse one, which is then offered again by the next call.
class PacketSink {
public:
    virtual bool TakeVideo(int stream, WrappedBytes payload, TimeStamps stamps) = 0;
    /// Of either type. The payload still has its prefix.
    virtual bool TakeAudio(int stream, WrappedBytes payload) = 0;

protected:
    ~PacketSink() = default;
};

struct DemuxResult {
    size_t consumed = 0;
    /// Whether it stopped at a refusal, rather than for want of a whole packet.
    bool wasRefused = false;
};

/// Hands the whole packets at the front of `input` to the sink. Other streams are passed over, and
/// so is whatever makes no sense, up to the next start code.
DemuxResult Demultiplex(WrappedBytes input, PacketSink& sink);

}  // namespace host
