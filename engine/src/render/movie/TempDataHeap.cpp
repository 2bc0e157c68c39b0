/*
 * Carves a fixed block out of the main heap and runs a separate heap inside it. Both pointers are
 * file-wide, so one such heap can exist at a time.
 */
#include "render/movie/TempDataHeap.h"

#include <cassert>
#include <utility>

namespace qelMovie {
namespace {

constexpr uint32_t kTempDataSize = 5'004'792;
constexpr uint32_t kTempDataAlignment = 16;

void* g_block = nullptr;
RegionHeap* g_heap = nullptr;

}  // namespace

HeapAllocator* CreateTempDataHeap()
{
    assert(!g_block);
    g_block = GetMainHeap().AllocAligned(kTempDataAlignment, kTempDataSize, AllocKind::Bookkeeping);
    if (g_block) {
        g_heap =
            new (AllocKind::Bookkeeping) RegionHeap(g_block, kTempDataSize, kTempDataAlignment);
    }
    if (g_heap) {
        g_heap->SetName("TempData");
    }
    return g_heap;
}

void DestroyTempDataHeap()
{
    // The heap goes before the block it manages. Clearing both pointers makes a second call
    // harmless and lets the heap be created again.
    delete std::exchange(g_heap, nullptr);
    if (g_block) {
        GetMainHeap().Free(std::exchange(g_block, nullptr));
    }
}

}  // namespace qelMovie
