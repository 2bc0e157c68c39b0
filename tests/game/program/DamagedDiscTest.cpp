#include "tests/support/game/GameProcess.h"
#include "tests/support/storage/TempStorage.h"

#include <gmock/gmock.h>

#include <optional>

namespace support {
namespace {

namespace fs = std::filesystem;

constexpr int kCannotStart = 64;

/// The real program on a copy of the sample disc.
class DamagedDiscTest : public testing::Test {
protected:
    DamagedDiscTest()
    {
        fs::copy(GetSampleDisc(), disc, fs::copy_options::recursive);
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(disc)) {
            if (entry.is_regular_file()) {
                files.push_back(entry.path());
            }
        }
    }

    /// Past the movie and into the first region. A program that hangs is killed, which shows in its
    /// status.
    GameResult Run() const
    {
        return GameProcess(storage.GetHostFolder(),
                           {"--headless", "--frames", "90", "--disc", disc},
                           {"timeout", "--signal=KILL", "60"})
            .Wait();
    }

    TempStorage storage;
    fs::path disc = storage.GetDiscFolder();
    std::vector<fs::path> files;
};

TEST_F(DamagedDiscTest, AnyOneFileMayBeMissing)
{
    ASSERT_FALSE(files.empty());
    for (const fs::path& file : files) {
        const std::string whole = ReadFile(file);
        fs::remove(file);
        const GameResult result = Run();
        // Only the configuration leads to the sample's archive.
        EXPECT_EQ(result.status, file.filename() == "game.ini" ? kCannotStart : 0)
            << file << result.errors;
        WriteFile(file, whole);
    }
}

TEST_F(DamagedDiscTest, AnyOneFileMayBeCutShort)
{
    for (const fs::path& file : files) {
        const std::string whole = ReadFile(file);
        for (const size_t size : {size_t{0}, whole.size() / 7, whole.size() / 2}) {
            WriteFile(file, whole.substr(0, size));
            const GameResult result = Run();
            EXPECT_EQ(result.status, 0) << file << " cut to " << size;
            EXPECT_EQ(result.errors, "") << file << " cut to " << size;
        }
        WriteFile(file, whole);
    }
}

TEST_F(DamagedDiscTest, ALineNamesEachDamagedOrMissingFile)
{
    const fs::path archive = disc / "vantorel/data.arc";
    const fs::path settings = disc / "vantorel/game.ini";
    const std::string wholeArchive = ReadFile(archive);
    const std::string wholeSettings = ReadFile(settings);
    // The movie is the archive's only program stream.
    const size_t movieEnd = wholeArchive.rfind(std::string("\0\0\1\xb9", 4));
    ASSERT_NE(movieEnd, std::string::npos);
    std::string movieWithoutEnd = wholeArchive;
    movieWithoutEnd[movieEnd + 3] = 0;

    const struct {
        fs::path file;
        std::optional<std::string> contents;
        const char* line;
    } cases[] = {
        {archive, std::nullopt, "The archive file 'vantorel/data.arc' is missing."},
        {archive, "", "The archive file 'vantorel/data.arc' is damaged."},
        {archive, wholeArchive.substr(0, 1), "The archive file 'vantorel/data.arc' is damaged."},
        {archive, wholeArchive.substr(0, wholeArchive.size() / 2),
         "The archive file 'vantorel/data.arc' is cut short: "},
        {archive, wholeArchive.substr(0, movieEnd - 5000),
         "The movie 'movies/title.pss' is cut short."},
        {archive, movieWithoutEnd, "The movie 'movies/title.pss' is cut short."},
        {settings, wholeSettings.substr(0, wholeSettings.size() / 2),
         "The settings file 'vantorel/game.ini' ends inside its table."},
        {settings, "", "The settings file 'vantorel/game.ini' holds no table."},
    };
    for (const auto& [file, contents, line] : cases) {
        const std::string whole = ReadFile(file);
        if (contents) {
            WriteFile(file, *contents);
        } else {
            fs::remove(file);
        }
        const GameResult result = Run();
        EXPECT_EQ(result.status, 0) << line;
        EXPECT_THAT(result.output, testing::HasSubstr(line));
        WriteFile(file, whole);
    }

    const std::string output = Run().output;
    for (const char* word : {"archive file", "movie '", "settings file"}) {
        EXPECT_EQ(output.find(word), std::string::npos) << word;
    }
}

TEST_F(DamagedDiscTest, ALooseCodeBundleNeedsNoConfiguration)
{
    fs::remove(disc / "vantorel/game.ini");
    WriteFile(disc / "Code.bg2", "");
    EXPECT_EQ(Run().status, 0);
}

}  // namespace
}  // namespace support
