#pragma once

#include "core/Namespaces.h"

#include <array>
#include <cstdint>
#include <span>

namespace qelSys {

/// Chunks of a heap, grouped by size. With more sizes than rows, neighbouring sizes share a row.
class HeapBlockRows {
public:
    static constexpr uint32_t kMaxRows = 200;

    struct Row {
        uint32_t count;
        uint32_t bytes;
        uint32_t minSize;
        uint32_t maxSize;
        uint32_t lowAddress;
        uint32_t highAddress;
    };

    void Add(uint32_t size, uint32_t address);
    void Clear() { m_count = 0; }

    /// Sorted by size; their ranges do not overlap.
    std::span<const Row> GetRows() const { return {m_rows.data(), m_count}; }

private:
    Row& GetRowFor(uint32_t size, uint32_t address);

    std::array<Row, kMaxRows> m_rows;
    uint32_t m_count = 0;
};

/// What `HeapCore::GetStats` finds.
struct HeapBlockRecord {
    HeapBlockRows live;
    HeapBlockRows free;  ///< With the top chunk.
    uint32_t topSize = 0;
};

}  // namespace qelSys
