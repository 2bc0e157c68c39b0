/*
 * Hands out a DataStream's ring as blocks or copies. m_consumed and m_delivered are positions in
 * the stream, not in the ring, and the bytes between them are ready to read. A reader gets them
 * from WaitForData, uses them, and only then calls Consume, which gives their room back to the
 * stream to be overwritten.
 */
#include "files/StreamInput.h"

#include <algorithm>
#include <bit>

namespace qelResource {
namespace {

using Status = DataStream::Status;

/// Small blocks give the ring back in small steps, so that the device reads on meanwhile.
constexpr size_t kBlocksPerRing = 8;

int32_t ChooseRingSize(int32_t minimum)
{
    const auto size = static_cast<uint32_t>(std::max(minimum, StreamInput::kMinRingSize));
    // A minimum of 5000 gives 8192, and one of 1000 is first raised to 4096.
    return static_cast<int32_t>(std::bit_ceil(size));
}

}  // namespace

// The base is initialised before the members, so the size is asked for before the stream is moved
// away.
StreamInput::StreamInput(std::unique_ptr<DataStream> stream, int32_t minRingSize)
    : ResourceInput(stream->GetSize()),
      m_stream(std::move(stream)),
      m_ringSize(ChooseRingSize(minRingSize))
{
    m_ownRing = AllocSectorBuffer(m_ringSize);
    Start(m_ownRing.get());
}

StreamInput::StreamInput(std::unique_ptr<DataStream> stream, void* ring, int32_t ringSize)
    : ResourceInput(stream->GetSize()), m_stream(std::move(stream)), m_ringSize(ringSize)
{
    Start(ring);
}

void StreamInput::Start(void* ring)
{
    m_ring = static_cast<const uint8_t*>(ring);
    // A ring that could not be allocated ends like a stream that will not start: closed, with the
    // source broken.
    if (!ring || !m_stream->Start(ring, m_ringSize)) {
        m_stream->Close();
        BreakSource();
    }
}

ByteBuffer StreamInput::ReadInto(uint32_t size)
{
    // Keeps an oversized request from allocating more than the file can still fill.
    const auto rest = static_cast<uint32_t>(m_stream->GetSize() - m_consumed);
    ByteBuffer bytes(std::min(size, rest));
    uint32_t done = 0;
    while (done < bytes.GetSize()) {
        const std::span<const uint8_t> data = WaitForData();
        if (data.empty()) {
            BreakSource();
            bytes.Resize(done);
            break;
        }
        const uint32_t piece = std::min<uint32_t>(data.size(), bytes.GetSize() - done);
        std::memcpy(bytes.GetData() + done, data.data(), piece);
        Consume(piece);
        done += piece;
    }
    // Compares with the size asked for, not the clamped one: 100 bytes wanted with 40 left gives
    // 40 and fails this check.
    Require(done == size);
    return bytes;
}

uint32_t StreamInput::GetBlock(const uint8_t*& block)
{
    const std::span<const uint8_t> data = WaitForData();
    block = data.data();
    // At most an eighth of the ring, so 512 bytes of 4096; 0 means that no more will come.
    return static_cast<uint32_t>(std::min(data.size(), m_ringSize / kBlocksPerRing));
}

void StreamInput::Consume(uint32_t size)
{
    m_consumed += static_cast<int32_t>(size);
    m_stream->SetReadPosition(m_consumed);
}

uint32_t StreamInput::Arrived()
{
    m_delivered = m_stream->GetDelivered();
    const Status status = m_stream->GetStatus();
    if (status == Status::Failed) {
        BreakSource();
    }
    // A full ring will hold no more, so whoever waits for a larger payload must go on and read it.
    const int32_t end = status == Status::WaitingForRoom ? m_stream->GetSize() : m_delivered;
    return std::max(end - m_consumed, 0);
}

std::span<const uint8_t> StreamInput::WaitForData()
{
    while (m_consumed >= m_delivered) {
        // The status is read before the position. The other way round, bytes delivered between the
        // two calls could be missed when the stream has just closed.
        const Status status = m_stream->GetStatus();
        m_delivered = m_stream->GetDelivered();
        if (m_consumed >= m_delivered && (status == Status::Failed || status == Status::Closed)) {
            return {};
        }
    }
    const int32_t offset = m_consumed % m_ringSize;
    // Stops at the ring's end. With a ring of 8192, 8000 consumed and 9000 delivered, this gives
    // 192 bytes, and the next call gives 808 from offset 0.
    const size_t length = std::min(m_ringSize - offset, m_delivered - m_consumed);
    return {m_ring + offset, length};
}

}  // namespace qelResource
