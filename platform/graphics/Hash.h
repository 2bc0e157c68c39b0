#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace host {

/// Tells whether megabytes of data are the same as before, at about the speed of reading them.
/// Values are compared within one run and never kept. Data that was not made to defeat it differs
/// in value when it differs in bytes, but for a chance of about one in 2^64, and a change of order
/// (units swapped, moved or repeated) counts as a change. The chance is nearer one in 2^32 for
/// changes to two words at the same place in units an even number apart within a 1 KB block that
/// cancel in their lane's sum, such as both top bits flipped. A false match leaves a stale picture
/// on the screen until the data changes again.
class Hash {
public:
    /// Takes whole 16-byte units. The value depends on how the bytes are split between calls.
    void Add(std::span<const std::byte> bytes);

    uint64_t Get() const;

private:
    /// Four 64-bit lanes, a pair of units wide.
    std::array<uint64_t, 4> m_lanes{1, 2, 3, 4};
    uint64_t m_units = 0;
};

}  // namespace host
