#pragma once

#include "files/AsyncFile.h"
#include "files/DataStream.h"

namespace qelFile {

/// The DataStream over an AsyncFile: keeps one read in flight for as long as the ring has room.
class SectorStream final : public DataStream {
public:
    explicit SectorStream(AsyncFilePtr file) : m_file(std::move(file)) {}
    ~SectorStream() override { Close(); }

    int32_t GetSize() override;
    bool Start(void* ring, int32_t ringSize) override;
    int32_t GetDelivered() override;
    Status GetStatus() override;
    void SetReadPosition(int32_t position) override;
    void Close() override;

private:
    void Poll();
    void PollOpen();
    void PollRead();
    void IssueRead();
    int32_t GetNextReadLength() const;
    int64_t GetRoom() const { return int64_t{m_consumer} + m_ringSize - m_delivered; }

    AsyncFilePtr m_file;
    AsyncRequestPtr m_request;
    /// What `m_request` asked for; 0 once it is cancelled.
    int32_t m_inFlight = 0;
    Status m_status = Status::Opening;
    int32_t m_size = 0;
    int32_t m_delivered = 0;
    int32_t m_consumer = 0;
    uint8_t* m_ring = nullptr;
    int32_t m_ringSize = 0;
    /// The unit in which the ring is refilled.
    int32_t m_granule = 0;
};

}  // namespace qelFile
