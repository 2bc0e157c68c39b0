#pragma once

#include "platform/storage/IoMemory.h"
#include "render/movie/audio/MovieAudioState.h"

namespace qelMovie {

/// 16-bit samples, which the sound processor's block transfer plays from a ring in I/O memory.
class PcmAudioState final : public MovieAudioState {
public:
    PcmAudioState(ByteRing& source, uint32_t iopRingSize)
        : m_source(source), m_iopRingSize(iopRingSize)
    {
    }

    bool Enter(const MovieAudioHeader& header) override;
    void Leave() override;
    bool Start() override;
    void Update() override;
    bool IsFull() const override { return m_sent - m_played == m_iopRingSize; }
    int GetPosition() const override;

private:
    void TrackPlayPosition();
    void PadWithSilence();
    /// The place of the next unit in the I/O ring, which counts as sent from now on.
    std::span<uint8_t> ClaimUnit();

    ByteRing& m_source;
    uint32_t m_iopRingSize;
    host::IoAddress m_iopRing = 0;
    uint64_t m_sent = 0;
    uint64_t m_played = 0;
    bool m_playing = false;
};

}  // namespace qelMovie
