/*
 * Checks what log output reaches the console and the log file. Channels add a prefix and can be
 * masked, errors go to the console alone, and the file receives text only while a name is set. The
 * log devices are shared, so each test restores what it changes.
 */
#include "core/log/FileLogDevice.h"
#include "platform/kernel/Console.h"

#include <gtest/gtest.h>

namespace qelSys {
namespace {

TEST(Log, PrefixesAndMasksChannels)
{
    const host::ConsoleCapture console;
    // The argument contains a percent sign, which must not be formatted a second time.
    LogChannel(Channel::Script).Printf("%s\n", "100%d");
    LogChannel(Channel::Texture).Printf("masked by default\n");
    GetLogDevice()->SetChannelMask(0);
    LogChannel(Channel::Script).Printf("masked\n");
    const char tag[8] = {'q', 'e', 'l'};
    // The plain channel has no prefix and still gets through a mask of 0. The tag fills eight
    // columns, so its three letters follow five spaces.
    LogChannel(Channel::Plain) << -1 << " " << 2u << " " << 0.5f << std::span(tag);
    GetLogDevice()->SetChannelMask(LogDevice::kDefaultMask);

    EXPECT_EQ(console.GetText(), "Script : 100%d\n-1 2 0.500000     qel");
}

TEST(Log, CutsOverlongLines)
{
    host::ConsoleCapture console;
    const std::string text(20000, 'x');
    LogChannel(Channel::Game).Printf("%s", text.c_str());
    // The longest line is 10239 characters, and an error stops at 1023.
    EXPECT_EQ(console.GetText().size(), 10239u);

    console.Clear();
    LogError("%s", text.c_str());
    EXPECT_EQ(console.GetText().size(), 1023u);
}

TEST(Log, FileGetsCrLfLinesButNoErrors)
{
    // Static, because the append function below cannot capture anything.
    static std::string file;
    const host::ConsoleCapture console;
    FileLogDevice::Get().SetAppendFunction(
        [](const char*, std::string_view text) { file += text; });

    LogPrintf("unnamed\n");
    SetLogFileName("game.log");
    LogPrintf("a\nb");
    LogError("error\n");
    // A null name ends writing to the file, while the console goes on.
    SetLogFileName(nullptr);
    LogPrintf("stopped\n");
    FileLogDevice::Get().SetAppendFunction(nullptr);

    EXPECT_EQ(file, "a\r\nb");
    EXPECT_EQ(console.GetText(), "unnamed\na\nberror\nstopped\n");
}

}  // namespace
}  // namespace qelSys
