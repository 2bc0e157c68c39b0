/*
 * Builds packed reels and animation streams in memory. The channel methods encode their values
 * into a map sorted by key, and the reel is put together from that map only when it is written.
 * Adding a key again replaces the earlier channel.
 */
#include "tests/support/anim/ReelWriter.h"

namespace support {

ReelWriter& ReelWriter::Add(ChannelKey key, ChannelKind kind, ChunkWriter& data)
{
    // Padding to four bytes makes the next channel's data start on a word boundary when the
    // channels are joined.
    m_channels[key] = {static_cast<uint32_t>(kind), data.Align(4).GetBytes()};
    return *this;
}

ReelWriter& ReelWriter::Constant(ChannelKey key, float value)
{
    // The float takes the place of the kind word, with its lowest bit set: 1.0f, 0x3f800000, is
    // stored as 0x3f800001. Such a channel has no packed data.
    m_channels[key] = {std::bit_cast<uint32_t>(value) | 1};
    return *this;
}

ReelWriter& ReelWriter::Uncompressed(ChannelKey key, const std::vector<float>& values)
{
    return Add(key, ChannelKind::Uncompressed, ChunkWriter().Floats(values));
}

ReelWriter& ReelWriter::Ramp(ChannelKey key, float first, float last)
{
    std::vector<float> values;
    for (uint32_t frame = 0; frame < m_frameCount; ++frame) {
        // Dividing by one less than the frame count makes the last frame land on `last`: with 31
        // frames, frame 15 gives 0.5 and frame 30 gives 1. The reel needs at least two frames.
        values.push_back(Lerp(first, last, frame / (m_frameCount - 1.0f)));
    }
    return Uncompressed(key, values);
}

ReelWriter& ReelWriter::Quantised(ChannelKey key, float offset, float scale, const Bytes& values)
{
    return Add(key, ChannelKind::Byte, ChunkWriter().Floats({offset, scale}).Raw(values));
}

ReelWriter& ReelWriter::LineSegments(ChannelKey key, float offset, float scale, float start,
                                     const std::vector<LineSegment>& segments)
{
    ChunkWriter data;
    data.Floats({offset, scale, start}).U16(segments.size());
    for (const auto& [length, quantisedChange] : segments) {
        // The length takes the top five bits and the change the lower eleven, so they must stay
        // within 31 and 0 to 2047. Length 3 with change 5 gives 3 * 2048 + 5 = 6149.
        data.U16(length << 11 | quantisedChange);
    }
    return Add(key, ChannelKind::LineSegment, data);
}

ReelWriter& ReelWriter::Cubic(ChannelKey key, const std::vector<CubicSegment>& segments)
{
    ChunkWriter data;
    data.U16(segments.size());
    for (const auto& [length, coefficients] : segments) {
        // Stored as one less, so a length of 1 becomes 0; lengths start at 1.
        data.U16(length - 1);
        for (const float coefficient : coefficients) {
            data.U16(FloatToHalf(coefficient));
        }
    }
    return Add(key, ChannelKind::Cubic, data);
}

ReelWriter& ReelWriter::Streamed(ChannelKey key, uint32_t streamChannel)
{
    return Add(key, ChannelKind::Stream, ChunkWriter().U32(streamChannel));
}

ReelWriter& ReelWriter::Marker(std::string name, float time)
{
    m_markers.emplace_back(std::move(name), time);
    return *this;
}

void ReelWriter::WriteData(ChunkWriter& out) const
{
    constexpr uint32_t kPackedVersion = 6;

    out.U32(kPackedVersion).U32(0).U32(m_markers.size());
    for (const auto& [name, time] : m_markers) {
        out.U32(out.AddSymbol(name)).Float(time);
    }
    ChunkWriter packed;
    // No offsets are written, so the data must follow the same order as the channel table below.
    // Both loops walk the same sorted map.
    for (const auto& [key, channel] : m_channels) {
        packed.Raw(channel.data);
    }
    out.Float(m_frameRate).U32(m_frameCount).U32(m_channels.size());
    out.U32(packed.GetSize()).Raw(packed.GetBytes());
    for (const auto& [key, channel] : m_channels) {
        out.U16(key.track).U8(key.part).U8(key.axis).U32(channel.kindWord);
    }
}

ChunkWriter ReelWriter::Payload() const
{
    constexpr int32_t kNamedByResource = 4;

    ChunkWriter out;
    WriteData(out.BeginChunk("animreel", kNamedByResource));
    return out.EndChunk();
}

Bytes WriteAnimStream(const std::vector<StreamChannelSpec>& channels, float frameRate)
{
    const auto isRaw = [](const StreamChannelSpec& spec) { return !spec.base && !spec.scale; };
    ChunkWriter records;
    uint32_t frameBytes = 0;
    for (const StreamChannelSpec& channel : channels) {
        records.U32(frameBytes).Floats({channel.base, channel.scale, channel.start});
        // A raw channel takes four bytes of a frame and a delta channel one: raw, delta, raw gives
        // offsets 0, 4 and 5 and a frame of 9 bytes.
        frameBytes += isRaw(channel) ? sizeof(float) : 1;
    }

    // Needs at least one channel, and no channel may have fewer frames than the first. The count
    // written is one higher because frame 0 is each channel's start value.
    const size_t storedFrames = channels.front().frames.size();
    ChunkWriter out;
    out.U32(0).U32(storedFrames + 1).U32(channels.size()).U32(frameBytes).Float(frameRate);
    out.Raw(records.GetBytes());
    for (size_t frame = 0; frame < storedFrames; ++frame) {
        for (const StreamChannelSpec& channel : channels) {
            const float value = channel.frames[frame];
            isRaw(channel) ? out.Raw(&value, sizeof value) : out.U8(static_cast<uint8_t>(value));
        }
    }
    return out.GetBytes();
}

}  // namespace support
