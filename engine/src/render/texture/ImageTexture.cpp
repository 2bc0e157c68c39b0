/*
 * Makes textures from image blocks and writes their uploads into a frame's DMA list. The
 * constructor turns the chains' offsets into addresses, which UploadRecord later calls. Upload
 * picks the finest level needed for a depth, and sends it, the coarser ones and the palette.
 */
#include "render/texture/ImageTexture.h"

#include "core/math/Scalar.h"
#include "core/memory/Memory.h"
#include "core/memory/Ptr32.h"
#include "render/device/FrameList.h"

namespace qelRender {

using namespace host;

ImageTexture* ImageTexture::Create(RenderBlock<ImageBlock> block)
{
    // An empty block gives null instead of a texture.
    return block ? new (AllocKind::Texture) ImageTexture(std::move(block)) : nullptr;
}

ImageTexture::ImageTexture(RenderBlock<ImageBlock> block)
    : Texture(block.get()), m_block(std::move(block))
{
    // The flag lives in the block itself, so its address is added just once, even if another
    // texture is made of the same block later.
    if (!std::exchange(m_block->relocated, true)) {
        for (ImageRecord& record : std::span(m_block->records, m_block->GetRecordCount())) {
            record.chain += AddressToWord(m_block.get());
        }
    }
}

ImageTexture* ImageTexture::CreateWhite()
{
    constexpr uint32_t kSizeLog2 = 3;
    constexpr uint32_t kSize = 1 << kSizeLog2;
    constexpr uint16_t kWhite = 0xffff;

    // Laid out like a block from a file: the tag follows the head at offset 128, and the alignment
    // puts the texels in the next quadword.
    struct WhiteImage {
        ImageBlock head;
        DmaTag tag;
        alignas(Qword) uint16_t texels[kSize * kSize];
    };
    // 8 * 8 texels of 2 bytes are 128 bytes, or 8 quadwords.
    constexpr int16_t kQwordCount = kSize * kSize * sizeof kWhite / sizeof(Qword);

    void* memory = RenderAllocAligned(sizeof(WhiteImage), alignof(WhiteImage), AllocKind::Texture);
    if (!memory) {
        StopOutOfMemory();
    }
    auto* image = new (memory)
        WhiteImage{.head = {.width = kSize,
                            .height = kSize,
                            .levelCount = 1,
                            .texelClass = FormatClass::Colour16,
                            .tex0 = gs::ToBits(gs::Tex0{.bufferWidth = 1,
                                                        .format = gs::PixelFormat::Colour16,
                                                        .widthLog2 = kSizeLog2,
                                                        .heightLog2 = kSizeLog2,
                                                        .hasAlpha = true}),
                            .pageCount = 1,
                            .records = {{.chain = sizeof(ImageBlock), .qwordCount = kQwordCount}}},
                   .tag = DmaTag::Return(kQwordCount)};
    std::ranges::fill(image->texels, kWhite);
    // The head comes first in WhiteImage, so its address is also that of the whole allocation.
    return Create(RenderBlock<ImageBlock>(&image->head));
}

uint32_t ImageTexture::GetMemoryUsage() const
{
    constexpr uint32_t kReportedSize = 20;
    return RenderBlockSize(m_block.get()) + kReportedSize;
}

uint32_t ImageTexture::GetFirstLevel(float depth) const
{
    constexpr int kStepsPerLevel = 16;
    constexpr int kPower = 4;

    // Also true for a depth that is not a number.
    if (!(depth > 0)) {
        return 0;
    }
    // The exponent of the fourth power is the logarithm to a quarter of a level.
    const int exponent =
        std::ilogb(ClampFloat(Square(Square(depth)), kSmallestNormalFloat, kFloatMax));
    // With no offset or shift, a depth of 4 gives 4^4 = 256, exponent 8 and 32 steps, which is
    // level 2.
    const int steps = m_block->lodOffset + m_block->lodShift * kStepsPerLevel +
                      exponent * (kStepsPerLevel / kPower);
    // Stopping at the last level means that at least one is uploaded, however great the depth.
    return std::clamp<int>(steps / kStepsPerLevel, 0, m_block->levelCount - 1);
}

void ImageTexture::Upload(FrameList& list, float depth) const
{
    const ImageBlock& image = *m_block;
    // Sizes halve with each level but stay at least 1, so a 16 by 4 image has a level 3 of 2 by 1.
    for (uint32_t level = GetFirstLevel(depth); level < image.levelCount; ++level) {
        UploadRecord(list, image.records[level], image.texelClass,
                     std::max(image.width >> level, 1u), std::max(image.height >> level, 1u));
    }
    // The palette's record follows the last level's. It is used below for indexed texels alone, as
    // other images have none.
    const ImageRecord& palette = image.records[image.levelCount];
    // 16 colours are sent as 8 by 2, and 256 as 16 by 16.
    if (image.texelClass == FormatClass::Indexed4) {
        UploadRecord(list, palette, image.paletteClass, 8, 2);
    } else if (image.texelClass == FormatClass::Indexed8) {
        UploadRecord(list, palette, image.paletteClass, 16, 16);
    }
}

void ImageTexture::UploadRecord(FrameList& list, const ImageRecord& record, FormatClass format,
                                uint32_t width, uint32_t height) const
{
    // A GIF tag, three registers and the image's GIF tag.
    constexpr uint32_t kHeaderSize = 5;

    PacketWriter out(list.Reserve(1 + kHeaderSize));
    // The call sends the header, then follows the record's chain, whose Return tag leads back to
    // the list behind the header. The texture needs its place in GS memory by now, because the
    // block is counted from there.
    out.Tag(DmaTag::Call(kHeaderSize, WordToAddress<Qword>(record.chain)));
    out.SetRegisters(gs::TransferBuffer{.block = GetGsBlock() + record.blockOffset,
                                        .bufferWidth = GetBufferWidth(format, width),
                                        .format = GetPixelFormat(format)},
                     gs::TransferSize{width, height}, gs::TransferStart{});
    // Announces the data that the chain sends, so the count must equal the sum of its tags.
    out.Write(GifTag::Image(record.qwordCount));
}

}  // namespace qelRender
