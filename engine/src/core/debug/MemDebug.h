#pragma once

#include "core/containers/Map.h"
#include "core/debug/DebugRegistry.h"
#include "core/object/Singleton.h"

#include <array>

namespace qelSys {

/// The memory statistics, shown as the tables of the debug group "Memory". They are worked out when
/// a table is read, by walking every allocator. `DebugSystem` owns it.
class MemDebug : public Singleton<MemDebug, AllocKind::Debug> {
public:
    enum GatherFlags : uint32_t { kAllocatorRows = 1, kKindRows = 2 };

    struct KindRow {
        int32_t GetTotal() const { return allocBytes + allocOverhead + debugOverhead; }

        int32_t count = 0;
        int32_t allocBytes = 0;
        int32_t allocOverhead = 0;
        int32_t debugOverhead = 0;
    };

    /// Only heaps can count their blocks; pools and stacks give their size and overhead.
    struct AllocatorRow : KindRow {
        int32_t poolSize = 0;
    };

    /// Refreshes the rows that the flags name.
    void Gather(uint32_t flags);
    KindRow GetKindRow(AllocKind kind) const { return m_kindRows[GetAllocKindIndex(kind)]; }
    AllocatorRow GetAllocatorRow(const Allocator& allocator) { return m_allocatorRows[&allocator]; }

private:
    friend Singleton;

    struct Tables;

    /// Makes the tables only if the debug registry exists.
    MemDebug();
    ~MemDebug();

    void GatherFrom(const Allocator& allocator, uint32_t flags);

    std::array<KindRow, kAllocKindCount> m_kindRows;
    Map<const Allocator*, AllocatorRow> m_allocatorRows;
    std::unique_ptr<Tables> m_tables;
};

}  // namespace qelSys
