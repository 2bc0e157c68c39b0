#pragma once

#include "files/DataStream.h"
#include "files/device/DeviceMemory.h"
#include "files/resource/ResourceInput.h"

#include <memory>

namespace qelResource {

/// Reads a DataStream through a ring buffer. A stream that fails breaks the source.
class StreamInput final : public ResourceInput {
public:
    static constexpr int32_t kMinRingSize = 4096;

    /// With a ring of its own, of the first power of two that is at least `minRingSize`.
    StreamInput(std::unique_ptr<DataStream> stream, int32_t minRingSize);
    /// With the caller's sector-aligned ring, whose size is a power of two.
    StreamInput(std::unique_ptr<DataStream> stream, void* ring, int32_t ringSize);

    int32_t GetRingSize() const { return m_ringSize; }

    /// Comes back shorter when the stream ends first.
    ByteBuffer ReadInto(uint32_t size) override;

private:
    uint32_t GetBlock(const uint8_t*& block) override;
    void Consume(uint32_t size) override;
    uint32_t Arrived() override;

    void Start(void* ring);
    /// Waits for data, and gives as much as lies in one piece; nothing when no more will come.
    std::span<const uint8_t> WaitForData();

    SectorBuffer m_ownRing;  // Outlives the stream, which writes to it.
    std::unique_ptr<DataStream> m_stream;
    const uint8_t* m_ring = nullptr;
    int32_t m_ringSize;
    int32_t m_consumed = 0;
    int32_t m_delivered = 0;
};

}  // namespace qelResource
