#pragma once

#include "core/Namespaces.h"

#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <span>

namespace qelSound {

/// A fixed pool of records that stay where they are. The record freed last is the next one taken.
template <class T, size_t kCapacity>
class ListAllocator {
public:
    /// A record in its initial state, or null when the pool is empty.
    T* Take()
    {
        if (IsExhausted()) {
            return nullptr;
        }
        T& record = m_records[m_freeCount > 0 ? m_free[--m_freeCount] : m_touchedCount++];
        record = T{};
        return &record;
    }

    /// The record keeps its contents until it is taken again.
    void Free(T& record)
    {
        assert(m_freeCount < m_touchedCount);
        m_free[m_freeCount++] = static_cast<uint16_t>(&record - m_records.data());
    }

    void FreeAll() { m_freeCount = m_touchedCount = 0; }

    bool IsExhausted() const { return m_freeCount == 0 && m_touchedCount == kCapacity; }

    /// Every record that has ever been taken, freed since or not, in pool order.
    std::span<T> GetRecords() { return {m_records.data(), m_touchedCount}; }

private:
    static_assert(kCapacity <= UINT16_MAX);

    std::array<T, kCapacity> m_records{};
    std::array<uint16_t, kCapacity> m_free{};
    size_t m_freeCount = 0;
    size_t m_touchedCount = 0;
};

}  // namespace qelSound
