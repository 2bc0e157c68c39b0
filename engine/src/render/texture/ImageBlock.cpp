/*
 * Checks texture data from a file before a texture is made of it, and maps format classes to GS
 * pixel formats. IsSoundImageBlock tests the size, then the head, then the chain of each record,
 * and each step relies on the one before.
 */
#include "render/texture/ImageBlock.h"

#include "render/device/FrameList.h"

#include <algorithm>

namespace qelRender {

using namespace host;

namespace {

/// The chain must stay behind the block's head and inside the block, and send what the record says.
bool IsSoundChain(std::span<const Qword> block, const ImageRecord& record)
{
    // A chain right behind the head has offset 128, which is quadword 8.
    if (record.chain < sizeof(ImageBlock) || record.chain % sizeof(Qword) != 0) {
        return false;
    }
    int64_t sent = 0;
    for (size_t position = record.chain / sizeof(Qword); position < block.size();) {
        const auto tag = std::bit_cast<DmaTag>(block[position].Low());
        sent += tag.count;
        // Steps over the tag and its data. A Continue tag of 4 and a Return tag of 2 advance by 5
        // and 3, and send 6, which must equal the record's count.
        position += 1 + tag.count;
        if (tag.id != DmaTagId::Continue) {
            return tag.id == DmaTagId::Return && position <= block.size() &&
                   sent == record.qwordCount;
        }
    }
    return false;
}

bool IsSoundHead(const ImageBlock& image)
{
    constexpr uint32_t kMaxPages = gs::kPageCount - FrameList::kFirstFreeBlock / gs::kBlocksPerPage;

    const auto inRange = [](uint32_t value, uint32_t max) { return value >= 1 && value <= max; };
    const bool hasPalette =
        image.paletteClass == FormatClass::Colour16 || image.paletteClass == FormatClass::Colour32;
    // A zero fails as well as a value too large. The limit on levels keeps the records, palette
    // included, inside their array. A relocated block is refused because its chains would be
    // addresses, not offsets.
    return inRange(image.width, ImageBlock::kMaxSize) &&
           inRange(image.height, ImageBlock::kMaxSize) &&
           inRange(image.levelCount, ImageBlock::kMaxLevels) &&
           inRange(image.pageCount, kMaxPages) &&
           inRange(uint32_t(image.texelClass), uint32_t(FormatClass::Colour32)) &&
           (hasPalette || !IsIndexed(image.texelClass)) && !image.relocated;
}

}  // namespace

gs::PixelFormat GetPixelFormat(FormatClass format)
{
    switch (format) {
    case FormatClass::Indexed4:
        return gs::PixelFormat::Indexed4;
    case FormatClass::Indexed8:
        return gs::PixelFormat::Indexed8;
    case FormatClass::Colour16:
        return gs::PixelFormat::Colour16;
    case FormatClass::Colour24:
        return gs::PixelFormat::Colour24;
    default:
        return gs::PixelFormat::Colour32;
    }
}

bool IsSoundImageBlock(std::span<const std::byte> block)
{
    if (block.size() < sizeof(ImageBlock)) {
        return false;
    }
    const auto& image = *reinterpret_cast<const ImageBlock*>(block.data());
    const std::span qwords(reinterpret_cast<const Qword*>(block.data()),
                           block.size() / sizeof(Qword));
    const auto isSound = [&](const ImageRecord& record) {
        // A negative offset turns into a huge unsigned number and fails.
        return uint32_t(record.blockOffset) < image.pageCount * gs::kBlocksPerPage &&
               IsSoundChain(qwords, record);
    };
    // The head must pass first, since it vouches for the record count used here.
    return IsSoundHead(image) &&
           std::ranges::all_of(std::span(image.records, image.GetRecordCount()), isSound);
}

}  // namespace qelRender
