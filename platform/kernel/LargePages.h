#pragma once

#include <cstddef>
#include <span>

namespace host {

/// What one of the system's large pages spans. Main memory starts on one.
inline constexpr size_t kLargePageSize = 2 << 20;

/// Asks the system to back the whole large pages of a part of main memory with large pages, which
/// spares blocks scattered across it most of their page walks. Memory is still taken only as it is
/// first touched, a large page at a time. Where the system has none, nothing changes.
void UseLargePages(std::span<std::byte> memory);

}  // namespace host
