#pragma once

#include "core/Namespaces.h"
#include "platform/graphics/packets/GsRegisters.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

namespace qelRender {

enum class FormatClass : uint8_t {
    None,
    Indexed4,
    Indexed8,
    Colour16,
    Colour24,
    Colour32,
};

constexpr bool IsIndexed(FormatClass format)
{
    return format == FormatClass::Indexed4 || format == FormatClass::Indexed8;
}

host::gs::PixelFormat GetPixelFormat(FormatClass format);

/// The width of an image's buffer in GS memory, where a page of indices is two units wide.
constexpr uint32_t GetBufferWidth(FormatClass format, uint32_t width)
{
    return std::max(width / host::gs::kBufferWidthUnit, IsIndexed(format) ? 2u : 1u);
}

/// A mipmap level or the palette, as it is uploaded.
struct ImageRecord {
    /// A DMA chain of cnt tags and a ret: its offset in the block, and once relocated its address.
    uint32_t chain;
    int16_t blockOffset;  ///< From the texture's place in GS memory.
    int16_t qwordCount;
};

/// The head of a texture's data, which the image chains follow. Block numbers in the register
/// values count from the texture's place in GS memory.
struct alignas(16) ImageBlock {
    static constexpr uint32_t kMaxLevels = 7;
    static constexpr uint32_t kMaxSize = 1024;

    /// The levels' records, then the palette's if there is one.
    uint32_t GetRecordCount() const { return levelCount + IsIndexed(texelClass); }

    uint32_t width;
    uint32_t height;
    host::gs::PixelFormat targetFormat;  ///< Of a render target.
    uint32_t levelCount;
    int16_t lodOffset;  ///< In sixteenths of a level.
    int16_t lodShift;
    FormatClass paletteClass : 4;
    FormatClass texelClass : 4;
    uint64_t tex0;
    uint64_t tex1;
    uint64_t mipBases1;
    uint64_t mipBases2;
    uint32_t pageCount;
    ImageRecord records[kMaxLevels + 1];
    uint8_t relocated;
};
static_assert(sizeof(ImageBlock) == 128 && offsetof(ImageBlock, relocated) == 124);

/// Whether a 16-byte aligned block from a file is safe to make a texture of.
bool IsSoundImageBlock(std::span<const std::byte> block);

}  // namespace qelRender
