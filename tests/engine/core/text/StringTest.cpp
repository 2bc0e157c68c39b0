/*
 * Exercises copy-on-write strings, the lists they are split into, and the taking apart and
 * rejoining of paths. Where a LeakCheck is used it is declared first, so it is destroyed after the
 * strings it watches. The editing tests run as a chain in which each expected text is the input of
 * the next line, so their order matters.
 */
#include "core/text/String.h"

#include "core/text/Path.h"
#include "core/text/StringList.h"
#include "tests/support/core/LeakCheck.h"

#include <gmock/gmock.h>

#include <climits>

namespace qelSys {
namespace {

using support::LeakCheck;
using testing::ElementsAre;

constexpr uint32_t kNone = String::kNone;

TEST(String, CopiesShareTheirTextUntilOneIsEdited)
{
    const LeakCheck leaks;
    const String original("Dir\\File\xC4");
    String lower = original;
    String slashed = original;
    EXPECT_EQ(lower.CStr(), original.CStr());

    lower.ToLower();
    slashed.ReplaceChar('\\', '/');
    // The byte above 0x7F passes through the case change untouched.
    EXPECT_EQ(lower, "dir\\file\xC4");
    EXPECT_EQ(slashed, "Dir/File\xC4");
    EXPECT_EQ(original, "Dir\\File\xC4");
}

TEST(String, TheHolderThatWouldWrapTheCountGetsItsOwnBlock)
{
    const LeakCheck leaks;
    for (const String& original : {String("text"), String()}) {
        // With the original this makes 0x10001 holders, more than a 16-bit count can hold. Early
        // copies share the original's block, but the last must not, or the count would wrap and
        // the block could be freed while in use. The empty text is held to the same rule.
        const std::vector<String> holders(0x10000, original);
        EXPECT_EQ(holders.front().CStr(), original.CStr());
        EXPECT_NE(holders.back().CStr(), original.CStr());
        EXPECT_EQ(holders.back(), original);
    }
}

TEST(String, SearchesKeepToTheirSideOfThePosition)
{
    const String text("a/a\\a");
    EXPECT_EQ(text.FindCStr("a\\"), 2u);
    EXPECT_EQ(text.FindCStr("a", 3), 4u);
    // An empty pattern is found at the very end, position 5, but not beyond it.
    EXPECT_EQ(text.FindCStr("", 5), 5u);
    EXPECT_EQ(text.FindCStr("", 6), kNone);
    EXPECT_EQ(text.Find("a/b", 2, kNone), kNone);
    EXPECT_EQ(text.ReverseFind('a'), 4u);
    // A reverse search leaves out the position it is given: before 4 the last 'a' is at 2, and
    // before 0 there is nothing.
    EXPECT_EQ(text.ReverseFind('a', 4), 2u);
    EXPECT_EQ(text.ReverseFind('a', 0), kNone);
    EXPECT_EQ(text.FindFirstOfCStr("\\/", 2), 3u);
    EXPECT_EQ(text.FindLastOfCStr("/\\"), 3u);
    EXPECT_EQ(text.FindLastOfCStr("/\\", 3), 1u);
    // Only two characters are compared, so the zzz plays no part. A position past the end compares
    // as empty text, which sorts first.
    EXPECT_EQ(text.CompareAt(2, 2, "a\\zzz"), 0);
    EXPECT_LT(text.CompareAt(9, 2, "a"), 0);
}

TEST(String, EditsClampTheirRangeAndMayReadTheOldText)
{
    const LeakCheck leaks;
    String text("hello");
    EXPECT_EQ(text.Substr(1, 3), "ell");
    EXPECT_EQ(text.Substr(5), "");
    // A position at the end changes nothing; the new text is not appended.
    EXPECT_EQ(text.Replace(5, 2, "x", 1), "hello");
    EXPECT_EQ(text.Replace(1, 2, "ipp", 3), "hipplo");
    // The source is the string's own buffer, so the old text must stay readable until the result
    // is built: "hipp" is kept and "hi" copied from the front.
    EXPECT_EQ(text.Replace(4, kNone, text.CStr(), 2), "hipphi");
    EXPECT_EQ(text.AssignSubstr(text, 3), "phi");
    EXPECT_EQ(text += text, "phiphi");
    text.Resize(2);
    text.Resize(100, '.');
    EXPECT_EQ("<" + text + ">", ("<ph" + std::string(98, '.') + ">").c_str());
}

TEST(String, FormatCutsAtItsBufferAndReportsTheWholeLength)
{
    String text("old");
    // A size of 0 leaves the text alone, so the next call still reads "old", this time as its own
    // argument.
    EXPECT_EQ(text.Format(0, "%d", 1), 0);
    EXPECT_EQ(text.Format(64, "%s and new", text.CStr()), 11);
    EXPECT_EQ(text, "old and new");
    // INT_MIN prints as 11 characters; a buffer of 10 keeps nine of them and the terminator.
    EXPECT_EQ(text.Format(10, "%d", INT_MIN), 11);
    EXPECT_EQ(text, "-21474836");
}

TEST(StringList, SplitKeepsEmptyPiecesAndSplitStringOnlyTheLast)
{
    StringList list;
    list.Split(",a;;b,", ",;");
    // Split appends to what the list holds, and even an empty text adds one empty piece.
    // SplitString replaces the contents.
    list.Split("", ",");
    EXPECT_THAT(std::span(list), ElementsAre("", "a", "", "b", "", ""));
    SplitString(",a,,b", list, ",");
    EXPECT_THAT(std::span(list), ElementsAre("a", "b"));
    SplitString("a,", list, ",");
    EXPECT_THAT(std::span(list), ElementsAre("a", ""));
}

TEST(StringList, NegativeIndicesCountFromTheEnd)
{
    StringList list{"a", "c"};
    // A negative index n stands for size + 1 + n, so -1 is the position after the last entry. Here
    // -2 gives 2 + 1 - 2 = 1, between "a" and "c".
    list.Insert(-2, "b");
    list.Insert(99, "d");
    EXPECT_EQ(list.Join(0, -1, '/'), "a/b/c/d");
    // The end is exclusive: with four entries -2 is 3, which leaves entries 1 and 2.
    EXPECT_EQ(list.Join(1, -2, '/'), "b/c");
    EXPECT_EQ(list.Join(3, 1, '/'), "");
    EXPECT_EQ(list.Get(-1), "");
    EXPECT_EQ(list.Get(-2), "d");
    // Get answers an index out of range with an empty text.
    EXPECT_EQ(list.Get(-99), "");
    EXPECT_EQ(list.At(-5), "a");
}

TEST(Path, SplitsAndJoins)
{
    // The rows cover trimmed white space, a colon that follows more than one letter and so names
    // no drive, a dot in a directory that starts no extension, and a trailing slash that survives
    // the round trip.
    const struct {
        const char* path;
        char drive;
        const char *directory, *name, *baseName, *extension, *joined;
    } cases[] = {
        {" c:\\data\\file.txt\r\n", 'c', "/data", "file.txt", "file", "txt", "c:/data/file.txt"},
        {"archive.tar.gz", 0, "", "archive.tar.gz", "archive.tar", "gz", "archive.tar.gz"},
        {"host:a.b/c", 0, "host:a.b", "c", "c", "", "host:a.b/c"},
        {"a/b/", 0, "a/b", "", "", "", "a/b/"},
        {" \t", 0, "", "", "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const PathParts parts = SplitPath(c.path);
        EXPECT_EQ(parts.drive, c.drive);
        EXPECT_EQ(parts.directory, c.directory);
        EXPECT_EQ(parts.name, c.name);
        EXPECT_EQ(parts.baseName, c.baseName);
        EXPECT_EQ(parts.extension, c.extension);
        EXPECT_EQ(MakePath(parts), c.joined);
    }
}

}  // namespace
}  // namespace qelSys
