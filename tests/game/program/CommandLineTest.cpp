#include "tests/support/game/GameProcess.h"
#include "tests/support/storage/TempStorage.h"

#include <gmock/gmock.h>

#include <csignal>

namespace support {
namespace {

using testing::HasSubstr;

class CommandLineTest : public testing::Test {
protected:
    GameResult Run(const std::vector<std::string>& arguments)
    {
        return GameProcess(folder, arguments).Wait();
    }

    TempStorage storage;
    std::filesystem::path folder = storage.GetHostFolder();
};

TEST_F(CommandLineTest, RunsItsFramesAndRepeatsExactly)
{
    const GameResult first = Run({"--headless", "--frames", "60", "--", "one", "--two"});
    EXPECT_EQ(first.status, 0);
    EXPECT_EQ(first.errors, "");
    EXPECT_THAT(first.output, HasSubstr(";1' 'one' '--two'\n"));
    EXPECT_THAT(first.output, HasSubstr("Memory Summary"));
    EXPECT_EQ(Run({"--headless", "--frames", "60", "--", "one", "--two"}).output, first.output);
}

TEST_F(CommandLineTest, WritesTheSoundOfAllItsFrames)
{
    constexpr size_t kHeaderSize = 44;
    constexpr size_t kBytesPerFrame = 800 * 4;
    EXPECT_EQ(Run({"--headless", "--frames", "60", "--audio", "out.wav"}).status, 0);
    const std::string file = ReadFile(folder / "out.wav");
    ASSERT_GE(file.size(), kHeaderSize + 59 * kBytesPerFrame);
    EXPECT_EQ(*reinterpret_cast<const uint32_t*>(&file[kHeaderSize - 4]),
              file.size() - kHeaderSize);
}

TEST_F(CommandLineTest, SaysInOneLineWhyItCannotStart)
{
    WriteFile(folder / "bad.pad", "1 start\n2 jump\n");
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
    };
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
}

TEST_F(CommandLineTest, AnInterruptShutsDownInGoodOrder)
{
    GameProcess game(folder, {"--headless"});
    ASSERT_TRUE(game.WaitForOutput("Memory Summary"));
    game.Signal(SIGINT);
    EXPECT_EQ(game.Wait().status, 0);
}

TEST_F(CommandLineTest, RunsInAWindow)
{
    // The display's libraries keep memory that is none of our business.
    const GameResult result =
        GameProcess(folder, {"--frames", "10"}, {"ASAN_OPTIONS=detect_leaks=0", "xvfb-run", "-a"})
            .Wait();
    EXPECT_EQ(result.status, 0) << result.errors;
    EXPECT_THAT(result.output, HasSubstr("Memory Summary"));
}

}  // namespace
}  // namespace support
