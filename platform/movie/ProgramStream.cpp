/*
 * Splits a program stream held in a ring into units and hands the payloads of video and sound
 * packets to a sink. Demultiplex measures the unit at the front, waits if it is incomplete,
 * delivers it if it is a packet, and then steps over it. Damage is skipped a byte at a time until
 * a start code fits again. No state is kept between calls: the caller drops the consumed bytes and
 * offers the rest again with more behind them.
 */
#include "platform/movie/ProgramStream.h"

#include <algorithm>

namespace host {
namespace {

constexpr size_t kPackHeaderSize = 14;
constexpr uint8_t kPackStuffingBits = 0x07;

// A packet has its start code and a 16-bit length. One of video or sound goes on with two bytes of
// flags and the length of its optional fields, of which the time stamps come first.
constexpr size_t kPacketHeadSize = 6;
constexpr size_t kStampFlagsOffset = 7;
constexpr size_t kFieldsLengthOffset = 8;
constexpr size_t kFieldsOffset = 9;
constexpr size_t kStampSize = 5;
constexpr uint8_t kHasPresentationStamp = 0x80;
constexpr uint8_t kHasDecodingStamp = 0x40;

/// What stands at the front of the input. Its size may exceed what has arrived.
struct Unit {
    size_t size;
    bool isPacket = false;
};
constexpr Unit kStrayByte{1};

// Needs at least four bytes of input, which the loop in Demultiplex ensures.
Unit Measure(WrappedBytes input)
{
    if (input[0] != 0 || input[1] != 0 || input[2] != 1 || input[3] < kProgramEndCode) {
        return kStrayByte;
    }
    if (input[3] == kProgramEndCode) {
        return {kStartCodeSize};
    }
    if (input[3] == kPackCode) {
        // Before the whole header is here, its bare size already exceeds the input, which makes
        // the caller wait. The low three bits of the last byte count the stuffing: 0xfb gives 3,
        // so 17 bytes in all.
        const bool hasArrived = input.GetSize() >= kPackHeaderSize;
        return {kPackHeaderSize +
                (hasArrived ? input[kPackHeaderSize - 1] & kPackStuffingBits : 0)};
    }
    if (input.GetSize() < kPacketHeadSize) {
        return {kPacketHeadSize};
    }
    const size_t size = kPacketHeadSize + (input[4] << 8 | input[5]);
    return size <= kMaxStreamPacketSize ? Unit{size, true} : kStrayByte;
}

/// 33 bits in groups of 3, 15 and 15, each with a marker bit behind it.
int64_t ReadStamp(WrappedBytes field)
{
    // The bytes 21 00 05 bf 21 give 0, 2 and 24464, thus 2 * 32768 + 24464 = 90000, one second.
    const int64_t high = field[0] >> 1 & 0x07;
    const int64_t middle = (field[1] << 8 | field[2]) >> 1;
    const int64_t low = (field[3] << 8 | field[4]) >> 1;
    return high << 30 | middle << 15 | low;
}

TimeStamps ReadStamps(uint8_t flags, WrappedBytes fields)
{
    TimeStamps stamps;
    if ((flags & kHasPresentationStamp) && fields.GetSize() >= kStampSize) {
        stamps.presentation = ReadStamp(fields);
        if ((flags & kHasDecodingStamp) && fields.GetSize() >= 2 * kStampSize) {
            stamps.decoding = ReadStamp(fields.Skip(kStampSize));
        }
    }
    return stamps;
}

bool IsAudio(WrappedBytes payload)
{
    return payload.GetSize() >= kAudioPrefixSize && payload[0] == kAudioMark &&
           (payload[1] == kPcmStreamType || payload[1] == kAdpcmStreamType);
}

/// False only when the sink refuses.
bool Deliver(WrappedBytes packet, PacketSink& sink)
{
    // A packet too short for its own fields is dropped but reported as taken, so that it is
    // consumed. The first test keeps the subtraction from wrapping round.
    if (packet.GetSize() < kFieldsOffset ||
        packet.GetSize() - kFieldsOffset < packet[kFieldsLengthOffset]) {
        return true;
    }
    const uint8_t code = packet[3];
    const WrappedBytes fields = packet.Skip(kFieldsOffset).First(packet[kFieldsLengthOffset]);
    const WrappedBytes payload = packet.Skip(kFieldsOffset + fields.GetSize());
    if (code >= kFirstVideoCode && code <= kLastVideoCode) {
        const TimeStamps stamps = ReadStamps(packet[kStampFlagsOffset], fields);
        return sink.TakeVideo(code - kFirstVideoCode, payload, stamps);
    }
    if (code == kPrivateStreamCode && IsAudio(payload)) {
        return sink.TakeAudio(payload[kAudioPrefixSize - 1], payload);
    }
    return true;
}

}  // namespace

// The count must not exceed GetSize(). With 10 bytes in the head, First(14) takes all of them and
// 4 from the tail.
WrappedBytes WrappedBytes::First(size_t count) const
{
    const size_t fromHead = std::min(count, head.size());
    return {head.first(fromHead), tail.first(count - fromHead)};
}

WrappedBytes WrappedBytes::Skip(size_t count) const
{
    const size_t fromHead = std::min(count, head.size());
    return {head.subspan(fromHead), tail.subspan(count - fromHead)};
}

DemuxResult Demultiplex(WrappedBytes input, PacketSink& sink)
{
    DemuxResult result;
    while (input.GetSize() >= kStartCodeSize) {
        const Unit unit = Measure(input);
        if (unit.size > input.GetSize()) {
            break;
        }
        // A refused packet is not added to the consumed bytes, so it stands at the front again
        // next time.
        if (unit.isPacket && !Deliver(input.First(unit.size), sink)) {
            result.wasRefused = true;
            break;
        }
        result.consumed += unit.size;
        input = input.Skip(unit.size);
    }
    return result;
}

}  // namespace host
