/*
 * Groups chunks into rows sorted by size, adding a row for each new size until the table is full
 * and widening a neighbouring row after that.
 */
#include "core/memory/HeapBlockRecord.h"

#include <algorithm>

namespace qelSys {

void HeapBlockRows::Add(uint32_t size, uint32_t address)
{
    Row& row = GetRowFor(size, address);
    ++row.count;
    row.bytes += size;
    row.minSize = std::min(row.minSize, size);
    row.maxSize = std::max(row.maxSize, size);
    row.lowAddress = std::min(row.lowAddress, address);
    row.highAddress = std::max(row.highAddress, address);
}

HeapBlockRows::Row& HeapBlockRows::GetRowFor(uint32_t size, uint32_t address)
{
    Row* const first = m_rows.data();
    Row* const end = first + m_count;
    // Finds the first row whose largest size is not below this one, the only row that can contain
    // it.
    Row* const row = std::ranges::lower_bound(first, end, size, {}, &Row::maxSize);
    if (row != end && row->minSize <= size) {
        return *row;
    }
    if (m_count < kMaxRows) {
        std::copy_backward(row, end, end + 1);
        ++m_count;
        return *row = {
                   .minSize = size, .maxSize = size, .lowAddress = address, .highAddress = address};
    }
    // Widen whichever neighbour ends up narrower.
    const bool below = row == end || (row != first && size - row[-1].minSize < row->maxSize - size);
    // With rows 16 to 32 and 64 to 64, size 36 widens the lower one, as 20 is less than 28.
    return below ? row[-1] : *row;
}

}  // namespace qelSys
