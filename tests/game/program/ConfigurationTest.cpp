/*
 * Runs the real program on small discs made for each test and checks what single settings in
 * game.ini change. The fixture writes the settings file, runs the game and returns its result; the
 * tests then look at the log text, the files in the host folder or the length of the recorded
 * sound. A second run in the same test reuses the folder and the disc, so files from an earlier
 * run are still there.
 */
#include "files/tuning/TuningDataLoader.h"
#include "tests/support/files/ArchiveWriter.h"
#include "tests/support/files/BundleWriter.h"
#include "tests/support/files/TuningWriter.h"
#include "tests/support/game/GameProcess.h"
#include "tests/support/storage/TempStorage.h"

#include <gmock/gmock.h>

namespace support {
namespace {

using testing::HasSubstr;
using testing::Not;

/// The real program on a disc without scripts, which starts without a game flow.
class ConfigurationTest : public testing::Test {
protected:
    // Replaces game.ini at each call, so settings do not add up between runs. The sound is always
    // recorded to out.wav, which the next run replaces.
    GameResult Run(const std::string& settings, int frames = 1)
    {
        storage.AddDiscFile("vantorel/game.ini", "{" + settings + "}");
        const GameResult result =
            GameProcess(folder, {"--headless", "--frames", std::to_string(frames), "--audio",
                                 "out.wav", "--disc", storage.GetDiscFolder()})
                .Wait();
        EXPECT_EQ(result.status, 0) << settings << result.errors;
        return result;
    }

    TempStorage storage;
    std::filesystem::path folder = storage.GetHostFolder();
};

TEST_F(ConfigurationTest, TheLocaleChoosesAmongTheArchivesEntries)
{
    // Only the French entry is named "code"; the other two carry the same bytes under their
    // locale's name. The tuning data is therefore found only if French is chosen.
    BundleWriter code;
    code.Add(TuningDataLoader::kTag, "rumbleDataBase", TuningWriter().GetPayload());
    ArchiveWriter archive;
    archive.Add("code", code.GetBytes(), ArchiveWriter::kPlainType, "french");
    // A locale that the archive does not know would get all of its entries.
    for (const char* locale : {"english", "german"}) {
        archive.Add(locale, code.GetBytes(), ArchiveWriter::kPlainType, locale);
    }
    storage.AddDiscFile("data.arc", archive.GetBytes());

    const struct {
        std::string settings;
        bool french;
    } cases[] = {
        {"", false},
        {R"(symbol "LocaleSet" = "FRENCH/GERMAN";)", true},
        {R"(symbol "LocaleSet" = "german,,french";)", false},
        {R"(symbol "LocaleSet" = "german,,french"; symbol "Locale" = "French";)", true},
    };
    for (const auto& [settings, french] : cases) {
        const std::string output = Run(R"(symbol "ArchivePs2" = "data.arc";)" + settings).output;
        // The log names the resource when it could not be found, so the text must be absent for
        // French and present otherwise.
        EXPECT_EQ(output.find("ResourceName rumbleDataBase") == output.npos, french) << settings;
    }
}

TEST_F(ConfigurationTest, TheLogGoesToTheFileThatItNames)
{
    Run(R"(symbol "LogFile" = "log.txt";)");
    EXPECT_THAT(ReadFile(folder / "log.txt"), HasSubstr("DemandLoad() failed"));

    // The name is one on the host, even where it begins with a device's: nothing routes it.
    Run(R"(symbol "LogFile" = "host:vantorel.log";)");
    EXPECT_FALSE(std::filesystem::exists(folder / "vantorel.log"));
    // Counts the files whose name begins with the prefix and which hold the log; exactly one means
    // that the prefix became part of a plain file name.
    int logs = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        logs += entry.path().filename().string().starts_with("host:") &&
                ReadFile(entry.path()).find("DemandLoad() failed") != std::string::npos;
    }
    EXPECT_EQ(logs, 1);
}

TEST_F(ConfigurationTest, NoLogNameWritesOntoTheDisc)
{
    // Three names point at the settings file itself, through different device prefixes and
    // spellings, and the last at a file that does not exist yet.
    for (const char* name : {"host0:vantorel/game.ini", "HOST0:~/vantorel/game.ini",
                             "cdrom0:vantorel/game.ini", "host0:vantorel/new.log"}) {
        const std::string settings = std::string(R"(symbol "LogFile" = ")") + name + "\";";
        Run(settings);
        // The settings must read back exactly as written, with no log text added and nothing
        // truncated.
        EXPECT_EQ(ReadFile(storage.GetDiscFolder() / "vantorel/game.ini"), "{" + settings + "}")
            << name;
        EXPECT_FALSE(std::filesystem::exists(storage.GetDiscFolder() / "vantorel/new.log")) << name;
    }

    // A bare key is read in lower case: the setting is refused in one line, and no file is written.
    const std::string refusal = "the setting \"LogFile\" is refused";
    EXPECT_THAT(Run(R"(symbol LogFile = "bare.log";)").output, HasSubstr(refusal));
    EXPECT_FALSE(std::filesystem::exists(folder / "bare.log"));
    EXPECT_THAT(Run(R"(symbol "LogFile" = "quoted.log";)").output, Not(HasSubstr(refusal)));
}

TEST_F(ConfigurationTest, AFrameRateLimitHoldsFramesBack)
{
    // Takes the recorded sound as the clock, so a slow machine does not change the result. The
    // file must be read right after its run, and its 44-byte header is too small to matter.
    const auto secondsFor40Frames = [&](int maxFps) {
        constexpr double kSoundBytesPerSecond = 48'000 * 4;
        Run("int32 maxfps = " + std::to_string(maxFps) + ";", 40);
        return ReadFile(folder / "out.wav").size() / kSoundBytesPerSecond;
    };
    // 40 frames at 10 a second last 4 seconds, or 768,000 bytes of sound; without a limit, at 60 a
    // second, they last about 0.67 seconds.
    EXPECT_NEAR(secondsFor40Frames(10), 40 / 10.0, 0.15);
    // Then only the display paces them.
    EXPECT_NEAR(secondsFor40Frames(-1), 40 / 60.0, 0.15);
}

}  // namespace
}  // namespace support
