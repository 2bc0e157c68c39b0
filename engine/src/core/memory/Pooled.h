#pragma once

#include "core/memory/Memory.h"

namespace qelSys {

/// A base that makes plain `new` and `delete` of a small class use the size-class pools.
template <AllocKind kKind = AllocKind::Misc>
struct Pooled {
    static void* operator new(size_t size)
    {
        return AllocOrStop(AllocatorForSize(size), size, kKind);
    }
    static void operator delete(void* block, size_t size) { AllocatorForSize(size).Free(block); }
};

}  // namespace qelSys
