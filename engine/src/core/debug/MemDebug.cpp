/*
 * Gathers memory use from the allocators and offers it as four debug tables. A reader calls First,
 * then GetRow and Next in turn; First takes the snapshot, and the later calls read from it. The
 * two heap tables share one HeapBlockRecord, while the kind and allocator tables read rows that
 * Gather leaves in MemDebug.
 */
#include "core/debug/MemDebug.h"

#include "core/memory/Heap.h"
#include "core/memory/HeapBlockRecord.h"

namespace qelSys {
namespace {

constexpr auto kNumber = DebugValue::Kind::Int;
constexpr auto kText = DebugValue::Kind::Text;

// T is deduced from the array alone, so a braced list can mix types, such as a name and a number,
// and each is converted to T.
template <class T>
void Append(Array<T>& array, std::initializer_list<std::type_identity_t<T>> values)
{
    array.InsertRange(array.end(), values.begin(), values.end());
}

/// The columns with which both "By Kind" and "By Allocator" end.
void AppendCostColumns(Array<DebugColumn>& columns)
{
    Append(columns, {{"Total Alloc   ", kNumber},
                     {"Alloc Size    ", kNumber},
                     {"Alloc Overhead", kNumber},
                     {"Debug Overhead", kNumber}});
}

// The total comes first and is the sum of the other three: 100 bytes with overheads of 16 and 8
// give 124, 100, 16, 8.
void AppendCostCells(Array<DebugValue>& cells, const MemDebug::KindRow& row)
{
    Append(cells, {row.GetTotal(), row.allocBytes, row.allocOverhead, row.debugOverhead});
}

void CountBlock(MemDebug::KindRow& row, uint32_t size, const OverheadRecord& overhead)
{
    ++row.count;
    row.allocBytes += size;
    row.allocOverhead += overhead.perBlock;
    row.debugOverhead += overhead.perBlockDebug;
}

/// The main heap's live or free chunks, by size.
class HeapBlockTable final : public DebugTable {
public:
    HeapBlockTable(const char* name, const DebugGroup& group, HeapBlockRecord& record,
                   const HeapBlockRows& rows)
        : DebugTable(name, group.GetIndex()), m_record(record), m_rows(rows)
    {
    }

    void GetColumns(Array<DebugColumn>& columns) override
    {
        Append(columns, {{"Count         ", kNumber},
                         {"Bytes         ", kNumber},
                         {"Min Size      ", kNumber},
                         {"Max Size      ", kNumber},
                         {"Low address   ", kNumber},
                         {"High address  ", kNumber}});
    }

    bool First() override
    {
        // Both heap tables pass the same record here, so starting one while the other is being
        // read can change the rows under it.
        GetMainHeap().GetCore().GetStats(m_record);
        m_index = 0;
        return !m_rows.GetRows().empty();
    }

    bool Next() override { return ++m_index < m_rows.GetRows().size(); }

    void GetRow(Array<DebugValue>& cells) override
    {
        // Valid only after First or Next has returned true, as the index is not checked here.
        const HeapBlockRows::Row& row = m_rows.GetRows()[m_index];
        // Addresses are shown as offsets from the end of the anchor: with a base of 0x1000, a
        // chunk at 0x1400 shows as 1024.
        const uint32_t base = AddressToWord(GetMainHeap().GetCore().GetAnchorEnd());
        Append(cells, {row.count, row.bytes, row.minSize, row.maxSize, row.lowAddress - base,
                       row.highAddress - base});
    }

private:
    HeapBlockRecord& m_record;
    const HeapBlockRows& m_rows;
    uint32_t m_index = 0;
};

/// Every kind that has a name or a block.
class KindTable final : public DebugTable {
public:
    explicit KindTable(const DebugGroup& group) : DebugTable("By Kind", group.GetIndex()) {}

    void GetColumns(Array<DebugColumn>& columns) override
    {
        Append(columns, {{"Kind", kText}, {"Count         ", kNumber}});
        AppendCostColumns(columns);
    }

    bool First() override
    {
        MemDebug::Get().Gather(MemDebug::kKindRows);
        m_index = 0;
        return true;
    }

    bool Next() override
    {
        // Skips kinds with neither a name nor a block: if 5 and 6 have neither and 7 has a block,
        // the row after 4 is 7.
        while (++m_index < kAllocKindCount) {
            const AllocKind kind{m_index};
            if (*GetAllocKindName(kind) || MemDebug::Get().GetKindRow(kind).count > 0) {
                return true;
            }
        }
        return false;
    }

    void GetRow(Array<DebugValue>& cells) override
    {
        const AllocKind kind{m_index};
        const MemDebug::KindRow row = MemDebug::Get().GetKindRow(kind);
        Append(cells, {GetAllocKindName(kind), row.count});
        AppendCostCells(cells, row);
    }

private:
    uint32_t m_index = 0;
};

/// Every allocator, newest first.
class AllocatorTable final : public DebugTable {
public:
    explicit AllocatorTable(const DebugGroup& group) : DebugTable("By Allocator", group.GetIndex())
    {
    }

    void GetColumns(Array<DebugColumn>& columns) override
    {
        Append(columns, {{"Pool", kText},
                         {"Align", kNumber},
                         {"Pool Size     ", kNumber},
                         {"Pool Avail    ", kNumber},
                         {"Count", kNumber}});
        AppendCostColumns(columns);
    }

    bool First() override
    {
        MemDebug::Get().Gather(MemDebug::kAllocatorRows);
        m_allocator = AllocatorList::GetHead();
        return m_allocator != nullptr;
    }

    bool Next() override
    {
        // The step starts from the current allocator, which must therefore still exist. Past the
        // end the pointer stays null, and further calls return false.
        m_allocator = m_allocator ? AllocatorList::GetNext(*m_allocator) : nullptr;
        return m_allocator != nullptr;
    }

    void GetRow(Array<DebugValue>& cells) override
    {
        const MemDebug::AllocatorRow row = MemDebug::Get().GetAllocatorRow(*m_allocator);
        // What is available is the pool's size less blocks and overheads: 1000 bytes with 600 in
        // blocks and 60 of overhead leave 340.
        Append(cells, {m_allocator->GetName(), m_allocator->GetAlignment(), row.poolSize,
                       row.poolSize - row.GetTotal(), row.count});
        AppendCostCells(cells, row);
    }

private:
    const Allocator* m_allocator = nullptr;
};

}  // namespace

// The order of the members matters. The tables take the group's index and refer to the record, so
// both must come before them; on destruction the tables leave the registry first.
struct MemDebug::Tables {
    DebugGroup group{"Memory"};
    HeapBlockRecord heapBlocks;
    HeapBlockTable liveBlocks{"Heap Alloc Blocks", group, heapBlocks, heapBlocks.live};
    HeapBlockTable freeBlocks{"Heap Free Blocks", group, heapBlocks, heapBlocks.free};
    KindTable byKind{group};
    AllocatorTable byAllocator{group};
};

// Without a registry there are no tables, but Gather and the row getters do not depend on them.
MemDebug::MemDebug() : m_tables(DebugRegistry::Exists() ? new (AllocKind::Debug) Tables : nullptr)
{
}

// Defined here because unique_ptr needs the complete Tables type to delete it.
MemDebug::~MemDebug() = default;

void MemDebug::Gather(uint32_t flags)
{
    // Clearing also drops the rows of allocators that have since gone, whose addresses would
    // otherwise stay as keys.
    if (flags & kAllocatorRows) {
        m_allocatorRows.clear();
    }
    if (flags & kKindRows) {
        m_kindRows.fill({});
    }
    for (const Allocator* allocator = AllocatorList::GetHead(); allocator;
         allocator = AllocatorList::GetNext(*allocator)) {
        GatherFrom(*allocator, flags);
    }
}

// Walks the allocator's blocks once for both kinds of row. Three blocks of 100 bytes, with 16 of
// overhead each and a fixed overhead of 64, give the allocator 300 bytes and 112 of overhead. The
// kinds get only the 48 that belongs to blocks, so their sums can be lower than the allocators'.
void MemDebug::GatherFrom(const Allocator& allocator, uint32_t flags)
{
    const OverheadRecord overhead = allocator.GetOverhead();
    AllocatorRow row;
    for (void* block = allocator.NextBlock(nullptr); block; block = allocator.NextBlock(block)) {
        const void* userBlock = allocator.BlockUserPtr(block);
        const uint32_t size = allocator.GetBlockSize(userBlock);
        CountBlock(row, size, overhead);
        if (flags & kKindRows) {
            CountBlock(m_kindRows[GetAllocKindIndex(AllocKindOfBlock(userBlock))], size, overhead);
        }
    }

    if (flags & kAllocatorRows) {
        row.poolSize = allocator.GetTotalSize();
        row.allocOverhead += overhead.total;
        row.debugOverhead += overhead.totalDebug;
        // Storing the row may allocate a map node, so it waits until the walk over this
        // allocator's blocks has ended.
        m_allocatorRows[&allocator] = row;
    }
}

}  // namespace qelSys
