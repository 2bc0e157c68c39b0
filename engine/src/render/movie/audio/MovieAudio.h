#pragma once

#include "render/movie/audio/AdpcmAudioState.h"
#include "render/movie/audio/PcmAudioState.h"

namespace qelMovie {

/// Where a movie's sound goes.
class MovieAudioOutput {
public:
    virtual ~MovieAudioOutput() = default;

    /// The next bytes of the stream, from its header on. What exceeds the free space is lost.
    virtual void Put(std::span<const uint8_t> bytes) = 0;
    /// Nothing unless there is sound that waits to be started.
    virtual void Start() = 0;
    /// Stops, and expects a new header.
    virtual void Reset() = 0;
    virtual void Update() = 0;
    virtual size_t GetFreeSpace() const = 0;
    /// In frames of 1/30 second.
    virtual int GetPosition() const = 0;
    /// Whether enough is buffered to start.
    virtual bool IsReady() const = 0;
};

/// Reads the header, and hands the rest to the state for its type. Sound that it cannot play is
/// taken all the same, and thrown away.
class MovieAudio final : public MovieAudioOutput {
public:
    MovieAudio(std::span<uint8_t> ring, uint32_t iopRingSize);
    ~MovieAudio() override { Reset(); }
    MovieAudio(const MovieAudio&) = delete;
    MovieAudio& operator=(const MovieAudio&) = delete;

    void Put(std::span<const uint8_t> bytes) override;
    void Start() override;
    void Reset() override;
    void Update() override;
    size_t GetFreeSpace() const override { return m_ring.GetFreeSpace(); }
    int GetPosition() const override { return m_state ? m_state->GetPosition() : 0; }
    bool IsReady() const override { return m_ready; }

private:
    enum class Status { ReadingHeader, Preparing, Playing, Failed };

    /// Returns the bytes that follow the header.
    std::span<const uint8_t> CollectHeader(std::span<const uint8_t> bytes);
    void EnterState(const MovieAudioHeader& header);
    void Fail();

    ByteRing m_ring;
    PcmAudioState m_pcm;
    AdpcmAudioState m_adpcm;
    MovieAudioState* m_state = nullptr;  ///< Null unless it is preparing or playing.
    Status m_status = Status::ReadingHeader;
    bool m_ready = false;
    std::array<uint8_t, sizeof(MovieAudioHeader)> m_header;
    size_t m_headerFill = 0;
};

}  // namespace qelMovie
