#pragma once

#include "render/movie/IpuRing.h"
#include "render/movie/MovieBuffers.h"
#include "render/movie/MovieDisplay.h"
#include "render/movie/audio/MovieAudio.h"

namespace qelMovie {

/// Takes a movie's packets, and keeps the display's slots filled with pictures that are in time
/// with the sound.
class MovieDecoder final : public host::PacketSink {
public:
    enum class State { Running, AbortRequested, EndCodeWritten, Ended };

    /// Only the sound of the stream `audioChannel` is played.
    MovieDecoder(const MovieBuffers& buffers, MovieDisplay& display, MovieAudio& audio,
                 int audioChannel);

    bool TakeVideo(int stream, host::WrappedBytes payload, host::TimeStamps stamps) override;
    bool TakeAudio(int stream, host::WrappedBytes payload) override;

    /// Decodes at most one picture. False when it has to wait for data or for the display.
    bool Step();

    /// It ends once the pictures that are decoded have been shown.
    void RequestAbort();
    /// No more video will come. False when there is no room to say so yet.
    bool Flush();

    State GetState() const { return m_state; }
    /// Whether it has stopped decoding, and all that it decoded has been shown.
    bool HasEnded() const { return m_state == State::Ended; }
    int GetPictureCount() const { return m_pictureCount; }
    /// Pictures that the decoder could only partly make out or not at all, and the number of the
    /// first of them (counted from 0; -1 when there is none).
    int GetDamagedPictureCount() const { return m_damagedPictureCount; }
    int GetFirstDamagedPicture() const { return m_firstDamagedPicture; }

private:
    bool DecodePicture();
    void CountDamagedPicture();
    /// Reports a picture that is out of step with the sound; true when it comes too late to show.
    bool ShouldDrop(int64_t stamp) const;

    MovieDisplay& m_display;
    MovieAudio& m_audio;
    int m_audioChannel;
    IpuRing m_ring;
    host::MpegDecoder m_decoder;
    State m_state = State::Running;
    bool m_finishedDecoding = false;
    int m_pictureCount = 0;
    int m_damagedPictureCount = 0;
    int m_firstDamagedPicture = -1;
};

}  // namespace qelMovie
