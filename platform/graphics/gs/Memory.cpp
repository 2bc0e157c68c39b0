#include "platform/graphics/gs/Memory.h"

namespace host::gs {

PageSet GetPageRange(uint32_t first, uint32_t last)
{
    const PageSet run = ~PageSet() >> (kPageCount - std::min(last - first + 1, kPageCount));
    first %= kPageCount;
    return run << first | run >> (kPageCount - first);
}

PageSet GetPages(PixelFormat format, uint32_t block, uint32_t bufferWidth, uint32_t width,
                 uint32_t height)
{
    return WithLayout(format, block, bufferWidth,
                      [&](auto layout) { return layout.GetPages(width, height); });
}

void Memory::ReadRow(const BufferLayout<32>& layout, uint32_t x, uint32_t y,
                     std::span<uint32_t> pixels) const
{
    const uint32_t row = layout.GetRow(y);
    for (uint32_t& pixel : pixels) {
        pixel = LoadPixel<32>(GetBytes(), layout.GetIndex(row, x++));
    }
}

void Memory::WriteRow(const BufferLayout<32>& layout, uint32_t y, std::span<const uint32_t> pixels)
{
    const uint32_t row = layout.GetRow(y);
    for (uint32_t x = 0; uint32_t pixel : pixels) {
        GetWords()[layout.GetIndex(row, x++)] = pixel;
    }
}

}  // namespace host::gs
