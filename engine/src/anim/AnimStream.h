#pragma once

#include "anim/AnimTypes.h"
#include "core/containers/BitArray.h"
#include "files/DataStream.h"

#include <memory>

namespace qelAnim {

/// Long animation data that is played from the disc through a ring buffer, for the streamed
/// channels of reels. Those who opened it hold it; instances, handles and layers only watch it.
class AnimStream final : public PromptlyDeleted {
public:
    static constexpr uint32_t kBlockSize = 2048;

    /// Waits for the header and the channel records. `bufferBlocks` is a power of two, 2 or more.
    /// Without a file, or with a damaged one, the stream is inert.
    AnimStream(std::unique_ptr<DataStream> file, uint32_t bufferBlocks);
    /// Puts its users' first layers back into state 0.
    ~AnimStream() override;

    bool IsInert() const { return !m_file; }
    /// Whole seconds.
    int GetLength() const;
    /// Seconds; negative until a user starts the stream.
    float GetTime() const { return m_time; }

    void Attach(AnimationInst& inst);
    void Detach(AnimationInst& inst);
    /// Starts the stream if it has not started, and returns the time it had.
    float ReportTime(AnimationInst& inst, float clipTime);

    /// Follows real time as far as the data has arrived. False when inert or not started.
    bool Update(float dt);

    /// The channel's value at the stream's time; 0 when there is no such channel.
    float Evaluate(uint32_t channel, bool hold = false);
    /// Whether a delta channel was evaluated since the last update.
    bool WasRead(uint32_t channel) const { return m_readBits.Test(channel); }

private:
    struct Header {
        uint32_t unused = 0;
        uint32_t frameCount = 0;
        uint32_t channelCount = 0;
        uint32_t frameBytes = 0;
        float frameRate = 0;
    };

    struct Channel {
        /// Each frame holds a raw channel's value as a float, and another's change as a byte.
        bool IsRaw() const;

        uint32_t offset;  ///< Within a frame.
        float base;
        float scale;
        float value;  ///< At frame 0; for a delta channel, at the last decoded frame.
    };

    struct User {
        AnimationInst* inst;
        float clipTime = -1;
    };

    struct FreeRing {
        void operator()(uint8_t* ring) const { GetDefaultAllocator().Free(ring); }
    };

    bool Open();
    bool IsSound(const Header& header) const;
    bool IsSound(const Channel& channel) const;
    bool WaitFor(uint32_t position);
    void Consume(uint32_t bytes);

    int CountBufferedFrames() const;
    void KeepPace(float dt);
    void DecodeUpTo(int frame);

    template <class T>
    T ReadRing(uint32_t position) const;
    uint32_t PositionOf(const Channel& channel, int frame) const;
    float ReadValue(const Channel& channel, int frame) const;
    float ReadChange(const Channel& channel, int frame) const;

    uint32_t m_ringSize;
    std::unique_ptr<uint8_t[], FreeRing> m_ring;
    std::unique_ptr<DataStream> m_file;  ///< Writes to the ring, so it goes first.
    uint32_t m_filled = 0;
    uint32_t m_consumed = 0;

    Header m_header;
    Array<Channel> m_channels{AllocKind::AnimReel};
    BitArray m_readBits;
    uint32_t m_framesStart = 0;
    /// Frame 1 counts as decoded from the start, so its changes are never applied.
    int m_decodedFrame = 1;

    float m_clock = 0;  ///< Real time since the start.
    float m_time = -1;
    Array<User> m_users{AllocKind::AnimReel};
};

}  // namespace qelAnim
