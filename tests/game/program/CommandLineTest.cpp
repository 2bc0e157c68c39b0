/*
 * Starts the real program with many command lines and judges it from outside, by its exit status,
 * its two output streams and the files it leaves. The fixture gives each test a fresh folder, and
 * relative paths in the arguments are looked up there. Most tests wait for the process to end;
 * those on signals keep it running, wait for a known line of output and only then signal it.
 * Several tests end by scanning the folder for names that begin with a dot, which would be drafts
 * of outputs left behind.
 */
#include "tests/support/game/GameProcess.h"
#include "tests/support/storage/TempStorage.h"

#include <gmock/gmock.h>

#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstring>

namespace support {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::Not;

class CommandLineTest : public testing::Test {
protected:
    // Blocks until the process has ended, so the files it wrote can be read as soon as this
    // returns.
    GameResult Run(const std::vector<std::string>& arguments)
    {
        return GameProcess(folder, arguments).Wait();
    }

    TempStorage storage;
    // Initialised from `storage`, so it must stay declared after it: members are initialised in
    // the order of their declaration.
    std::filesystem::path folder = storage.GetHostFolder();
};

TEST_F(CommandLineTest, RunsItsFramesAndRepeatsExactly)
{
    const GameResult first = Run({"--headless", "--frames", "60", "--", "one", "--two"});
    EXPECT_EQ(first.status, 0);
    EXPECT_EQ(first.errors, "");
    // Both words after "--" reach the game untouched, even the one that looks like an option.
    EXPECT_THAT(first.output, HasSubstr(";1' 'one' '--two'\n"));
    EXPECT_THAT(first.output, HasSubstr("Memory Summary"));
    // The whole output is compared, so anything that varies between runs, such as a time or an
    // address, would fail here if it were printed.
    EXPECT_EQ(Run({"--headless", "--frames", "60", "--", "one", "--two"}).output, first.output);
}

TEST_F(CommandLineTest, WritesTheSoundOfAllItsFrames)
{
    constexpr size_t kHeaderSize = 44;
    // At 48,000 samples a second and 60 frames a second, a frame has 800 samples of 4 bytes each,
    // or 3,200 bytes.
    constexpr size_t kBytesPerFrame = 800 * 4;
    EXPECT_EQ(Run({"--headless", "--frames", "60", "--audio", "out.wav"}).status, 0);
    const std::string file = ReadFile(folder / "out.wav");
    // Allows for one frame less than was asked for: 44 + 59 * 3,200 = 188,844 bytes at least.
    ASSERT_GE(file.size(), kHeaderSize + 59 * kBytesPerFrame);
    // The last four bytes of the header hold the size of the sound data, which must be all that
    // follows the header.
    EXPECT_EQ(*reinterpret_cast<const uint32_t*>(&file[kHeaderSize - 4]),
              file.size() - kHeaderSize);
}

TEST_F(CommandLineTest, SaysInOneLineWhyItCannotStart)
{
    WriteFile(folder / "bad.pad", "1 start\n2 jump\n");
    WriteFile(folder / "long.pad", "1 start\n2" + std::string(5000, ' ') + "\n");
    // The length is given because the text holds a NUL, at which a plain literal would end; the 9
    // bytes include the line feed.
    WriteFile(folder / "nul.pad", std::string("1 st\0art\n", 9));
    // Opening a pipe that has no writer blocks a plain reader, so the program has to see what the
    // file is instead of waiting on it.
    mkfifo((folder / "pipe.pad").c_str(), 0600);
    fs::create_directory(folder / "folder.png");
    // Opening /dev/full succeeds but each write to it fails for want of space, so this output can
    // be refused only by trying to write.
    fs::create_symlink("/dev/full", folder / "full.wav");
    // This file and the next hold known text, so that a refused run which had already truncated or
    // replaced them would show below.
    WriteFile(folder / "keep.wav", "the old sound");
    WriteFile(folder / "locked.png", "the old picture");
    fs::permissions(folder / "locked.png", fs::perms::owner_read);
    const struct {
        std::vector<std::string> arguments;
        const char* message;
    } cases[] = {
        {{"--fast"}, "--fast is not an option"},
        {{"--frames", "0"}, "--frames needs a number"},
        {{"--frames", "1x"}, "--frames needs a number"},
        {{"--disc"}, "--disc needs a path"},
        {{"--headless", "--disc", "nowhere"}, "no disc folder at nowhere"},
        {{"--headless", "--disc", "."}, ". is no game disc"},
        {{"--headless", "--pad", "nowhere"}, "cannot read the pad script"},
        {{"--headless", "--pad", "bad.pad"}, "bad.pad: line 2: \"jump\""},
        {{"--headless", "--audio", "nowhere/out.wav"}, "cannot write sound to nowhere/out.wav"},
        {{"--frames", "1"}, "no display"},
        {{"--headless", "--pad", "/dev/zero"}, "/dev/zero: it is not a regular file"},
        {{"--headless", "--pad", "pipe.pad"}, "pipe.pad: it is not a regular file"},
        {{"--headless", "--pad", "nul.pad"}, "nul.pad: line 1: \"st\\x00art\""},
        {{"--headless", "--pad", "long.pad"}, "long.pad: line 2 is longer than 4096 characters"},
        {{"--headless", "--screenshot", "x.jpg"},
         "--screenshot writes PNG: x.jpg must end in .png"},
        {{"--headless", "--audio", "a.mp3"}, "--audio writes WAV: a.mp3 must end in .wav"},
        {{"--headless", "--audio", "a.WAV.gz"}, "--audio writes WAV"},
        {{"--headless", "--frames", "5", "--frames", "7"}, "--frames is given twice"},
        {{"--headless", "--headless"}, "--headless is given twice"},
        {{"--headless", "--screenshot", "folder.png"}, "it is there and is not a regular file"},
        {{"--headless", "--screenshot", "/dev/null/x.png"}, "cannot write the screenshot"},
        {{"--headless", "--audio", "full.wav"}, "cannot write sound to full.wav"},
        {{"--headless", "--audio", "keep.wav", "--screenshot", "no/dir/x.png"},
         "cannot write the screenshot no/dir/x.png: No such file or directory"},
        {{"--headless", "--screenshot", "locked.png"},
         "cannot write the screenshot locked.png: it is read-only"},
        {{"--audio", "keep.wav"}, "no display"},
    };
    // Each case must end with status 64, print nothing to the standard output and give its reason
    // in exactly one line of errors.
    for (const auto& [arguments, message] : cases) {
        const GameResult result = Run(arguments);
        EXPECT_EQ(result.status, 64) << message;
        EXPECT_EQ(result.output, "");
        EXPECT_THAT(result.errors, HasSubstr(message));
        EXPECT_EQ(std::ranges::count(result.errors, '\n'), 1) << result.errors;
    }

    const GameResult help = Run({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_THAT(help.output, HasSubstr("--headless"));
    // Nothing was made in the place of a refused output, nor beside it.
    EXPECT_TRUE(fs::is_directory(folder / "folder.png"));
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        EXPECT_FALSE(entry.path().filename().string().starts_with(".")) << entry.path();
    }
    // The link itself must survive: replacing it with a regular file would also lose what the user
    // had set up.
    EXPECT_TRUE(fs::is_symlink(folder / "full.wav"));
    EXPECT_EQ(ReadFile(folder / "keep.wav"), "the old sound");
    EXPECT_EQ(ReadFile(folder / "locked.png"), "the old picture");
    // Any case of the extension will do, and what follows "--" is the game's.
    EXPECT_EQ(
        Run({"--headless", "--frames", "2", "--screenshot", "A.PNG", "--", "--frames", "--frames"})
            .status,
        0);
}

// A card that cannot be written is a warning and not a reason to stop: the run still ends with
// status 0.
TEST_F(CommandLineTest, SaysWhenTheCardCannotBeWritten)
{
    // A regular file serves twice below: as the card itself, and as a parent under which no folder
    // can be made.
    WriteFile(folder / "file", "");
    fs::create_directory(folder / "locked");
    // Without the write permission nothing can be created inside, though the folder can still be
    // listed and entered.
    fs::permissions(folder / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    // The superuser writes where it likes.
    const bool locked = access((folder / "locked").c_str(), W_OK) != 0;
    for (const fs::path& card : {folder / "file", folder / "file/card", fs::path("/proc/card"),
                                 locked ? folder / "locked" : folder / "file"}) {
        const GameResult result = Run({"--headless", "--frames", "2", "--card", card});
        EXPECT_EQ(result.status, 0) << card;
        // Compared as a whole, so the warning must come once and be the only thing among the
        // errors.
        EXPECT_EQ(result.errors, "vantorel: the memory card at " + card.string() +
                                     " cannot be written: nothing will be saved\n");
        EXPECT_THAT(result.output, Not(HasSubstr("memory card at")));
    }
    fs::permissions(folder / "locked", fs::perms::owner_all);

    // Neither "new" nor "new/card" exists yet, so the program has to make the parents as well as
    // the card's folder.
    const GameResult fine = Run({"--headless", "--frames", "2", "--card", folder / "new/card"});
    EXPECT_EQ(fine.errors, "");
    EXPECT_TRUE(fs::is_directory(folder / "new/card/card0"));
    EXPECT_FALSE(fs::exists(folder / "refused"));
    // The frame count "x" is refused, and a refused command line must not have created the card's
    // folder on the way.
    Run({"--headless", "--frames", "x", "--card", folder / "refused"});
    EXPECT_FALSE(fs::exists(folder / "refused"));
}

TEST_F(CommandLineTest, AnOutputThatFailsIsTrueToWhatItHoldsAndEndsWithAnError)
{
    constexpr size_t kHeaderSize = 44;
    // One sample of both channels here, not one picture's worth of sound as in the test above.
    constexpr size_t kBytesPerFrame = 4;
    // 100 * 512 = 51,200 bytes for each file, while the sound of 60 frames needs about 192,000, so
    // writing fails partway through the run.
    constexpr int kLimitBlocks = 100;  // of 512 bytes, for sh
    WriteFile(folder / "shot.png", "the old picture");
    const GameResult result =
        GameProcess(
            folder,
            {"--headless", "--frames", "60", "--audio", "out.wav", "--screenshot", "shot.png"},
            {"sh", "-c", "ulimit -f " + std::to_string(kLimitBlocks) + "; exec \"$0\" \"$@\""})
            .Wait();
    // A status of its own for outputs that failed during the run, apart from the 64 of a run that
    // never started.
    EXPECT_EQ(result.status, 74);
    EXPECT_THAT(result.output, Not(HasSubstr("cannot write")));
    EXPECT_THAT(result.errors, HasSubstr("vantorel: cannot write sound to out.wav"));
    EXPECT_THAT(result.errors,
                HasSubstr("vantorel: cannot write the screenshot shot.png: File too large"));
    // One line for each of the two outputs; a failure reported again at every further write would
    // raise the count.
    EXPECT_EQ(std::ranges::count(result.errors, '\n'), 2) << result.errors;

    const std::string wav = ReadFile(folder / "out.wav");
    ASSERT_GT(wav.size(), kHeaderSize);
    EXPECT_LT(wav.size(), kHeaderSize + 59 * 800 * kBytesPerFrame);
    // The sizes in the header must match what reached the disk. For a file cut at 51,200 bytes the
    // data size is 51,156 and the RIFF size 51,192, as the latter leaves out its own 8 leading
    // bytes.
    uint32_t riffSize = 0, dataSize = 0;
    std::memcpy(&riffSize, &wav[4], sizeof riffSize);
    std::memcpy(&dataSize, &wav[kHeaderSize - 4], sizeof dataSize);
    EXPECT_EQ(riffSize + 8, wav.size());
    EXPECT_EQ(dataSize + kHeaderSize, wav.size());
    // A cut inside a sample would leave a partial one at the end.
    EXPECT_EQ(dataSize % kBytesPerFrame, 0);

    // The failed screenshot must leave the earlier picture whole, and no draft of the new one
    // beside it.
    EXPECT_EQ(ReadFile(folder / "shot.png"), "the old picture");
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        EXPECT_FALSE(entry.path().filename().string().starts_with(".shot")) << entry.path();
    }
}

// `head` takes one byte and exits, which closes the pipe while the game still has output to write.
// The game must neither die of SIGPIPE nor give up its screenshot.
TEST_F(CommandLineTest, AReaderThatGoesAwayEndsNeitherTheGameNorItsOutputs)
{
    // The shell keeps the game's status, as the pipe's status is the reader's.
    const GameResult result =
        GameProcess(folder, {"--headless", "--frames", "60", "--screenshot", "s.png"},
                    {"sh", "-c", "{ \"$0\" \"$@\"; echo $? >status; } | head -c 1 >/dev/null"})
            .Wait();
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(ReadFile(folder / "status"), "0\n");
    EXPECT_EQ(result.errors, "");
    // A PNG's signature and the start of its header, up to the picture's height, already take 24
    // bytes, so a larger file holds more than that.
    EXPECT_GT(ReadFile(folder / "s.png").size(), 24u);
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        EXPECT_FALSE(entry.path().filename().string().starts_with(".")) << entry.path();
    }
}

TEST_F(CommandLineTest, ALinkOutOfTheDiscIsNeitherListedNorFollowed)
{
    // The folder outside has the settings file in both spellings, so a program that followed the
    // link would find one. The refusal must come from the link.
    const fs::path outside = folder / "outside";
    WriteFile(outside / "game.ini", "{ }");
    WriteFile(outside / "Game.ini", "{ }");
    fs::create_directories(folder / "disc");
    fs::create_directory_symlink(outside, folder / "disc/vantorel");
    const GameResult result = Run({"--headless", "--frames", "2", "--disc", folder / "disc"});
    EXPECT_EQ(result.status, 64);
    EXPECT_EQ(result.output, "");
    EXPECT_THAT(result.errors, HasSubstr("is no game disc"));
}

TEST_F(CommandLineTest, AnInterruptShutsDownInGoodOrder)
{
    GameProcess game(folder, {"--headless"});
    // Signalling earlier could hit the process before it is ready to handle signals, which would
    // end it by the default action.
    ASSERT_TRUE(game.WaitForOutput("Memory Summary"));
    game.Signal(SIGINT);
    // An orderly shutdown ends with 0, not with the 130 that a shell reports for a process ended
    // by SIGINT.
    EXPECT_EQ(game.Wait().status, 0);
}

TEST_F(CommandLineTest, ASecondSignalEndsTheGameAtOnceAndLeavesNoDraft)
{
    WriteFile(folder / "out.wav", "the old sound");
    GameProcess game(folder, {"--headless", "--audio", "out.wav", "--screenshot", "s.png"});
    ASSERT_TRUE(game.WaitForOutput("Memory Summary"));
    game.Signal(SIGINT);
    game.Signal(SIGTERM);
    // Either may be the second, for any thread of the game may take either.
    EXPECT_THAT(game.Wait().status, testing::AnyOf(128 + SIGINT, 128 + SIGTERM));
    // The sound of an unfinished run must not have replaced the old file, even though the game had
    // been running with that output.
    EXPECT_EQ(ReadFile(folder / "out.wav"), "the old sound");
    EXPECT_FALSE(fs::exists(folder / "s.png"));
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        EXPECT_FALSE(entry.path().filename().string().starts_with(".")) << entry.path();
    }
}

TEST_F(CommandLineTest, RunsInAWindowWithAPadScript)
{
    // Square skips the movie once it has shown ten pictures, so the last picture is the game's,
    // and the front end lets it be. It is held and let go again and again: a window's slow decoder
    // (a loaded machine, the sanitizers) may show the pictures late, and not look at the pad in
    // every frame.
    constexpr int kFrames = 240;
    // Frames for which the button is held, and then let go. The presses start at frames 11, 23, 35
    // and so on up to 227, whose release at 233 still falls within the run.
    constexpr int kHold = 6;
    std::string pad = "0\n";
    for (int frame = 11; frame + kHold < kFrames; frame += 2 * kHold) {
        // A line with a frame number alone lets all buttons go, so each press becomes two lines,
        // such as "11 square" and "17".
        pad += std::to_string(frame) + " square\n" + std::to_string(frame + kHold) + "\n";
    }
    WriteFile(folder / "skip.pad", pad);
    // The display's libraries keep memory that is none of our business.
    const GameResult result =
        GameProcess(
            folder,
            {"--frames", std::to_string(kFrames), "--pad", "skip.pad", "--screenshot", "last.png"},
            {"ASAN_OPTIONS=detect_leaks=0", "xvfb-run", "-a", "-s", "-screen 0 1024x768x24"})
            .Wait();
    EXPECT_EQ(result.status, 0) << result.errors;
    EXPECT_THAT(result.output, HasSubstr("Memory Summary"));
    // A decoder that falls behind the sound drops pictures, which are not counted as frames; so
    // badly behind, the movie can end on its own before the pad is first pressed.
    const bool fellBehind = result.output.find("BEHIND") != std::string::npos &&
                            result.output.find("DROPPING") != std::string::npos;
    // The line about the aborted decoder proves that the button cut the movie short, which is
    // expected only where the movie did not fall behind.
    if (!fellBehind) {
        EXPECT_THAT(result.output, HasSubstr("decode thread: aborted"));
    }
    const std::string picture = ReadFile(folder / "last.png");
    ASSERT_GT(picture.size(), 24u);
    // A PNG holds its width as a big-endian number in bytes 16 to 19. The two low bytes must give
    // 512, that is 2 and 0.
    EXPECT_EQ(static_cast<uint8_t>(picture[18]) << 8 | static_cast<uint8_t>(picture[19]), 512);
}

}  // namespace
}  // namespace support
