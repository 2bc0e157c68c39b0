/*
 * Tests the sound driver from voices and sound memory up to the sample loader above them. The
 * first part plays short encoded tones through the SND functions and listens to the result of the
 * emulated hardware, while a callback records each voice that is taken away. The allocation tests
 * fill the memory ranges named below and check the exact addresses. The second part loads samples
 * as resources and checks that refused or damaged ones leave the memory map as it was.
 */
#include "platform/kernel/Clock.h"
#include "platform/sound/SoundSystem.h"
#include "qelSound/driver/SoundDriver.h"
#include "qelSound/driver/SoundVoices.h"
#include "qelSound/types/Sample.h"
#include "tests/engine/qelSound/SoundTest.h"
#include "tests/support/files/Damage.h"
#include "tests/support/files/MemoryInput.h"

namespace qelSound {
namespace {

using testing::ElementsAre;

constexpr uint32_t kLowSpace = 0x5020;
constexpr uint32_t kLowSpaceSize = 0x10000;
// Begins where the four stream buffers end: 0x20000 + 4 * 0x8000 = 0x40000. The two are
// neighbours, which the merging test relies on.
constexpr uint32_t kMainSpace = 0x40000;
constexpr uint32_t kMainSpaceSize = 0x1B5000;  // what requests, being rounded, can have of it

// A global, so that the callback passed to the driver needs no captured state.
std::vector<int> g_lostVoices;

class DriverTest : public SoundTest {
protected:
    // The list outlives each test, so it is emptied before the next one.
    DriverTest() { g_lostVoices.clear(); }
    ~DriverTest() override { std::ranges::for_each(samples, SND_FreeSample); }

    // Remembers the record for the destructor to free. A refused load puts a null into the list
    // too.
    SampleRecord* Load(const Bytes& data, int32_t priority = 0)
    {
        return samples.emplace_back(SND_LoadSample(std::as_bytes(std::span(data)), priority));
    }

    // The second argument of the encoder makes the sample loop, so its voice sounds until it is
    // stopped. 672 samples are 24 whole blocks of 28.
    SampleRecord* LoadLoop() { return Load(EncodeAdpcm(MakeTone(500, 672), 0)); }

    static int Alloc(int32_t priority = 0, int core = kAnyCore)
    {
        return SND_AllocChannel(core, priority, [](int voice) { g_lostVoices.push_back(voice); });
    }

    // Goes through the calls in the order a caller needs: take a voice, set it up, then start it.
    // It returns the voice even if the driver refused to play and has already given it up.
    static int Play(const SampleRecord* sample, int32_t priority = 0, float hertz = 48000)
    {
        const int voice = Alloc(priority);
        SND_SetChannelSample(voice, sample);
        SND_SetChannelFreq(voice, hertz);
        // The right side gets half the volume with the sign turned, so the two sides can be told
        // apart in a recording.
        SND_SetChannelVolume(voice, kUnitChannelVolume, -kUnitChannelVolume / 2);
        SND_PlayChannel(voice);
        return voice;
    }

    std::vector<SampleRecord*> samples;
};

TEST_F(DriverTest, Plays48KilohertzSampleForSample)
{
    const int voice = Play(LoadLoop());
    sound->Run(0.1f);
    const Recording heard = sound->Listen(1);
    // 70 rounds of 672 samples are 47,040, which still fits into one second at 48,000, so even a
    // small error in pitch has time to show.
    const Wave& left = heard.left.GetSamples();
    // A pitch word of 4095 would have drifted by 11 samples.
    EXPECT_EQ(left[10], left[10 + 70 * 672]);
    EXPECT_NEAR(heard.right.GetSamples()[10], -left[10] / 2, 2);

    // This rate is too low to play: the voice is lost and goes silent.
    SND_SetChannelFreq(voice, 400);
    EXPECT_THAT(g_lostVoices, ElementsAre(voice));
    EXPECT_TRUE(Settle().IsSilent());
}

TEST_F(DriverTest, HandsOutCoreOneFirstAndStealsOnlyFromBelow)
{
    EXPECT_EQ(Alloc(5, 0), 0);
    for (int i = 0; i < 47; ++i) {
        // Voices of core one are odd, those of core zero even. After voice 0, the loop expects 1,
        // 3, up to 47, and then 2, 4, up to 46. Voices 8 and 31 get the lower priority 3.
        const int expected = i < 24 ? 2 * i + 1 : 2 * (i - 23);
        ASSERT_EQ(Alloc(expected == 8 || expected == 31 ? 3 : 5), expected);
    }
    // Equal priority is not enough to steal a voice.
    EXPECT_EQ(Alloc(3), kNoVoice);
    EXPECT_EQ(Alloc(9), 31);
    // Restricted to core one, where voice 31 now has 9 and the others have 5. Voice 8 would be low
    // enough, but it is on the other core.
    EXPECT_EQ(Alloc(4, 1), kNoVoice);
    EXPECT_EQ(Alloc(9), 8);
    EXPECT_THAT(g_lostVoices, ElementsAre(31, 8));
}

TEST_F(DriverTest, FreesAVoiceWhenItsSampleEndsEvenWithinOneFrame)
{
    // 28 samples at 48 kHz last about 0.6 milliseconds. The voice has ended long before the next
    // frame, yet it is given up only in the second one.
    const int voice = Play(Load(EncodeAdpcm(MakeTone(1000, 28))));
    sound->RunFrame();
    EXPECT_TRUE(g_lostVoices.empty());
    sound->RunFrame();
    EXPECT_THAT(g_lostVoices, ElementsAre(voice));
    EXPECT_EQ(Alloc(), voice);
}

TEST_F(DriverTest, ForcesOffAVoiceThatWasKeyedOnAndReleasedInOneBatch)
{
    const SampleRecord* loop = LoadLoop();
    // Run before the voice is started, so that the start and the release below go out together,
    // without the upload.
    sound->RunFrame();
    const int voice = Play(loop);
    SND_ReleaseChannel(voice);
    sound->RunFrame();
    EXPECT_NE(Alloc(), voice) << "a releasing voice is not handed out";
    EXPECT_TRUE(Settle().IsSilent());
    // Once the voice has fallen silent it is the first choice again.
    EXPECT_EQ(Alloc(), voice);
}

TEST_F(DriverTest, GivesUpAVoiceWhoseKeyOnDidNotFitIntoTheBatch)
{
    const int voice = Play(LoadLoop());
    // Fills the batch with commands, so that the start of the voice finds no room.
    for (int i = 0; i < 384; ++i) {
        SND_PauseChannel(voice);
    }
    // Calls the update directly instead of running frames. The voice survives 241 updates and is
    // given up by the next one.
    for (int pass = 0; pass < 241; ++pass) {
        SND_Update(0);
    }
    EXPECT_TRUE(g_lostVoices.empty());
    SND_Update(0);
    EXPECT_THAT(g_lostVoices, ElementsAre(voice));
}

TEST_F(DriverTest, RefusesWhatCannotBePlayed)
{
    const SampleRecord evicted = {.address = SampleRecord::kEvicted};
    // The voice is taken, refused and returned each time, so all three attempts get voice 1.
    EXPECT_EQ(Play(nullptr), 1);
    EXPECT_EQ(Play(&evicted), 1);
    EXPECT_EQ(Play(LoadLoop(), 0, 1'000'001), 1);
    EXPECT_EQ(g_lostVoices.size(), 3u);
    EXPECT_TRUE(Settle().IsSilent());
}

TEST_F(DriverTest, MergesFreedBlocksInAnyOrderButNotWithStreamBuffers)
{
    const uint32_t blockCount = ShowSramMap(false).GetCount();
    // Must start sorted: next_permutation ends after the last order, so only then does the loop
    // cover all six.
    std::array order = {0, 1, 2};
    do {
        // Each size is rounded up to 0x10040, a multiple of 64, so the blocks lie exactly that far
        // apart. The braces guarantee that the calls run from left to right.
        const uint32_t blocks[] = {SND_AllocSRAMAligned(0x10001), SND_AllocSRAMNoFail(0x10040),
                                   SND_AllocSRAMPriority(0x10002, 0)};
        EXPECT_THAT(blocks, ElementsAre(kMainSpace, kMainSpace + 0x10040, kMainSpace + 0x20080));
        for (const int index : order) {
            SND_FreeSRAM(blocks[index]);
        }
        EXPECT_EQ(ShowSramMap(false).GetCount(), blockCount);
    } while (std::ranges::next_permutation(order).found);

    for (const uint32_t buffer : {0x20000, 0x28000, 0x30000, 0x38000, 0}) {
        EXPECT_EQ(SND_TakeStreamBlock(), buffer);
    }
    // The last stream buffer touches the main space. If the two merged, the request below, 64
    // bytes larger than the main space, would succeed and the buffer would be lost to streams.
    SND_FreeSRAM(0x38000);
    EXPECT_EQ(SND_AllocSRAMAligned(kMainSpaceSize + 64), 0u);
    EXPECT_EQ(SND_TakeStreamBlock(), 0x38000u);
    // Rounding this size up would overflow to a tiny one, so it has to be refused.
    EXPECT_EQ(SND_AllocSRAMAligned(UINT32_MAX), 0u);
}

TEST_F(DriverTest, EvictsOnlySilentSamplesOfLowerPriority)
{
    const SampleRecord* playing = Load(Bytes(kLowSpaceSize), 1);
    const SampleRecord* idle = Load(Bytes(kMainSpaceSize), 2);
    Play(playing);
    // Both ranges are full. The playing sample has a lower priority but can be heard, and the idle
    // one has the same priority, so neither may go.
    EXPECT_EQ(Load(Bytes(64), 2), nullptr);
    EXPECT_EQ(Load(Bytes(kMainSpaceSize), 255)->address, kMainSpace);
    // The record outlives its data and is only marked, so that holders of the pointer can tell.
    EXPECT_EQ(idle->address, SampleRecord::kEvicted);
    EXPECT_EQ(SND_AllocSRAMNoFail(64), 0u);

    // Voice 1 is the one that Play was given. Once it is released, its sample is silent and gives
    // up its place in the low space.
    SND_ReleaseChannel(1);
    EXPECT_EQ(SND_AllocSRAMNoFail(64), kLowSpace);
}

TEST_F(DriverTest, UploadsInPiecesAndPadsWithZeros)
{
    // Fills the area with ones first, so that the zeros behind the pattern must have been written
    // by the upload. 70,001 bytes are padded by 15 to 70,016.
    const Bytes ones(70'016, 1);
    SND_UploadSound(kMainSpace, std::as_bytes(std::span(ones)), true);
    const std::string pattern = MakePattern(70'001);
    SND_UploadSound(kMainSpace, std::as_bytes(std::span(pattern)), true);

    const auto* memory =
        reinterpret_cast<const char*>(&host::GetSoundProcessor().GetMemory()[kMainSpace]);
    EXPECT_TRUE(std::string(memory, 70'016) == pattern + std::string(15, '\0'));
}

TEST_F(DriverTest, FreeingASampleSilencesItAndTwiceIsHarmless)
{
    SampleRecord* loop = LoadLoop();
    Play(loop);
    sound->RunFrame();
    // Leaves nothing for the destructor to free, since the test does so itself.
    samples.clear();
    SND_FreeSample(loop);
    SND_FreeSample(loop);
    EXPECT_TRUE(Settle().IsSilent());
    // Had the second call returned the record to the pool twice, two loads could now share it.
    EXPECT_NE(LoadLoop(), LoadLoop());
}

using SampleTest = SoundTest;

TEST_F(SampleTest, ReadsASampleSpelledOutInBytes)
{
    const Bytes bytes = {9, 9, 9, 9, 0x22, 0x56, 0, 0, 0, 0, 0, 0, 28, 0, 0, 0, 7, 0, 0, 0,  //
                         0, 7, 1, 2, 3,    4,    5, 6, 7, 8, 9, 0, 1,  2, 3, 4};
    RefCounted* loaded = sound->Load("sample", "Steps/Grass", ChunkWriter().Raw(bytes));
    // Names are compared without regard to case.
    const Sample* sample = SampleLoader::Get().FindSample("steps/GRASS"_sym);
    ASSERT_TRUE(sample && sample == loaded);
    EXPECT_EQ(sample->GetRate(), 22050);
    EXPECT_TRUE(sample->IsLooping());
    EXPECT_EQ(sample->GetSize(), 16u);
    EXPECT_EQ(sample->GetRecord().priority, 7);
    // Passes no data at all, so the loader can only succeed by finding the sample that is already
    // there.
    EXPECT_EQ(sound->Load("sample", "steps/grass", {}), loaded) << "without reading";

    std::vector<std::string> names;
    for (const SramMapEntry& block : ShowSramMap(true)) {
        names.push_back(block.name.GetText());
    }
    EXPECT_THAT(names, ElementsAre("SPU", "steps/grass", "Free", "Reverb", "Stream", "Stream",
                                   "Stream", "Stream", "Free", "Reverb"));
}

TEST_F(SampleTest, LoadsInSlicesWithoutWaitingForData)
{
    // Each block of 16 bytes holds 28 samples, so this makes 40,000 bytes of sample data, of which
    // only half the amount has arrived at first.
    MemoryInput input(WriteSample(Wave(40'000 / 16 * 28)));
    input.SetArrived(20'000);
    const LoaderContextPtr context = SampleLoader::Get().CreateContext(input, "long"_sym);
    EXPECT_EQ(context->Update(), LoadStatus::Working);
    // An update that lacks data reports so and returns, instead of waiting for the file.
    EXPECT_EQ(context->Update(), LoadStatus::Blocked);
    input.SetArrived(UINT32_MAX);
    EXPECT_EQ(context->Update(), LoadStatus::Working);
    EXPECT_EQ(context->Update(), LoadStatus::Done);
    EXPECT_TRUE(context->Finish());
    EXPECT_FALSE(input.HasWaited());
}

TEST_F(SampleTest, DamagedSamplesFailCleanly)
{
    const uint32_t blockCount = ShowSramMap(false).GetCount();
    EXPECT_EQ(sound->Load("sample", "slow", WriteSample(Wave(28), {.rate = 500})), nullptr);
    EXPECT_EQ(sound->Load("sample", "fast", WriteSample(Wave(28), {.rate = 100'000})), nullptr);
    EXPECT_EQ(sound->Load("sample", "empty", WriteSample({})), nullptr);

    // Called for each damaged file that loads all the same: the sample must also survive being
    // played, so a sound that uses it is started and the hardware runs for 2 milliseconds.
    const auto play = [&](RefCounted&) {
        MemoryInput input(WriteSoundDef(EffectKeywords("damaged")));
        const SoundInstPtr instance = Start(Manager().LoadSound(input, "user"_sym));
        host::WaitCycles(host::kCyclesPerSecond / 500);
        Manager().Update();
    };
    ExpectLoaderSurvivesDamage(SampleLoader::Get(), WriteSample(MakeTone(500, 56)), play,
                               Truncation::MayLoad);
    // The same number of blocks as before: no refused or damaged load has kept any memory.
    EXPECT_EQ(ShowSramMap(false).GetCount(), blockCount);
}

TEST_F(SampleTest, ABadRateIsReadAndUploadedButGivesNoSample)
{
    const uint32_t blockCount = ShowSramMap(false).GetCount();
    for (const int32_t rate : {500, 100'000}) {
        MemoryInput input(WriteSample(Wave(28), {.rate = rate}));
        const LoaderContextPtr context = SampleLoader::Get().CreateContext(input, "odd"_sym);
        // The rate does not stop the load: all input is consumed without an error, and only Finish
        // refuses to make a sample.
        EXPECT_EQ(context->Update(), LoadStatus::Done) << rate;
        EXPECT_FALSE(input.HasFailed()) << "the resource is not damaged";
        EXPECT_EQ(input.GetRemaining(), 0u) << rate;
        EXPECT_FALSE(context->Finish()) << rate;
    }
    EXPECT_EQ(SampleLoader::Get().FindSample("odd"_sym), nullptr);
    EXPECT_EQ(ShowSramMap(false).GetCount(), blockCount) << "its sound memory is given back";
}

TEST_F(SampleTest, MeasuresItsFileForAPlatform)
{
    const SoundDef* def = sound->AddTone("a/beep", 500);
    const String path =
        ResourcePathManager::Get().MakePath(PathKind::Sample, "a/beep", FilePlatform::Xbox);
    // The file exists only under the path of this platform, so asking for platform 2 finds it and
    // asking for platform 0 gives 0.
    streams.AddDiscFile(path.View(), Bytes(112));
    EXPECT_EQ(def->GetFileSize(2), 100);
    EXPECT_EQ(def->GetFileSize(0), 0);
}

}  // namespace
}  // namespace qelSound
