#pragma once

#include "core/memory/Memory.h"

namespace qelSys {

/// Gives a standard container the engine's memory: single nodes from the size-class pools, runs of
/// elements from the default allocator.
template <class T>
class StdAllocator {
public:
    using value_type = T;

    constexpr StdAllocator() = default;
    template <class U>
    constexpr StdAllocator(const StdAllocator<U>&)
    {
    }

    T* allocate(size_t count)
    {
        return static_cast<T*>(AllocOrStop(GetSource(count), count * sizeof(T), AllocKind::Misc));
    }
    void deallocate(T* block, size_t count) { GetSource(count).Free(block); }

    bool operator==(const StdAllocator&) const = default;

private:
    static Allocator& GetSource(size_t count)
    {
        return count == 1 ? AllocatorForSize(sizeof(T)) : GetDefaultAllocator();
    }
};

}  // namespace qelSys
