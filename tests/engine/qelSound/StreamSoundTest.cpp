/*
 * Checks sounds that are read from disc while they play. Stream files are made from pure tones,
 * started, and recorded, so that a lost, repeated or late block shows as a break in the tone, a
 * wrong length or a second burst. Other tests set streams against each other for places, voices
 * and IO memory, and the fixture checks after each test that all IO memory has come back. The
 * tests at the end add lip-sync data and lines whose stated length may differ from the file's.
 */
#include "files/disc/IopFile.h"
#include "platform/kernel/Console.h"
#include "platform/storage/IoMemory.h"
#include "qelSound/SoundListener.h"
#include "qelSound/driver/SoundVoices.h"
#include "qelSound/types/LipStreamSound.h"
#include "tests/engine/qelSound/SoundTest.h"
#include "tests/support/files/Damage.h"

namespace qelSound {
namespace {

/// Samples that make whole blocks, and whole periods of any multiple of 100 Hz.
constexpr size_t kRound = 3360;
// 0.07 s, which is 7 periods of 100 Hz, so a tone that is cut or looped at a whole round runs on
// without a step.
constexpr float kRoundSeconds = kRound / 48000.0f;
/// ADPCM's own noise stays below this; a lost or repeated block does not.
constexpr float kSmallestClick = 0.2f;

class StreamSoundTest : public SoundTest {
protected:
    ~StreamSoundTest() override
    {
        // The sound system has to be gone before the count, as its streams may still hold memory.
        sound.reset();
        EXPECT_EQ(host::GetFreeIoMemory(), freeIoMemory);
    }

    void AddFile(const std::string& name, const Bytes& file)
    {
        streams.AddDiscFile(
            ResourcePathManager::Get().MakePath(PathKind::SoundStream, name.c_str()).View(), file);
    }

    // The file is put on the disc before the definition that refers to it is added.
    SoundDef* AddStream(const std::string& name, const Bytes& file, Keywords properties = {})
    {
        AddFile(name, file);
        return sound->AddSound(name, properties.Name("type", "strstream"));
    }

    SoundDef* AddLoop(const std::string& name, float hertz, int8_t priority = 0,
                      Keywords properties = {})
    {
        // The list holds raw bytes, so a negative priority travels as its unsigned bit pattern.
        // The tone below lasts 20 * 0.07 = 1.4 s for each pass.
        properties.Bool("looping", true).Int8s("priority", {uint8_t(priority)});
        return AddStream(name, WriteStream({MakeTone(hertz, 20 * kRound)}, {.loopStart = 0}),
                         properties);
    }

    // Waits long enough for the first reads: on an undisturbed disc, a stream is heard within 0.12
    // s.
    static SoundInstPtr StartAndWait(SoundDef* def)
    {
        SoundInstPtr stream = Start(def);
        SoundFixture::Run(0.3f);
        return stream;
    }

    // Base classes are constructed first, so this is read with the sound system already up. It can
    // match the count after shutdown just because an idle system holds no IO memory of its own.
    const uint32_t freeIoMemory = host::GetFreeIoMemory();
};

TEST_F(StreamSoundTest, PlaysEveryBlockOnceAndThenEnds)
{
    // Shorter than half a buffer, exactly one buffer, and longer than the ring.
    for (const size_t length : {kRound, size_t{57'344}, 80 * kRound}) {
        // With 16 bytes for every 28 samples, the three lengths make 1,920, 32,768 and 153,600
        // bytes of sound.
        const SoundInstPtr stream =
            Start(AddStream("s" + std::to_string(length), WriteStream({MakeTone(700, length)})));
        EXPECT_TRUE(stream->IsPlaying());
        // Started is not ready: IsPlaying is true at once, while IsReady is false here and true
        // after the end.
        EXPECT_FALSE(stream->IsReady());

        const float seconds = length / 48000.0f;
        // Listens 1.5 s beyond the stream's length, so that blocks played again at the end would
        // show.
        const Signal heard = sound->Listen(seconds + 1.5f).left;
        const auto bursts = heard.FindBursts();
        ASSERT_EQ(bursts.size(), 1u) << length;
        EXPECT_LT(bursts[0].start, 0.12f);
        EXPECT_NEAR(bursts[0].end - bursts[0].start, seconds, 0.001f);
        // 2 ms are cut off at either end, as the tone's own beginning and end would count as
        // breaks.
        EXPECT_LT(
            heard.Slice(bursts[0].start + 0.002f, bursts[0].end - 0.002f).GetLargestBreak(700),
            kSmallestClick);
        EXPECT_TRUE(stream->IsReady());
        EXPECT_FALSE(stream->IsPlaying());
    }
}

TEST_F(StreamSoundTest, LoopsWithoutAGapAcrossRefills)
{
    // Slower reads, to make a refill that is asked for too late audible.
    streams.Faults().discDelay = 2;
    const struct {
        size_t channels, rounds, loopStart;
    } cases[] = {
        {1, 45, 0}, {1, 45, 7 * kRound + 5}, {2, 25, 3 * kRound}, {1, 6, 0}, {2, 3, kRound}};
    // The files run from 3 to 45 rounds. The last one repeats just two rounds, or 0.14 s, so it
    // loops more than 50 times in the 8 s that are recorded; one loop start lies 5 samples inside
    // a block.
    for (const auto& [channels, rounds, loopStart] : cases) {
        SCOPED_TRACE(testing::Message() << channels << " channels, " << rounds << " rounds");
        std::vector<Wave> waves = {MakeTone(700, rounds * kRound), MakeTone(300, rounds * kRound)};
        waves.resize(channels);
        // The sum differs from case to case, so no two files share a name.
        const std::string name = "l" + std::to_string(rounds + loopStart);
        const SoundInstPtr stream =
            Start(AddStream(name, WriteStream(waves, {.loopStart = loopStart})));
        sound->Run(0.7f);

        const Recording heard = sound->Listen(8);
        EXPECT_NEAR(heard.left.GetLevel(), 1, kLevelTolerance);
        EXPECT_NEAR(heard.right.GetLevel(), 1, kLevelTolerance);
        EXPECT_LT(heard.left.GetLargestBreak(700), kSmallestClick);
        // A mono stream is heard on both sides, so its right side carries the 700 Hz tone as well.
        EXPECT_LT(heard.right.GetLargestBreak(channels == 2 ? 300 : 700), kSmallestClick);
    }
}

TEST_F(StreamSoundTest, ALoopTakesARingOfTwiceItsSizeUnlessTheFirstReadTakesItWhole)
{
    // 20 rounds make 40,448 bytes, 6 rounds 13,568.
    const struct {
        size_t rounds;
        uint32_t ring;
    } cases[] = {{20, 0x10000}, {6, 0x20000}, {80, 0x20000}};
    // The loop of 80 rounds makes 155,648 bytes, more than the largest ring holds, and gets
    // 0x20000 like the one that is read whole at once.
    for (const auto& [rounds, ring] : cases) {
        const std::string name = "ring" + std::to_string(rounds);
        const SoundInstPtr stream = StartAndWait(
            AddStream(name, WriteStream({MakeTone(700, rounds * kRound)}, {.loopStart = 0})));
        // The stream of the last pass is destroyed at the end of its pass, so the difference is
        // the ring of this one alone.
        EXPECT_EQ(freeIoMemory - host::GetFreeIoMemory(), ring) << rounds;
    }
}

TEST_F(StreamSoundTest, LoopsBackToItsLoopStartNotItsBeginning)
{
    Wave wave = MakeTone(300, 10 * kRound);
    const Wave body = MakeTone(900, 15 * kRound);
    wave.insert(wave.end(), body.begin(), body.end());
    // The beginning lasts 0.7 s. The wait of 0.3 s and the 0.2 s recording fit into it, and the
    // run after them leads well beyond it.
    const SoundInstPtr stream =
        StartAndWait(AddStream("song", WriteStream({wave}, {.loopStart = 10 * kRound})));
    EXPECT_NEAR(sound->Listen(0.2f).left.GetFrequency(), 300, 1);
    sound->Run(10 * kRoundSeconds);
    // Three seconds cover nearly three passes of the 1.05 s body. If the 300 Hz beginning came
    // round again, it would pull the measured frequency down.
    EXPECT_NEAR(sound->Listen(3).left.GetFrequency(), 900, 1);
}

TEST_F(StreamSoundTest, ReadsAHeaderSpelledOutInBytesFromTheArchivesPlatformFolder)
{
    // Format 0 stores two channels as 1. 24 kHz, no loop, 12,000 samples.
    Bytes file = WriteStream({MakeTone(300, 12000, 24000), MakeTone(500, 12000, 24000)});
    // Overwrites the header that WriteStream made, so that the layout is checked against fixed
    // bytes and not against the test's own writer.
    std::ranges::copy(
        Bytes{0, 0, 0, 0, 0xC0, 0x5D, 0, 0, 255, 255, 255, 255, 0xE0, 0x2E, 0, 0, 1, 0, 0, 0},
        file.begin());
    // The entry in front keeps the stream from being the archive's first. The definition says
    // "VO\\Hello": case, slash and the "ps2" folder are left to the lookup.
    streams.OpenArchive(ArchiveWriter()
                            .Add("first", Bytes(5000))
                            .Add("vo/ps2/hello", file, ArchiveWriter::kSoundStreamType)
                            .GetBytes());
    IopFile::Init();

    const SoundInstPtr stream = StartAndWait(
        sound->AddSound("hello", StreamKeywords("VO\\Hello").Int("samplecount", 12000)));
    const Recording heard = sound->Listen(0.1f);
    EXPECT_NEAR(heard.left.GetFrequency(), 300, 1);
    EXPECT_NEAR(heard.right.GetFrequency(), 500, 1);
    // 12,000 samples at 24 kHz.
    EXPECT_EQ(static_cast<StrStreamSoundInst&>(*stream).GetDuration(), 0.5f);
    stream->Stop();
    // Gives the stop a frame to be carried out before the archive is closed.
    sound->RunFrame();
    IopFile::Close();

    KeywordTable properties;
    properties.LoadText("{ symbol wave = \"vo/ps2/hello\"; }");
    // Describe fills in the rate, count and looping of the wave that is named. looping starts as
    // true below, so the false that is expected has to come from there.
    Manager().FindType("lipstream"_sym)->Describe(properties);
    int32_t rate = 0, count = 0;
    bool looping = true;
    EXPECT_TRUE(properties.GetInt("samplerate"_sym, rate) &&
                properties.GetInt("samplecount"_sym, count) &&
                properties.GetBool("looping"_sym, looping));
    EXPECT_EQ(std::tuple(rate, count, looping), std::tuple(24000, 12000, false));
}

TEST_F(StreamSoundTest, SmoothsOnlyLargeVolumeSteps)
{
    const Wave tone = MakeTone(600, 10 * kRound);
    const SoundInstPtr stream =
        StartAndWait(AddStream("wide", WriteStream({tone, tone}, {.loopStart = 0})));
    // A step of 0.2 is taken at once: the recording begins right after it and already has the new
    // level.
    stream->SetVolume(0.8f);
    const Recording small = sound->Listen(0.05f);
    EXPECT_NEAR(small.left.GetLevel(), 0.8f, kLevelTolerance);
    EXPECT_NEAR(small.right.GetLevel(), 0.8f, kLevelTolerance);

    // A step of 0.6 is ramped. Halfway between 0.8 and 0.2 is 0.5, which is passed about 0.14 s
    // in; by 0.35 s the ramp is over.
    stream->SetVolume(0.2f);
    const Signal large = sound->Listen(0.4f).right;
    EXPECT_NEAR(large.Slice(0.134f, 0.15f).GetLevel(), 0.5f, 0.02f);
    EXPECT_NEAR(large.Slice(0.35f, 0.4f).GetLevel(), 0.2f, kLevelTolerance);

    stream->SetVolume(1);
    sound->Run(0.15f);
    // Comes while the ramp up to 1 is still under way. The new goal has to replace the old one, or
    // the stream would end up at 1.
    stream->SetVolume(0.7f);
    sound->Run(0.3f);
    EXPECT_TRUE(Hears(0.7f, 0.7f)) << "a small step during a ramp is not lost";
}

TEST_F(StreamSoundTest, PausesAndFollowsTheListener)
{
    SoundListener listener;
    // Paused before the start, so the stream must hold back its very first block.
    Group("sfx").SetPaused(true);
    const SoundInstPtr stream =
        Start(AddLoop("wind", 500, 0, Keywords().Float("maxdist", 100)), Vec4{50, 0, 0});
    EXPECT_TRUE(sound->Listen(0.5f).IsSilent());
    Group("sfx").SetPaused(false);
    sound->Run(VolumeRamp::kDuration);  // a placed stream fades in
    // At 50 of a maximum distance of 100 the gain is 0.5. The sound lies to the right, which hears
    // all of that, and the left hears half.
    EXPECT_TRUE(Hears(0.25f, 0.5f));

    // Now 110 away, so beyond its range: the stream falls silent but goes on playing, ready for
    // the listener's return.
    listener.SetMatrix(MatrixTranslation({-60, 0, 0}));
    EXPECT_TRUE(Hears(0, 0));
    EXPECT_TRUE(stream->IsPlaying());
    // The listener stands on the source, so both sides get the full level once the ramp up from 0
    // is over.
    listener.SetMatrix(MatrixTranslation({50, 0, 0}));
    sound->Run(0.5f);
    EXPECT_TRUE(Hears(1, 1));
}

TEST_F(StreamSoundTest, MoreImportantStreamsTakeThePlaceOfOthers)
{
    // Slow reads, so that the first one of a stream is still under way when the stream loses its
    // place.
    streams.Faults().discDelay = 3;
    const auto start = [&](const char* name, int8_t priority) {
        // The waves are silent, as just the state of the streams matters here.
        return Start(AddStream(name, WriteStream({Wave(30 * kRound)}),
                               Keywords().Int8s("priority", {uint8_t(priority)})));
    };
    const SoundInstPtr all[] = {start("a", 5), start("b", 3), start("c", 6),
                                start("d", 4), start("e", 3), start("f", 7)};
    const auto playing = [&] {
        std::string names;
        for (const SoundInstPtr& stream : all) {
            names += stream->IsPlaying() ? stream->GetDef()->GetName().GetText() : "";
        }
        return names;
    };
    // Four may play. a, b, c and d fill the places, e is no more important than the least of them,
    // and f, with 7, gets in. Both streams of priority 3 end up without a place.
    EXPECT_EQ(playing(), "acdf") << "although b's first read was still in flight";
    sound->Run(0.5f);
    // Lowering the limit stops the least important at once: d with 4 and a with 5.
    Manager().SetMaxStreams(2);
    EXPECT_EQ(playing(), "cf");
}

TEST_F(StreamSoundTest, GroupsLimitTheirStreamsAndMissingFilesDoNotCount)
{
    // The limit also holds for streams in groups below, such as "vo/guards".
    Group("vo").SetMaxPlaying(1);
    const Keywords inGroup = Keywords().Name("group", "vo/guards");
    // A stream whose file is missing must not use up the group's one place, or first could not
    // start.
    EXPECT_FALSE(
        Start(sound->AddSound("lost", StreamKeywords("lost").Name("group", "vo")))->IsPlaying());
    const SoundInstPtr first = Start(AddLoop("one", 500, 0, inGroup));
    // A group's limit is not a matter of importance: priority 9 does not push out a stream of 0.
    const SoundInstPtr second = Start(AddLoop("two", 500, 9, inGroup));
    EXPECT_TRUE(first->IsPlaying());
    EXPECT_FALSE(second->IsPlaying());

    // The stream leaves the group while it plays and stops elsewhere. "vo" must still get its
    // place back, or second could not start.
    Group("menu").AddChild(*first);
    first->Stop();
    second->Start();
    EXPECT_TRUE(second->IsPlaying());
}

TEST_F(StreamSoundTest, StopsWithoutABufferOrAVoice)
{
    const Wave tone = MakeTone(500, 10 * kRound);
    SoundDef* wide = AddStream("wide", WriteStream({tone, tone}, {.loopStart = 0}));
    const SoundInstPtr mono = StartAndWait(AddLoop("mono", 500));
    const SoundInstPtr stereo = StartAndWait(wide);
    // The mono stream has one buffer and the stereo one two, which leaves one of four, and wide
    // needs two.
    EXPECT_FALSE(StartAndWait(wide)->IsPlaying()) << "one buffer is left";
    stereo->Stop();
    // Lets the stop take effect, so that the start below fails for want of a voice and not of a
    // buffer.
    sound->Run(0.1f);

    const host::ConsoleCapture console;
    // Takes voices until none is to be had, including the one that mono plays on.
    while (SND_AllocChannel(kAnyCore, 257, [](int) {}) != kNoVoice) {
    }
    EXPECT_FALSE(mono->IsPlaying());
    EXPECT_TRUE(console.Contains("without the stream-code knowing about it"));
    EXPECT_FALSE(StartAndWait(wide)->IsPlaying());
    EXPECT_TRUE(Settle().IsSilent());
}

TEST_F(StreamSoundTest, KeepsItsFirstHalfWhenItStealsItsVoice)
{
    // Too large for the space below the stream buffers: its address would pass for a second half.
    sound->Load("sample", "hush", WriteSample(Wave(0x10010 / 16 * 28), {.loopStart = 0}));
    SoundDef* hush = sound->AddSound("hush", EffectKeywords("hush"));
    // Silent looping sounds take up every voice, so the stream has to steal one that was playing
    // in hush's memory.
    for (int voice = 0; voice < host::kVoiceCount; ++voice) {
        hush->Play();
    }

    const SoundInstPtr stream = Start(AddStream("line", WriteStream({MakeTone(700, 10 * kRound)})));
    const auto bursts = sound->Listen(1).left.FindBursts();
    // One burst of ten rounds means that the position left over from the stolen voice did not make
    // the stream skip its first half.
    ASSERT_EQ(bursts.size(), 1u);
    EXPECT_NEAR(bursts[0].end - bursts[0].start, 10 * kRoundSeconds, 0.001f);
}

TEST_F(StreamSoundTest, TakesIoMemoryFromALessImportantStreamOrGivesUp)
{
    // Gets its ring while there is still room, so it is the one holding what the later streams
    // need.
    const SoundInstPtr low = StartAndWait(AddLoop("low", 300, 1));
    // Leaves room for reads, but not for another ring, which for these loops is 64 KB.
    std::vector<host::IoAddress> hog;
    // Taken in pieces of 16 KB until no free block of 64 KB is left in one piece.
    while (host::GetLargestFreeIoBlock() >= 0x10000) {
        hog.push_back(host::AllocIoMemory(0x4000));
    }
    const host::ConsoleCapture console;
    // The same priority is not enough to take another stream's memory.
    EXPECT_FALSE(StartAndWait(AddLoop("equal", 500, 1))->IsPlaying());
    EXPECT_TRUE(console.Contains("No lower priority streams to kill"));

    // A priority of 2 beats 1: low is ended, and its ring serves the new stream.
    const SoundInstPtr high = StartAndWait(AddLoop("high", 900, 2));
    EXPECT_TRUE(console.Contains("Killed lower priority stream"));
    EXPECT_FALSE(low->IsPlaying());
    EXPECT_NEAR(Settle().left.GetFrequency(), 900, 1);
    // Given back by hand, as the fixture compares the free memory at the end.
    std::ranges::for_each(hog, host::FreeIoMemory);
}

TEST_F(StreamSoundTest, DamagedFilesEndTheSoundWithOneLine)
{
    // 280 samples make ten blocks of 16 bytes, and the sound begins at byte 2048.
    const Bytes valid = WriteStream({MakeTone(500, 280)});
    // Changes one word of an otherwise valid file, so that each case has a single fault.
    const auto patched = [&](uint32_t offset, uint32_t word) {
        ChunkWriter file;
        file.Raw(valid).PatchU32(offset, word);
        return file.GetBytes();
    };
    // Nothing at all; the header fields alone; one byte less than a single block of sound, 2048 +
    // 16 - 1; then rates that are too low and too high, a loop start at the very end and a
    // negative one other than -1, and two channel values that are not accepted.
    const Bytes files[] = {{},
                           Bytes(&valid[0], &valid[20]),
                           Bytes(&valid[0], &valid[2063]),
                           patched(4, 499),
                           patched(4, 1'000'001),
                           patched(8, 280),
                           patched(8, -2),
                           patched(16, 0),
                           patched(16, 3)};
    for (const Bytes& file : files) {
        const std::string name = "bad" + std::to_string(&file - files);
        SoundDef* def = AddStream(name, file);
        // A new capture for each file, so that the message about one cannot pass for the next
        // one's.
        const host::ConsoleCapture console;
        const SoundInstPtr stream = Start(def);
        EXPECT_TRUE(sound->Listen(0.2f).IsSilent()) << name;
        EXPECT_FALSE(stream->IsPlaying()) << name;
        EXPECT_TRUE(console.Contains("Invalid stream header! ") && console.Contains(name))
            << console.GetText();
    }
}

// Adds lip-sync data and spoken lines to the stream fixture. The data and a line's file are loaded
// by name and separately, so a test can leave the data out.
class LipSyncTest : public StreamSoundTest {
protected:
    const LipSyncData* Load(const char* name, const ChunkWriter& payload)
    {
        return static_cast<LipSyncData*>(sound->Load("lipsync", name, payload));
    }

    // length is what the file really holds, statedLength what the definition claims, both in
    // samples. They differ on purpose where the cut-off is tested.
    SoundDef* AddLine(size_t length, int32_t statedLength)
    {
        AddFile("line", WriteStream({MakeTone(500, length)}));
        return sound->AddSound("Line", LipStreamKeywords("line", statedLength));
    }
};

TEST_F(LipSyncTest, InterpolatesDataSpelledOutInBytes)
{
    // Kind 1, two columns, six bytes, 2 frames a second; values 0 and 1 swap columns.
    const Bytes bytes = {1, 0, 0, 0, 2, 0, 0, 0, 6, 0, 0, 0, 0,  0,   0,   0x40, 1,
                         0, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 51, 255, 102, 100,  255};
    const LipSyncData* data = Load("mapped", ChunkWriter().Raw(bytes));
    ASSERT_NE(data, nullptr);
    // Values are blended between frames, but within a hundredth or so of a whole frame that frame
    // counts, as 0.005 and 0.995 show. The last frame holds until the data ends, after which the
    // value is -1. An index that is out of range or has no column gives 0.
    const struct {
        int index;
        float frame, expected;
    } cases[] = {{0, 0, 0.2f}, {1, 0.005f, 0}, {1, 0.995f, 1}, {1, 0.25f, 0.25f}, {0, 1.5f, 0.7f},
                 {0, 2.9f, 1}, {0, 3, -1},     {2, 1, 0},      {12, 1, 0},        {-1, 1, 0}};
    for (const auto& [index, frame, expected] : cases) {
        // Divided by the 2 frames a second, since GetValue takes seconds.
        EXPECT_NEAR(data->GetValue(index, frame / 2), expected, 1e-5f) << index << " at " << frame;
    }
    // Data without a mapping: index 2 is simply the third column, and 255 stands for 1.
    EXPECT_EQ(Load("plain", WriteLipSync({{0, 0, 255}}, 30))->GetValue(2, 0), 1);
}

TEST_F(LipSyncTest, DamagedDataFailsCleanly)
{
    const ChunkWriter valid = WriteLipSync({{1, 2}, {3, 4}}, 30, Bytes(12));
    ExpectLoaderSurvivesDamage(LipSyncLoader::Get(), valid, [](RefCounted& resource) {
        const auto& data = static_cast<LipSyncData&>(resource);
        for (int index = 0; index < LipSyncData::kValueCount; ++index) {
            // Damaged data that still loads must give values in range up to just before its end.
            EXPECT_LE(data.GetValue(index, data.GetLength() * 0.99f), 1);
        }
        // The length itself already lies outside the data.
        EXPECT_EQ(data.GetValue(0, data.GetLength()), -1);
    });
}

TEST_F(LipSyncTest, TheMouthFollowsTheVoiceEachTimeTheLineIsSpoken)
{
    // At one frame a second, the value climbs from 0 to 1 during the first second, so for that
    // time it equals the seconds spoken.
    Load("line", WriteLipSync({{0}, {255}, {255}}, 1));
    const SoundInstPtr instance(AddLine(3 * 48000, 3 * 48000)->CreateInstance());
    const LipStreamSoundInst& line = *instance->AsLipStreamInst();
    // The second take shows that Start sets the lip clock back.
    for (int take = 0; take < 2; ++take) {
        instance->Start();
        const float silence = sound->Listen(0.5f).left.FindBursts().at(0).start;
        // The mouth follows the sound and not the call to Start, so the silence before the first
        // block is taken off: 0.1 s of it would give 0.4.
        EXPECT_NEAR(line.GetLipValue(0), 0.5f - silence, 2 * kFrameTime);

        Group("sfx").SetPaused(true);
        const float paused = line.GetLipValue(0);
        sound->Run(0.2f);
        EXPECT_EQ(line.GetLipValue(0), paused);
        Group("sfx").SetPaused(false);

        // Of 3 s, 0.5 - silence were spoken before the pause, which leaves 2.5 + silence.
        EXPECT_NEAR(sound->Listen(4).left.FindBursts().at(0).end, 2.5f + silence, 0.01f);
        EXPECT_FALSE(line.IsPlaying());
        EXPECT_EQ(line.GetLipValue(0), -1);
    }
}

TEST_F(LipSyncTest, ALineThatStartsInAPausedGroupIsSpokenAfterThePause)
{
    Group("sfx").SetPaused(true);
    const SoundInstPtr line = Start(AddLine(24000, 24000));
    // Three seconds are longer than the line's stated 0.5 s and the two seconds of grace together,
    // so a cut-off that ran on during the pause would end the line unheard.
    EXPECT_TRUE(sound->Listen(3).IsSilent());
    EXPECT_EQ(line->AsLipStreamInst()->GetLipClock(), 0);
    Group("sfx").SetPaused(false);
    // Ends after its own 0.5 s, so the sound was already waiting and starts at once when the pause
    // ends.
    EXPECT_NEAR(sound->Listen(1).left.FindBursts().at(0).end, 0.5f, 2 * kFrameTime);
}

TEST_F(LipSyncTest, ALineWithoutDataPlaysButIsCutTwoSecondsAfterItsStatedEnd)
{
    // The file holds 4 s, but 24,000 samples state 0.5 s, so the cut comes at 0.5 + 2 = 2.5 s.
    const SoundInstPtr line = Start(AddLine(4 * 48000, 24000));
    const Signal::Burst heard = sound->Listen(3).left.FindBursts().at(0);
    EXPECT_NEAR(heard.end - heard.start, 2.5f, 2 * kFrameTime);
    EXPECT_FALSE(line->IsPlaying());
    // Without data the value is 0, even after the end, where a line with data gives -1.
    EXPECT_EQ(line->AsLipStreamInst()->GetLipValue(0), 0);
}

}  // namespace
}  // namespace qelSound
