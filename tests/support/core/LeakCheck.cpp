#include "tests/support/core/LeakCheck.h"

#include "core/memory/FixedBlock.h"
#include "core/memory/Heap.h"
#include "core/memory/Scratchpad.h"
#include "core/object/WeakHandleTable.h"

#include <gtest/gtest.h>

namespace support {
namespace {

/// As many as the game has, in case a later test of the same process starts it.
constexpr uint32_t kWeakHandleCount = 8192;

}  // namespace

MemoryUse MemoryUse::Measure()
{
    WeakHandleTable::Init(kWeakHandleCount);
    MemoryUse use{.heapBlocks = GetMainHeap().GetLiveBlocks(),
                  .weakHandles = WeakHandleTable::CountUsedEntries(),
                  .scratchpadBytes = Scratchpad::GetCursor()};
    for (const Allocator* allocator = AllocatorList::GetHead(); allocator;
         allocator = AllocatorList::GetNext(*allocator)) {
        if (allocator->GetType() == AllocatorType::FixedBlock) {
            use.poolItems += static_cast<const FixedBlock*>(allocator)->GetLiveCount();
        }
    }
    return use;
}

std::ostream& operator<<(std::ostream& out, const MemoryUse& use)
{
    return out << use.heapBlocks << " heap blocks, " << use.poolItems << " pool items, "
               << use.weakHandles << " weak handles, " << use.scratchpadBytes
               << " scratchpad bytes";
}

LeakCheck::LeakCheck() : m_before(MemoryUse::Measure()) {}

LeakCheck::~LeakCheck()
{
    // The record of an earlier failure is on the heap too.
    if (!testing::Test::HasFailure()) {
        EXPECT_EQ(MemoryUse::Measure(), m_before) << "the scope left memory allocated";
    }
}

}  // namespace support
