#include "platform/storage/IoMemory.h"

#include "platform/kernel/GameThread.h"

#include <algorithm>
#include <map>

namespace host {
namespace {

/// The bottom of the memory is never handed out, so that 0 can mean "none".
constexpr IoAddress kFirstAddress = kIoBlockAlignment;

alignas(kIoBlockAlignment) std::byte g_memory[kIoMemorySize];
/// The size of each allocated block, by its address.
std::map<IoAddress, uint32_t> g_blocks;

/// Calls `visit(address, size)` for each free stretch, from the bottom up.
template <class Visitor>
void ForEachGap(Visitor visit)
{
    IoAddress start = kFirstAddress;
    for (const auto& [address, size] : g_blocks) {
        visit(start, address - start);
        start = address + (size + kIoBlockAlignment - 1) / kIoBlockAlignment * kIoBlockAlignment;
    }
    visit(start, kIoMemorySize - start);
}

}  // namespace

IoAddress AllocIoMemory(uint32_t size)
{
    IoAddress found = 0;
    ForEachGap([&](IoAddress address, uint32_t room) {
        if (found == 0 && size != 0 && size <= room) {
            found = address;
        }
    });
    if (found != 0) {
        const HostHeapScope hostHeap;
        g_blocks.emplace(found, size);
    }
    return found;
}

bool FreeIoMemory(IoAddress address)
{
    return g_blocks.erase(address) != 0;
}

std::byte* ResolveIoAddress(IoAddress address, size_t size)
{
    const auto next = g_blocks.upper_bound(address);
    if (next == g_blocks.begin()) {
        return nullptr;
    }
    const auto& [start, blockSize] = *std::prev(next);
    const uint32_t offset = address - start;
    return offset <= blockSize && size <= blockSize - offset ? g_memory + address : nullptr;
}

uint32_t GetFreeIoMemory()
{
    uint32_t total = 0;
    ForEachGap([&](IoAddress, uint32_t room) { total += room; });
    return total;
}

uint32_t GetLargestFreeIoBlock()
{
    uint32_t largest = 0;
    ForEachGap([&](IoAddress, uint32_t room) { largest = std::max(largest, room); });
    return largest;
}

void ResetIoMemory()
{
    g_blocks.clear();
}

}  // namespace host
