/*
 * Stores one animated value over time in five encodings behind a common interface, and evaluates
 * it at a frame position or decodes it as a run of frames. The channel objects are thin views,
 * built in the caller's storage over packed data that they do not own. Data has to pass Measure
 * before Create builds on it, since the evaluators rely on the counts found there. The piecewise
 * encodings keep a cursor, so that steady playback goes on from the last segment instead of
 * searching from the start. A stream channel holds just a number and takes its value from the
 * position's stream.
 */
#include "anim/reel/AnimChannel.h"

#include "anim/AnimStream.h"
#include "anim/reel/AnimReel.h"
#include "files/resource/ResourceInput.h"

namespace qelAnim {
namespace {

constexpr uint32_t kDataAlignment = 4;

constexpr uint32_t kHalfSign = 0x8000;
constexpr int kHalfMantissaShift = 13;
/// The difference between the two formats' exponent biases, in a float's exponent field.
constexpr uint32_t kHalfExponentOffset = 112u << 23;
constexpr uint32_t kFloatExponentOne = 1u << 23;

bool AreFinite(std::span<const float> values)
{
    return std::ranges::all_of(values, [](float value) { return std::isfinite(value); });
}

void ScaleAll(std::span<float> values, float factor)
{
    for (float& value : values) {
        value *= factor;
    }
}

/// A float for every frame.
class UncompressedChannel final : public AnimChannel {
public:
    UncompressedChannel(uint8_t* data, uint16_t frameCount) : AnimChannel(data, frameCount) {}

    ChannelKind GetKind() const override { return ChannelKind::Uncompressed; }
    ChunkTag GetTag() const override { return "chan_unc"; }
    uint32_t GetDataSize() const override { return Values().size_bytes(); }
    float GetFirstValue() const override { return Values()[0]; }
    void ToDegrees() override { Scale(RadiansToDegrees(1)); }

    float Evaluate(ChannelCursor*, const FramePosition& position) const override
    {
        // Clamping leaves a non-zero fraction only where a next frame exists, so value[1] stays
        // within the data.
        const FramePosition at = position.ClampedTo(GetFrameCount());
        const float* value = &Values()[at.frame];
        return at.fraction == 0 || at.hold ? value[0] : Lerp(value[0], value[1], at.fraction);
    }

    void Decode(float* out, int count, int stride) const override
    {
        for (int frame = 0; frame < count; ++frame) {
            out[frame * stride] = Values()[std::min(frame, GetFrameCount() - 1)];
        }
    }

private:
    bool IsWellFormed() const override { return GetFrameCount() > 0 && AreFinite(Values()); }
    void Scale(float factor) override { ScaleAll(Values(), factor); }

    std::span<float> Values() const { return {At<float>(0), size_t(GetFrameCount())}; }
};

/// An offset and a scale, then a byte for every frame.
class ByteChannel final : public AnimChannel {
public:
    ByteChannel(uint8_t* data, uint16_t frameCount) : AnimChannel(data, frameCount) {}

    ChannelKind GetKind() const override { return ChannelKind::Byte; }
    ChunkTag GetTag() const override { return "chan_8bt"; }
    uint32_t GetDataSize() const override
    {
        // The padding counts as data: 5 frames take 8 + 5 = 13 bytes, rounded up to 16, and the
        // next channel starts there.
        return RoundUp<uint32_t>(Header().size_bytes() + GetFrameCount(), kDataAlignment);
    }
    float GetFirstValue() const override { return Expand(Bytes()[0]); }

    float Evaluate(ChannelCursor*, const FramePosition& position) const override
    {
        const FramePosition at = position.ClampedTo(GetFrameCount());
        const uint8_t* byte = Bytes() + at.frame;
        // Interpolating before expanding gives the same as after, because the expansion is linear.
        // With scale 0.5 and offset -10, bytes 40 and 60 at fraction 0.5 give 50, thus 15.
        return Expand(at.fraction == 0 ? byte[0] : Lerp(byte[0], byte[1], at.fraction));
    }

    void Decode(float* out, int count, int stride) const override
    {
        for (int frame = 0; frame < count; ++frame) {
            out[frame * stride] = Expand(Bytes()[std::min(frame, GetFrameCount() - 1)]);
        }
    }

private:
    enum HeaderField { kOffset, kScale, kFieldCount };

    bool IsWellFormed() const override { return GetFrameCount() > 0 && AreFinite(Header()); }
    void Scale(float factor) override { ScaleAll(Header(), factor); }

    std::span<float> Header() const { return {At<float>(0), kFieldCount}; }
    const uint8_t* Bytes() const { return At<uint8_t>(Header().size_bytes()); }
    float Expand(float quantised) const { return quantised * Header()[kScale] + Header()[kOffset]; }
};

/// An offset, a scale and a start value, then a counted list of straight pieces in 16 bits each.
class LineSegmentChannel final : public AnimChannel {
public:
    LineSegmentChannel(uint8_t* data, uint16_t frameCount) : AnimChannel(data, frameCount) {}

    ChannelKind GetKind() const override { return ChannelKind::LineSegment; }
    ChunkTag GetTag() const override { return "chan_lsg"; }
    uint32_t GetDataSize() const override
    {
        return RoundUp<uint32_t>(GetHeaderSize() + CountSegments() * sizeof(uint16_t),
                                 kDataAlignment);
    }
    float GetFirstValue() const override { return Header()[kStartValue]; }
    std::optional<ChannelCursor> CreateCursor() const override
    {
        return ChannelCursor{.startValue = GetFirstValue()};
    }

    float Evaluate(ChannelCursor* cursor, const FramePosition& position) const override
    {
        constexpr float kLeastFraction = 0.001f;

        if (CountSegments() == 0) {
            return GetFirstValue();
        }
        // Frame 0 starts from a fresh cursor, which drops the rounding error that stepping back
        // and forth leaves in startValue. Without a cursor, the search runs from the first segment
        // on each call.
        const bool resumes = cursor && position.frame != 0;
        const ChannelCursor at = Seek(resumes ? *cursor : *CreateCursor(), position.frame);
        if (cursor) {
            *cursor = at;
        }
        const Segment segment = GetSegment(at.segment);
        const int offset = position.frame - at.startFrame;
        const float value = at.startValue + segment.ChangeAfter(offset);
        if (position.fraction <= kLeastFraction) {
            return value;
        }
        if (offset < segment.length) {
            return Lerp(value, at.startValue + segment.ChangeAfter(offset + 1), position.fraction);
        }
        // On a boundary, offset equals the length, and the way to the next frame lies in the next
        // segment. With changes of 8 over 4 frames and -2 over 2, starting from 0, frame 4.5 gives
        // 8 + -1 * 0.5 = 7.5.
        if (at.segment + 1 < CountSegments()) {
            return value + GetSegment(at.segment + 1).ChangeAfter(1) * position.fraction;
        }
        return value;
    }

    void Decode(float* out, int count, int stride) const override
    {
        float start = GetFirstValue();
        int frame = 0;
        for (int i = 0; i < CountSegments() && frame < count; ++i) {
            const Segment segment = GetSegment(i);
            for (int offset = 0; offset < segment.length && frame < count; ++offset) {
                out[frame++ * stride] = start + segment.ChangeAfter(offset);
            }
            // The end of a segment is written as the first frame after it, so a segment of length
            // 0 writes nothing but still shifts the value.
            start += segment.change;
        }
        while (frame < count) {
            out[frame++ * stride] = start;
        }
    }

private:
    enum HeaderField { kOffset, kScale, kStartValue, kFieldCount };

    struct Segment {
        // A length can be 0, so the divisor is kept at 1 or more.
        float ChangeAfter(int frames) const { return change * frames / std::max(length, 1); }

        int length;
        float change;
    };

    uint32_t GetHeaderSize() const override { return Header().size_bytes() + sizeof(uint16_t); }
    bool IsWellFormed() const override { return AreFinite(Header()); }
    // Offset and scale describe changes here, not values, but with the start value scaled alike
    // the whole curve grows by the factor.
    void Scale(float factor) override { ScaleAll(Header(), factor); }

    std::span<float> Header() const { return {At<float>(0), kFieldCount}; }
    int CountSegments() const { return *At<uint16_t>(Header().size_bytes()); }

    Segment GetSegment(int index) const
    {
        constexpr int kChangeBits = 11;
        // The top 5 bits are the length, 0 to 31 frames, and the low 11 the change. With scale 0.1
        // and offset -2, 0x2064 means 4 frames and a change of 100 * 0.1 - 2 = 8.
        const uint16_t word = At<uint16_t>(GetHeaderSize())[index];
        const int quantised = word & ((1 << kChangeBits) - 1);
        return {word >> kChangeBits, quantised * Header()[kScale] + Header()[kOffset]};
    }

    /// A frame on a boundary belongs to the segment that ends there.
    ChannelCursor Seek(ChannelCursor at, int frame) const
    {
        // Steps back by undoing the additions below. The >= also leaves a segment that starts on
        // the frame sought, as the one before it ends there.
        while (at.segment > 0 && at.startFrame >= frame) {
            const Segment previous = GetSegment(--at.segment);
            at.startFrame -= previous.length;
            at.startValue -= previous.change;
        }
        for (; at.segment + 1 < CountSegments(); ++at.segment) {
            const Segment segment = GetSegment(at.segment);
            if (at.startFrame + segment.length >= frame) {
                break;
            }
            at.startFrame += segment.length;
            at.startValue += segment.change;
        }
        return at;
    }
};

/// A counted list of cubic pieces.
class CubicChannel final : public AnimChannel {
public:
    CubicChannel(uint8_t* data, uint16_t frameCount) : AnimChannel(data, frameCount) {}

    ChannelKind GetKind() const override { return ChannelKind::Cubic; }
    ChunkTag GetTag() const override { return "chan_cub"; }
    uint32_t GetDataSize() const override
    {
        return RoundUp<uint32_t>(GetHeaderSize() + Segments().size_bytes(), kDataAlignment);
    }
    float GetFirstValue() const override { return Segments()[0].ValueAt(0); }
    std::optional<ChannelCursor> CreateCursor() const override { return ChannelCursor{}; }

    float Evaluate(ChannelCursor* cursor, const FramePosition& position) const override
    {
        // The nearest frame picks the segment, because there is a one-frame gap between the last
        // frame of a segment and the first of the next. If the first segment has 5 frames, 4.25
        // gives t = 4.25 / 4 on it, while 4.75 rounds to frame 5 and gives offset -0.25 on the
        // second. Each half of the gap thus extends the nearer cubic.
        const int roundUp = position.fraction > 0.5f;
        const int frame = position.frame + roundUp;
        const ChannelCursor at = Seek(cursor && frame != 0 ? *cursor : ChannelCursor{}, frame);
        if (cursor) {
            *cursor = at;
        }
        const Segment& segment = Segments()[at.segment];
        const float offset = (frame - at.startFrame) + (position.fraction - roundUp);
        // A segment of a single frame has no span to divide by and yields its first coefficient.
        return segment.ValueAt(segment.lastFrame == 0 ? 0 : offset / segment.lastFrame);
    }

    void Decode(float* out, int count, int stride) const override
    {
        int frame = 0;
        for (const Segment& segment : Segments()) {
            // Unlike Evaluate, this never reaches t = 1. Reels were authored against both.
            const float step = 1.0f / segment.GetLength();
            for (int offset = 0; offset < segment.GetLength() && frame < count; ++offset) {
                out[frame++ * stride] = segment.ValueAt(offset * step);
            }
        }
        while (frame < count) {
            out[frame++ * stride] = Segments().back().ValueAt(1);
        }
    }

private:
    struct Segment {
        int GetLength() const { return lastFrame + 1; }
        float ValueAt(float t) const
        {
            const auto c = [this](int power) { return HalfToFloat(coefficients[power]); };
            return c(0) + t * (c(1) + t * (c(2) + t * c(3)));
        }

        uint16_t lastFrame;
        uint16_t coefficients[4];
    };

    uint32_t GetHeaderSize() const override { return sizeof(uint16_t); }
    bool IsWellFormed() const override
    {
        // Summed in 64 bits, as 65535 segments of 65536 frames exceed an int. A segment has at
        // least one frame, so a sum of 0 means an empty list, in which GetFirstValue and Evaluate
        // would have no segment to read.
        int64_t frames = 0;
        for (const Segment& segment : Segments()) {
            frames += segment.GetLength();
        }
        return frames > 0 && frames <= INT32_MAX;
    }
    void Scale(float factor) override
    {
        for (Segment& segment : Segments()) {
            for (uint16_t& half : segment.coefficients) {
                // The product is packed into a half again, so each call may lose low bits, and
                // coefficients that get too small become 0.
                half = FloatToHalf(HalfToFloat(half) * factor);
            }
        }
    }

    std::span<Segment> Segments() const { return {At<Segment>(GetHeaderSize()), *At<uint16_t>(0)}; }

    ChannelCursor Seek(ChannelCursor at, int frame) const
    {
        const std::span<const Segment> segments = Segments();
        // Here a frame on a boundary belongs to the segment that starts there, unlike in
        // LineSegmentChannel, so the comparisons differ from the ones in its Seek.
        while (at.segment > 0 && frame < at.startFrame) {
            at.startFrame -= segments[--at.segment].GetLength();
        }
        while (at.segment + 1 < std::ssize(segments) &&
               frame >= at.startFrame + segments[at.segment].GetLength()) {
            at.startFrame += segments[at.segment++].GetLength();
        }
        return at;
    }
};

/// The number of a channel in the stream that the reel is played with.
class StreamChannel final : public AnimChannel {
public:
    // The frame count is dropped, so GetLength has to ask the reel.
    StreamChannel(uint8_t* data, uint16_t) : AnimChannel(data, 0) {}

    ChannelKind GetKind() const override { return ChannelKind::Stream; }
    ChunkTag GetTag() const override { return "chan_stm"; }
    const void* GetData() const override { return nullptr; }
    uint32_t GetDataSize() const override { return sizeof(uint32_t); }
    float GetFirstValue() const override { return 0; }
    void Decode(float*, int, int) const override {}

    float Evaluate(ChannelCursor*, const FramePosition& position) const override
    {
        return position.stream ? position.stream->Evaluate(*At<uint32_t>(0), position.hold)
                               : kNoValue;
    }

private:
    bool IsWellFormed() const override { return true; }
    void Scale(float) override {}
};

template <class Channel>
AnimChannel* ConstructIn(ChannelStorage& storage, uint8_t* data, uint16_t frameCount)
{
    // Measure lets its storage go without a destructor call, so a channel may not own anything
    // that needs one.
    static_assert(sizeof(Channel) <= sizeof storage && std::is_trivially_destructible_v<Channel>);
    return new (&storage) Channel(data, frameCount);
}

}  // namespace

FramePosition FramePosition::FromFrames(float frames)
{
    // Far beyond any reel, and safe to do arithmetic on.
    constexpr int kFarthest = 1 << 24;
    const int32_t frame = FloatToInt(frames);
    if (frame < -kFarthest || frame > kFarthest) {
        return {std::clamp(frame, -kFarthest, kFarthest)};
    }
    return {frame, frames - frame};
}

FramePosition FramePosition::ClampedTo(int frameCount) const
{
    // The last frame does not pass, since nothing follows it to interpolate towards: of 10 frames,
    // 8.5 is kept but 9.5 becomes 9 with fraction 0. A negative fraction is dropped too.
    if (frame >= 0 && frame < frameCount - 1 && fraction >= 0) {
        return *this;
    }
    return {std::max(std::min(frame, frameCount - 1), 0), 0, hold, stream};
}

AnimChannel* AnimChannel::Construct(ChannelKind kind, ChannelStorage& storage, uint8_t* data,
                                    uint16_t frameCount)
{
    switch (kind) {
    case ChannelKind::Uncompressed:
        return ConstructIn<UncompressedChannel>(storage, data, frameCount);
    case ChannelKind::LineSegment:
        return ConstructIn<LineSegmentChannel>(storage, data, frameCount);
    case ChannelKind::Byte:
        return ConstructIn<ByteChannel>(storage, data, frameCount);
    case ChannelKind::Stream:
        return ConstructIn<StreamChannel>(storage, data, frameCount);
    case ChannelKind::Cubic:
        return ConstructIn<CubicChannel>(storage, data, frameCount);
    }
    return nullptr;
}

std::optional<uint32_t> AnimChannel::Measure(ChannelKind kind, std::span<uint8_t> data,
                                             uint16_t frameCount)
{
    ChannelStorage storage;
    const AnimChannel* channel = Construct(kind, storage, data.data(), frameCount);
    // The order matters: GetDataSize of a counted kind reads the count from the header, and
    // IsWellFormed reads the values, so each check has to hold before the next one reads. An
    // unknown kind has no channel and ends here as well.
    if (channel && channel->GetHeaderSize() <= data.size() &&
        channel->GetDataSize() <= data.size() && channel->IsWellFormed()) {
        return channel->GetDataSize();
    }
    return std::nullopt;
}

ChannelWord<AnimChannel> AnimChannel::Create(uint32_t kindWord, ChannelStorage*& storage,
                                             uint8_t*& data, uint16_t frameCount)
{
    using Word = ChannelWord<AnimChannel>;
    // A constant is its own float bits and takes neither a storage slot nor data, so only the
    // other words need room.
    if (Word::IsConstant(kindWord)) {
        return Word::FromConstant(ResourceInput::FloatFromBits(kindWord));
    }
    // The kind and the data are not checked again here. Both references move on, so that repeated
    // calls lay channels back to back.
    AnimChannel* channel = Construct(ChannelKind{kindWord}, *storage++, data, frameCount);
    data += channel->GetDataSize();
    return Word(channel);
}

float AnimChannel::GetLength(const AnimReel& reel) const
{
    constexpr int kTicksPerSecond = 1 << 14;
    const int frames = GetKind() == ChannelKind::Stream ? reel.GetFrameCount() : m_frameCount;
    // Counts whole ticks and truncates: 11 frames at 30 per second give 10 * 16384 / 30 = 5461
    // ticks, about 0.3333 seconds. A channel's own count of up to 65535 frames cannot overflow, as
    // 65534 * 16384 is below 2^31.
    const int ticks = (frames - 1) * kTicksPerSecond / std::max(FloatToInt(reel.GetFrameRate()), 1);
    return static_cast<float>(ticks) / kTicksPerSecond;
}

float HalfToFloat(uint16_t half)
{
    const uint32_t magnitude = (half & ~kHalfSign) << kHalfMantissaShift;
    // Half denormals become 0. The top exponent is not special, so 0x7C00 gives 65536 and no
    // result is infinite or NaN. As an example, 0x3C00 shifts to 0x07800000 and gains 0x38000000,
    // which makes 0x3F800000, or 1.
    const uint32_t bits = magnitude < kFloatExponentOne ? 0 : magnitude + kHalfExponentOffset;
    return std::bit_cast<float>(bits | (half & kHalfSign) << 16);
}

uint16_t FloatToHalf(float value)
{
    const uint32_t sign = std::signbit(value) ? kHalfSign : 0;
    const auto magnitude = std::bit_cast<uint32_t>(std::fabs(value));
    // Below 2^-14, the least normal half, only the sign is kept.
    if (magnitude < kHalfExponentOffset + kFloatExponentOne) {
        return static_cast<uint16_t>(sign);
    }
    // The shift cuts off 13 mantissa bits, so the value rounds towards 0.
    return static_cast<uint16_t>(sign | (magnitude - kHalfExponentOffset) >> kHalfMantissaShift);
}

}  // namespace qelAnim
