/*
 * Paints frames one after another, converts each to planar YUV and runs it through an MPEG-2
 * encoder. Because of bidirectional pictures, the encoder may hold a frame back and give out
 * several packets later, so each step collects whatever is ready and a final drain fetches the
 * rest.
 */
#include "platform/movie/MpegEncoder.h"

#include "platform/movie/CodecSession.h"

namespace host {
namespace {

constexpr int kFramesPerSecond = 30;
constexpr int kPicturesPerGroup = 15;
constexpr int kBidirectionalRun = 2;
constexpr int kQuality = 3 * FF_QP2LAMBDA;

void Configure(AVCodecContext& context, uint32_t width, uint32_t height)
{
    context.width = static_cast<int>(width);
    context.height = static_cast<int>(height);
    context.pix_fmt = AV_PIX_FMT_YUV420P;
    context.time_base = {1, kFramesPerSecond};
    context.gop_size = kPicturesPerGroup;
    context.max_b_frames = kBidirectionalRun;
    context.flags |= AV_CODEC_FLAG_QSCALE;
    context.global_quality = kQuality;
}

/// A null frame drains the encoder.
void Encode(CodecSession& codec, const AVFrame* frame, std::vector<CodedPicture>& pictures)
{
    avcodec_send_frame(codec.context, frame);
    // One frame sent may yield no packet or several. A packet's time stamp is the index its frame
    // was given, so it still tells the place in showing when packets come out in decoding order.
    while (avcodec_receive_packet(codec.context, codec.packet) == 0) {
        const AVPacket& packet = *codec.packet;
        pictures.push_back(
            {static_cast<int>(packet.pts), {packet.data, packet.data + packet.size}});
    }
}

}  // namespace

std::vector<CodedPicture> EncodeMpegVideo(uint32_t width, uint32_t height, int frameCount,
                                          const FramePainter& paint)
{
    CodecSession codec(avcodec_find_encoder(AV_CODEC_ID_MPEG2VIDEO));
    Configure(*codec.context, width, height);
    codec.Open();

    std::vector<CodedPicture> pictures;
    std::vector<uint32_t> pixels(width * height);
    for (int index = 0; index < frameCount; ++index) {
        AVFrame& frame = *codec.frame;
        // This also resets the frame's fields, so they are set again on each pass; the format and
        // size must be there before the buffer is requested.
        av_frame_unref(&frame);
        frame.format = codec.context->pix_fmt;
        frame.width = codec.context->width;
        frame.height = codec.context->height;
        frame.quality = kQuality;
        frame.pts = index;
        // Frames already sent are still drained below, so a failure gives a shorter video.
        if (av_frame_get_buffer(&frame, 0) != 0) {
            break;
        }
        paint(index, pixels);
        ConvertToPlanes(pixels.data(), codec.GetPicture());
        Encode(codec, &frame, pictures);
    }
    Encode(codec, nullptr, pictures);
    return pictures;
}

}  // namespace host
