/*
 * Exercises animation reels from both ends: bytes go in through the loader, and the reel that
 * comes out is evaluated, decoded, merged, cached and looked up by name. Many of the tests share
 * one small reel with a channel of each storage kind, and their expected numbers are worked out
 * from its contents. Reels are reached through the single AnimManager, so what one step of a test
 * loads, renames or releases is seen by the steps after it. The later tests feed the loader odd or
 * damaged chunks and check both the result and what is reported.
 */
#include "tests/engine/anim/AnimTest.h"
#include "tests/support/files/Damage.h"

namespace qelAnim {
namespace {

// EveryKind adds these six keys in this order, so kFloats is channel 0 and kStreamed channel 5.
// The hint test relies on those indices.
constexpr ChannelKey kFloats = RotationKey(1, kX);
constexpr ChannelKey kBytes = RotationKey(1, kY);
constexpr ChannelKey kLines = RotationKey(1, kZ);
constexpr ChannelKey kCubic = TranslationKey(1, kX);
constexpr ChannelKey kConstant = TranslationKey(1, kY);
constexpr ChannelKey kStreamed = TranslationKey(1, kZ);

/// Seven frames at one a second, so that times are frame numbers.
ReelWriter EveryKind()
{
    // A byte b stands for -1 + 0.5b, so 255 gives 126.5. A line's code c stands for a rise of -4 +
    // 2c over its whole segment: from the start value 1, code 3 rises by 2 in four frames, and
    // code 0 then falls by 4 in two.
    return ReelWriter(7, 1)
        .Uncompressed(kFloats, {0, 1, 4, 9, 16, 25, 36})
        .Quantised(kBytes, -1, 0.5f, {0, 2, 4, 6, 8, 10, 255})
        .LineSegments(kLines, -4, 2, 1, {{4, 3}, {2, 0}})
        .Cubic(kCubic, {{5, {1, 0, 0, 8}}, {2, {10, 2, 0, 0}}})
        .Constant(kConstant, 7)
        .Streamed(kStreamed, 0)
        .Marker("step", 2);
}

// Unpacks the first `count` frames of a channel. The key must be in the reel, since the index
// found is used unchecked.
std::vector<float> Decode(const AnimReel& reel, ChannelKey key, int count)
{
    std::vector<float> values(count);
    reel.GetChannels()[reel.FindChannel(key)].word.Get()->Decode(values.data(), count, 1);
    return values;
}

class Reels : public AnimTest {
protected:
    // Gives null when the loader refuses the payload. The loader's own reference lasts until the
    // end of the return statement, by which time the returned pointer holds the reel.
    static RefPtr<AnimReel> Load(const ChunkWriter& payload)
    {
        MemoryInput input(payload);
        return static_cast<AnimReel*>(
            AnimManager::Get().GetReelLoader().Load(input, "resource"_sym).Get());
    }
};

TEST_F(Reels, ReadsThePackedLayout)
{
    // clang-format off
    MemoryInput input(Bytes{
        6, 0, 0, 0,  0, 0, 0, 0,  0, 0, 0, 0,              // version, flags, no markers
        0, 0, 0x80, 0x3f,  3, 0, 0, 0,                     // 1 frame a second, 3 frames
        3, 0, 0, 0,  28, 0, 0, 0,                          // 3 channels, 28 bytes
        0, 0, 0, 0,  0, 0, 0x80, 0x3f,  0, 0, 0, 0x40,     // offset 0, scale 1, start 2
        1, 0,  6, 0x10,                                    // one line of 2 frames, rising by 6
        1, 0,  2, 0,  0, 0x3c,  0, 0x40,  0, 0,  0, 0,     // one cubic of 3 frames: 1 + 2t
        4, 0, 1, 2,  8, 0, 0, 0,
        4, 0, 2, 0,  20, 0, 0, 0,
        4, 0, 2, 1,  1, 0, 0, 0});
    // clang-format on
    const AnimReel reel(*AnimReelResource::Read(input), "bytes"_sym, nullptr);
    // The line starts at 2 and rises by 6 over two frames, so halfway it is 2 + 3. Its data starts
    // at byte 0 and the cubic's at byte 16, while their words are 8 and 20: a word is more than a
    // bare offset.
    EXPECT_EQ(reel.EvaluateChannel(TranslationKey(4, kZ), 1), 5);
    // The parameter runs from 0 to 1 between the first and last of the three frames, so frame 2 is
    // 1 + 2 * 1.
    EXPECT_EQ(reel.EvaluateChannel(ScaleKey(4, kX), 2), 3);
    // A constant lives in the channel word itself. Comparing bits shows that even the lowest one
    // comes back unchanged, which a comparison of such a tiny float would make hard to read.
    EXPECT_EQ(std::bit_cast<uint32_t>(reel.EvaluateChannel(ScaleKey(4, kY), 0)), 1u);
}

TEST_F(Reels, EvaluatesEveryKind)
{
    const AnimReel& reel = anim.LoadReel("kinds", EveryKind());
    // Between frames the floats are interpolated: at 3.25 the value is 9 + 0.25 * 7 = 10.75.
    // Floats and bytes hold their end values outside the reel, while at 7 the last line has run on
    // to -3. A time very near a frame counts as that frame: at 1.0005 plain interpolation would
    // give 1.50025, which is outside the tolerance.
    const struct {
        ChannelKey key;
        float time, value;
    } cases[] = {{kFloats, 3.25f, 10.75f},
                 {kFloats, 6.5f, 36},
                 {kFloats, 1e30f, 36},
                 {kFloats, -0.5f, 0},
                 {kBytes, 1.5f, 0.5f},
                 {kBytes, 99, 126.5f},
                 {kLines, 1, 1.5f},
                 {kLines, 1.0005f, 1.5f},
                 {kLines, 2.5f, 2.25f},
                 {kLines, 4.5f, 2},
                 {kLines, 6.5f, -1},
                 {kLines, 7, -3},
                 {kCubic, 2, 2},
                 {kCubic, 4, 9},
                 {kCubic, 4.75f, 9.5f},
                 {kCubic, 6, 12},
                 {kConstant, 3, 7},
                 {kStreamed, 3, kNoValue},
                 {ScaleKey(1, kX), 0, kNoValue}};
    // Evaluating a cubic divides by one less than its frame count. Frame 2 of the first segment is
    // at 2/4, giving 1 + 8 * 0.125 = 2. Past frame 4 the second segment already applies, with a
    // negative parameter: 4.75 gives 10 + 2 * -0.25 = 9.5. A streamed channel without a stream and
    // a key that is absent both give kNoValue.
    for (const auto& [key, time, value] : cases) {
        EXPECT_NEAR(reel.EvaluateChannel(key, time), value, 1e-5f)
            << int(key.part) << int(key.axis) << " at " << time;
    }
    // The change from frame 2 to frame 3, which is 9 - 4.
    EXPECT_EQ(reel.GetChannelDelta(reel.FindChannel(kFloats), 2, 3), 5);
    EXPECT_EQ(reel.GetChannelDelta(reel.FindChannel(kConstant), 2, 3), 0);
}

TEST_F(Reels, CursorsGiveTheSameValuesInAnyOrder)
{
    AnimReel& reel = anim.LoadReel("kinds", EveryKind());
    ReelCursor cursor;
    cursor.SetRange(&reel, 0, -1);
    // The times jump back and forth across the segment boundaries, so a segment found for one time
    // often does not serve the next.
    for (const float time : {5.5f, 1.0f, 6.0f, 4.0f, 4.25f, 0.0f, 5.0f, 3.75f, 50.0f}) {
        cursor.SetTime(time);
        for (const ChannelKey key : {kLines, kCubic}) {
            // With a cursor the time argument is ignored, hence the 0. The cursor stops at the
            // last frame, so the plain evaluation needs the same limit: without it the line would
            // run on below -1.
            EXPECT_EQ(reel.EvaluateChannel(key, 0, &cursor),
                      reel.EvaluateChannel(key, std::min(time, 6.0f)));
        }
    }
    cursor.SetHold(true);
    cursor.SetTime(3.25f);
    // Holding takes the whole frame below the time, so 3.25 gives frame 3 and not the interpolated
    // 10.75.
    EXPECT_EQ(reel.EvaluateChannel(kFloats, 0, &cursor), 9);
}

TEST_F(Reels, DecodesExactlyTheFramesAskedFor)
{
    const AnimReel& reel = anim.LoadReel("kinds", EveryKind());
    EXPECT_EQ(Decode(reel, kLines, 7), (std::vector<float>{1, 1.5f, 2, 2.5f, 3, 1, -1}));
    // The count ends inside the first segment of four frames, and the buffer has room for exactly
    // two values, so decoding must not finish the segment.
    EXPECT_EQ(Decode(reel, kLines, 2), (std::vector<float>{1, 1.5f}));
    EXPECT_EQ(Decode(reel, kBytes, 3), (std::vector<float>{-1, 0, 1}));
    // Decoding divides by the segment's full frame count, unlike evaluation: frame 1 of five is at
    // 0.2. In the same way frame 6 is halfway through the second segment, 10 + 2 * 0.5 = 11, where
    // evaluation gives 12.
    EXPECT_FLOAT_EQ(Decode(reel, kCubic, 2)[1], 1 + 8 * 0.2f * 0.2f * 0.2f);
    EXPECT_EQ(Decode(reel, kCubic, 7)[6], 11);
}

TEST_F(Reels, ConvertsDegreesInPlace)
{
    const AnimReel& reel = anim.LoadReel("kinds", EveryKind());
    for (const ChannelKey key : {kFloats, kBytes, kLines, kCubic}) {
        const float degrees = reel.EvaluateChannel(key, 4);
        // This rewrites the channel's data in the reel, so the value in degrees has to be read
        // beforehand.
        reel.GetChannels()[reel.FindChannel(key)].word.Get()->ToRadians();
        EXPECT_NEAR(reel.EvaluateChannel(key, 4), DegreesToRadians(degrees), 2e-4f);
    }
    // These halves differ from the IEEE format, where 0x7C00 is infinity and -1e-6 is a subnormal.
    // Here the top exponent is an ordinary number, and a value that small becomes negative zero.
    EXPECT_EQ(HalfToFloat(0x7C00), 65536);
    EXPECT_EQ(FloatToHalf(-1e-6f), 0x8000);
}

TEST_F(Reels, FindsChannelsFromAHint)
{
    const AnimReel& reel = anim.LoadReel("kinds", EveryKind());
    int hint = -1;
    EXPECT_EQ(reel.FindChannel(kBytes, &hint), 1);
    EXPECT_EQ(reel.FindChannel(kCubic, &hint), 3);
    // The search runs forward from the hint, so kFloats at index 0 is missed although the reel has
    // it. Callers that pass a hint must ask for keys in channel order.
    EXPECT_EQ(reel.FindChannel(kFloats, &hint), AnimReel::kNoChannel);
    EXPECT_EQ(hint, 4);
}

TEST_F(Reels, Lengths)
{
    // Length counts the steps between frames: 31 frames make 30 steps.
    EXPECT_EQ(anim.LoadReel("a", ReelWriter(31).Ramp(kFloats, 0, 1)).GetLength(), 1);
    EXPECT_EQ(anim.LoadReel("b", ReelWriter(30, 29.97f).Streamed(kFloats, 0)).GetLength(), 1);
    // Constants alone last one frame, whatever the frame count. The literal is compared exactly,
    // and 1.0f / 30 is a different float. A reel with no channels lasts no time.
    EXPECT_EQ(anim.LoadReel("c", ReelWriter(99).Constant(kFloats, 1)).GetLength(), 0.033333f);
    EXPECT_EQ(anim.LoadReel("d", ReelWriter(99)).GetLength(), 0);
}

TEST_F(Reels, TheSecondOfAMergedPairWins)
{
    AnimReel& first = anim.LoadReel("long", EveryKind());
    AnimReel& second =
        anim.LoadReel("short", ReelWriter(3).Constant(kBytes, 5).Constant(RotationKey(0, kX), 6));
    const auto held =
        MakeRef<MergedAnimReel>(AllocKind::AnimReel, first, second, &AnimManager::Get());
    AnimReel& merged = *held;
    EXPECT_EQ(Lookup(AnimManager::Get().GetReelMap(), "long+short"_sym), &merged);
    // Six channels from the first reel and two from the second, with kBytes common to both.
    EXPECT_EQ(merged.GetChannels().size(), 7u);
    EXPECT_FLOAT_EQ(merged.EvaluateChannel(kBytes, 0), 5);
    EXPECT_EQ(merged.GetLength(), 3);

    // Its cache is shorter than the first reel's segments, and positions beyond it are clamped.
    merged.AddUser();
    ReelCursor cursor;
    BoneTransform transform{.translation = {0, 0, 42}};
    cursor.SetRange(&merged, 0, 100);
    cursor.SetTime(50);
    merged.SampleBone(merged.FindBoneChannels(1), cursor, transform);
    EXPECT_TRUE(Near(transform.rotation, {4, 5, 2}));
    // The streamed channel has no value to give, so the translation keeps what the caller put
    // there.
    EXPECT_FLOAT_EQ(transform.translation.z, 42);
}

TEST_F(Reels, ShortReelsKeepTheirCacheForFiveUpdates)
{
    // Ninety frames is the longest reel that gets a cache.
    AnimReel& cached = anim.LoadReel("90", ReelWriter(90).Ramp(kFloats, 0, 1));
    AnimReel& uncached = anim.LoadReel("91", ReelWriter(91).Ramp(kFloats, 0, 1));
    uncached.AddUser();
    EXPECT_FALSE(uncached.HasCache());

    // Updates add up from call to call, so each result depends on the calls before it.
    const auto cacheSurvives = [&](int updates) {
        while (updates-- > 0) {
            AnimManager::Get().Update(0.1f);
        }
        return cached.HasCache();
    };
    cached.AddUser();
    cached.RemoveUser();
    EXPECT_TRUE(cacheSurvives(3));
    // A new user starts the count afresh. Otherwise the three updates before and the four after
    // the next release would together exceed five.
    cached.AddUser();
    EXPECT_TRUE(cacheSurvives(9));
    cached.RemoveUser();
    EXPECT_TRUE(cacheSurvives(4));
    EXPECT_FALSE(cacheSurvives(1));
}

TEST_F(Reels, ChunkVersionsNameTheReel)
{
    ChunkWriter named;
    named.BeginChunk("animreel", 3).Name("chars/hero/walk").U16(7).U32(2);
    named.BeginChunk("chan_unc").Float(1).U32(2).Floats({1, 2}).EndChunk();
    // A channel chunk of an unknown kind must be stepped over by its size, or the frame rate and
    // the event behind it would be misread.
    named.BeginChunk("chan_odd").U32(0).EndChunk();
    named.U32(1).U32(0).Float(15).U32(2).U32(1).U32(named.AddSymbol("step")).Float(0.5f);
    named.U32(2).U32(9).Floats({1, 2}).EndChunk();
    const RefPtr<AnimReel> reel = Load(named);
    ASSERT_TRUE(reel);
    EXPECT_EQ(reel->GetFrameRate(), 15);
    EXPECT_EQ(reel->GetEvents()[0].name, "step"_sym);
    EXPECT_TRUE(reel->GetChannels().empty());
    // Lookup ignores case and treats a backslash or a dot like a slash.
    EXPECT_EQ(AnimManager::Get().GetAnimReel("Chars\\Hero.Walk"), reel);

    const auto reference = [](int version, const char* name) {
        return Load(ChunkWriter().BeginChunk("animreel", version).Name(name).EndChunk());
    };
    // Version 1 only refers to a loaded reel by name. 0x10001 is taken the same way, so its upper
    // half does not count.
    EXPECT_EQ(reference(0x10001, "chars/hero/walk"), reel);
    EXPECT_FALSE(reference(1, "unknown"));
    EXPECT_FALSE(reference(2, "chars/hero/walk"));

    reel->SetNames("door"_sym, "group"_sym);
    // Renaming takes the reel out of the map, though it is still held here.
    EXPECT_TRUE(AnimManager::Get().GetReelMap().empty());
}

/// The chunk version of a reel that names itself in its chunk.
constexpr int32_t kNamedInChunk = 3;

TEST_F(Reels, DamageThatDropsOrCutsAReelIsTold)
{
    constexpr uint16_t kUnknownVersion = 9;
    constexpr uint32_t kPastTheTable = 9;
    // The header takes 16 bytes, the name and data version 4, the channel and descriptor counts,
    // the frame rate and count and the event count 20: the event's name lies at 40.
    constexpr int32_t kUnknownChunkVersion = 2, kReference = 1;
    // Builds a reel with no channels and one event, whose name is a raw symbol index so that it
    // can point outside the table. Each bad case changes one argument of the good one.
    const auto reel = [](uint16_t dataVersion, uint32_t eventName, const char* tag = "animreel",
                         int32_t chunkVersion = kNamedInChunk) {
        return ChunkWriter()
            .BeginChunk(tag, chunkVersion)
            .Name("odd")
            .U16(dataVersion)
            .U32(0)
            .U32(0)
            .Float(15)
            .U32(2)
            .U32(1)
            .U32(eventName)
            .Float(0.5f)
            .EndChunk();
    };
    const struct {
        ChunkWriter payload;
        bool loads;
        const char* told;
    } cases[] = {
        {reel(4, 0), true, nullptr},
        {reel(4, kPastTheTable), true, "a symbol index past its table, read as no name at 40"},
        {reel(kUnknownVersion, 0), false,
         "a reel of a data version that is not known, which is left out at 20"},
        {reel(4, 0, "animreal"), false, "a chunk that is not a reel's, which is left out at 0"},
        {reel(4, 0, "animreel", kUnknownChunkVersion), false,
         "a reel chunk of a version that is not known, which is left out at 0"},
        // At the name of the reel that it refers to.
        {ChunkWriter().BeginChunk("animreel", kReference).Name("absent").EndChunk(), false,
         "a reference to a reel that is not loaded, which is left out at 16"},
    };
    for (const auto& [payload, loads, told] : cases) {
        MemoryInput input(payload);
        DamageRecord damage;
        input.SetDamageListener(&damage);
        const RefPtr<RefCounted> loaded =
            AnimManager::Get().GetReelLoader().Load(input, "resource"_sym);
        EXPECT_EQ(loaded != nullptr, loads) << told;
        // The whole list is compared, so a second report fails the test as much as a missing one.
        EXPECT_EQ(damage.told, told ? std::vector<std::string>{told} : std::vector<std::string>{});
    }
}

TEST_F(Reels, SurviveDamage)
{
    ExpectLoaderSurvivesDamage(
        AnimManager::Get().GetReelLoader(), EveryKind().Payload(), [](RefCounted& loaded) {
            auto& reel = static_cast<AnimReel&>(loaded);
            // A user makes a short reel build its cache, so damaged channels are decoded as well
            // as evaluated.
            reel.AddUser();
            for (const ChannelEntry& entry : reel.GetChannels()) {
                for (const float time : {-1.0f, 2.5f, reel.GetLength(), 1e9f}) {
                    reel.EvaluateChannel(entry.key, time);
                }
            }
        });
    EXPECT_TRUE(AnimManager::Get().GetReelMap().empty());
    // Half a frame a second is refused, while EveryKind loads at one.
    EXPECT_FALSE(Load(ReelWriter(2, 0.5f).Ramp(kFloats, 0, 1).Payload()));
}

}  // namespace
}  // namespace qelAnim
