/*
 * Backs a general heap with one contiguous block. The allocator layer counts blocks and reports
 * failures, the core cuts chunks, and the memory source beneath moves a break through the block
 * whenever the core asks for more or trims. A source sets up its size classes, if any, before its
 * anchor, which is the first allocation.
 */
#include "core/memory/Heap.h"

#include "core/log/Log.h"
#include "platform/kernel/LargePages.h"
#include "platform/kernel/LowMemory.h"
#include "platform/kernel/Sanitizer.h"

#include <cstring>
#include <new>

namespace qelSys {

void* HeapAllocator::AllocAligned(size_t alignment, size_t size, AllocKind)
{
    const uint32_t chunkSize = m_core->GetChunkSize(size);
    return Count(m_core->Memalign(alignment, size), size, chunkSize);
}

void* HeapAllocator::NextBlock(const void* block) const
{
    return block ? m_core->NextBlock(block) : m_core->FirstBlock();
}

void HeapAllocator::ReportFailure(size_t requestedSize) const
{
    if (this == &GetMainHeap()) {
        LogError("ERROR: Out of memory requesting %d bytes\n", static_cast<int>(requestedSize));
    }
}

namespace {

/// Where the size classes go at the end of a block, on a page of their own; null if they do not
/// fit.
std::byte* PlaceSizeClasses(std::span<std::byte> block)
{
    const uintptr_t start = reinterpret_cast<uintptr_t>(block.data());
    const uintptr_t end = start + block.size();
    if (block.size() < 2 * sizeof(HeapCore::SizeClasses)) {
        return nullptr;
    }
    // Rounding down only moves the start lower, so the classes still end inside the block.
    return reinterpret_cast<std::byte*>(
        RoundDown<uintptr_t>(end - sizeof(HeapCore::SizeClasses), HeapCore::kPageSize));
}

}  // namespace

BlockMemorySource::BlockMemorySource(std::span<std::byte> block, uint32_t alignment,
                                     bool trimAllowed, Classes classes)
    : HeapCore(alignment, trimAllowed), m_block(block)
{
    if (std::byte* place = classes == Classes::AtEnd ? PlaceSizeClasses(block) : nullptr) {
        // Shortening the block to where the classes start keeps the break from ever reaching them.
        m_block = block.first(static_cast<size_t>(place - block.data()));
        KeepSizeClasses(new (place) SizeClasses{});
    }
}

BlockMemorySource::~BlockMemorySource()
{
    host::Unpoison(m_block.data(), m_break);
}

std::byte* BlockMemorySource::MoreCore(ptrdiff_t delta)
{
    const ptrdiff_t newBreak = m_break + delta;
    if (newBreak < 0 || newBreak > std::ssize(m_block)) {
        return nullptr;
    }
    // Returns the lower of the old and new breaks: from 4096, a delta of 4096 returns offset 4096
    // and moves the break to 8192, and -4096 then returns offset 4096 again. A delta of 0 just
    // reports the break.
    std::byte* lowerBreak = m_block.data() + (delta > 0 ? m_break : newBreak);
    m_break = newBreak;
    return lowerBreak;
}

SystemMemorySource::SystemMemorySource(uint32_t alignment)
    : BlockMemorySource(host::GetMainMemory(), alignment, /*trimAllowed=*/false, Classes::AtEnd)
{
    // Before anything is touched, which would fix the first pages' size.
    host::UseLargePages(GetBlock());
    AllocateAnchor();
}

RegionMemorySource::RegionMemorySource(std::span<std::byte> block, uint32_t alignment)
    : BlockMemorySource(block, alignment, /*trimAllowed=*/true)
{
    // Called from this constructor and not the base's, where the virtual call would reach the
    // base's `MoreCore` and leave the first memory uncleared.
    AllocateAnchor();
}

std::byte* RegionMemorySource::MoreCore(ptrdiff_t delta)
{
    std::byte* memory = BlockMemorySource::MoreCore(delta);
    if (memory && delta > 0) {
        host::Unpoison(memory, delta);
        // Memory that was trimmed and is taken again may hold old data, so it is cleared on every
        // advance.
        std::memset(memory, 0, delta);
    }
    return memory;
}

Heap::Heap(uint32_t alignment) : HeapAllocator(&m_source), m_source(alignment) {}

RegionHeap::RegionHeap(void* block, uint32_t size, uint32_t alignment)
    : HeapAllocator(&m_source), m_source({static_cast<std::byte*>(block), size}, alignment)
{
}

}  // namespace qelSys
