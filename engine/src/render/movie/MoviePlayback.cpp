#include "render/movie/MoviePlayback.h"

#include "core/log/Log.h"
#include "platform/kernel/Clock.h"
#include "platform/kernel/Process.h"
#include "platform/pad/PadLibrary.h"
#include "render/movie/MovieDecoder.h"
#include "render/movie/MovieReader.h"

#include <utility>

namespace qelMovie {
namespace {

constexpr uint16_t kSkipButtons =
    host::kPadStart | host::kPadCircle | host::kPadCross | host::kPadSquare;
constexpr int kUnskippablePictures = 10;
constexpr uint32_t kIopRingSize = 24'576;

int g_moviesPlayed = 0;

uint16_t ReadButtons()
{
    host::PadData pad;
    return host::PadRead({}, pad) ? ~(pad.buttonsHigh << 8 | pad.buttonsLow) : 0;
}

/// The play loop, and the parts that it drives.
class Playback {
public:
    Playback(MovieReader& reader, const MovieBuffers& buffers, int audioChannel)
        : m_reader(reader),
          m_audio(buffers.Get(MovieBuffers::kAudioRing), kIopRingSize),
          m_display(buffers.Get<host::MoviePicture>(MovieBuffers::kPictures),
                    buffers.Get<host::Qword>(MovieBuffers::kFieldPackets)),
          m_decoder(buffers, m_display, m_audio, audioChannel)
    {
    }

    /// Returns the buttons of the last pass.
    uint16_t Run();
    /// Whether the player skipped it or the program was asked to quit.
    bool WasCutOff() const { return m_skipped || host::IsQuitRequested(); }
    const MovieDecoder& GetDecoder() const { return m_decoder; }

private:
    bool IsOver() const { return m_decoder.HasEnded() || host::IsQuitRequested(); }
    void RunPass();
    void WatchPad();
    void StartOutputs(bool isStalled);
    void Drain();

    MovieReader& m_reader;
    MovieAudio m_audio;
    MovieDisplay m_display;
    MovieDecoder m_decoder;
    uint16_t m_buttons = 0;
    bool m_skipped = false;
};

uint16_t Playback::Run()
{
    while (m_reader.HasMore() && !IsOver()) {
        RunPass();
    }
    ConsolePrintf("End %d\n", static_cast<int>(m_decoder.GetState()));
    if (m_skipped) {
        m_audio.Reset();
    }
    Drain();

    m_display.Stop();
    m_audio.Reset();
    ConsolePrintf("audio reset\n");
    return m_buttons;
}

/// The ring can still hold seconds of the movie when the file has been read.
void Playback::Drain()
{
    while (!IsOver() && !m_decoder.Flush()) {
        ConsolePrintf("flushing\n");
        RunPass();
    }
    ConsolePrintf("Waiting to flush\n");
    // Until the decoder has ended, not merely until it is idle with an empty ring: by then its
    // last pictures are still waiting to be shown, and would be lost.
    while (!IsOver()) {
        RunPass();
    }
    ConsolePrintf("flushed\n");
}

void Playback::RunPass()
{
    WatchPad();
    const bool hasDecoded = m_decoder.Step();
    const size_t audioRoom = m_audio.GetFreeSpace();
    m_audio.Update();
    const bool hasSentAudio = m_audio.GetFreeSpace() > audioRoom;
    const bool isReading = m_reader.HasMore() && m_reader.Feed(m_decoder);

    const bool isStalled = !hasDecoded && !hasSentAudio && !isReading;
    const bool wasPresenting = m_display.IsPresenting();
    StartOutputs(isStalled);
    if (isStalled && wasPresenting) {
        host::WaitForVerticalBlank();
    } else {
        // Lets a blank that is due happen.
        host::ReadCycleCounter();
    }
}

void Playback::WatchPad()
{
    const uint16_t previous = std::exchange(m_buttons, ReadButtons());
    const bool isSkipPressed = m_buttons & ~previous & kSkipButtons;
    if (isSkipPressed && m_decoder.GetPictureCount() > kUnskippablePictures) {
        m_decoder.RequestAbort();
        m_skipped = true;
    }
}

/// Both start when both are ready. A movie that cannot get that far, as it is tiny or has no sound
/// to play, starts with what it has; sound that turns up later joins in.
void Playback::StartOutputs(bool isStalled)
{
    if (!m_display.IsPresenting()) {
        if ((m_display.IsFull() && m_audio.IsReady()) || isStalled) {
            m_display.Start();
            m_audio.Start();
        }
    } else if (m_audio.IsReady()) {
        m_audio.Start();
    }
}

uint16_t Decode(MovieReader& reader, const MovieBuffers& buffers, int audioChannel,
                const String& path)
{
    Playback playback(reader, buffers, audioChannel);
    const uint16_t buttons = playback.Run();
    ConsolePrintf("terminating\n");
    if (!playback.WasCutOff() && reader.IsCutShort()) {
        LogPrintf("The movie '%s' is cut short.\n", path.CStr());
    }
    if (const MovieDecoder& decoder = playback.GetDecoder(); decoder.GetDamagedPictureCount() > 0) {
        LogPrintf("The movie '%s' is damaged: %d of its pictures, from picture %d on.\n",
                  path.CStr(), decoder.GetDamagedPictureCount(), decoder.GetFirstDamagedPicture());
    }
    return buttons;
}

}  // namespace

uint16_t RunMovie(DataStream& stream, HeapAllocator& heap, int audioChannel, const String& path)
{
    const MovieBuffers buffers(heap);
    if (!buffers.IsComplete()) {
        ConsolePrintf("Not enough memory to run movie player\n");
        return 0;
    }
    MovieReader reader(stream, buffers.Get(MovieBuffers::kReadRing));
    SetUpMovieScreen();

    ConsolePrintf("========================== decode MPEG2 ============= %d ===========\n",
                  g_moviesPlayed++);
    const uint16_t buttons = Decode(reader, buffers, audioChannel, path);
    ConsolePrintf("terminated!\n");

    host::WaitForVerticalBlank();
    ClearScreen(0, 0, 0, host::kMovieWidth, host::kMovieHeight);
    return buttons;
}

}  // namespace qelMovie
