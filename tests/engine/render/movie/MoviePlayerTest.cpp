/*
 * Plays generated movies through the real player and judges them by what reaches the screen, the
 * speakers and the console. Each picture is painted in a colour that encodes its number, and a
 * listener on the screen output decodes that number and notes the time. Play resets these records,
 * runs the movie to its end and collects the sound, so a test reads the results of the latest run
 * only. Buttons come from a script prepared before the call, since Play does not return until the
 * movie is over. The cases cover timing, sound formats, skipping, missing data and damaged files.
 */
#include "render/movie/MoviePlayer.h"

#include "platform/graphics/Graphics.h"
#include "platform/kernel/Clock.h"
#include "platform/kernel/Console.h"
#include "platform/kernel/Frames.h"
#include "platform/pad/PadLibrary.h"
#include "platform/pad/PadScript.h"
#include "render/movie/TempDataHeap.h"
#include "tests/support/core/CoreFixture.h"
#include "tests/support/files/ArchiveWriter.h"
#include "tests/support/files/StreamFixture.h"
#include "tests/support/movie/MovieWriter.h"
#include "tests/support/render/RenderFixture.h"
#include "tests/support/sound/SoundFixture.h"

#include <numeric>
#include <random>

namespace qelMovie {
namespace {

using namespace support;
using enum MovieAudioType;
using enum MovieResult;

constexpr int kFrameCount = 60;
constexpr float kFramePeriod = 1.0f / kMovieFrameRate;
// Four levels leave room for coding errors while 60 frames still fit a byte: the last one gets 59
// * 4 = 236. More than 64 frames would wrap round and repeat numbers.
constexpr int kLevelsPerFrame = 4;

/// Blue, with a shade of green that tells the frame's number.
Rgba PaintNumber(int frame, int, int)
{
    return {.green = static_cast<uint8_t>(frame * kLevelsPerFrame), .blue = 200};
}

MovieWriter NumberedMovie(int frameCount = kFrameCount)
{
    return MovieWriter(frameCount, PaintNumber, 64, 48);
}

Bytes Tones(MovieAudioType type, int frameCount = kFrameCount)
{
    // Left carries 1000 Hz and right 400 Hz, so swapped or mixed channels show up as a wrong
    // frequency.
    const size_t length = frameCount * kMovieSamplesPerFrame;
    return WriteMovieAudio(type, MakeTone(1000, length), MakeTone(400, length));
}

std::vector<int> FirstFrames(int count)
{
    std::vector<int> frames(count);
    std::iota(frames.begin(), frames.end(), 0);
    return frames;
}

class MovieTest : public testing::Test {
protected:
    MovieTest()
    {
        // The listener below captures nothing and finds the running test through this pointer. The
        // heap and the other fixtures are members and so exist before the player is created.
        s_current = this;
        CreateMoviePlayer();
        MoviePlayer::Get().SetHeap(*heap);
        host::SetPictureListener([](const host::Picture& picture) { s_current->Watch(picture); });
    }
    ~MovieTest() override
    {
        // The listener goes first, as it refers to this object. The heap must be empty before the
        // player is destroyed, which shows that playing gave back its memory and not just the
        // player's end; the heap itself goes last.
        host::SetPictureListener(nullptr);
        host::PlayPadScript(std::nullopt);
        EXPECT_TRUE(heap->IsEmpty());
        MoviePlayer::Destroy();
        DestroyTempDataHeap();
    }

    MovieResult Play(const Bytes& file)
    {
        files.AddDiscFile("movies/intro.pss", file);
        return Play();
    }

    MovieResult Play()
    {
        frames.clear();
        times.clear();
        console.Clear();
        // Throws away sound from before the movie. The clock is read right after it, so picture
        // times and positions in the recording count from the same moment.
        sound.TakeRecording();
        m_start = host::GetCycles();
        const MovieResult result = MoviePlayer::Get().Play("movies/intro");
        heard = sound.TakeRecording();
        return result;
    }

    /// Pairs of a picture's number and the buttons from then on.
    static void PressButtons(std::initializer_list<std::pair<int, const char*>> steps)
    {
        // Starts the script from a pad with nothing held.
        host::SetPadInput(0, {});
        host::PadGetStatus({});
        std::string text, error;
        for (const auto& [picture, buttons] : steps) {
            // Script lines hold absolute frame numbers, so the current count is added. With the
            // counter at 60, picture 15 and "start" become the line "75 start".
            text += std::to_string(host::GetFrameNumber() + picture) + " " + buttons + "\n";
        }
        host::PlayPadScript(host::PadScript::Parse(text, error));
    }

    host::ConsoleCapture console;
    CoreFixture core;
    StreamFixture files;
    SoundFixture sound;
    RenderFixture render;
    HeapAllocator* heap = CreateTempDataHeap();

    /// The numbers of the pictures that came on screen, and when they did.
    std::vector<int> frames;
    std::vector<float> times;
    std::vector<uint32_t> lastPicture;
    Recording heard;

private:
    void Watch(const host::Picture& picture)
    {
        // The last pixel is read because it shows the number even when the upper part of a picture
        // is noise.
        const auto colour = std::bit_cast<Rgba>(picture.pixels.back());
        // Black screens before and after the movie have no blue and are skipped.
        if (colour.blue > 100) {
            // Rounds to the nearest number: frame 10 is painted with green 40, and anything from
            // 38 to 41 still reads as 10.
            frames.push_back((colour.green + kLevelsPerFrame / 2) / kLevelsPerFrame);
            times.push_back(static_cast<float>(host::GetCycles() - m_start) /
                            host::kCyclesPerSecond);
            lastPicture = picture.pixels;
        }
    }

    static inline MovieTest* s_current = nullptr;
    host::Cycles m_start = 0;
};

TEST_F(MovieTest, ShowsEveryPictureInOrderWithinAFrameOfItsSound)
{
    for (const MovieAudioType type : {Pcm, Adpcm}) {
        SCOPED_TRACE(static_cast<int>(type));
        const uint64_t countedBefore = host::GetFrameNumber();
        EXPECT_EQ(Play(NumberedMovie().AddAudio(Tones(type)).GetBytes()), Finished);
        ASSERT_EQ(frames, FirstFrames(kFrameCount)) << console.GetText();
        // The frame counter must advance once per picture, which the button scripts rely on as
        // well.
        EXPECT_EQ(host::GetFrameNumber() - countedBefore, kFrameCount);
        EXPECT_FALSE(console.Contains("DROPPING")) << console.GetText();

        const auto bursts = heard.left.FindBursts();
        ASSERT_EQ(bursts.size(), 1u);
        const auto [start, end] = bursts[0];
        EXPECT_NEAR(end - start, kFrameCount * kFramePeriod, 0.01f);
        for (int frame = 0; frame < kFrameCount; ++frame) {
            // Measured from where the sound starts, not from the call, so a common delay is
            // allowed but drifting apart is not.
            EXPECT_NEAR(times[frame], start + frame * kFramePeriod, kFramePeriod * 0.6f);
        }
        // The ends are trimmed so that the start and stop of the tone do not disturb the
        // measurement.
        const Signal left = heard.left.Slice(start + 0.01f, end - 0.01f);
        EXPECT_NEAR(left.GetFrequency(), 1000, 2);
        EXPECT_NEAR(left.GetLevel(), 1, 0.05f);
        EXPECT_LT(left.GetLargestBreak(1000), 0.05f);
        EXPECT_NEAR(heard.right.Slice(start + 0.01f, end - 0.01f).GetFrequency(), 400, 2);
    }
}

TEST_F(MovieTest, ShowsAllLinesOfAFullSizePictureAndTheSameOnesEachTime)
{
    // Odd lines are 60 levels brighter in all three channels. Lines that are lost, doubled or
    // swapped would thus miss by far more than the 16 allowed below.
    const auto paint = [](int, int x, int y) {
        return Rgba{static_cast<uint8_t>(x / 8 + y % 2 * 60),
                    static_cast<uint8_t>(y / 4 + y % 2 * 60),
                    static_cast<uint8_t>(180 + y % 2 * 60)};
    };
    const Bytes file = MovieWriter(4, paint).GetBytes();
    Play(file);
    const std::vector<uint32_t> first = lastPicture;
    ASSERT_EQ(first.size(), 640u * 480);
    int worst = 0;
    for (int i = 0; i < 640 * 480; ++i) {
        worst = std::max(
            worst, GetColourDistance(std::bit_cast<Rgba>(first[i]), paint(0, i % 640, i / 640)));
    }
    EXPECT_LE(worst, 16);

    Play(MovieWriter(4, paint).GetBytes());
    // Compares exactly, so anything the first run leaves behind in the decoder or the buffers
    // would show.
    EXPECT_TRUE(lastPicture == first);
}

TEST_F(MovieTest, PlaysWithoutSoundWhenThereIsNoneToPlay)
{
    const Bytes movies[] = {NumberedMovie().GetBytes(),
                            NumberedMovie().AddAudio(Tones(BigEndianPcm)).GetBytes()};
    for (const Bytes& movie : movies) {
        EXPECT_EQ(Play(movie), Finished);
        ASSERT_EQ(frames, FirstFrames(kFrameCount));
        // Sound that never plays stays at its start.
        EXPECT_TRUE(console.Contains("AUD 0 BEHIND 3, WAITING\n"));
        EXPECT_FALSE(console.Contains("DROPPING"));
        // With no sound to follow, the pictures must still keep an even pace: 59 periods lie
        // between the first and the last of 60.
        EXPECT_NEAR(times.back() - times.front(), (kFrameCount - 1) * kFramePeriod, 0.001f);
        EXPECT_TRUE(heard.IsSilent());
    }
}

TEST_F(MovieTest, StartsASilentMovieThatIsLargerThanItsRing)
{
    std::minstd_rand random;
    const auto noisy = [&](int frame, int x, int y) {
        const auto grey = static_cast<uint8_t>(random() >> 8);
        // Noise compresses badly and makes the file large. The rows from 128 down stay plain, so
        // the number can still be read from the last pixel.
        return y < 128 ? Rgba{grey, grey, grey} : PaintNumber(frame, x, y);
    };
    const Bytes file = MovieWriter(30, noisy, 320, 160).GetBytes();
    ASSERT_GT(file.size(), 600'000u);
    files.Faults().discDelay = 3;
    Play(file);
    EXPECT_EQ(frames, FirstFrames(30));
}

TEST_F(MovieTest, SoundThatEndsEarlyIsFollowedBySilence)
{
    for (const MovieAudioType type : {Pcm, Adpcm}) {
        for (const int length : {2, 30}) {
            // Cut short of what its header promises.
            Bytes audio = Tones(type, 2 * length);
            audio.resize(audio.size() / 2);
            Play(NumberedMovie().AddAudio(audio, length).GetBytes());
            EXPECT_EQ(frames, FirstFrames(kFrameCount));
            const auto bursts = heard.left.FindBursts();
            ASSERT_EQ(bursts.size(), 1u);
            EXPECT_NEAR(bursts[0].end - bursts[0].start, length * kFramePeriod, 0.01f);
        }
    }
}

TEST_F(MovieTest, PlaysTheChosenAudioStream)
{
    const Wave high = MakeTone(3000, 20 * kMovieSamplesPerFrame);
    // Picks the second stream. Its 3000 Hz cannot be mistaken for the 1000 Hz that the first has
    // on the left.
    MoviePlayer::Get().SetOption(1);
    Play(NumberedMovie(20)
             .AddAudio(Tones(Adpcm, 20))
             .AddAudio(WriteMovieAudio(Pcm, high, high))
             .GetBytes());
    EXPECT_NEAR(heard.left.Slice(0.2f, 0.5f).GetFrequency(), 3000, 5);
}

TEST_F(MovieTest, DropsLatePicturesButOnlyReportsEarlyOnes)
{
    // Stamps moved back by three frames make the pictures late against the sound. Two are dropped
    // to catch up, and the last one is still shown.
    Play(NumberedMovie().AddAudio(Tones(Pcm)).ShiftStamps(-3).GetBytes());
    EXPECT_TRUE(console.Contains("DROPPING"));
    EXPECT_EQ(frames.size(), kFrameCount - 2u);
    EXPECT_EQ(frames.back(), kFrameCount - 1);

    Play(NumberedMovie().AddAudio(Tones(Pcm)).ShiftStamps(3).GetBytes());
    EXPECT_TRUE(console.Contains("WAITING"));
    EXPECT_EQ(frames, FirstFrames(kFrameCount));
}

TEST_F(MovieTest, IsSkippedByAFreshPressAfterTenPictures)
{
    const Bytes file = NumberedMovie().AddAudio(Tones(Pcm)).GetBytes();
    // Cross goes down too early and is merely held past the tenth picture, while triangle comes
    // late enough but is not a button that skips. The movie therefore runs to its end.
    PressButtons({{3, "cross"}, {20, "triangle"}, {25, ""}});
    EXPECT_EQ(Play(file), Finished);
    EXPECT_EQ(frames.size(), kFrameCount);

    // The second press comes when the whole file has been read.
    for (const int picture : {15, 52}) {
        PressButtons({{0, ""}, {picture, "start"}});
        EXPECT_EQ(Play(file), Interrupted);
        EXPECT_NEAR(frames.size(), picture + 1, 1);
    }
}

TEST_F(MovieTest, LeavesTheRendererAndTheSoundWorking)
{
    SoundDef* const beep = sound.AddTone("beep", 2000);
    // Taken after the tone is added, so that only memory used by the movies can make a difference.
    const uint32_t freeIoMemory = host::GetFreeIoMemory();
    for (const MovieAudioType type : {Pcm, Adpcm}) {
        // Breaks off in the middle, when sound and pictures are still under way and have to be
        // stopped.
        PressButtons({{0, ""}, {12, "cross"}});
        Play(NumberedMovie().AddAudio(Tones(type)).GetBytes());
        EXPECT_TRUE(sound.Listen(0.1f).IsSilent());
        EXPECT_EQ(host::GetFreeIoMemory(), freeIoMemory);

        beep->Play();
        EXPECT_NEAR(sound.Listen(0.2f).left.Slice(0.1f, 0.2f).GetFrequency(), 2000, 5);
        EXPECT_EQ(RenderFixture::Render([] {}).Count({0, 0, 0}), 512 * 448);
        // The screen must be back at the renderer's own width.
        EXPECT_EQ(RenderFixture::ReadScreen().GetWidth(), 512);
    }
}

TEST_F(MovieTest, ComesFromTheArchiveAloneWhenThereIsOne)
{
    // There is no file yet, and a movie that cannot be found gives the same result as a skipped
    // one.
    EXPECT_EQ(Play(), Interrupted);
    files.OpenArchive(ArchiveWriter().Add("intro", NumberedMovie(3).GetBytes()).GetBytes());
    EXPECT_EQ(Play(), Finished);
    EXPECT_EQ(frames, FirstFrames(3));

    files.AddDiscFile("movies/loose.pss", NumberedMovie(3).GetBytes());
    // Once an archive is open, a file lying on the disc is no longer considered.
    EXPECT_EQ(MoviePlayer::Get().Play("movies/loose"), Interrupted);
}

TEST_F(MovieTest, ReportsMissingBuffers)
{
    void* const squatter = heap->Alloc(100'000, AllocKind::Misc);
    // Lack of memory is reported on the console alone; the result is the same as for a movie that
    // was shown.
    EXPECT_EQ(Play(NumberedMovie(3).GetBytes()), Finished);
    EXPECT_TRUE(frames.empty());
    EXPECT_TRUE(console.Contains("Not enough memory to run movie player\n"));
    // Must happen before the fixture ends, which expects an empty heap.
    heap->Free(squatter);
}

TEST_F(MovieTest, TinyTruncatedAndCorruptMoviesEnd)
{
    EXPECT_EQ(Play(Bytes{0, 0, 1}), Finished);
    Play(NumberedMovie(1).AddAudio(Tones(Adpcm, 1)).GetBytes());
    EXPECT_EQ(frames, FirstFrames(1));

    // The generator keeps its default seed, so the same damage is done on each run.
    std::minstd_rand random;
    for (const MovieAudioType type : {Pcm, Adpcm}) {
        const Bytes sound = NumberedMovie(12).AddAudio(Tones(type, 12)).GetBytes();
        for (int attempt = 0; attempt < 12; ++attempt) {
            Bytes file = sound;
            // Attempts 0, 3, 6 and 9 cut the file at a random length, possibly to nothing. The
            // other eight overwrite bytes instead.
            if (attempt % 3 == 0) {
                file.resize(random() % file.size());
            }
            // Start codes and the bytes just behind them are where damage tells.
            for (size_t i = 0; attempt % 3 != 0 && i + 64 < file.size(); ++i) {
                if (file[i] == 0 && file[i + 1] == 0 && file[i + 2] == 1 && random() % 6 == 0) {
                    file[i + random() % 40] = random();
                }
            }
            EXPECT_EQ(Play(file), Finished);
        }
    }

    files.Faults().failReadsFrom = 100'000;
    Play(NumberedMovie().AddAudio(Tones(Pcm)).GetBytes());
    // What was read before the failure is still shown, and then the movie ends instead of waiting
    // for more.
    EXPECT_GT(frames.size(), 5u);
    EXPECT_LT(frames.size(), 20u);
}

}  // namespace
}  // namespace qelMovie
