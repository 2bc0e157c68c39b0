#pragma once

#include "core/time/CycleTimer.h"
#include "render/movie/audio/AdpcmChannel.h"
#include "render/movie/audio/MovieAudioState.h"

namespace qelMovie {

/// Compressed sound on two voices. The game's frames stand still, so it services the driver itself.
class AdpcmAudioState final : public MovieAudioState {
public:
    explicit AdpcmAudioState(ByteRing& source) : m_source(source) {}

    bool Enter(const MovieAudioHeader& header) override;
    void Leave() override;
    bool Start() override;
    void Update() override;
    bool IsFull() const override { return m_channels[m_nextChannel].IsFull(); }
    int GetPosition() const override;

private:
    enum { kLeft, kRight, kChannelCount };

    void ServiceDriver();
    void FeedChannels();

    ByteRing& m_source;
    std::array<AdpcmChannel, kChannelCount> m_channels;
    int m_nextChannel = kLeft;
    bool m_playing = false;
    CycleTimer m_serviceTimer;
};

}  // namespace qelMovie
