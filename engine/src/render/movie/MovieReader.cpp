#include "render/movie/MovieReader.h"

namespace qelMovie {

MovieReader::MovieReader(DataStream& stream, std::span<uint8_t> ring)
    : m_stream(stream), m_ring(ring), m_size(stream.GetSize())
{
    if (!stream.Start(ring.data(), static_cast<int32_t>(ring.size()))) {
        m_size = 0;
    }
}

bool MovieReader::Feed(host::PacketSink& sink)
{
    const bool hasFailed = m_stream.GetStatus() == DataStream::Status::Failed;
    const int32_t delivered = m_stream.GetDelivered();
    const host::WrappedBytes unread = ViewRing(m_ring, m_consumed, delivered - m_consumed);
    const auto [consumed, wasRefused] = host::Demultiplex(unread, sink);
    m_consumed += static_cast<int32_t>(consumed);
    m_stream.SetReadPosition(m_consumed);

    // The rest of the last packet will never come.
    if (!wasRefused && (hasFailed || delivered >= m_size)) {
        m_size = m_consumed;
    }
    return consumed > 0 || !wasRefused;
}

}  // namespace qelMovie
