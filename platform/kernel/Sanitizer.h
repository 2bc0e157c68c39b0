#pragma once

#include <cstddef>

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/asan_interface.h>
#endif

// AddressSanitizer sees the engine's memory as one big array unless the allocators tell it which
// bytes are free. It tracks 8-byte granules, of which only a leading part can be usable. An
// allocator that touches its own poisoned bookkeeping does so in [[gnu::no_sanitize_address]] code.

namespace host {

#ifdef __SANITIZE_ADDRESS__
inline constexpr bool kAddressSanitizer = true;
#else
inline constexpr bool kAddressSanitizer = false;
#endif

/// Makes any access to these bytes an error under the sanitizer.
inline void Poison([[maybe_unused]] const void* address, [[maybe_unused]] size_t size)
{
#ifdef __SANITIZE_ADDRESS__
    __asan_poison_memory_region(address, size);
#endif
}

inline void Unpoison([[maybe_unused]] const void* address, [[maybe_unused]] size_t size)
{
#ifdef __SANITIZE_ADDRESS__
    __asan_unpoison_memory_region(address, size);
#endif
}

}  // namespace host
