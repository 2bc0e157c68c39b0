/*
 * Queues a movie's video and sound, and decodes one picture at a time into the display's free
 * slot. TakeVideo() and TakeAudio() return false when a payload doesn't fit, and then have taken
 * none of it. RequestAbort() and Flush() only leave word; Step() acts on it, and sets Ended once
 * decoding is over and the display is empty.
 */
#include "render/movie/MovieDecoder.h"

#include "render/movie/MovieLog.h"

namespace qelMovie {
namespace {

constexpr int kVideoStream = 0;
// A stamp of 90000 falls in frame 30.
constexpr int64_t kStampsPerFrame = 3000;

// In frames.
constexpr int kToleratedAudioLag = 2;
constexpr int kSettlingTime = 10;

}  // namespace

MovieDecoder::MovieDecoder(const MovieBuffers& buffers, MovieDisplay& display, MovieAudio& audio,
                           int audioChannel)
    : m_display(display),
      m_audio(audio),
      m_audioChannel(audioChannel),
      m_ring(buffers.Get(MovieBuffers::kIpuRing),
             buffers.Get<IpuRing::StampEntry>(MovieBuffers::kTimeStamps)),
      m_decoder(m_ring, buffers.Get(MovieBuffers::kDecoderWorkArea))
{
}

bool MovieDecoder::TakeVideo(int stream, host::WrappedBytes payload, host::TimeStamps stamps)
{
    // Other streams count as taken, so their payloads are skipped.
    return stream != kVideoStream || m_ring.Put(payload, stamps);
}

bool MovieDecoder::TakeAudio(int stream, host::WrappedBytes payload)
{
    if (stream != m_audioChannel) {
        return true;
    }
    const host::WrappedBytes sound = payload.Skip(host::kAudioPrefixSize);
    if (sound.GetSize() > m_audio.GetFreeSpace()) {
        return false;
    }
    m_audio.Put(sound.head);
    m_audio.Put(sound.tail);
    return true;
}

void MovieDecoder::RequestAbort()
{
    if (!HasEnded()) {
        m_state = State::AbortRequested;
    }
}

bool MovieDecoder::Flush()
{
    if (!m_ring.PutEndCode()) {
        return false;
    }
    // An abort requested earlier must not be overwritten.
    if (m_state == State::Running) {
        m_state = State::EndCodeWritten;
    }
    return true;
}

bool MovieDecoder::Step()
{
    // Once decoding is over, a step only checks whether the display has run empty. The step that
    // sets Ended returns true, later ones false.
    if (m_finishedDecoding) {
        const bool endsNow = !HasEnded() && m_display.IsEmpty();
        if (endsNow) {
            m_state = State::Ended;
        }
        return endsNow;
    }
    if (m_state == State::AbortRequested) {
        ConsolePrintf("decode thread: aborted\n");
        m_finishedDecoding = true;
        return true;
    }
    return !m_display.IsFull() && DecodePicture();
}

bool MovieDecoder::DecodePicture()
{
    using enum host::DecodeResult::Status;

    // Only Commit() marks the slot as filled, so a failed or dropped picture is overwritten by the
    // next.
    const host::DecodeResult result = m_decoder.GetPicture(m_display.GetFreePicture());
    if (result.error) {
        ConsolePrintf("%s\n", result.error);
    }
    switch (result.status) {
    case Starved:
        return false;
    case Ended:
        m_finishedDecoding = true;
        break;
    case Failed:
        PrintMovieError("sceMpegGetPicture() decode error");
        // A picture that is lost is damage too, told with the next one's number.
        CountDamagedPicture();
        break;
    case Decoded:
        if (result.error) {
            // Done before the count goes up, while it still is this picture's number from 0.
            CountDamagedPicture();
        }
        ++m_pictureCount;
        if (!ShouldDrop(result.presentationStamp)) {
            m_display.Commit(result.width, result.height);
        }
        break;
    }
    return true;
}

void MovieDecoder::CountDamagedPicture()
{
    if (m_damagedPictureCount++ == 0) {
        m_firstDamagedPicture = m_pictureCount;
    }
}

// With the video at frame 30, sound at 27 is reported but the picture is shown, and sound at 31
// drops it. Nothing is dropped until the sound has passed frame 10, nor is a picture without a
// stamp.
bool MovieDecoder::ShouldDrop(int64_t stamp) const
{
    if (stamp == host::TimeStamps::kNone) {
        return false;
    }
    const auto video = static_cast<int>(stamp / kStampsPerFrame);
    const int audio = m_audio.GetPosition();
    if (audio < video - kToleratedAudioLag) {
        ConsolePrintf("AUD %d BEHIND %d, WAITING\n", audio, video);
    }
    const bool isLate = audio > kSettlingTime && video < audio;
    if (isLate) {
        ConsolePrintf("VID %d BEHIND %d, DROPPING\n", video, audio);
    }
    return isLate;
}

}  // namespace qelMovie
