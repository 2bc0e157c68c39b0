/*
 * Checks how ResourcePathManager turns resource names into file paths, and how
 * NormalizeResourceSymbol turns paths back into short names. A plain name is put into the folder
 * of its kind and a folder of its own, with platform and locale folders where they apply, in lower
 * case and with forward slashes. A class lookup and a directory listing can change the result, so
 * the tests set these up before they ask for a path.
 */
#include "platform/kernel/Console.h"
#include "tests/support/files/StreamFixture.h"

#include <gtest/gtest.h>

namespace qelResource {
namespace {

class ResourcePathTest : public testing::Test, public support::StreamFixture {
protected:
    ResourcePathManager& paths = ResourcePathManager::Get();
};

TEST_F(ResourcePathTest, MakesPathsFromNames)
{
    // A leading "$" drops the kind's folder and the resource's own but keeps the platform's, as in
    // "xbox/bar.spl". A name with a drive or a leading slash keeps its folders and gets no
    // extension. Rows without a platform hold the enum's zero value.
    const struct {
        PathKind kind;
        const char *name, *path;
        FilePlatform platform;
    } cases[] = {
        {PathKind::Model, "Foo", "objects/foo/foo.mdl"},
        {PathKind::Model, "$/special/x", "special/x.mdl"},
        {PathKind::Model, "$x", "x.mdl"},
        {PathKind::Model, "C:\\Art\\Foo", "c:/art/foo"},
        {PathKind::Sample, "/Raw/bar", "/raw/bar"},
        {PathKind::Sample, "bar", "sounds/bar/ps2/bar.spl"},
        {PathKind::Sample, "$bar", "xbox/bar.spl", FilePlatform::Xbox},
        {PathKind::Movie, "intro", "intro/ps2/intro.pss"},
        {PathKind::Movie, "intro", "intro/pc/intro.avi", FilePlatform::Pc},
        {PathKind::Texture, "tex\\foo.dds", "tex/foo.raw"},
        {PathKind::Texture, "foo.tga", "foo.tga/foo.raw"},
        {PathKind::LevelMap, "a", "a/a.map"},
    };
    for (const auto& [kind, name, path, platform] : cases) {
        EXPECT_STREQ(paths.MakePath(kind, name, platform).CStr(), path);
    }

    // Just the first folder is kept, in lower case and with a slash at its end.
    paths.SetFolder(PathKind::LevelMap, "\\Maps\\Old"_sym);
    EXPECT_EQ(paths.GetFolder(PathKind::LevelMap), "maps/");
}

TEST_F(ResourcePathTest, BareClassNamesGoThroughTheClassList)
{
    ResourcePathManager::SetClassFileLookup(
        [](const String& name) { return "foes/" + name + ".etp"; });
    // The lookup's "foes/Guard.etp" supplies the folder, and its extension gives way to that of
    // the kind. The next name has a folder already and is not looked up.
    EXPECT_STREQ(paths.MakePath(PathKind::Tuning, "Guard").CStr(), "objects/foes/guard.tun");
    EXPECT_STREQ(paths.MakePath(PathKind::CreatureClass, "a/guard").CStr(), "objects/a/guard.etp");
    ResourcePathManager::SetClassFileLookup(nullptr);
}

TEST_F(ResourcePathTest, TheListingChoosesAmongVersionsUpToItsFirstBadFlag)
{
    const host::ConsoleCapture console;
    paths.AddLocale("french"_sym);
    EXPECT_FALSE(paths.SetLocale("welsh"_sym));
    // The results fit three rows of five flags: no locale, English and French, with no platform in
    // the first column and ps2 in the third. "both" has flags 2, 5 and 7, counted from 0, and 7 is
    // English with ps2. "ours" has 2, 6 and 10: English falls back to 2, which is plain ps2, and
    // French takes 10, which has no platform folder.
    AddDiscFile("english_french.dir", "objects/both/both.mdl:001001010000000 remark\r\n"
                                      "objects/ours/ours.mdl:001000100010000\n"
                                      "sounds/hi/hi.spl:000001000000000\n"
                                      "objects/bad/bad.mdl:00x\n"
                                      "objects/late/late.mdl:001000000000000\n");

    const auto model = [&](const char* name, uint32_t locale = 0) {
        return std::string(
            paths.MakePath(PathKind::Model, name, FilePlatform::Default, locale).View());
    };
    EXPECT_EQ(model("both"), "objects/both/ps2/english/both.mdl");
    EXPECT_EQ(model("ours"), "objects/ours/ps2/ours.mdl");
    EXPECT_EQ(model("ours", 2), "objects/ours/french/ours.mdl");
    // The flags of "late" would choose ps2, but reading stopped at the "x" in the line above it.
    EXPECT_EQ(model("late"), "objects/late/late.mdl");
    EXPECT_STREQ(paths.MakePath(PathKind::Sample, "hi").CStr(), "sounds/hi/english/ps2/hi.spl");
    EXPECT_STREQ(paths.ResolvePath("Objects/Ours/Ours.mdl").CStr(), "objects/ours/ps2/ours.mdl");
    EXPECT_TRUE(console.Contains("Invalid locale/platform override file.\n"));

    // Loading again with listings turned off drops the entries read before, so the plain path
    // comes back.
    paths.SetUseListings(false);
    paths.LoadDirectoryListings();
    EXPECT_EQ(model("both"), "objects/both/both.mdl");
}

TEST_F(ResourcePathTest, NormalisesNames)
{
    // The drive, the extension and the folder of the kind are dropped, and a rest such as
    // "foo/foo" shrinks to "foo". An extension of a known kind drops just that kind's folder,
    // while with "xyz" or none the folder goes as well.
    const std::pair<const char*, const char*> cases[] = {
        {"Objects\\Foo\\Foo.MDL", "foo"},
        {"c:objects/foo/bar.mdl", "foo/bar"},
        {"sounds/foo/foo.mdl", "sounds/foo/foo"},  // Not the folder of its kind.
        {"sounds/foo/foo.xyz", "foo"},
        {"objects/foo", "foo"},
        {"v1.2/foo", "v1"},  // The extension runs from the last "." on.
        {"objects/v1.2/foo.mdl", "v1.2/foo"},
        {"", ""},
    };
    for (const auto& [name, normal] : cases) {
        Symbol symbol(name);
        NormalizeResourceSymbol(symbol);
        EXPECT_STREQ(symbol.GetText(), normal);
    }
}

}  // namespace
}  // namespace qelResource
