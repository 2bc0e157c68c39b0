#pragma once

#include "tests/support/render/Image.h"
#include "tests/support/sound/AdpcmEncoder.h"

#include <functional>

namespace support {

inline constexpr int kMovieFrameRate = 30;
inline constexpr size_t kMovieSamplesPerFrame = 1600;

enum class MovieAudioType : int32_t { BigEndianPcm = 0, Pcm = 1, Adpcm = 16 };

/// The bytes of a movie's audio stream: its header, and two equally long sides at 48 kHz. The
/// player cannot play `BigEndianPcm`.
Bytes WriteMovieAudio(MovieAudioType type, const Wave& left, const Wave& right);

/// Writes a ".pss" file. The pictures are encoded as it is constructed.
///
///     MovieWriter(90, [](int frame, int x, int y) { return Rgba{...}; })
///         .AddAudio(WriteMovieAudio(MovieAudioType::Adpcm, tone, tone))
///         .GetBytes();
class MovieWriter {
public:
    using Paint = std::function<Rgba(int frame, int x, int y)>;

    /// The stamp of the first picture, in frames, that puts it in time with the first sample.
    static constexpr int kFirstFrameStamp = 3;

    /// The sizes must be even.
    MovieWriter(int frameCount, const Paint& paint, int width = 640, int height = 480);

    /// As the next audio stream, from 0. It is spread evenly over the first `frameCount` frames,
    /// or over all of them.
    MovieWriter& AddAudio(Bytes stream, std::optional<int> frameCount = std::nullopt);
    /// Adds to every picture's time stamp.
    MovieWriter& ShiftStamps(int frames);

    Bytes GetBytes() const;

private:
    struct Picture {
        int frame;
        Bytes bytes;
    };
    struct Audio {
        Bytes bytes;
        int frameCount;
    };

    void WriteVideo(Bytes& out, size_t index) const;
    void WriteAudio(Bytes& out, int frame) const;

    std::vector<Picture> m_pictures;  ///< In the order of decoding.
    std::vector<Audio> m_audio;
    int m_firstStamp = kFirstFrameStamp;
};

}  // namespace support
