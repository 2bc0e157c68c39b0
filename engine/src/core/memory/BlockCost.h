#pragma once

#include "core/memory/Memory.h"

// The accounts of allocators that carve up blocks of the default allocator.

namespace qelSys {

/// All that a block takes from the default allocator.
inline uint32_t GetBlockCost(const void* block)
{
    const Allocator& source = GetDefaultAllocator();
    const OverheadRecord overhead = source.GetOverhead();
    return source.GetBlockSize(block) + overhead.perBlock + overhead.perBlockDebug;
}

/// Adds what a block costs beyond the bytes that can be handed out from it.
inline void AddBlockOverhead(OverheadRecord& overhead, const void* block, uint32_t usableBytes)
{
    const uint32_t debugBytes = GetDefaultAllocator().GetOverhead().perBlockDebug;
    overhead.total += GetBlockCost(block) - debugBytes - usableBytes;
    overhead.totalDebug += debugBytes;
}

}  // namespace qelSys
