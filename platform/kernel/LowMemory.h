#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// Compiled scripts and data files keep addresses in 4-byte words, so everything that the engine can
// point at lies below 2 GB: the executable is not position-independent, and these blocks are
// static.

namespace host {

inline constexpr uintptr_t kLowMemoryEnd = 0x8000'0000;
inline constexpr size_t kMainMemorySize = 128 << 20;
inline constexpr size_t kScratchpadSize = 16 << 10;
inline constexpr size_t kGameStackSize = 8 << 20;

namespace detail {
extern std::byte g_mainMemory[kMainMemorySize];
extern std::byte g_scratchpad[kScratchpadSize];
}  // namespace detail

/// The block that the engine's heap manages. Page-aligned, and zero at start-up.
inline std::span<std::byte, kMainMemorySize> GetMainMemory()
{
    return detail::g_mainMemory;
}

inline std::span<std::byte, kScratchpadSize> GetScratchpad()
{
    return detail::g_scratchpad;
}

inline bool IsLowAddress(const void* address)
{
    return reinterpret_cast<uintptr_t>(address) < kLowMemoryEnd;
}

inline bool IsInMainMemory(const void* address)
{
    const auto base = reinterpret_cast<uintptr_t>(detail::g_mainMemory);
    return reinterpret_cast<uintptr_t>(address) - base < kMainMemorySize;
}

/// The bytes that a device is asked to read at a 32-bit address: null unless all `size` of them lie
/// in the executable's own image, which holds the statics, main memory, scratchpad and game stack.
const std::byte* ResolveAddress(uint32_t address, size_t size);

}  // namespace host
