#include "platform/kernel/LowMemory.h"

#include "platform/kernel/LargePages.h"

#include <sys/mman.h>

#include <cassert>

// The linker's marks for the two ends of the image.
extern "C" const char __executable_start[];
extern "C" const char _end[];

namespace host {

alignas(kLargePageSize) std::byte detail::g_mainMemory[kMainMemorySize];
alignas(4096) std::byte detail::g_scratchpad[kScratchpadSize];

void UseLargePages(std::span<std::byte> memory)
{
    assert(memory.empty() || IsInMainMemory(memory.data()));
    const auto begin = reinterpret_cast<uintptr_t>(memory.data());
    const uintptr_t first = (begin + kLargePageSize - 1) & ~(kLargePageSize - 1);
    const uintptr_t end = (begin + memory.size()) & ~(kLargePageSize - 1);
    if (first < end) {
        // Advice that the system cannot take leaves small pages, which work as well.
        madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
    }
}

const std::byte* ResolveAddress(uint32_t address, size_t size)
{
    const auto begin = reinterpret_cast<uintptr_t>(__executable_start);
    const auto end = reinterpret_cast<uintptr_t>(_end);
    if (address < begin || address > end || size > end - address) {
        return nullptr;
    }
    return reinterpret_cast<const std::byte*>(uintptr_t{address});
}

}  // namespace host
