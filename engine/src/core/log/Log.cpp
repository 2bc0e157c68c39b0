/*
 * Formats printf-style calls and streamed values and passes them on as log text. A LogChannel
 * takes its device and channel when it is made, and its << operators all end in Printf, which
 * leaves filtering and prefixing to the device. LogPrintf and LogError look the log device up at
 * each call instead. ConsolePrintf formats its line here and goes to no device.
 */
#include "core/log/Log.h"

#include "core/log/LogDevice.h"
#include "core/text/Symbol.h"
#include "platform/kernel/Console.h"

namespace qelSys {

LogChannel::LogChannel(Channel channel) : m_device(GetLogDevice()), m_channel(channel) {}

void LogChannel::Printf(const char* format, ...) const
{
    va_list arguments;
    va_start(arguments, format);
    m_device->PrintChannel(m_channel, format, arguments);
    va_end(arguments);
}

// Passing the text as an argument keeps a percent sign in it from being read as a format. Each <<
// is a print of its own, so a prefixed channel repeats its prefix for each value.
const LogChannel& LogChannel::operator<<(const char* text) const
{
    Printf("%s", text);
    return *this;
}

const LogChannel& LogChannel::operator<<(const Symbol& symbol) const
{
    return *this << symbol.GetText();
}

const LogChannel& LogChannel::operator<<(int value) const
{
    Printf("%d", value);
    return *this;
}

const LogChannel& LogChannel::operator<<(unsigned value) const
{
    Printf("%u", value);
    return *this;
}

const LogChannel& LogChannel::operator<<(float value) const
{
    Printf("%f", value);
    return *this;
}

const LogChannel& LogChannel::operator<<(std::span<const char, 8> tag) const
{
    // The precision stops the read after 8 characters, so no terminator is needed; the width pads
    // a shorter tag with spaces on the left.
    Printf("%8.8s", tag.data());
    return *this;
}

void LogPrintf(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    GetLogDevice()->PrintChannel(Channel::Plain, format, arguments);
    va_end(arguments);
}

void LogError(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    GetLogDevice()->PrintError(format, arguments);
    va_end(arguments);
}

int ConsolePrintf(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const std::string_view line = FormatLogLine(nullptr, format, arguments);
    va_end(arguments);
    host::WriteConsole(line);
    // Counts what is left after truncation to the line buffer, not the full length that the format
    // asked for.
    return static_cast<int>(line.size());
}

}  // namespace qelSys
