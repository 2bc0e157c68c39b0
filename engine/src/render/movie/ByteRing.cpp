/*
 * Moves bytes through a ring by two running counts; a count modulo the ring's size gives the place
 * in memory.
 */
#include "render/movie/ByteRing.h"

#include <algorithm>
#include <cassert>

namespace qelMovie {

host::WrappedBytes ViewRing(std::span<const uint8_t> ring, uint64_t position, size_t count)
{
    // The ring is laid out twice in a row so that the view can cross its end: with 8 bytes, 4 from
    // position 14 are bytes 6, 7, 0 and 1.
    return host::WrappedBytes{ring, ring}.Skip(position % ring.size()).First(count);
}

void ByteRing::Put(std::span<const uint8_t> bytes)
{
    // Bytes beyond the free space are dropped without notice.
    bytes = bytes.first(std::min(bytes.size(), GetFreeSpace()));
    const std::span<uint8_t> toEnd = m_memory.subspan(m_written % m_memory.size());
    const size_t headSize = std::min(bytes.size(), toEnd.size());
    std::ranges::copy(bytes.first(headSize), toEnd.begin());
    std::ranges::copy(bytes.subspan(headSize), m_memory.begin());
    m_written += bytes.size();
}

void ByteRing::Take(std::span<uint8_t> destination)
{
    const auto [head, tail] = Peek().First(destination.size());
    std::ranges::copy(tail, std::ranges::copy(head, destination.begin()).out);
    Skip(destination.size());
}

void ByteRing::Skip(size_t count)
{
    assert(count <= GetWaiting());
    m_read += count;
}

}  // namespace qelMovie
