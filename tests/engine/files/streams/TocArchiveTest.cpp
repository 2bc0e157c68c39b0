/*
 * Opens archives held in test bytes and checks which entries a lookup finds, where their data
 * begins and what the console says of a bad archive. The fixture's small table is used as it is,
 * patched at known offsets or resized, while ArchiveWriter builds the archives that need other
 * locales or longer names. Some tests call TocArchive::Open with a locale of their own, and others
 * go through the StreamManager, whose current archive each opening replaces or, on failure,
 * clears.
 */
#include "files/streams/TocArchive.h"

#include "platform/kernel/Console.h"
#include "tests/support/files/Damage.h"
#include "tests/support/files/StreamFixture.h"

#include <gtest/gtest.h>

namespace qelResource {
namespace {

using namespace support;

class TocArchiveTest : public testing::Test, public StreamFixture {
protected:
    /// Nothing but a table: of two locales, two types and three entries.
    static Bytes GetSmallTable()
    {
        // clang-format off
        static constexpr char kBytes[] =
            "\1\0\0\0" "\x7D\0\0\0"
            "\2\0\0\0" "\6\0\0\0french" "\7\0\0\0english"
            "\2\0\0\0" "\4\0\0\0null" "\x09\0\0\0StrStream"
            "\3\0\0\0"
            "\0\0\0\0" "\3\0\0\0all"      "\0\0\0\0" "\1\0\0\0" "\x10\0\0\0"
            "\1\0\0\0" "\4\0\0\0V\\Hi"    "\2\0\0\0" "\2\0\0\0" "\x20\0\0\0"
            "\1\0\0\0" "\4\0\0\0V\\Hi"    "\1\0\0\0" "\3\0\0\0" "\x30\0\0\0";
        // clang-format on
        return Bytes(kBytes, std::end(kBytes) - 1);
    }

    // Byte offsets into the small table. The size at 4 counts only what follows it: the table has
    // 133 bytes, and without the first 8 that leaves 125, or 0x7D. The first entry begins at 62,
    // after the entry count at 58, and its leading word is an index into the list of types.
    static constexpr size_t kTocSizeAt = 4, kFirstTypeIndexAt = 62;
};

TEST_F(TocArchiveTest, FindsTheEntriesOfItsLocaleByNameAndType)
{
    const TocArchive* archive = OpenArchive(GetSmallTable());
    ASSERT_TRUE(archive);
    // The second and third entries share a name and a type and differ in the word before the
    // sector, which is 2 or 1. The lookup must return the one at sector 3. Neither case nor the
    // kind of slash matters in the name.
    const auto speech = archive->FindEntry("v/HI"_sym, "strstrem");
    ASSERT_TRUE(speech);
    EXPECT_EQ(speech->sector, 3);
    EXPECT_EQ(speech->size, 0x30);
    EXPECT_FALSE(archive->FindEntry("v/hi"_sym, "null"));

    // Contains compares only the last part of a path, without its extension. The dots in "b.c" and
    // "a.b" belong to directories and must not be taken for the start of one.
    for (const char* path : {"all", "a/b.c/ALL.bg2", "a/b\\all.pss", "a.b/all"}) {
        EXPECT_TRUE(archive->Contains(path)) << path;
    }
    // Here the last part is "other", so a directory called "all" is no match.
    EXPECT_FALSE(archive->Contains("all/other.bg2"));
}

TEST_F(TocArchiveTest, AnUnknownLocaleKeepsEveryEntry)
{
    AddDiscFile(
        "packed.arc",
        ArchiveWriter().Add("a", {1}, "null", "french").Add("b", {1}, "null", "german").GetBytes());
    EXPECT_FALSE(TocArchive::Open("packed.arc"_sym, "french"_sym)->Contains("b"));
    const auto archive = TocArchive::Open("packed.arc"_sym, "welsh"_sym);
    EXPECT_TRUE(archive->Contains("a") && archive->Contains("b"));
}

TEST_F(TocArchiveTest, OnlyTheLast32LocalesHaveABit)
{
    constexpr int kLocales = 34;
    ArchiveWriter writer;
    // Entry e<i> belongs to locale l<i> alone. With 34 locales the last 32 are l2 to l33, so l0
    // and l1 are the two without a bit.
    for (int i = 0; i < kLocales; ++i) {
        writer.Add("e" + std::to_string(i), {1}, "null", "l" + std::to_string(i));
    }
    AddDiscFile("packed.arc", writer.GetBytes());
    const struct {
        const char* locale;
        bool hasThird, hasLast;
    } cases[] = {
        {"l33", false, true},
        {"l2", true, false},
        {"l1", true, true},  // Without a bit it wants every entry.
    };
    for (const auto& [locale, hasThird, hasLast] : cases) {
        const auto archive = TocArchive::Open("packed.arc"_sym, Symbol(locale));
        ASSERT_TRUE(archive) << locale;
        EXPECT_EQ(archive->Contains("e2"), hasThird) << locale;
        EXPECT_EQ(archive->Contains("e33"), hasLast) << locale;
    }
}

TEST_F(TocArchiveTest, AnArchiveCutShortIsKeptAndSaysHowManyEntriesItLacks)
{
    const host::ConsoleCapture console;
    // The table alone: the entries of 16, 32 and 48 bytes begin in sectors 1, 2 and 3.
    ASSERT_TRUE(OpenArchive(GetSmallTable()));
    EXPECT_TRUE(console.Contains("'packed.arc' is cut short: 2 of its entries end beyond it.\n"))
        << console.GetText();

    Bytes whole = GetSmallTable();
    // Four sectors, 0 to 3, reach past the 48 bytes that begin in sector 3, so nothing is
    // reported.
    whole.resize(4 * kSectorSize);
    const host::ConsoleCapture quiet;
    ASSERT_TRUE(OpenArchive(whole));
    EXPECT_EQ(quiet.GetText(), "");
}

TEST_F(TocArchiveTest, TheDataAreaStartsInTheSectorWhereTheTableEnds)
{
    constexpr int32_t kTocSize = 4090;
    Bytes bytes = GetSmallTable();
    bytes.resize(8 + kTocSize);
    // The table now ends at 8 + 4090 = 4098. With sectors of 2048 bytes that is just inside sector
    // 2, and the entry's own sector 1 is added to it. Leaving out the first 8 bytes would give
    // sector 1 as the start.
    std::memcpy(&bytes[kTocSizeAt], &kTocSize, sizeof(kTocSize));
    EXPECT_EQ(OpenArchive(bytes)->FindEntry("all"_sym, "null")->sector, 2 + 1);
}

TEST_F(TocArchiveTest, ABadArchiveLeavesTheManagerWithoutOneAndSaysWhichItIs)
{
    host::ConsoleCapture console;
    Bytes bytes = GetSmallTable();
    // A good archive is opened first, so the failure below must also take away the one that the
    // manager already holds.
    ASSERT_TRUE(OpenArchive(bytes));
    bytes[0] = 2;
    EXPECT_FALSE(OpenArchive(bytes));
    EXPECT_TRUE(console.Contains("The archive file 'packed.arc' is damaged.\n"));
    EXPECT_FALSE(OpenArchive(Bytes(bytes.begin(), bytes.begin() + 1)));

    bytes = GetSmallTable();
    // There are two types, so 0 and 1 are valid and 2 is the first index out of range. The start
    // of the file is still good, hence the other message.
    bytes[kFirstTypeIndexAt] = 2;
    EXPECT_FALSE(OpenArchive(bytes));
    EXPECT_TRUE(console.Contains(
        "Failed while loading the table of contents of the archive file 'packed.arc'.\n"));

    console.Clear();
    StreamManager::Get().OpenArchive("elsewhere.arc"_sym, "english"_sym);
    EXPECT_FALSE(StreamManager::Get().GetArchive());
    EXPECT_TRUE(console.Contains("The archive file 'elsewhere.arc' is missing.\n"));

    // A name of 1023 characters is the longest accepted.
    EXPECT_TRUE(OpenArchive(ArchiveWriter().Add(std::string(1023, 'x'), {1}).GetBytes()));
    EXPECT_FALSE(OpenArchive(ArchiveWriter().Add(std::string(1024, 'x'), {1}).GetBytes()));
}

TEST_F(TocArchiveTest, SurvivesDamage)
{
    // Streaming "all" after the opening makes the damaged entries get used as well as parsed.
    ExpectSurvivesDamage(GetSmallTable(), [&](const Bytes& bytes) {
        const bool opened = OpenArchive(bytes) != nullptr;
        StreamFile("all");
        StreamManager::Get().OpenArchive(kEmptySymbol, kEmptySymbol);
        return opened;
    });
}

}  // namespace
}  // namespace qelResource
