#pragma once

#include "platform/movie/MovieColour.h"
#include "platform/movie/ProgramStream.h"

#include <memory>

namespace host {

struct CodecSession;

inline constexpr uint32_t kMovieWidth = 640;
inline constexpr uint32_t kMovieHeight = 480;

/// Room for the largest picture; see `ConvertToMacroblocks` for the order.
using MoviePicture =
    std::array<Macroblock, CountMacroblocks(kMovieWidth) * CountMacroblocks(kMovieHeight)>;

/// The elementary video stream, as the decoder draws on it.
class VideoSource {
public:
    /// Some of the bytes that come next; empty when there are none for now.
    virtual std::span<const uint8_t> Peek() const = 0;
    virtual void Consume(size_t count) = 0;
    /// For the picture whose start code was just consumed.
    virtual TimeStamps TakeTimeStamp() = 0;

protected:
    ~VideoSource() = default;
};

struct DecodeResult {
    enum class Status {
        Decoded,
        Starved,  ///< Call again when the source has more.
        Failed,   ///< One picture is lost.
        Ended,    ///< The sequence end code has come, and every picture is out.
    };

    Status status;
    /// What went wrong, or null. A picture with patched-up damage has one too.
    const char* error = nullptr;
    uint32_t width = 0;
    uint32_t height = 0;
    int64_t presentationStamp = TimeStamps::kNone;
};

/// Decodes one MPEG-2 video stream, giving its pictures in the order of showing.
class MpegDecoder {
public:
    /// Coded pictures are put together in the work area. What does not fit is cut off.
    MpegDecoder(VideoSource& source, std::span<uint8_t> workArea);
    ~MpegDecoder();

    DecodeResult GetPicture(MoviePicture& picture);

private:
    /// False when the source runs dry first.
    bool GatherCodedPicture();
    /// Appends up to the next start code, and returns whether one came.
    bool GatherToStartCode(std::span<const uint8_t> bytes);
    /// Sends what came before the last start code. False when the codec rejects it.
    bool SendCodedPicture();
    DecodeResult TakeFrame(MoviePicture& picture);

    VideoSource& m_source;
    std::unique_ptr<CodecSession> m_codec;
    std::span<uint8_t> m_workArea;
    size_t m_gathered = 0;
    uint32_t m_lastBytes = UINT32_MAX;  ///< The last four of the stream, the latest lowest.
    bool m_hasPictureHeader = false;
    int64_t m_stamp = TimeStamps::kNone;
    bool m_sequenceEnded = false;
};

}  // namespace host
