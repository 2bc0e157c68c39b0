#pragma once

#include "platform/movie/MovieColour.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace host {

/// What libavcodec needs for one stream in either direction, set to give the same bytes on every
/// machine and to print nothing. Private to this folder.
struct CodecSession {
    explicit CodecSession(const AVCodec* codec);
    ~CodecSession();
    CodecSession(const CodecSession&) = delete;
    CodecSession& operator=(const CodecSession&) = delete;

    /// After the context has been configured. A program without the codec cannot go on, and ends.
    void Open();
    /// The frame, which must be 4:2:0.
    PlanarPicture GetPicture() const;

    AVCodecContext* context;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
};

}  // namespace host
