/*
 * Fills a ring buffer from an asynchronous file, with at most one read under way and no thread of
 * its own: state moves on when a caller asks. GetDelivered and GetStatus go through Poll, which
 * turns a finished open into Open or Failed, and a finished read into delivered bytes followed by
 * the next read or by WaitingForRoom. SetReadPosition ends that wait or skips data. Positions are
 * offsets in the stream; the place in the ring is the position modulo the ring size.
 */
#include "files/device/SectorStream.h"

#include "core/memory/Allocator.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <utility>

namespace qelFile {
namespace {

constexpr int32_t kGranulesPerRing = 8;
constexpr int32_t kPreferredReadLength = 32 << 10;

}  // namespace

int32_t SectorStream::GetSize()
{
    WaitUntilOpen();
    return m_size;
}

bool SectorStream::Start(void* ring, int32_t ringSize)
{
    assert(ringSize >= 2 * kSectorSize && std::has_single_bit(static_cast<uint32_t>(ringSize)));
    if (!WaitUntilOpen()) {
        return false;
    }
    m_ring = static_cast<uint8_t*>(ring);
    m_ringSize = ringSize;
    // An eighth of the ring, so 8192 bytes for a ring of 65536, but at least one sector.
    m_granule = std::max(ringSize / kGranulesPerRing, kSectorSize);
    IssueRead();
    return true;
}

int32_t SectorStream::GetDelivered()
{
    Poll();
    return m_delivered;
}

DataStream::Status SectorStream::GetStatus()
{
    Poll();
    return m_status;
}

void SectorStream::SetReadPosition(int32_t position)
{
    // In other states the position is not even recorded.
    if (m_status != Status::Reading && m_status != Status::WaitingForRoom) {
        return;
    }
    const int32_t granuleStart = RoundDown(position, m_granule);
    // The exchange stores the position in either case. With a granule of 4096, a move from 5000 to
    // 8000 changes nothing more, while one from 8000 to 8200 goes on.
    if (granuleStart == RoundDown(std::exchange(m_consumer, position), m_granule)) {
        return;
    }
    if (m_status == Status::WaitingForRoom) {
        IssueRead();
        return;
    }
    if (m_inFlight == 0 || position - m_delivered < m_inFlight) {
        return;
    }
    // The consumer has skipped past the read in flight: what it skipped is not fetched.
    m_request->Cancel();
    // The status stays Reading, so PollRead still waits for the cancelled request to end before
    // the ring is written again. The zero tells it to ignore that request's result.
    m_inFlight = 0;
    m_delivered = std::max(m_delivered, granuleStart);
}

void SectorStream::Close()
{
    if (std::exchange(m_inFlight, 0) != 0) {
        m_request->Cancel();
    }
    m_status = Status::Closing;
    m_request.reset();
    m_file.reset();
    m_status = Status::Closed;
}

void SectorStream::Poll()
{
    if (m_status == Status::Opening) {
        PollOpen();
    } else if (m_status == Status::Reading) {
        PollRead();
    }
}

void SectorStream::PollOpen()
{
    const AsyncStatus open = m_file->GetStatus();
    if (open == AsyncStatus::Pending) {
        return;
    }
    // A failed open and a negative size end alike: Failed, with a size of 0.
    const int32_t size = open == AsyncStatus::Done ? m_file->GetSize() : -1;
    m_size = std::max(size, 0);
    m_status = size >= 0 ? Status::Open : Status::Failed;
}

void SectorStream::PollRead()
{
    const AsyncStatus read = m_request->GetStatus();
    if (read == AsyncStatus::Pending) {
        return;
    }
    if (std::exchange(m_inFlight, 0) != 0) {
        // No bytes at all mean that the file is shorter than it claims.
        const int32_t count = read == AsyncStatus::Done ? m_request->GetResult() : 0;
        if (count <= 0) {
            m_status = Status::Failed;
            return;
        }
        // An archive entry's last read runs on into its neighbour.
        m_delivered += std::min(count, m_size - m_delivered);
    }
    m_request.reset();
    if (GetRoom() < m_granule) {
        m_status = Status::WaitingForRoom;
    } else {
        IssueRead();
    }
}

void SectorStream::IssueRead()
{
    // Closed therefore means that everything is delivered, not that it is consumed. An empty file
    // ends here straight from Start, which still returns true.
    if (m_delivered >= m_size) {
        Close();
        return;
    }
    const int32_t length = GetNextReadLength();
    m_request = m_file->Read(m_delivered, length, m_ring + m_delivered % m_ringSize);
    m_status = m_request ? Status::Reading : Status::Failed;
    m_inFlight = m_request ? length : 0;
}

/// Whole granules, unless a short read has left the stream between two of them.
int32_t SectorStream::GetNextReadLength() const
{
    const int32_t toRingEnd = m_ringSize - m_delivered % m_ringSize;
    // One read cannot wrap round the ring. The room is 64 bits wide because consumer plus ring
    // size may pass the 32-bit range.
    const auto space = static_cast<int32_t>(std::min<int64_t>(GetRoom(), toRingEnd));
    const int32_t granules = RoundDown(std::min(space, kPreferredReadLength), m_granule);
    // With 3096 bytes left before the ring's end and a granule of 4096, the granules round down to
    // 0, are raised to 4096 and cut to 3096, which brings the stream back to a granule boundary.
    const int32_t length = std::min(std::max(granules, m_granule), space);
    return m_file->AllowsShortReads() ? length : std::min(length, m_size - m_delivered);
}

}  // namespace qelFile
