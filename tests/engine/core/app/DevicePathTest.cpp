/*
 * Checks how a game path and a device root become the path that the device is given. On the disc,
 * names go to upper case with backslashes, a closing ";1" and, on request, short names; on the
 * host only the slashes change. The choice is a program-wide switch, so tests that turn it off set
 * it back to disc for the others.
 */
#include "core/app/DevicePath.h"
#include "platform/kernel/IoProcessor.h"

#include <gtest/gtest.h>

namespace qelApp {
namespace {

TEST(DevicePath, DiscPathsGetShortNames)
{
    // A name of more than eight characters keeps six and gets "~1", as in NINECH~1. An extension
    // of more than three is cut and marks the name as well: abc.text becomes ABC~1.TEX. A version
    // already present is not added twice.
    const struct {
        const char *path, *expected;
    } cases[] = {
        {"vantorel/game.ini", R"(cdrom0:\VANTOREL\GAME.INI;1)"},
        {"\\vantorel/soundstreams/music.pss", R"(cdrom0:\VANTOREL\SOUNDS~1\MUSIC.PSS;1)"},
        {"a b/readme.text", R"(cdrom0:\AB~1\README~1.TEX;1)"},
        {"D:/x/y.bin", R"(cdrom0:X\Y.BIN;1)"},
        {"ninechars/abcdefgh", R"(cdrom0:\NINECH~1\ABCDEFGH;1)"},
        {"abcdefghij", R"(cdrom0:\ABCDEF~1;1)"},
        {"a b c d e", R"(cdrom0:\A B C ~1;1)"},
        {"abc.text", R"(cdrom0:\ABC~1.TEX;1)"},
        {"my saved game.a b", R"(cdrom0:\MYSAVE~1.A B;1)"},
        {"region.rdb.tmp", R"(cdrom0:\REGION~1.RDB;1)"},
        {"done.bin;1", R"(cdrom0:\DONE.BIN;1)"},
    };
    for (const auto& [path, expected] : cases) {
        EXPECT_EQ(MakeDevicePath("cdrom0:", path, true).View(), expected);
    }
    // Without short names, long names and spaces stay, but case, slashes and version are still
    // changed.
    EXPECT_EQ(MakeDevicePath("cdrom0:", "soundstreams/a b.wave", false).View(),
              R"(cdrom0:\SOUNDSTREAMS\A B.WAVE;1)");
}

TEST(DevicePath, HostPathsOnlyGetSlashes)
{
    SetUsingCD(false);
    EXPECT_EQ(MakeDevicePath(GetDeviceRoot(), "SoundStreams\\x.bin", true).View(),
              "host0:~/SoundStreams/x.bin");
    SetUsingCD(true);
}

TEST(DevicePath, APathIsOnTheRootsDeviceWhateverItNames)
{
    // A device named in the path is kept as plain text; only a drive letter such as "D:/" is
    // dropped.
    const struct {
        bool onDisc;
        const char *root, *path, *expected;
    } cases[] = {
        {true, "host:", "vantorel.log", R"(host:\VANTOREL.LOG;1)"},
        {false, "host:", "logs\\a.log", "host:logs/a.log"},
        {true, "cdrom0:", "host0:x.bin", R"(cdrom0:\HOST0:X.BIN;1)"},
        {false, "host0:~/", "host:a.log", "host0:~/host:a.log"},
        {true, "cdrom0:", "D:/x.bin", R"(cdrom0:X.BIN;1)"},
        {true, "cdrom0:", ":x.bin", R"(cdrom0:\:X.BIN;1)"},
    };
    for (const auto& [onDisc, root, path, expected] : cases) {
        SetUsingCD(onDisc);
        EXPECT_EQ(MakeDevicePath(root, path, true).View(), expected) << path;
    }
    SetUsingCD(true);
}

TEST(DevicePathDeathTest, AModuleThatFailsToLoadEndsTheProgram)
{
    LoadIopModule("cdrom0:", GetBinDirectory(), "longmodule.irx");
    EXPECT_TRUE(host::IsIoModuleLoaded(R"(cdrom0:\VANTOREL\BIN\LONGMO~1.IRX;1)"));

    // Set before the exit check, whose statement runs in a child process, and cleared afterwards
    // in this one.
    host::SetIoModulesFailing(true);
    EXPECT_EXIT(LoadIopModule("cdrom0:", "", "a.irx"), testing::ExitedWithCode(255), "");
    host::SetIoModulesFailing(false);
}

}  // namespace
}  // namespace qelApp
