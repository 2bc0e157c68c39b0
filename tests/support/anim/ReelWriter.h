#pragma once

#include "anim/reel/AnimReel.h"
#include "tests/support/files/ChunkWriter.h"

#include <map>

namespace support {

enum Axis : uint8_t { kX, kY, kZ };

constexpr ChannelKey RotationKey(uint16_t bone, Axis axis)
{
    return {bone, kRotationPart, axis};
}

constexpr ChannelKey TranslationKey(uint16_t bone, Axis axis)
{
    return {bone, kTranslationPart, axis};
}

constexpr ChannelKey ScaleKey(uint16_t bone, Axis axis)
{
    return {bone, kScalePart, axis};
}

/// Writes packed reel data. Channels may be added in any order.
///
///     ReelWriter(31).Ramp(RotationKey(1, kZ), 0, kPi).Marker("step", 0.5f).Payload()
class ReelWriter {
public:
    struct LineSegment {
        int length;
        int quantisedChange;
    };
    struct CubicSegment {
        int length;
        std::array<float, 4> coefficients;
    };

    explicit ReelWriter(uint32_t frameCount, float frameRate = 30)
        : m_frameCount(frameCount), m_frameRate(frameRate)
    {
    }

    ReelWriter& Constant(ChannelKey key, float value);
    ReelWriter& Uncompressed(ChannelKey key, const std::vector<float>& values);
    /// An uncompressed channel that runs straight from the first frame to the last.
    ReelWriter& Ramp(ChannelKey key, float first, float last);
    ReelWriter& Quantised(ChannelKey key, float offset, float scale, const Bytes& values);
    ReelWriter& LineSegments(ChannelKey key, float offset, float scale, float start,
                             const std::vector<LineSegment>& segments);
    ReelWriter& Cubic(ChannelKey key, const std::vector<CubicSegment>& segments);
    ReelWriter& Streamed(ChannelKey key, uint32_t streamChannel);
    ReelWriter& Marker(std::string name, float time);

    /// The data version and the data, as a cell group holds a reel.
    void WriteData(ChunkWriter& out) const;
    /// An "animreel" resource.
    ChunkWriter Payload() const;

private:
    struct Channel {
        uint32_t kindWord;
        Bytes data;
    };

    ReelWriter& Add(ChannelKey key, ChannelKind kind, ChunkWriter& data);

    uint32_t m_frameCount;
    float m_frameRate;
    std::map<ChannelKey, Channel> m_channels;
    std::vector<std::pair<std::string, float>> m_markers;
};

/// A channel of an animation stream. With a base or a scale it is a delta channel, and its frames
/// are bytes.
struct StreamChannelSpec {
    float start = 0;
    std::vector<float> frames;  ///< From frame 1 on; as many for every channel.
    float base = 0;
    float scale = 0;
};

/// A whole animation stream file.
Bytes WriteAnimStream(const std::vector<StreamChannelSpec>& channels, float frameRate = 30);

}  // namespace support
