#pragma once

#include <cstddef>
#include <cstdint>

// The I/O processor's memory, which the stream-file server and the sound servers share. The engine
// only passes its addresses around. Game thread only.

namespace host {

/// An address in I/O memory; 0 is never that of a block.
using IoAddress = uint32_t;

inline constexpr uint32_t kIoMemorySize = 2 << 20;
inline constexpr uint32_t kIoBlockAlignment = 256;

/// Returns 0 when `size` is 0 or no free stretch is long enough.
IoAddress AllocIoMemory(uint32_t size);

/// False when no block starts at `address`.
bool FreeIoMemory(IoAddress address);

/// The bytes at `address`: null unless all `size` of them lie within one allocated block.
std::byte* ResolveIoAddress(IoAddress address, size_t size);

uint32_t GetFreeIoMemory();
uint32_t GetLargestFreeIoBlock();

/// Frees every block.
void ResetIoMemory();

}  // namespace host
