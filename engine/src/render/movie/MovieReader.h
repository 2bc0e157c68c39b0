#pragma once

#include "files/DataStream.h"
#include "render/movie/ByteRing.h"

namespace qelMovie {

/// Reads a movie's file through a ring, and passes its packets on.
class MovieReader {
public:
    /// Starts an open stream, which it closes in the end.
    MovieReader(DataStream& stream, std::span<uint8_t> ring);
    ~MovieReader() { m_stream.Close(); }
    MovieReader(const MovieReader&) = delete;
    MovieReader& operator=(const MovieReader&) = delete;

    /// Whether more than the file's end code is left.
    bool HasMore() const
    {
        return m_size - m_consumed > static_cast<int32_t>(host::kStartCodeSize);
    }

    /// Hands over the packets that have arrived. False when the sink has room for none of them.
    bool Feed(host::PacketSink& sink);

    /// Once the file has been read: whether a read failed, or the file ended inside a packet or
    /// without the program end code, which the play loop expects as its last bytes.
    bool IsCutShort() const;

private:
    DataStream& m_stream;
    std::span<uint8_t> m_ring;
    int32_t m_size;
    /// What the file holds; `m_size` stops where its packets do.
    int32_t m_fileSize;
    int32_t m_consumed = 0;
    bool m_failed = false;
};

}  // namespace qelMovie
