/*
 * Loads small .ini files over a default setting: a missing file returns false, an empty one
 * succeeds and leaves the default, and a value in a file replaces it.
 */
#include "core/config/Settings.h"
#include "tests/support/files/FileSystemFixture.h"

#include <gtest/gtest.h>

namespace qelSys {
namespace {

TEST(SettingsFile, AddsAFileToTheDefaultsAndReportsAMissingOne)
{
    support::FileSystemFixture files;
    files.AddDiscFile("game.ini", "Display\r\n{\r\n    int32 Width = 512;\r\n}\r\n");
    files.AddDiscFile("empty.ini", "");
    Settings settings;
    settings.SetInt("width"_sym, 640);

    EXPECT_FALSE(settings.LoadFile("missing.ini"));
    EXPECT_TRUE(settings.LoadFile("empty.ini"));
    EXPECT_EQ(settings.GetInt("width"_sym, 0), 640);
    EXPECT_TRUE(settings.LoadFile("game.ini"));
    // The file spells the key "Width", so this lookup relies on symbols that ignore case.
    EXPECT_EQ(settings.GetInt("width"_sym, 0), 512);
}

}  // namespace
}  // namespace qelSys
