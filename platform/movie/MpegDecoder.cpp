/*
 * Cuts an MPEG-2 video stream into coded pictures and has libavcodec turn them into macroblocks of
 * pixels. Bytes go from the source into the work area until a start code shows that a picture is
 * complete; that picture is sent to the codec, and a decoded frame is converted for the caller.
 * The gathering state lives in members, so a call that runs out of input can be repeated once the
 * source has more.
 */
#include "platform/movie/MpegDecoder.h"

#include "platform/kernel/GameThread.h"
#include "platform/movie/CodecSession.h"

#include <algorithm>

namespace host {
namespace {

using Status = DecodeResult::Status;

/// Keeps a damaged header from having huge pictures allocated.
constexpr int64_t kMaxCodecPixels = 1024 * 1024;

constexpr uint32_t kStartCodePrefix = 0x000001;

bool EndsPicture(uint8_t code)
{
    return code == kPictureCode || code == kSequenceHeaderCode || code == kPictureGroupCode;
}

}  // namespace

MpegDecoder::MpegDecoder(VideoSource& source, std::span<uint8_t> workArea)
    : m_source(source), m_workArea(workArea)
{
    const HostHeapScope hostHeap;
    m_codec = std::make_unique<CodecSession>(avcodec_find_decoder(AV_CODEC_ID_MPEG2VIDEO));
    m_codec->context->max_pixels = kMaxCodecPixels;
    m_codec->Open();
}

MpegDecoder::~MpegDecoder() = default;

DecodeResult MpegDecoder::GetPicture(MoviePicture& picture)
{
    while (true) {
        // Asking for a frame before sending more keeps the codec drained, so that it has room for
        // the next packet.
        const int received = avcodec_receive_frame(m_codec->context, m_codec->frame);
        if (received == 0) {
            return TakeFrame(picture);
        }
        // Once set, this stops all gathering: the codec is emptied picture by picture, and then
        // the refused second empty packet gives Ended.
        if (m_sequenceEnded) {
            // The empty packet calls for the picture that is held back. It is accepted only once.
            if (avcodec_send_packet(m_codec->context, nullptr) != 0) {
                return {Status::Ended};
            }
        } else if (!GatherCodedPicture()) {
            return {Status::Starved};
        } else if (!SendCodedPicture()) {
            return {Status::Failed, "invalid picture data"};
        }
    }
}

bool MpegDecoder::GatherCodedPicture()
{
    while (true) {
        // The start code that ended the last picture may be the one that opens this one.
        if (m_lastBytes == (kStartCodePrefix << 8 | kPictureCode) && !m_hasPictureHeader) {
            m_hasPictureHeader = true;
            m_stamp = m_source.TakeTimeStamp().presentation;
        }
        const std::span<const uint8_t> bytes = m_source.Peek();
        if (bytes.empty()) {
            return false;
        }
        if (GatherToStartCode(bytes)) {
            const auto code = static_cast<uint8_t>(m_lastBytes);
            m_sequenceEnded = code == kSequenceEndCode;
            // Headers that come before the picture's own start code do not end anything: they are
            // gathered and sent along with the picture that follows them.
            if (m_sequenceEnded || (m_hasPictureHeader && EndsPicture(code))) {
                return true;
            }
        }
    }
}

bool MpegDecoder::GatherToStartCode(std::span<const uint8_t> bytes)
{
    // Starts from the bytes of the previous call, so a start code split between two spans is still
    // found. After 00 00 01 B7 the value is 0x000001B7: the upper 24 bits are the prefix and the
    // low byte is the code.
    uint32_t lastBytes = m_lastBytes;
    size_t count = 0;
    bool found = false;
    while (count < bytes.size() && !found) {
        lastBytes = lastBytes << 8 | bytes[count++];
        found = lastBytes >> 8 == kStartCodePrefix;
    }
    // Bytes that no longer fit are dropped but still consumed, so an oversized picture is cut
    // short while the search for its end goes on.
    const size_t kept = std::min(count, m_workArea.size() - m_gathered);
    std::ranges::copy(bytes.first(kept), m_workArea.begin() + m_gathered);
    m_gathered += kept;
    m_lastBytes = lastBytes;
    m_source.Consume(count);
    return found;
}

bool MpegDecoder::SendCodedPicture()
{
    bool accepted = true;
    // Without a picture header, as when a sequence ends straight after another picture, there is
    // nothing to send, and that is no failure.
    if (std::exchange(m_hasPictureHeader, false)) {
        // The codec copies a packet that has no buffer of its own, with the padding that it needs.
        AVPacket& packet = *m_codec->packet;
        packet.data = m_workArea.data();
        // The start code that ended the picture was gathered too, but belongs to what follows.
        packet.size = static_cast<int>(m_gathered - kStartCodeSize);
        packet.pts = m_stamp == TimeStamps::kNone ? AV_NOPTS_VALUE : m_stamp;
        accepted = packet.size > 0 && avcodec_send_packet(m_codec->context, &packet) == 0;
    }
    // Done even when the codec refuses the packet, so the next call carries on with the following
    // picture.
    const uint8_t startCode[] = {0, 0, 1, static_cast<uint8_t>(m_lastBytes)};
    std::ranges::copy(startCode, m_workArea.begin());
    m_gathered = kStartCodeSize;
    return accepted;
}

DecodeResult MpegDecoder::TakeFrame(MoviePicture& picture)
{
    const AVFrame& frame = *m_codec->frame;
    const PlanarPicture planes = m_codec->GetPicture();
    // The conversion checks neither size nor format and reads chroma at half the size, so this
    // must come first.
    if (frame.format != AV_PIX_FMT_YUV420P || planes.width > kMovieWidth ||
        planes.height > kMovieHeight) {
        return {Status::Failed, "unsupported picture format"};
    }
    ConvertToMacroblocks(planes, picture.data());
    // A damaged picture still counts as decoded; `error` is then only a remark.
    return {.status = Status::Decoded,
            .error = frame.decode_error_flags ? "damaged picture" : nullptr,
            .width = planes.width,
            .height = planes.height,
            .presentationStamp = frame.pts == AV_NOPTS_VALUE ? TimeStamps::kNone : frame.pts};
}

}  // namespace host
