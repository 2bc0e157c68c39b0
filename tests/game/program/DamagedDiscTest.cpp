#include "tests/support/game/GameProcess.h"
#include "tests/support/storage/TempStorage.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <thread>

namespace support {
namespace {

namespace fs = std::filesystem;

constexpr int kCannotStart = 64;
/// At ten frames a second: past the movie, the menu and the opening cinematic, with the hero, the
/// level and the HUD loaded, and the hero walking up the hall.
constexpr int kIntoTheVisit = 200;
/// Cross on "new game" once the menu has the pad, then up the hall once the hero has it.
constexpr const char* kWalk = "0\n88 cross\n90\n158 ly=-1\n";
constexpr const char* kArchive = "vantorel/data.arc";

/// What a run finds in place of one file of the disc: other contents, the same with bits of one
/// byte flipped (by default all of them), or nothing.
struct Damage {
    fs::path file;  ///< On the disc.
    std::optional<std::string> contents;
    std::string description;
    std::optional<size_t> flip = std::nullopt;
    uint8_t bits = 0xFF;
};

void Apply(const Damage& damage, const fs::path& file)
{
    if (damage.flip) {
        std::fstream stream(file, std::ios::in | std::ios::out | std::ios::binary);
        stream.seekg(*damage.flip);
        const auto byte = static_cast<uint8_t>(stream.get());
        stream.seekp(*damage.flip);
        stream.put(static_cast<char>(byte ^ damage.bits));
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

constexpr size_t kChunkHeaderSize = 16;
constexpr size_t kChunkSizeAt = 8;
constexpr size_t kChunkVersionAt = 12;
constexpr size_t kTagLength = 8;
/// A table's chunk holds a 16-bit count and a reserved half word before its entries.
constexpr size_t kTableEntriesAt = kChunkHeaderSize + 4;

/// A little-endian number of `size` bytes; 0 past the end.
uint32_t ReadNumber(const std::string& bytes, size_t at, size_t size = sizeof(uint32_t))
{
    uint32_t value = 0;
    if (at + size <= bytes.size()) {
        std::memcpy(&value, bytes.data() + at, size);
    }
    return value;
}

size_t AlignUp(size_t place, size_t alignment)
{
    return (place + alignment - 1) / alignment * alignment;
}

/// One resource of a chunk file, and where its parts lie in the archive.
struct Resource {
    std::string file;  ///< The archive's entry.
    std::string tag, name;
    size_t fileBegin = 0;
    size_t header = 0;
    size_t strings = 0;  ///< Its string table's chunk.
    size_t payloadSize = 0;
    size_t payload = 0;

    /// As the log gives a place: from the start of the chunk file.
    size_t Offset(size_t place) const { return place - fileBegin; }
};

/// A chunk file of the archive, as the bundle writer lays it out: the file's chunk holds a symbol
/// table and then the resources, each with its name, its locale, its string table, the payload's
/// size and the payload at a multiple of 16.
struct ChunkFile {
    std::string entry;
    size_t begin = 0;
    size_t symbols = 0;  ///< The symbol table's chunk.
    std::vector<Resource> resources;

    const Resource& Find(std::string_view tag, std::string_view name = {}) const
    {
        const auto found = std::ranges::find_if(resources, [&](const Resource& resource) {
            return resource.tag == tag && (name.empty() || resource.name == name);
        });
        EXPECT_NE(found, resources.end()) << entry << " has no " << tag << " " << name;
        return found != resources.end() ? *found : resources.front();
    }
};

ChunkFile ReadChunkFile(const std::string& archive, const Piece& piece)
{
    ChunkFile file{piece.name, piece.begin, piece.begin + kChunkHeaderSize, {}};
    std::vector<std::string> symbols;
    size_t text = file.symbols + kTableEntriesAt;
    for (uint32_t count = ReadNumber(archive, file.symbols + kChunkHeaderSize, 2); count > 0;
         --count) {
        const size_t end = std::min(archive.find('\0', text), archive.size());
        symbols.push_back(archive.substr(text, end - text));
        text = end + 1;
    }
    const size_t end = piece.begin + ReadNumber(archive, piece.begin + kChunkSizeAt);
    size_t at = file.symbols + ReadNumber(archive, file.symbols + kChunkSizeAt);
    for (at = AlignUp(at, 4); at + kChunkHeaderSize <= end; at = AlignUp(at, 4)) {
        Resource resource{piece.name, "", "", piece.begin, at};
        resource.tag = archive.substr(at, kTagLength);
        resource.tag.resize(std::min(resource.tag.find('\0'), resource.tag.size()));
        const uint32_t name = ReadNumber(archive, at + kChunkHeaderSize, 2);
        resource.name = name < symbols.size() ? symbols[name] : "";
        resource.strings = at + kChunkHeaderSize + 2 * sizeof(uint16_t);
        resource.payloadSize =
            AlignUp(resource.strings + ReadNumber(archive, resource.strings + kChunkSizeAt), 4);
        resource.payload = AlignUp(resource.payloadSize + sizeof(uint32_t), 16);
        file.resources.push_back(resource);
        at += std::max<size_t>(ReadNumber(archive, at + kChunkSizeAt), kChunkHeaderSize);
    }
    return file;
}

/// The archive's chunk files by the names of their entries.
std::map<std::string, ChunkFile> ReadChunkFiles(const std::string& archive)
{
    std::map<std::string, ChunkFile> files;
    for (const Piece& piece : ListArchive(archive)) {
        if (archive.compare(piece.begin, kTagLength, std::string("qelfile\0", kTagLength)) == 0) {
            files.emplace(piece.name, ReadChunkFile(archive, piece));
        }
    }
    return files;
}

/// The first chunk with that tag among those that follow one another from `at` up to `end`.
size_t FindChunk(const std::string& archive, size_t at, size_t end, std::string_view tag)
{
    for (at = AlignUp(at, 4); at + kChunkHeaderSize <= end; at = AlignUp(at, 4)) {
        std::string padded(tag);
        padded.resize(kTagLength);
        if (archive.compare(at, kTagLength, padded) == 0) {
            return at;
        }
        at += std::max<size_t>(ReadNumber(archive, at + kChunkSizeAt), kChunkHeaderSize);
    }
    return std::string::npos;
}

/// A region's payload is a chunk that holds the region's own symbol table, then the region's
/// chunk: its name and a reserved half word, then chunks of each kind.
size_t FindRegionHeader(const std::string& archive, const Resource& region)
{
    const size_t symbols = region.payload + kChunkHeaderSize;
    return AlignUp(symbols + ReadNumber(archive, symbols + kChunkSizeAt), 4);
}

size_t FindRegionChunk(const std::string& archive, const Resource& region, std::string_view tag)
{
    const size_t header = FindRegionHeader(archive, region);
    return FindChunk(archive, header + kChunkHeaderSize + 2 * sizeof(uint16_t),
                     header + ReadNumber(archive, header + kChunkSizeAt), tag);
}

/// A line of the log, told by its words up to the chunk file's name and by those from there on:
/// where the chunk file lies is the resource paths' business.
struct LogLine {
    std::string head;
    std::string tail;  ///< In any case, as the names of the disc's files are.
};

bool HasLine(const std::string& output, const LogLine& line)
{
    const auto sameLetter = [](char a, char b) { return std::tolower(a) == std::tolower(b); };
    std::istringstream lines(output);
    for (std::string text; std::getline(lines, text);) {
        const size_t head = text.find(line.head);
        if (head == text.npos) {
            continue;
        }
        const auto rest = text.begin() + static_cast<std::ptrdiff_t>(head + line.head.size());
        if (line.tail.empty() || std::search(rest, text.end(), line.tail.begin(), line.tail.end(),
                                             sameLetter) != text.end()) {
            return true;
        }
    }
    return false;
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

/// Damage of each kind that drops or cuts data, each in a run of its own, by the end of which the
/// hero, the abbey with its hall and the HUD have loaded: a line names the archive, the chunk file,
/// the resource and where the damage lies, and the game plays on.
TEST_F(DamagedDiscTest, EachDamageThatDropsOrCutsDataIsNamed)
{
    const std::string archive = ReadFile(disc / kArchive);
    const std::map<std::string, ChunkFile> files = ReadChunkFiles(archive);
    for (const char* file : {"code", "abbey", "limbo", "abbey_hall"}) {
        ASSERT_TRUE(files.contains(file)) << file;
    }
    const ChunkFile& abbey = files.at("abbey");
    const Resource& region = abbey.Find("region", "abbey");
    const Resource& cells = abbey.Find("cellgrup", "abbey");
    const Resource& script = abbey.Find("bscripts", "regionscript");
    const Resource& package = abbey.Find("bpackage", "abbey");
    const Resource& tuning = files.at("code").Find("tunedata", "rumbleDataBase");
    const Resource& reel = files.at("limbo").Find("animreel", "dorsk/walk");
    const Resource& animation = files.at("limbo").Find("animatio", "dorsk");
    const Resource& terrain = files.at("abbey_hall").Find("terrmodl");
    const size_t regionCells = FindRegionChunk(archive, region, "cellgrup");
    const size_t regionActors = FindRegionChunk(archive, region, "entities");
    ASSERT_NE(regionCells, std::string::npos);
    ASSERT_NE(regionActors, std::string::npos);

    const auto where = [](const std::string& file) {
        return file + ".bg2 in the archive " + kArchive;
    };
    const auto named = [&](const char* verdict, const Resource& resource, const std::string& tag,
                           const std::string& name, const std::string& what) {
        return LogLine{std::string("*** ") + verdict + " resource " + tag + " '" + name +
                           "' at offset " + std::to_string(resource.Offset(resource.header)) +
                           " of chunk file ",
                       where(resource.file) + what};
    };
    const auto damaged = [&](const Resource& resource, const std::string& what = "") {
        return named("Damaged", resource, resource.tag, resource.name, what);
    };
    const auto damagedAt = [&](const Resource& resource, const std::string& what, size_t place) {
        return damaged(resource,
                       ": " + what + ", at offset " + std::to_string(resource.Offset(place)));
    };
    // The tag as the flip leaves it.
    const auto skipped = [&](const Resource& resource, size_t letter) {
        std::string tag = resource.tag;
        tag[letter] ^= 0x20;
        return named("Skipped", resource, tag, resource.name, ": no loader reads its type");
    };
    const auto chunkFileRefused = [&](const ChunkFile& file, const std::string& reason) {
        return LogLine{"*** Error loading chunk file ", where(file.entry) + ": " + reason};
    };
    const LogLine symbolsDamaged = {"*** Damaged symbol table at offset " +
                                        std::to_string(abbey.symbols - abbey.begin) +
                                        " of chunk file ",
                                    where(abbey.entry)};
    const std::string pastTable = "a symbol index past its table, read as no name";
    const std::string pastRegionTable = "a region symbol index past its table, read as no name";
    const std::string cut = "a size that runs past its enclosing chunk, which cuts it";
    constexpr uint8_t kCase = 0x20;          // of a letter
    constexpr uint8_t kLarge = 0x20;         // in a size's third byte: 2 MB more
    constexpr uint8_t kPastAnyTable = 0x20;  // in an index's high byte
    constexpr uint8_t kSmall = 0x02;         // in a size's second byte: 512 bytes off
    constexpr uint8_t kFarPast = 0x80;       // in an index's high byte: 32,768 more
    constexpr uint8_t kWholeByte = 0xFF;
    constexpr size_t kHighByte = 1, kThirdByte = 2;
    constexpr size_t kHalfWord = sizeof(uint16_t);           // a symbol, or a count before symbols
    constexpr uint8_t kNamedByResource = 4, kReference = 1;  // a reel chunk's versions
    constexpr size_t kCellGroupHeaderSize = 8;  // its format and layout, before its chunks

    // The movie's coded pictures, from well into it on.
    const std::vector<Piece> pieces = ListArchive(archive);
    const auto title = std::ranges::find(pieces, "title", &Piece::name);
    ASSERT_NE(title, pieces.end());
    const Piece& movie = *title;
    const auto nextCode = [&](const char* code) {
        return archive.find(std::string("\0\0\1", 3) + code, movie.begin + movie.size * 3 / 10);
    };
    const LogLine movieDamaged = {"The movie 'movies/title.pss' is damaged: ", ""};
    const size_t videoPacket = nextCode("\xe0");
    const size_t picture = nextCode("\0");
    const size_t slice = nextCode("\1");
    const size_t sequence = nextCode("\xb3");
    ASSERT_LT(sequence, movie.begin + movie.size);
    constexpr size_t kStartCodeSize = 4, kPacketLengthAt = 4;

    const struct {
        std::string kind;
        size_t place;
        uint8_t bits;
        LogLine line;
    } cases[] = {
        {"header: the region's tag", region.header + 5, kCase, skipped(region, 5)},
        {"header: the reel's tag", reel.header + 3, kCase, skipped(reel, 3)},
        {"header: the cell group's tag", cells.header + 3, kCase, skipped(cells, 3)},
        {"header: the region script's tag", script.header + 3, kCase, skipped(script, 3)},
        {"header: the region's size", region.header + kChunkSizeAt + kThirdByte, kLarge,
         damaged(region, ": its size runs ")},
        {"header: the chunk file's tag", abbey.begin + 2, kCase,
         chunkFileRefused(abbey, "Invalid file header")},
        {"header: the chunk file's version", abbey.begin + kChunkVersionAt, kLarge,
         chunkFileRefused(abbey, "Invalid file version")},
        {"symbols: the chunk file's count", abbey.symbols + kChunkHeaderSize + kHighByte,
         kPastAnyTable, symbolsDamaged},
        {"symbols: the end of the chunk file's first",
         archive.find('\0', abbey.symbols + kTableEntriesAt), kWholeByte, symbolsDamaged},
        {"symbols: the region's name", region.header + kChunkHeaderSize + kHighByte, kPastAnyTable,
         named("Damaged", region, "region", "",
               ": " + pastTable + ", at offset " +
                   std::to_string(region.Offset(region.header + kChunkHeaderSize)))},
        {"symbols: the region's locale", region.header + kChunkHeaderSize + kHalfWord + kHighByte,
         kPastAnyTable, damagedAt(region, pastTable, region.header + kChunkHeaderSize + kHalfWord)},
        {"symbols: the region's string table", region.strings + kTableEntriesAt + kHighByte,
         kPastAnyTable, damagedAt(region, pastTable, region.strings + kTableEntriesAt)},
        {"symbols: the terrain model's cell group", terrain.payload + kHighByte, kPastAnyTable,
         damagedAt(terrain, pastTable, terrain.payload)},
        // After the cell group chunk's count.
        {"symbols: the region's first cell group",
         regionCells + kChunkHeaderSize + kHalfWord + kHighByte, kPastAnyTable,
         damagedAt(region, pastRegionTable, regionCells + kChunkHeaderSize + kHalfWord)},
        {"chunk size: the region's payload", region.payloadSize + kThirdByte, kLarge,
         damagedAt(region, cut, region.payload)},
        {"chunk size: the region's actors, larger", regionActors + kChunkSizeAt + kThirdByte,
         kLarge, damaged(region)},
        {"chunk size: the region's actors, smaller", regionActors + kChunkSizeAt + kHighByte,
         kSmall, damaged(region)},
        {"chunk size: the region's own",
         FindRegionHeader(archive, region) + kChunkSizeAt + kThirdByte, kLarge, damaged(region)},
        {"chunk tag: the region's actors", regionActors + 3, kCase,
         damagedAt(region, "a chunk of a kind that no region holds, which is skipped",
                   regionActors)},
        {"chunk tag: the cell group's first", cells.payload + kCellGroupHeaderSize + 3, kCase,
         damagedAt(cells, "a chunk of a kind that no cell group holds, which is skipped",
                   cells.payload + kCellGroupHeaderSize)},
        {"reel: its chunk's version", reel.payload + kChunkVersionAt, kLarge,
         damagedAt(reel, "a reel chunk of a version that is not known, which is left out",
                   reel.payload)},
        {"reel: its data's version", reel.payload + kChunkHeaderSize, kLarge,
         damagedAt(reel, "a reel of a data version that is not known, which is left out",
                   reel.payload + kChunkHeaderSize + sizeof(int32_t))},
        // From a reel named by its resource to a reference, whose name its payload lacks.
        {"reel: its chunk's version, to a reference's", reel.payload + kChunkVersionAt,
         kNamedByResource ^ kReference,
         damagedAt(reel, pastTable, reel.payload + kChunkHeaderSize)},
        {"reel: its chunk's tag", reel.payload + 3, kCase,
         damagedAt(reel, "a chunk that is not a reel's, which is left out", reel.payload)},
        {"animation: its leading words", animation.payload + kHighByte, kLarge,
         damagedAt(animation, "an animation whose leading words are not zero, which is left out",
                   animation.payload)},
        {"scripts: the region's package's version", package.payload + kHighByte, kLarge,
         damagedAt(package, "a script package of a version that is not known, which is left out",
                   package.payload)},
        {"scripts: the region script's version", script.payload + kHighByte, kLarge,
         damagedAt(script, "a script group of a version that is not known, which is left out",
                   script.payload)},
        {"tuning data: its block's size", tuning.payload + kThirdByte, kLarge,
         damagedAt(tuning, "a block that runs past its payload, which is cut", tuning.payload)},
        {"terrain model: its index in its cell group", terrain.payload + kHalfWord + kHighByte,
         kFarPast,
         damagedAt(terrain, "a model index past its cell group's models, which is left out",
                   terrain.payload + kHalfWord)},
        {"movie: a video packet's length", videoPacket + kPacketLengthAt, kLarge, movieDamaged},
        {"movie: a picture's start code", picture + kStartCodeSize - 1, kWholeByte, movieDamaged},
        {"movie: a slice's start code", slice + kStartCodeSize - 1, kWholeByte, movieDamaged},
        {"movie: the pictures' width", sequence + kStartCodeSize, kWholeByte, movieDamaged},
    };
    std::vector<Damage> damages;
    for (const auto& [kind, place, bits, line] : cases) {
        damages.push_back({kArchive, std::nullopt, kind, place, bits});
    }
    damages.push_back({kArchive, archive, "none"});
    const std::vector<GameResult> results = RunEach(damages);
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(results[i].status, 0) << cases[i].kind << results[i].errors;
        EXPECT_TRUE(HasLine(results[i].output, cases[i].line))
            << cases[i].kind << ": no line with '" << cases[i].line.head << "' then '"
            << cases[i].line.tail << "' in\n"
            << results[i].output;
    }
    EXPECT_EQ(results.back().status, 0);
    for (const char* word : {"*** ", "is damaged"}) {
        EXPECT_EQ(results.back().output.find(word), std::string::npos) << results.back().output;
    }
}

TEST_F(DamagedDiscTest, TheLogFileNamesTheDamageToo)
{
    std::string settings = ReadFile(disc / "vantorel/game.ini");
    settings.insert(settings.rfind('}'), "symbol \"LogFile\" = \"vantorel.log\";\n");
    WriteFile(disc / "vantorel/game.ini", settings);
    const std::string archive = ReadFile(disc / kArchive);
    const auto chunkFiles = ReadChunkFiles(archive);
    const Resource& tuning = chunkFiles.at("code").Find("tunedata", "rumbleDataBase");
    constexpr uint8_t kCase = 0x20;
    const size_t lastLetter = tuning.tag.size() - 1;
    std::string flippedTag = tuning.tag;
    flippedTag[lastLetter] ^= kCase;

    const GameResult result =
        RunEach({{kArchive, std::nullopt, "a tag", tuning.header + lastLetter, kCase}})[0];
    EXPECT_EQ(result.status, 0) << result.errors;
    // The run's folder is where it was started; the file has CR LF line ends.
    const std::string line = "RsrcMgr : *** Skipped resource " + flippedTag + " '" + tuning.name +
                             "' at offset " + std::to_string(tuning.Offset(tuning.header));
    EXPECT_THAT(result.output, testing::HasSubstr(line));
    const std::string log = ReadFile(storage.GetHostFolder() / "run0/vantorel.log");
    EXPECT_THAT(log, testing::HasSubstr(line));
    EXPECT_THAT(log, testing::HasSubstr("no loader reads its type\r\n"));
}

TEST_F(DamagedDiscTest, ALooseCodeBundleNeedsNoConfiguration)
{
    fs::remove(disc / "vantorel/game.ini");
    EXPECT_EQ(RunEach({{"Code.bg2", "", "an empty code bundle"}})[0].status, 0);
}

}  // namespace
}  // namespace support
