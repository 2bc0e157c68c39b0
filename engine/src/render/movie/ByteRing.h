#pragma once

#include "core/Namespaces.h"
#include "platform/movie/ProgramStream.h"

namespace qelMovie {

/// `count` bytes from a position in a stream that passes through `ring`.
host::WrappedBytes ViewRing(std::span<const uint8_t> ring, uint64_t position, size_t count);

/// A queue of bytes in borrowed memory. Its counts are wide enough for any movie.
class ByteRing {
public:
    explicit ByteRing(std::span<uint8_t> memory) : m_memory(memory) {}

    uint64_t GetWritten() const { return m_written; }
    uint64_t GetRead() const { return m_read; }
    size_t GetWaiting() const { return m_written - m_read; }
    size_t GetFreeSpace() const { return m_memory.size() - GetWaiting(); }

    /// As much as there is room for.
    void Put(std::span<const uint8_t> bytes);
    host::WrappedBytes Peek() const { return ViewRing(m_memory, m_read, GetWaiting()); }
    // No more than is waiting.
    void Take(std::span<uint8_t> destination);
    void Skip(size_t count);

    /// Empties it, and counts from 0 again.
    void Reset() { m_written = m_read = 0; }

private:
    std::span<uint8_t> m_memory;
    uint64_t m_written = 0;
    uint64_t m_read = 0;
};

}  // namespace qelMovie
