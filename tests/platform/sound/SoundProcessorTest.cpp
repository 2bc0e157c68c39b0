#include "platform/sound/SoundProcessor.h"

#include "tests/support/sound/Recording.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace host {
namespace {

using support::MakeTone;
using support::Recording;
using Register = SoundRegister;

constexpr uint32_t kFirstSample = 0x5020;

TEST(Adpcm, DecodesBlocksSpelledOutInBytes)
{
    std::array<int16_t, kAdpcmBlockSamples> samples;
    const auto first = [&](size_t count) { return std::vector(&samples[0], &samples[count]); };
    AdpcmDecoder decoder;

    // Shift 4 and no filter: each nibble counts 256, and the low one comes first.
    decoder.Decode({0x04, 0, {0x71, 0x8F}}, samples);
    EXPECT_THAT(first(5), testing::ElementsAre(256, 7 * 256, -256, -8 * 256, 0));

    // Filter 2: 4096, then 4096 * 115 / 64, then (7360 * 115 - 4096 * 52) / 64.
    decoder.Decode({0x20, 0, {0x01}}, samples);
    EXPECT_THAT(first(3), testing::ElementsAre(4096, 7360, 9897));

    // Filter 1 carries 60 / 64 of the last sample into the next block, and the sum is clamped.
    decoder.Decode({0x00, 0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x10}}, samples);
    decoder.Decode({0x10, 0, {0x70, 0x07}}, samples);
    EXPECT_THAT(first(3), testing::ElementsAre(3840, 28672 + 3600, 32767));
}

TEST(Adpcm, CachedBlocksDecodeAsTheDecoderDoes)
{
    // A few blocks met again and again from ever other predictions, and now and then written over
    // by one another. Two differ only in their flags; one is loud enough to clip. Some lie a whole
    // cache apart, in one set.
    const std::array<AdpcmBlock, 6> kinds = {{
        {0x00, 0, {0x71, 0x8F, 0x10}},
        {0x13, 0, {0x7F, 0x80, 0x08, 0xF1, 0x22}},
        {0x23, kAdpcmEnd, {0x99, 0x01, 0x70}},
        {0x23, kAdpcmLoopStart, {0x99, 0x01, 0x70}},
        {0x40, 0, {0x77, 0x77, 0x77, 0x77, 0x77, 0x77, 0x77}},
        {0x3C, 0, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF0}},
    }};
    const std::array<size_t, 5> places = {0, 1, 2, 4096, 8192};
    std::array<AdpcmBlock, places.size()> memory;
    for (size_t i = 0; i < memory.size(); ++i) {
        memory[i] = kinds[i];
    }
    const auto cache = std::make_unique<AdpcmCache>();
    AdpcmDecoder plain;
    AdpcmDecoder cached;
    std::array<int16_t, kAdpcmBlockSamples> expected;
    uint32_t draw = 1;
    for (int step = 0; step < 20000; ++step) {
        draw = draw * 1664525 + 1013904223;
        const size_t place = (draw >> 16) % places.size();
        if (draw >> 28 == 0) {
            plain = {};
            cached = {};
        } else if (draw >> 28 == 1) {
            memory[place] = kinds[(draw >> 8) % kinds.size()];
            cache->Forget(places[place], places[place] + 1);
        }
        plain.Decode(memory[place], expected);
        ASSERT_THAT(cache->Decode(cached, places[place], memory[place]),
                    testing::ElementsAreArray(expected))
            << step;
        ASSERT_EQ(cached.GetLast(), plain.GetLast()) << step;
        ASSERT_EQ(cached.GetBeforeLast(), plain.GetBeforeLast()) << step;
    }
}

class SoundProcessorTest : public testing::Test {
protected:
    SoundProcessorTest()
    {
        for (const int core : {0, 1}) {
            Set(Register::MasterVolumeLeft, core, kFullVolume);
            Set(Register::MasterVolumeRight, core, kFullVolume);
        }
    }

    void Set(Register target, int unit, uint32_t value)
    {
        processor->Execute(SoundCommand::Make(target, unit, value));
    }

    void Upload(const support::Bytes& blocks)
    {
        processor->WriteMemory(kFirstSample, std::as_bytes(std::span(blocks)));
    }

    void KeyOn(int voice, uint32_t pitch = kUnitPitch, uint32_t right = kFullVolume)
    {
        Set(Register::StartAddress, voice, kFirstSample);
        Set(Register::LoopAddress, voice, kSilentBlockAddress);
        Set(Register::VolumeLeft, voice, kFullVolume);
        Set(Register::VolumeRight, voice, right);
        Set(Register::Pitch, voice, pitch);
        Set(Register::KeyOn, GetVoiceCore(voice), GetVoiceBit(voice));
    }

    Recording Mix(size_t count)
    {
        std::vector<StereoFrame> frames(count);
        processor->Mix(frames);
        Recording recording;
        recording.Append(frames);
        return recording;
    }

    bool IsParked(int voice) const
    {
        const uint32_t address = processor->GetPlayAddress(voice);
        return address >= kSilentBlockAddress && address <= kSilentBlockEnd;
    }

    const support::Bytes endlessTone = support::EncodeAdpcm(MakeTone(500, 1344), 672);
    std::unique_ptr<SoundProcessor> processor = std::make_unique<SoundProcessor>();
};

TEST_F(SoundProcessorTest, PlaysALoopSmoothlyAtAnyPitch)
{
    Upload(endlessTone);
    for (const uint32_t pitch : {kUnitPitch, kUnitPitch / 3, kUnitPitch * 5 / 2}) {
        KeyOn(47, pitch);
        const support::Signal tone = Mix(24000).left.Slice(0.1f, 0.5f);
        const float hertz = 500.0f * pitch / kUnitPitch;
        EXPECT_NEAR(tone.GetFrequency(), hertz, 0.5f);
        EXPECT_NEAR(tone.GetLevel(), 1, 0.01f);
    }
    // Without interpolation, a third of the speed would make steps of 6 % of the amplitude.
    Upload(support::EncodeAdpcm(MakeTone(500, 4800)));
    KeyOn(47, kUnitPitch / 3);
    EXPECT_LT(Mix(9600).left.Slice(0.05f, 0.2f).GetLargestBreak(500 / 3.0f), 0.005f);
}

TEST_F(SoundProcessorTest, PlaysWhatWasLastWrittenOverASample)
{
    const auto play = [&] {
        KeyOn(3);
        return Mix(3000).left.GetSamples();
    };
    // A few residuals of another tone inside the third block, which the voice then enters from
    // the same prediction as before.
    const support::Bytes other = support::EncodeAdpcm(MakeTone(700, 1344), 672);
    const size_t begin = 2 * kAdpcmBlockSize + 3;
    const size_t end = begin + 5;
    support::Bytes mixed = endlessTone;
    std::copy(other.begin() + begin, other.begin() + end, mixed.begin() + begin);
    Upload(mixed);
    const support::Wave expected = play();

    Upload(endlessTone);
    ASSERT_NE(play(), expected);
    processor->WriteMemory(kFirstSample + begin,
                           std::as_bytes(std::span(other).subspan(begin, end - begin)));
    EXPECT_EQ(play(), expected);
}

/// A write of more blocks than are kept decoded, or a clear, leaves none of them as they were.
TEST_F(SoundProcessorTest, PlaysWhatMemoryHoldsAfterItChangesWhole)
{
    const auto play = [&] {
        KeyOn(3);
        return Mix(3000).left.GetSamples();
    };
    const support::Bytes other = support::EncodeAdpcm(MakeTone(700, 1344), 672);
    Upload(other);
    const support::Wave otherTone = play();

    const auto atOnce = [&] {
        // Far more than the decoded blocks that are kept.
        support::Bytes whole = other;
        whole.resize(256 * 1024);
        processor->WriteMemory(kFirstSample, std::as_bytes(std::span(whole)));
    };
    const auto cleared = [&] { processor->ClearMemory(); };
    const support::Wave silence(3000, 0);
    const struct {
        const char* name;
        std::function<void()> change;
        const support::Wave& expected;
    } cases[] = {{"at once", atOnce, otherTone}, {"cleared", cleared, silence}};
    for (const auto& [name, change, expected] : cases) {
        Upload(endlessTone);
        ASSERT_NE(play(), expected) << name;
        change();
        EXPECT_EQ(play(), expected) << name;
    }
}

/// Every frame lies on the Catmull-Rom curve through the four samples around it, the first two
/// of them the silence before the sample, at pitches that end blocks mid-vector and at every frame
/// count, until the sample ends.
TEST_F(SoundProcessorTest, PutsEveryFrameOnTheCurveThroughItsFourSamples)
{
    // Shift 4 and no filter: a nibble n decodes to n * 256, low nibble first.
    constexpr size_t kBlocks = 6;
    support::Bytes blocks(kBlocks * kAdpcmBlockSize);
    std::vector<float> samples(3, 0.0f);
    for (size_t block = 0; block < kBlocks; ++block) {
        blocks[block * kAdpcmBlockSize] = 0x04;
        blocks[block * kAdpcmBlockSize + 1] = block + 1 == kBlocks ? kAdpcmEnd : 0;
        for (size_t i = 0; i < kAdpcmBlockSamples; ++i) {
            const int nibble = (block * kAdpcmBlockSamples + i) * 5 % 16;
            uint8_t& byte = blocks[block * kAdpcmBlockSize + 2 + i / 2];
            byte |= nibble << (i % 2 * 4);
            samples.push_back(static_cast<int16_t>(nibble << 12) >> 4);
        }
    }
    Upload(blocks);

    const float volume = static_cast<int16_t>(kFullVolume << 1) / 32768.0f;
    for (const uint32_t pitch : {kUnitPitch / 7, kUnitPitch * 3 / 5, kUnitPitch,
                                 kUnitPitch * 17 / 10, kUnitPitch * 9 / 4, kUnitPitch * 13}) {
        KeyOn(0, pitch);
        const size_t frames = (samples.size() - 3) * kUnitPitch / pitch;
        std::vector<StereoFrame> output(frames);
        for (size_t frame = 0, step = 1; frame < frames; frame += step, ++step) {
            const size_t count = std::min(step, frames - frame);
            processor->Mix(std::span(output).subspan(frame, count));
        }
        for (size_t frame = 0; frame < frames; ++frame) {
            const uint32_t phase = frame * pitch;
            const float* p = &samples[phase / kUnitPitch];
            const float t = phase % kUnitPitch / float(kUnitPitch);
            const float curve = p[1] + 0.5f * t * (p[2] - p[0]) +
                                0.5f * t * t * (2 * p[0] - 5 * p[1] + 4 * p[2] - p[3]) +
                                0.5f * t * t * t * (3 * (p[1] - p[2]) + p[3] - p[0]);
            ASSERT_NEAR(output[frame].left, std::lrint(volume * (volume * curve)), 1)
                << "pitch " << pitch << ", frame " << frame;
        }
    }
}

/// At the unit pitch a frame is its sample itself, so each side of the mix is known to the bit: the
/// voices' samples times their own volumes for that side, summed in voice order, times the master
/// volume. Asked for a few frames at a time, the mix ends its spans at every place in a vector.
TEST_F(SoundProcessorTest, PansEachVoiceIntoEachSideByItsOwnVolume)
{
    // Shift 1 and no filter: a nibble n decodes to n * 2048, and the sum never clips.
    constexpr size_t kBlocks = 8;
    support::Bytes blocks(kBlocks * kAdpcmBlockSize);
    std::vector<float> samples;
    for (size_t block = 0; block < kBlocks; ++block) {
        blocks[block * kAdpcmBlockSize] = 0x01;
        blocks[block * kAdpcmBlockSize + 1] = block + 1 == kBlocks ? kAdpcmEnd : 0;
        for (size_t i = 0; i < kAdpcmBlockSamples; ++i) {
            const int nibble = (block * kAdpcmBlockSamples + i) * 7 % 16;
            blocks[block * kAdpcmBlockSize + 2 + i / 2] |= nibble << (i % 2 * 4);
            samples.push_back(static_cast<int16_t>(nibble << 12) >> 1);
        }
    }
    Upload(blocks);

    struct Pan {
        int voice;
        uint32_t left, right;
    };
    // Two voices of core 0, one of them on the other side of the bus.
    const std::array<Pan, 2> pans = {{{0, 0x3000, 0x1234}, {2, 0x2AAB, 0x4100}}};
    const auto decode = [](uint32_t value) { return static_cast<int16_t>(value << 1) / 32768.0f; };
    for (const auto& [voice, left, right] : pans) {
        KeyOn(voice, kUnitPitch, right);
        Set(Register::VolumeLeft, voice, left);
    }
    // The voices start two frames late, on the silence before the sample, and end with its blocks.
    constexpr size_t kLate = 2;
    const size_t frames = samples.size();
    std::vector<StereoFrame> output(frames);
    for (size_t frame = 0, step = 1; frame < frames; frame += step, step = step % 13 + 1) {
        processor->Mix(std::span(output).subspan(frame, std::min(step, frames - frame)));
    }

    const float master = decode(kFullVolume);
    for (size_t frame = 0; frame < frames; ++frame) {
        const float sample = frame < kLate ? 0.0f : samples[frame - kLate];
        Stereo dry;
        for (const auto& [voice, left, right] : pans) {
            dry += Stereo{decode(left), decode(right)} * sample;
        }
        const StereoFrame expected = {static_cast<int16_t>(std::lrint(master * dry.left)),
                                      static_cast<int16_t>(std::lrint(master * dry.right))};
        ASSERT_EQ(output[frame], expected) << frame;
    }
}

TEST_F(SoundProcessorTest, ReportsAnAddressInsideItsBlockUntilTheSampleEnds)
{
    Upload(support::EncodeAdpcm(MakeTone(1000, 3 * 28)));
    EXPECT_TRUE(IsParked(4));
    KeyOn(4);
    for (uint32_t frame = 0; frame < 3 * 28; ++frame) {
        const uint32_t block = kFirstSample + frame / 28 * 16;
        ASSERT_GT(processor->GetPlayAddress(4), block) << frame;
        ASSERT_LT(processor->GetPlayAddress(4), block + 16) << frame;
        Mix(1);
    }
    EXPECT_TRUE(IsParked(4));
    EXPECT_TRUE(Mix(100).IsSilent());
}

TEST_F(SoundProcessorTest, HaltsReleasesAndParksVoices)
{
    Upload(endlessTone);
    KeyOn(2);
    Mix(100);
    const uint32_t address = processor->GetPlayAddress(2);
    Set(Register::Pitch, 2, 0);
    EXPECT_TRUE(Mix(1000).IsSilent());
    EXPECT_EQ(processor->GetPlayAddress(2), address);

    Set(Register::Pitch, 2, kUnitPitch);
    Set(Register::KeyOff, 0, GetVoiceBit(2));
    const auto fade = Mix(1000).left.FindBursts();
    ASSERT_EQ(fade.size(), 1u);
    EXPECT_NEAR(fade[0].end, 0.005f, 0.001f);
    EXPECT_TRUE(IsParked(2));

    KeyOn(2);
    Set(Register::NextAddress, 2, kSilentBlockAddress);
    EXPECT_TRUE(Mix(100).IsSilent());
}

TEST_F(SoundProcessorTest, NegativeVolumeInvertsAndLoudMixesClip)
{
    Upload(endlessTone);
    KeyOn(0, kUnitPitch, 0x4000);
    const Recording one = Mix(96);
    for (size_t i = 0; i < 96; ++i) {
        ASSERT_NEAR(one.left.GetSamples()[i], -one.right.GetSamples()[i], 2);
    }

    for (const int voice : {0, 1, 2}) {
        KeyOn(voice);
    }
    const auto [lowest, highest] = std::ranges::minmax(Mix(96).left.GetSamples());
    EXPECT_EQ(lowest, INT16_MIN);
    EXPECT_EQ(highest, INT16_MAX);
}

TEST_F(SoundProcessorTest, SentVoicesRingOnInTheirOwnCoresEffect)
{
    Upload(support::EncodeAdpcm(MakeTone(700, 2400)));
    const auto tailOf = [&](int voice, EffectType type) {
        processor->SetEffectType(1, EffectType::Off);
        processor->SetEffectType(1, type);
        KeyOn(voice);
        return Mix(5 * kSoundRate).left;
    };
    Set(Register::EffectVolumeLeft, 1, kFullEffectVolume);
    Set(Register::EffectSendLeft, 0, GetVoiceBit(0));
    Set(Register::EffectSendLeft, 1, GetVoiceBit(1));

    const support::Signal hall = tailOf(1, EffectType::Hall);
    const support::Signal room = tailOf(1, EffectType::Room);
    EXPECT_GT(room.Slice(0.06f, 0.15f).GetLevel(), 0.01f);
    EXPECT_GT(hall.Slice(0.5f, 0.8f).GetLevel(), 10 * room.Slice(0.5f, 0.8f).GetLevel());
    EXPECT_TRUE(hall.Slice(4.5f, 5).IsSilent());

    EXPECT_TRUE(tailOf(1, EffectType::Off).Slice(0.06f, 1).IsSilent());
    EXPECT_TRUE(tailOf(3, EffectType::Hall).Slice(0.06f, 1).IsSilent()) << "not sent";
    EXPECT_TRUE(tailOf(0, EffectType::Hall).Slice(0.06f, 1).IsSilent()) << "on the other core";
}

TEST_F(SoundProcessorTest, MixesTheSameHoweverTheFramesAreAskedFor)
{
    Upload(endlessTone);
    const auto play = [&](size_t step) {
        KeyOn(5, 3001);
        support::Wave samples;
        for (size_t frame = 0; frame < 2100; frame += step) {
            if (frame == 1400) {
                Set(Register::KeyOff, 1, GetVoiceBit(5));
            }
            const support::Wave part = Mix(step).left.GetSamples();
            samples.insert(samples.end(), part.begin(), part.end());
        }
        return samples;
    };
    EXPECT_EQ(play(700), play(7));
}

TEST_F(SoundProcessorTest, PlaysTheSameAtAnyPitchFrameByFrameAsInSlices)
{
    // At the highest pitches a slice plays many blocks, and the short sample ends inside one.
    const support::Bytes shortTone = support::EncodeAdpcm(MakeTone(700, 50 * 28));
    for (const support::Bytes* sample : {&endlessTone, &shortTone}) {
        for (const uint32_t pitch : {kUnitPitch / 5, 3001u, kUnitPitch * 5 / 2, kUnitPitch * 13}) {
            const auto play = [&](size_t step) {
                Upload(*sample);
                KeyOn(6, pitch);
                support::Wave samples;
                for (size_t frame = 0; frame < 1200; frame += step) {
                    const support::Wave part = Mix(step).left.GetSamples();
                    samples.insert(samples.end(), part.begin(), part.end());
                }
                return samples;
            };
            const support::Wave sliced = play(600);
            EXPECT_TRUE(std::ranges::any_of(sliced, [](auto value) { return value != 0; }));
            EXPECT_EQ(play(1), sliced) << pitch;
        }
    }
}

TEST_F(SoundProcessorTest, SurvivesAnyCommandOverAnyMemory)
{
    const std::string noise(4096, '\xF8');
    processor->WriteMemory(kSoundMemorySize - 1024, std::as_bytes(std::span(noise)));
    for (const uint32_t value : {kSoundMemorySize - 32, UINT32_MAX}) {
        for (uint16_t entry = 0x2300; entry-- > 0;) {
            processor->Execute({SoundFunction::SetParameter, entry, value});
        }
        Set(Register::KeyOn, 0, UINT32_MAX);
        Mix(500);
        EXPECT_LT(processor->GetPlayAddress(0), kSoundMemorySize);
    }
}

}  // namespace
}  // namespace host
