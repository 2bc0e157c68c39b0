#include "tests/support/game/GameProcess.h"
#include "tests/support/storage/TempStorage.h"

#include <gmock/gmock.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <thread>

namespace support {
namespace {

namespace fs = std::filesystem;

constexpr int kCannotStart = 64;
/// At ten frames a second: past the movie and the opening cinematic, with the hero, the level and
/// the HUD loaded, and the hero walking up the hall.
constexpr int kIntoTheVisit = 150;
constexpr const char* kWalk = "0\n130 ly=-1\n";
constexpr const char* kArchive = "vantorel/data.arc";

/// What a run finds in place of one file of the disc: other contents, the same with one byte turned
/// into its complement, or nothing.
struct Damage {
    fs::path file;  ///< On the disc.
    std::optional<std::string> contents;
    std::string description;
    std::optional<size_t> flip = std::nullopt;
};

void Apply(const Damage& damage, const fs::path& file)
{
    if (damage.flip) {
        std::fstream stream(file, std::ios::in | std::ios::out | std::ios::binary);
        stream.seekg(*damage.flip);
        const char byte = static_cast<char>(stream.get());
        stream.seekp(*damage.flip);
        stream.put(static_cast<char>(~byte));
    } else if (damage.contents) {
        WriteFile(file, *damage.contents);
    } else {
        fs::remove(file);
    }
}

/// A stretch of a file that is read as a whole: the file, or the archive's table or one entry.
struct Piece {
    fs::path file;
    std::string name;
    size_t begin = 0;
    size_t size = 0;
};

/// The archive's table and entries, as the archive's writer lays them out. None when the table
/// cannot be read.
std::vector<Piece> ListArchive(const std::string& archive)
{
    constexpr size_t kSectorSize = 2048;
    size_t at = 0;
    bool ok = true;
    const auto word = [&] {
        int32_t value = 0;
        ok = ok && at + sizeof(value) <= archive.size();
        if (ok) {
            std::memcpy(&value, archive.data() + at, sizeof(value));
            at += sizeof(value);
        }
        return value;
    };
    const auto text = [&] {
        const int32_t length = word();
        ok = ok && length >= 0 && at + length <= archive.size();
        const std::string read = ok ? archive.substr(at, length) : "";
        at += ok ? length : 0;
        return read;
    };
    word();  // the version
    word();  // the table's size
    for (int list = 0; list < 2; ++list) {
        for (int32_t count = word(); ok && count > 0; --count) {
            text();
        }
    }
    struct Entry {
        std::string name;
        size_t sector, size;
    };
    std::vector<Entry> entries;
    for (int32_t count = word(); ok && count > 0; --count) {
        word();  // the type
        const std::string name = text();
        word();  // the locales
        const int32_t sector = word();
        const int32_t size = word();
        entries.push_back({name, size_t(sector), size_t(size)});
    }
    if (!ok) {
        return {};
    }
    // Sectors count from the one in which the table ends.
    const size_t first = (at - 1) / kSectorSize * kSectorSize;
    std::vector<Piece> pieces = {{kArchive, "the table", 0, at}};
    for (const Entry& entry : entries) {
        const size_t begin = first + entry.sector * kSectorSize;
        if (begin + entry.size <= archive.size()) {
            pieces.push_back({kArchive, entry.name, begin, entry.size});
        }
    }
    return pieces;
}

/// The real program, on copies of the sample disc that run at ten frames a second.
class DamagedDiscTest : public testing::Test {
protected:
    DamagedDiscTest()
    {
        fs::copy(GetSampleDisc(), disc, fs::copy_options::recursive);
        const std::string rate = "int32 maxfps = 60;";
        std::string settings = ReadFile(disc / "vantorel/game.ini");
        settings.replace(settings.find(rate), rate.size(), "int32 maxfps = 10;");
        WriteFile(disc / "vantorel/game.ini", settings);
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(disc)) {
            if (entry.is_regular_file()) {
                files.push_back(fs::relative(entry.path(), disc));
            }
        }
    }

    /// Each run has its own copy of the disc and its own card, and several run at once. A program
    /// that hangs is killed, which shows in its status.
    std::vector<GameResult> RunEach(const std::vector<Damage>& damages) const
    {
        const size_t slots = std::clamp<size_t>(std::thread::hardware_concurrency() / 2, 2, 8);
        std::vector<fs::path> folders;
        for (size_t slot = 0; slot < std::min(slots, damages.size()); ++slot) {
            folders.push_back(storage.GetHostFolder() / ("run" + std::to_string(slot)));
            fs::create_directories(folders.back());
            fs::copy(disc, folders.back() / "disc", fs::copy_options::recursive);
            WriteFile(folders.back() / "walk.pad", kWalk);
        }
        std::vector<GameResult> results;
        for (size_t first = 0; first < damages.size(); first += folders.size()) {
            std::vector<std::unique_ptr<GameProcess>> running;
            for (size_t slot = 0; slot < folders.size() && first + slot < damages.size(); ++slot) {
                const Damage& damage = damages[first + slot];
                Apply(damage, folders[slot] / "disc" / damage.file);
                running.push_back(std::make_unique<GameProcess>(
                    folders[slot],
                    std::vector<std::string>{
                        "--headless", "--frames", std::to_string(kIntoTheVisit), "--disc",
                        (folders[slot] / "disc").string(), "--pad", "walk.pad"},
                    std::vector<std::string>{"timeout", "--signal=KILL", "120"}));
            }
            for (size_t slot = 0; slot < running.size(); ++slot) {
                results.push_back(running[slot]->Wait());
                const fs::path& file = damages[first + slot].file;
                if (fs::exists(disc / file)) {
                    fs::copy_file(disc / file, folders[slot] / "disc" / file,
                                  fs::copy_options::overwrite_existing);
                } else {
                    fs::remove(folders[slot] / "disc" / file);
                }
            }
        }
        return results;
    }

    TempStorage storage;
    fs::path disc = storage.GetDiscFolder();
    std::vector<fs::path> files;
};

TEST_F(DamagedDiscTest, AnyOneFileMayBeMissing)
{
    ASSERT_FALSE(files.empty());
    std::vector<Damage> damages;
    for (const fs::path& file : files) {
        damages.push_back({file, std::nullopt, "without " + file.string()});
    }
    const std::vector<GameResult> results = RunEach(damages);
    for (size_t i = 0; i < damages.size(); ++i) {
        // Only the configuration leads to the sample's archive.
        EXPECT_EQ(results[i].status, damages[i].file.filename() == "game.ini" ? kCannotStart : 0)
            << damages[i].description << results[i].errors;
    }
}

TEST_F(DamagedDiscTest, AnyOneFileMayBeCutShort)
{
    std::vector<Damage> damages;
    for (const fs::path& file : files) {
        const std::string whole = ReadFile(disc / file);
        for (const size_t size : {size_t{0}, whole.size() / 7, whole.size() / 2}) {
            damages.push_back(
                {file, whole.substr(0, size), file.string() + " cut to " + std::to_string(size)});
        }
    }
    const std::vector<GameResult> results = RunEach(damages);
    for (size_t i = 0; i < damages.size(); ++i) {
        EXPECT_EQ(results[i].status, 0) << damages[i].description;
        EXPECT_EQ(results[i].errors, "") << damages[i].description;
    }
}

/// A few bytes of each file and of each entry of the archive, each turned into its complement in a
/// run of its own: in the first words, where tags, sizes and counts lie, and halfway in.
TEST_F(DamagedDiscTest, AnyOneFileMayHaveAByteFlipped)
{
    std::vector<Piece> pieces = ListArchive(ReadFile(disc / kArchive));
    ASSERT_GT(pieces.size(), 1u);
    for (const fs::path& file : files) {
        if (file != kArchive) {
            pieces.push_back({file, file.string(), 0, fs::file_size(disc / file)});
        }
    }
    std::vector<Damage> damages;
    for (const Piece& piece : pieces) {
        for (const size_t place : {size_t{9}, size_t{33}, piece.size / 2}) {
            if (place < piece.size) {
                damages.push_back({piece.file, std::nullopt,
                                   piece.name + " flipped at " + std::to_string(place),
                                   piece.begin + place});
            }
        }
    }
    const std::vector<GameResult> results = RunEach(damages);
    ASSERT_EQ(damages[0].description, "the table flipped at 9");
    EXPECT_THAT(results[0].output, testing::HasSubstr("the archive file 'vantorel/data.arc'"))
        << "a table of the wrong size is refused";
    for (size_t i = 0; i < damages.size(); ++i) {
        EXPECT_THAT(results[i].status, testing::AnyOf(0, kCannotStart)) << damages[i].description;
        EXPECT_THAT(results[i].errors, testing::Not(testing::HasSubstr("Sanitizer")))
            << damages[i].description;
        EXPECT_THAT(results[i].errors, testing::Not(testing::HasSubstr("runtime error")))
            << damages[i].description;
    }
}

TEST_F(DamagedDiscTest, ALineNamesEachDamagedOrMissingFile)
{
    const fs::path archive = kArchive;
    const fs::path settings = "vantorel/game.ini";
    const std::string wholeArchive = ReadFile(disc / archive);
    const std::string wholeSettings = ReadFile(disc / settings);
    // The movie is the archive's only program stream.
    const size_t movieEnd = wholeArchive.rfind(std::string("\0\0\1\xb9", 4));
    ASSERT_NE(movieEnd, std::string::npos);
    std::string movieWithoutEnd = wholeArchive;
    movieWithoutEnd[movieEnd + 3] = 0;
    // A byte of coded picture data turned into its complement, well into the movie.
    const size_t movieStart = wholeArchive.find(std::string("\0\0\1\xba", 4));
    ASSERT_LT(movieStart, movieEnd);
    std::string movieWithDamage = wholeArchive;
    const size_t damagedByte = movieStart + (movieEnd - movieStart) * 3 / 10;
    movieWithDamage[damagedByte] = static_cast<char>(~movieWithDamage[damagedByte]);

    const std::vector<Damage> damages = {
        {archive, std::nullopt, "The archive file 'vantorel/data.arc' is missing."},
        {archive, "", "The archive file 'vantorel/data.arc' is damaged."},
        {archive, wholeArchive.substr(0, 1), "The archive file 'vantorel/data.arc' is damaged."},
        {archive, wholeArchive.substr(0, wholeArchive.size() / 2),
         "The archive file 'vantorel/data.arc' is cut short: "},
        {archive, wholeArchive.substr(0, movieEnd - 5000),
         "The movie 'movies/title.pss' is cut short."},
        {archive, movieWithoutEnd, "The movie 'movies/title.pss' is cut short."},
        {archive, movieWithDamage, "The movie 'movies/title.pss' is damaged: "},
        {settings, wholeSettings.substr(0, wholeSettings.size() / 2),
         "The settings file 'vantorel/game.ini' ends inside its table."},
        {settings, "", "The settings file 'vantorel/game.ini' holds no table."},
        // Not damaged at all: none of those lines.
        {settings, wholeSettings, ""},
    };
    const std::vector<GameResult> results = RunEach(damages);
    for (size_t i = 0; i + 1 < damages.size(); ++i) {
        EXPECT_EQ(results[i].status, 0) << damages[i].description;
        EXPECT_THAT(results[i].output, testing::HasSubstr(damages[i].description));
    }
    for (const char* word : {"archive file", "movie '", "settings file"}) {
        EXPECT_EQ(results.back().output.find(word), std::string::npos) << word;
    }
}

TEST_F(DamagedDiscTest, ALooseCodeBundleNeedsNoConfiguration)
{
    fs::remove(disc / "vantorel/game.ini");
    EXPECT_EQ(RunEach({{"Code.bg2", "", "an empty code bundle"}})[0].status, 0);
}

}  // namespace
}  // namespace support
