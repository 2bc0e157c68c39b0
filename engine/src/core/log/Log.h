#pragma once

#include "core/Namespaces.h"

#include <cstdint>
#include <span>

// What most code needs of the log. Nothing here allocates or adds a newline.

namespace qelSys {

class LogDevice;
class Symbol;

/// A channel's number is its bit in a device's mask.
enum class Channel : uint32_t {
    Plain,  ///< No prefix, and printed whatever the mask.
    All,
    Rendering,
    Collision,
    Animation,
    RsrcMgr,
    Texture,
    Script,
    Input,
    Sound,
    Game,
};

/// One channel of the log device that was current when it was made.
class LogChannel {
public:
    explicit LogChannel(Channel channel);

    [[gnu::format(printf, 2, 3)]] void Printf(const char* format, ...) const;

    const LogChannel& operator<<(const char* text) const;
    const LogChannel& operator<<(const Symbol& symbol) const;
    const LogChannel& operator<<(int value) const;
    const LogChannel& operator<<(unsigned value) const;
    const LogChannel& operator<<(float value) const;
    /// An 8-character tag, which need not end with a zero.
    const LogChannel& operator<<(std::span<const char, 8> tag) const;

private:
    LogDevice* m_device;
    Channel m_channel;
};

/// Prints on the plain channel.
[[gnu::format(printf, 1, 2)]] void LogPrintf(const char* format, ...);

/// Prints on the console but not into the log file. Only a print: the caller carries on.
[[gnu::format(printf, 1, 2)]] void LogError(const char* format, ...);

/// Prints past the log devices, straight to the console. Returns the number of characters printed.
[[gnu::format(printf, 1, 2)]] int ConsolePrintf(const char* format, ...);

}  // namespace qelSys
