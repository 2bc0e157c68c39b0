/*
 * Carries log text from a format and its arguments to the console or to whatever a subclass
 * overrides. PrintChannel checks the mask, builds a prefixed line in the shared buffer and hands
 * it to the virtual Write. PrintError uses a buffer of its own and goes through WriteError, past
 * both the mask and the prefix. Warnings have a replaceable device, which falls back to the log
 * device.
 */
#include "core/log/LogDevice.h"

#include "core/log/FileLogDevice.h"
#include "core/text/String.h"
#include "platform/kernel/Console.h"

#include <cstdio>
#include <iterator>

namespace qelSys {
namespace {

constexpr size_t kMaxLineSize = 10240;
constexpr size_t kMaxErrorSize = 1024;

// Indexed by the number of the Channel, so the order must follow that enum; the null entry gives
// the plain channel no prefix.
constexpr const char* kChannelNames[] = {
    nullptr,   "All",    "Rendering", "Collision", "Animation", "RsrcMgr",
    "Texture", "Script", "Input",     "Sound",     "Game",
};

LogDevice* g_warningDevice = nullptr;

}  // namespace

const char* LogDevice::GetChannelName(Channel channel) const
{
    const auto index = static_cast<size_t>(channel);
    return index < std::size(kChannelNames) ? kChannelNames[index] : nullptr;
}

void LogDevice::Write(const char* text)
{
    host::WriteConsole(text);
}

bool LogDevice::WriteChecked(const char* text)
{
    Write(text);
    return true;
}

void LogDevice::WriteError(const char* text)
{
    // The qualified call bypasses a subclass's Write, which is what keeps errors out of the log
    // file.
    LogDevice::Write(text);
}

void LogDevice::WriteString(const String& text)
{
    Write(text.CStr());
}

bool LogDevice::IsEnabled(Channel channel) const
{
    const auto bit = static_cast<uint32_t>(channel);
    // Shifting a 32-bit mask by 32 or more is undefined, so the range test must come first.
    // Texture is number 6, so the default mask, with bit 6 clear, silences it.
    return channel == Channel::Plain || (bit < 32 && (m_channelMask >> bit & 1));
}

void LogDevice::PrintChannel(Channel channel, const char* format, va_list arguments)
{
    // Testing before formatting means that a disabled channel costs no formatting and leaves the
    // shared line buffer as it was.
    if (IsEnabled(channel)) {
        Write(FormatLogLine(GetChannelName(channel), format, arguments));
    }
}

void LogDevice::PrintError(const char* format, va_list arguments)
{
    char line[kMaxErrorSize];
    std::vsnprintf(line, sizeof line, format, arguments);
    WriteError(line);
}

const char* FormatLogLine(const char* prefix, const char* format, va_list arguments)
{
    static char line[kMaxLineSize];
    // The cap of 255 characters keeps the prefix far below the buffer size, so the room left
    // cannot go negative. "Sound" becomes "Sound : ", 8 characters, and the text starts at line +
    // 8 with 10232 bytes left.
    const int prefixLength = prefix ? std::snprintf(line, sizeof line, "%.255s : ", prefix) : 0;
    std::vsnprintf(line + prefixLength, sizeof line - prefixLength, format, arguments);
    return line;
}

LogDevice* GetLogDevice()
{
    return &FileLogDevice::Get();
}

LogDevice* GetWarningDevice()
{
    return g_warningDevice ? g_warningDevice : GetLogDevice();
}

void SetWarningDevice(LogDevice* device)
{
    g_warningDevice = device;
}

}  // namespace qelSys
