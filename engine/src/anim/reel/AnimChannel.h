#pragma once

#include "anim/AnimTypes.h"
#include "anim/reel/ChannelWord.h"
#include "files/resource/ChunkHeader.h"

#include <optional>
#include <span>

namespace qelAnim {

/// What a missing channel evaluates to.
inline constexpr float kNoValue = -999999.0f;

enum class ChannelKind : uint32_t {
    Uncompressed = 0,
    LineSegment = 8,
    Byte = 12,
    Stream = 16,
    Cubic = 20,
};

/// Where in a reel to sample.
struct FramePosition {
    static FramePosition FromFrames(float frames);
    static FramePosition FromTime(float time, float rate) { return FromFrames(time * rate); }

    /// The nearest position that lies within this many frames.
    FramePosition ClampedTo(int frameCount) const;

    int32_t frame = 0;
    float fraction = 0;
    bool hold = false;             ///< Uncompressed values do not interpolate.
    AnimStream* stream = nullptr;  ///< What streamed channels read.
};

/// One user's place in a segmented channel, from which the next search goes on.
struct ChannelCursor {
    int32_t segment = 0;
    int32_t startFrame = 0;
    float startValue = 0;  ///< Line segments only.
};

struct ChannelStorage;

/// One float curve of a reel: a stateless view of packed data. The reel owns both.
class AnimChannel {
public:
    /// The size of the channel at the front of `data`; none for an unknown kind or damaged data.
    static std::optional<uint32_t> Measure(ChannelKind kind, std::span<uint8_t> data,
                                           uint16_t frameCount);
    /// Makes a channel at `storage` over data that `Measure` has accepted, and advances both. A
    /// kind word with its lowest bit set is a constant, which needs neither.
    static ChannelWord<AnimChannel> Create(uint32_t kindWord, ChannelStorage*& storage,
                                           uint8_t*& data, uint16_t frameCount);

    virtual ChannelKind GetKind() const = 0;
    virtual ChunkTag GetTag() const = 0;
    virtual const void* GetData() const { return m_data; }
    virtual uint32_t GetDataSize() const = 0;
    int GetFrameCount() const { return m_frameCount; }
    /// In seconds, at the reel's frame rate cut to a whole number.
    float GetLength(const AnimReel& reel) const;

    /// The cursor may be null.
    virtual float Evaluate(ChannelCursor* cursor, const FramePosition& position) const = 0;
    virtual float GetFirstValue() const = 0;
    /// None for the kinds that need no search.
    virtual std::optional<ChannelCursor> CreateCursor() const { return std::nullopt; }
    /// Writes the first `count` frames, `stride` floats apart. A streamed channel writes nothing.
    virtual void Decode(float* out, int count, int stride) const = 0;

    // These convert the stored values. Only uncompressed ones can be converted back.
    void ToRadians() { Scale(DegreesToRadians(1)); }
    virtual void ToDegrees() {}

protected:
    AnimChannel(uint8_t* data, uint16_t frameCount) : m_data(data), m_frameCount(frameCount) {}
    ~AnimChannel() = default;

    /// How much of the data `GetDataSize` looks at.
    virtual uint32_t GetHeaderSize() const { return 0; }
    virtual bool IsWellFormed() const = 0;
    virtual void Scale(float factor) = 0;

    template <class T>
    T* At(size_t offset) const
    {
        return reinterpret_cast<T*>(m_data + offset);
    }

private:
    /// Null for an unknown kind.
    static AnimChannel* Construct(ChannelKind kind, ChannelStorage& storage, uint8_t* data,
                                  uint16_t frameCount);

    uint8_t* m_data;
    uint16_t m_frameCount;
};

/// Room for a channel of any kind.
struct ChannelStorage {
    alignas(AnimChannel) std::byte bytes[sizeof(AnimChannel)];
};

// The cubic kind's coefficients: half floats without infinities, denormals or rounding.
float HalfToFloat(uint16_t half);
uint16_t FloatToHalf(float value);

}  // namespace qelAnim
