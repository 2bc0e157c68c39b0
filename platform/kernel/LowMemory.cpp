#include "platform/kernel/LowMemory.h"

// The linker's marks for the two ends of the image.
extern "C" const char __executable_start[];
extern "C" const char _end[];

namespace host {

alignas(4096) std::byte detail::g_mainMemory[kMainMemorySize];
alignas(4096) std::byte detail::g_scratchpad[kScratchpadSize];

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
