#include "platform/graphics/gs/Memory.h"

#include "platform/kernel/LargePages.h"

#include <sys/mman.h>

#include <cstdlib>
#include <cstring>

namespace host::gs {

namespace {

/// For each count of pages, those below it: a run is the difference of two, or where it wraps
/// past the end of memory, the union of one and the complement of another.
const std::array<PageSet, kPageCount + 1>& GetPagesBelow()
{
    static const std::array<PageSet, kPageCount + 1> below = [] {
        std::array<PageSet, kPageCount + 1> sets{};
        for (uint32_t count = 1; count <= kPageCount; ++count) {
            sets[count] = sets[count - 1];
            sets[count].set(count - 1);
        }
        return sets;
    }();
    return below;
}

}  // namespace

PageSet GetPageRange(uint32_t first, uint32_t last)
{
    const std::array<PageSet, kPageCount + 1>& below = GetPagesBelow();
    const uint32_t count = std::min(last - first + 1, kPageCount);
    first %= kPageCount;
    const uint32_t end = first + count;
    return end <= kPageCount ? below[end] & ~below[first] : below[end - kPageCount] | ~below[first];
}

PageSet GetPages(PixelFormat format, uint32_t block, uint32_t bufferWidth, uint32_t width,
                 uint32_t height)
{
    return WithLayout(format, block, bufferWidth,
                      [&](auto layout) { return layout.GetPages(width, height); });
}

Memory::Memory()
{
    // Large pages, where the system gives them, spare drawing, which strides across the whole of
    // memory, most of its page walks.
    void* bytes = std::aligned_alloc(kLargePageSize, sizeof(Storage));
    if (!bytes) {
        std::abort();
    }
    madvise(bytes, sizeof(Storage), MADV_HUGEPAGE);
    std::memset(bytes, 0, sizeof(Storage));
    m_storage = static_cast<Storage*>(bytes);
}

Memory::~Memory()
{
    std::free(m_storage);
}

namespace {

/// Calls `copy(index, first, count)` for runs of a row's pixels that lie side by side in memory:
/// whole cells where it can, single pixels at the ends.
template <typename Copy>
void ForEachRun(const BufferLayout<32>& layout, uint32_t x, uint32_t y, size_t count, Copy copy)
{
    const uint32_t row = layout.GetRow(y);
    uint32_t done = 0;
    const auto single = [&] {
        copy(layout.GetIndex(row, x + done), done, 1u);
        ++done;
    };
    while (done < count && (x + done) % kCellWidth != 0) {
        single();
    }
    for (; done + kCellWidth <= count; done += kCellWidth) {
        copy(layout.GetIndex(row, x + done), done, kCellWidth);
    }
    while (done < count) {
        single();
    }
}

}  // namespace

void Memory::ReadRow(const BufferLayout<32>& layout, uint32_t x, uint32_t y,
                     std::span<uint32_t> pixels) const
{
    const auto* words = reinterpret_cast<const uint32_t*>(GetBytes());
    ForEachRun(layout, x, y, pixels.size(), [&](uint32_t index, uint32_t first, uint32_t count) {
        std::copy_n(words + index, count, pixels.data() + first);
    });
}

void Memory::WriteRow(const BufferLayout<32>& layout, uint32_t y, std::span<const uint32_t> pixels)
{
    uint32_t* words = GetWords();
    ForEachRun(layout, 0, y, pixels.size(), [&](uint32_t index, uint32_t first, uint32_t count) {
        std::copy_n(pixels.data() + first, count, words + index);
    });
}

}  // namespace host::gs
