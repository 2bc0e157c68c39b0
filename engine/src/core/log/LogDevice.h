#pragma once

#include "core/log/Log.h"

#include <cstdarg>

namespace qelSys {

class String;

/// Where log text goes: the console, unless a subclass knows better.
class LogDevice {
public:
    /// Every channel but the chatty "Texture".
    static constexpr uint32_t kDefaultMask = ~(1u << static_cast<uint32_t>(Channel::Texture));

    constexpr LogDevice() = default;
    virtual ~LogDevice() = default;

    /// The prefix of the channel's lines; null for the plain channel and for unknown ones.
    virtual const char* GetChannelName(Channel channel) const;
    virtual void Write(const char* text);
    /// Writes a warning and returns whether to carry on.
    virtual bool WriteChecked(const char* text);
    virtual void WriteError(const char* text);

    void WriteString(const String& text);
    void PrintChannel(Channel channel, const char* format, va_list arguments);
    void PrintError(const char* format, va_list arguments);

    uint32_t GetChannelMask() const { return m_channelMask; }
    void SetChannelMask(uint32_t mask) { m_channelMask = mask; }

private:
    bool IsEnabled(Channel channel) const;

    uint32_t m_channelMask = kDefaultMask;
};

/// Formats into one static buffer, so a line must be written before the next is formatted.
const char* FormatLogLine(const char* prefix, const char* format, va_list arguments);

LogDevice* GetLogDevice();

/// The device that shows warnings; at first the log device. The caller keeps owning it.
LogDevice* GetWarningDevice();
void SetWarningDevice(LogDevice* device);

}  // namespace qelSys
