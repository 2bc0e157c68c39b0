#pragma once

#include "render/movie/ByteRing.h"

namespace qelMovie {

/// Opens a movie's sound. Only the type and the data size matter: the sound is always stereo at
/// 48 kHz, interleaved as its type has it.
struct MovieAudioHeader {
    static constexpr int32_t kPcm = 1;
    static constexpr int32_t kAdpcm = 16;

    char id[4];
    int32_t headerSize;
    int32_t type;
    int32_t samplingRate;
    int32_t channels;
    int32_t interleaveSize;
    int32_t interleaveStart;
    int32_t interleaveEnd;
    char dataId[4];
    int32_t dataSize;
};
static_assert(sizeof(MovieAudioHeader) == 40);

/// Carries one type of sound from the ring to the sound processor. While it plays it makes up for
/// sound that has not come with silence, as the processor would otherwise repeat old samples.
class MovieAudioState {
public:
    /// False when what it needs cannot be had. `Leave` follows in either case.
    virtual bool Enter(const MovieAudioHeader& header) = 0;
    virtual void Leave() = 0;
    /// False when it cannot play.
    virtual bool Start() = 0;
    virtual void Update() = 0;
    /// Whether the sound processor's side has no room for more.
    virtual bool IsFull() const = 0;
    /// In frames of 1/30 second; about four ahead of what is heard.
    virtual int GetPosition() const = 0;

protected:
    ~MovieAudioState() = default;
};

}  // namespace qelMovie
