/*
 * Queues coded video for the decoder, with a table of the stream positions that each payload's
 * time stamps cover. Put() adds to both, and Peek() and Consume() pass the bytes on.
 * TakeTimeStamp() finds the stamps by the read position, so its answer depends on what has been
 * consumed.
 */
#include "render/movie/IpuRing.h"

#include "render/movie/MovieLog.h"

#include <algorithm>
#include <utility>

namespace qelMovie {

bool IpuRing::Put(host::WrappedBytes payload, host::TimeStamps stamps)
{
    if (payload.GetSize() > m_bytes.GetFreeSpace()) {
        return false;
    }
    if (payload.GetSize() > 0) {
        // Must come before the bytes go in, as the entry takes GetWritten() for the payload's
        // start.
        QueueStamps(stamps, payload.GetSize());
        m_bytes.Put(payload.head);
        m_bytes.Put(payload.tail);
    }
    return true;
}

bool IpuRing::PutEndCode()
{
    static constexpr uint8_t kEnding[host::kStartCodeSize + kPacketSize] = {0, 0, 1,
                                                                            host::kSequenceEndCode};
    // The unsigned negation gives the distance to the next packet boundary: after 5000 bytes, the
    // code ends at 5004 and 1140 bytes of padding reach 6144.
    const size_t padding = -(m_bytes.GetWritten() + host::kStartCodeSize) % kPacketSize;
    const std::span ending = std::span(kEnding).first(host::kStartCodeSize + padding);
    if (ending.size() > m_bytes.GetFreeSpace()) {
        return false;
    }
    m_bytes.Put(ending);
    return true;
}

std::span<const uint8_t> IpuRing::Peek() const
{
    // Holds back a packet that is still being filled. Only the bytes up to the ring's end are
    // returned; those that wrapped show once these are consumed.
    const size_t unfinished = m_bytes.GetWritten() % kPacketSize;
    const auto [head, tail] = m_bytes.Peek().First(m_bytes.GetWaiting() - unfinished);
    return head;
}

void IpuRing::QueueStamps(host::TimeStamps stamps, uint32_t length)
{
    RetireStamps();
    if (m_stampCount == m_stampTable.size()) {
        // Only the stamps are lost; the payload still goes into the ring.
        PrintMovieError("pts buffer overflow\n");
        return;
    }
    const size_t index = (m_oldestStamp + m_stampCount++) % m_stampTable.size();
    m_stampTable[index] = {stamps, static_cast<uint32_t>(m_bytes.GetWritten()), length};
}

void IpuRing::RetireStamps()
{
    while (m_stampCount > 0 && GetStartCodeOffset(m_stampTable[m_oldestStamp]) >=
                                   static_cast<int32_t>(m_stampTable[m_oldestStamp].length)) {
        m_oldestStamp = (m_oldestStamp + 1) % m_stampTable.size();
        --m_stampCount;
    }
}

int32_t IpuRing::GetStartCodeOffset(const StampEntry& entry) const
{
    // Keeping the low 32 bits makes the difference right even when positions wrap. For a payload
    // at 1000, a read count of 1010 gives 6, and 1002 gives -2, a start before the payload.
    return static_cast<int32_t>(m_bytes.GetRead() - host::kStartCodeSize - entry.position);
}

host::TimeStamps IpuRing::TakeTimeStamp()
{
    RetireStamps();
    StampEntry& oldest = m_stampTable[m_oldestStamp];
    // Only the first picture that begins in a payload has its stamps.
    const bool isCovered = m_stampCount > 0 && GetStartCodeOffset(oldest) >= 0;
    return isCovered ? std::exchange(oldest.stamps, {}) : host::TimeStamps{};
}

}  // namespace qelMovie
