#pragma once

#include "core/text/SymbolTable.h"
#include "files/resource/ResourceInput.h"
#include "tests/support/files/ChunkWriter.h"

namespace support {

/// A `ResourceInput` over its own copy of some bytes, with the symbol table that goes with them.
class MemoryInput final : public ResourceInput {
public:
    explicit MemoryInput(Bytes bytes, std::span<const std::string> symbols = {});
    explicit MemoryInput(const ChunkWriter& payload)
        : MemoryInput(payload.GetBytes(), payload.GetSymbols())
    {
    }

    /// Hands the bytes out in blocks of at most this size, so that values straddle them.
    void SetBlockSize(uint32_t size) { m_blockSize = size; }
    /// Only this many bytes from the start count as arrived. Reading on "waits" for the rest.
    void SetArrived(uint32_t size) { m_arrived = size; }
    /// Whether anything was read that had not arrived, which would have stalled a frame.
    bool HasWaited() const { return m_waited; }
    /// The device gives out after this many bytes from the start.
    void BreakAfter(uint32_t size) { m_breakAfter = size; }

    ByteBuffer ReadInto(uint32_t size) override;

private:
    uint32_t GetBlock(const uint8_t*& block) override;
    void Consume(uint32_t size) override { m_position += size; }
    uint32_t Arrived() override;

    /// The bytes between the source's position and `end` that the device will deliver.
    uint32_t CountUpTo(uint32_t end) const;

    Bytes m_bytes;
    SymbolTable m_symbols;
    uint32_t m_position = 0;
    uint32_t m_blockSize = UINT32_MAX;
    uint32_t m_arrived = UINT32_MAX;
    uint32_t m_breakAfter = UINT32_MAX;
    bool m_waited = false;
};

}  // namespace support
