#pragma once

#include <cstdint>
#include <string_view>

// The blocking file calls, on device paths such as "cdrom0:\DATA\GAME.INI;1". Each returns a
// negative number on failure. Game thread only.

namespace host {

enum OpenFlags : uint32_t {
    kOpenRead = 0x1,
    kOpenWrite = 0x2,
    kOpenCreate = 0x200,
    kOpenTruncate = 0x400,
};

enum class SeekOrigin { Start, Current, End };

inline constexpr int32_t kFileError = -1;

/// Returns a descriptor. Nothing on "cdrom0:" can be written.
int32_t FileOpen(std::string_view devicePath, uint32_t flags);
int32_t FileClose(int32_t descriptor);

/// Return the number of bytes moved.
int32_t FileRead(int32_t descriptor, void* buffer, int32_t size);
int32_t FileWrite(int32_t descriptor, const void* buffer, int32_t size);

/// Returns the new position.
int32_t FileSeek(int32_t descriptor, int32_t offset, SeekOrigin origin);

/// Closes every descriptor.
void ResetFileIo();

}  // namespace host
