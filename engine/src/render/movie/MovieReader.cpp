/*
 * Passes a movie from its file stream to the packet sink by way of a ring. Offsets count from the
 * start of the file, and ViewRing maps them into the ring. Each Feed offers what has been
 * delivered but not consumed, then reports the new read position to the stream. Lowering m_size is
 * what ends the reading early.
 */
#include "render/movie/MovieReader.h"

namespace qelMovie {

MovieReader::MovieReader(DataStream& stream, std::span<uint8_t> ring)
    : m_stream(stream), m_ring(ring), m_size(stream.GetSize()), m_fileSize(m_size)
{
    if (!stream.Start(ring.data(), static_cast<int32_t>(ring.size()))) {
        m_size = 0;
        m_failed = true;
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
        // Makes HasMore false, or the play loop would wait forever on an incomplete packet.
        m_size = m_consumed;
        m_failed = m_failed || (hasFailed && delivered < m_fileSize);
    }
    // Waiting for the file is not a refusal: false here could count as a stall and start the
    // outputs early.
    return consumed > 0 || !wasRefused;
}

bool MovieReader::IsCutShort() const
{
    constexpr uint8_t kEndCode[] = {0, 0, 1, host::kProgramEndCode};
    const auto endCodeAt = m_fileSize - static_cast<int32_t>(sizeof(kEndCode));
    // In a file of 1000 bytes, packets may stop at 996, where the end code starts, but not at 900.
    if (m_failed || m_size < endCodeAt || m_stream.GetDelivered() < m_fileSize) {
        return true;
    }
    const host::WrappedBytes end = ViewRing(m_ring, endCodeAt, sizeof(kEndCode));
    for (size_t i = 0; i < sizeof(kEndCode); ++i) {
        if (end[i] != kEndCode[i]) {
            return true;
        }
    }
    return false;
}

}  // namespace qelMovie
