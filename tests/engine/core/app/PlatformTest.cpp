/*
 * Checks how launcher arguments are parsed and how the platform starts and leaves. Init takes the
 * command line and, when running exclusively, reboots the I/O processor, which drops its loaded
 * modules. Exec then either ends the process with the stored exit code or returns. The host side
 * supplies the module list and the console text that show what happened.
 */
#include "core/app/LauncherArguments.h"
#include "core/config/Settings.h"
#include "platform/kernel/Console.h"
#include "platform/kernel/IoProcessor.h"
#include "tests/support/core/CoreFixture.h"

#include <gtest/gtest.h>

namespace qelApp {
namespace {

constexpr const char* kFromLauncher[] = {
    "cdrom0:\\A.ELF;1", "7", "8", "1", "300", "65537", "0", "0", "-12", "?"};

TEST(LauncherArguments, AreReadOnlyFromAWholeLauncherCommandLine)
{
    // Index 8 holds the last value, so eight arguments are one short and nothing is taken, not
    // even the 300.
    EXPECT_EQ(ParseLauncherArguments(8, kFromLauncher).inactivityTimeout, 0);

    const LauncherArguments parsed = ParseLauncherArguments(9, kFromLauncher);
    EXPECT_EQ(parsed.playMode, 1);
    EXPECT_EQ(parsed.inactivityTimeout, 300);
    // 65537 is 0x10001, whose low 16 bits are 1.
    EXPECT_EQ(parsed.trailingValues[0], 1) << "wraps in 16 bits";
    EXPECT_EQ(parsed.lastValue, -12);
    EXPECT_EQ(parsed.exitCode, ExitCode::Reset);
}

TEST(Platform, RunningExclusivelyRebootsAndLeavesWithTheExitCode)
{
    const support::CoreFixture core;
    const host::ConsoleCapture console;
    PS2Platform& platform = PS2Platform::Get();
    ASSERT_TRUE(host::IsIoModuleLoaded("PADMAN.IRX"));

    platform.Init(2, kFromLauncher);
    EXPECT_FALSE(host::IsIoModuleLoaded("PADMAN.IRX"));
    EXPECT_TRUE(console.GetText().starts_with("MAIN: 'cdrom0:\\A.ELF;1' '7'\nDisk Type= "));

    GetLauncherArguments().exitCode = ExitCode::IdleTimeout;
    // The exit happens in a death-test child process, so the remaining tests still run.
    EXPECT_EXIT(platform.Exec("", {}), testing::ExitedWithCode(2), "");
}

TEST(Platform, OtherwiseItNeitherRebootsNorLeaves)
{
    const support::CoreFixture core;
    const host::ConsoleCapture console;
    PS2Platform& platform = PS2Platform::Get();
    // Has to come before Init, which would otherwise unload PADMAN.IRX as in the test above.
    Settings::Get().SetInt("RunningExclusively"_sym, 0);

    static constexpr const char* kFromDrive[] = {"c:\\game.elf"};
    platform.Init(1, kFromDrive);
    platform.Exec("", {});
    EXPECT_TRUE(host::IsIoModuleLoaded("PADMAN.IRX"));
    EXPECT_EQ(platform.GetBootPath(), "host0:c:\\game.elf");
    EXPECT_STREQ(platform.GetBinDirectory(), "/vantorel/bin/");
}

}  // namespace
}  // namespace qelApp
