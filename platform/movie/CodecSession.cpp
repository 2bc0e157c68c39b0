/*
 * Owns libavcodec's context, packet and frame for one stream, and ends the program through Exit if
 * the codec or any of these cannot be had.
 */
#include "platform/movie/CodecSession.h"

#include "platform/kernel/Process.h"

#include <cstdio>
#include <cstdlib>

namespace host {
namespace {

void Require(bool condition)
{
    if (!condition) {
        std::fputs("Cannot start libavcodec's MPEG-2 codec\n", stderr);
        Exit(EXIT_FAILURE);
    }
}

}  // namespace

CodecSession::CodecSession(const AVCodec* codec) : context(avcodec_alloc_context3(codec))
{
    Require(codec && context && packet && frame);
    av_log_set_level(AV_LOG_QUIET);
    // Left to itself, the library picks its transforms to suit the processor, and their rounding
    // can differ.
    context->flags |= AV_CODEC_FLAG_BITEXACT;
    context->dct_algo = FF_DCT_INT;
    context->idct_algo = FF_IDCT_SIMPLE;
    context->thread_count = 1;
}

CodecSession::~CodecSession()
{
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&context);
}

void CodecSession::Open()
{
    Require(avcodec_open2(context, nullptr, nullptr) == 0);
}

// The planes point into the frame's own buffers, so they last only until the next picture is
// received into it.
PlanarPicture CodecSession::GetPicture() const
{
    const auto plane = [&](int i) { return SamplePlane{frame->data[i], frame->linesize[i]}; };
    return {.width = static_cast<uint32_t>(frame->width),
            .height = static_cast<uint32_t>(frame->height),
            .luma = plane(0),
            .blue = plane(1),
            .red = plane(2)};
}

}  // namespace host
