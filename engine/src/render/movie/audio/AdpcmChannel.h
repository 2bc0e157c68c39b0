#pragma once

#include "platform/sound/Adpcm.h"
#include "qelSound/driver/SoundVoices.h"
#include "render/movie/ByteRing.h"

namespace qelMovie {

/// One side of a movie's compressed sound: a voice that loops over a ring in sound memory.
class AdpcmChannel {
public:
    /// The two sides take turns in the stream, by this many bytes.
    static constexpr uint32_t kUnitSize = 32;

    /// For a sound of `totalSize` bytes. False when there is no sound memory for the ring.
    bool Open(uint32_t totalSize);
    void Close();
    /// False when there is no voice.
    bool Play(int32_t leftVolume, int32_t rightVolume);

    /// Asks the driver how far the voice has got.
    void TrackVoice();
    uint64_t GetPlayed() const { return m_played; }
    bool IsFull() const;

    /// Stages the source's next unit. One beyond the sound's total size is thrown away.
    void TakeUnit(ByteRing& source);
    /// Stages silence until the voice has enough to last.
    void PadWithSilence();
    /// Sends what is staged.
    void Upload();

private:
    using Unit = std::array<host::AdpcmBlock, kUnitSize / host::kAdpcmBlockSize>;

    static constexpr uint32_t kStagingSize = 1024;

    /// Bytes staged or uploaded, ever.
    uint64_t GetEnd() const { return m_uploaded + m_stagedCount * kUnitSize; }
    void Stage(Unit unit, bool endsSound);

    SampleRecord* m_sample = nullptr;
    int m_voice = kNoVoice;
    uint32_t m_unitsToCome = 0;
    uint64_t m_uploaded = 0;
    uint64_t m_played = 0;
    std::array<Unit, kStagingSize / kUnitSize> m_staging;
    uint32_t m_stagedCount = 0;
};

}  // namespace qelMovie
