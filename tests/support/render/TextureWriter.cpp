/*
 * Builds a texture's image block: a fixed header, then a DMA chain for each mipmap level and, for
 * an indexed format, one for the palette. The setters and AddLevel only gather state; Write does
 * the encoding. AddRecord appends each chain and hands out GS memory page by page through the
 * header's running page count. The register values come last, since they are built from the places
 * that the records were given.
 */
#include "tests/support/render/TextureWriter.h"

#include "platform/graphics/packets/DmaTag.h"
#include "platform/graphics/packets/Qword.h"

#include <bit>
#include <cmath>
#include <cstring>

namespace support {
namespace {

using namespace host;

size_t GetPaletteSize(FormatClass format)
{
    return format == FormatClass::Indexed4 ? 16 : format == FormatClass::Indexed8 ? 256 : 0;
}

uint32_t CountPages(FormatClass format, const Image& image)
{
    // A GS page is 8 KB, so its size in texels depends on their depth: 128x128 at 4 bits, 128x64
    // at 8, 64x64 at 16 and 64x32 at 24 or 32. The comparison below relies on the order of the
    // enumerators.
    const uint32_t pageWidth = IsIndexed(format) ? 128 : 64;
    const uint32_t pageHeight = format == FormatClass::Indexed4   ? 128
                                : format <= FormatClass::Colour16 ? 64
                                                                  : 32;
    // Rounds up to whole pages: a 256x256 image in Indexed8 takes 2 * 4 = 8, and a 16x16 one still
    // takes 1.
    return ((image.GetWidth() + pageWidth - 1) / pageWidth) *
           ((image.GetHeight() + pageHeight - 1) / pageHeight);
}

void AppendColour(Bytes& bytes, FormatClass format, Rgba colour)
{
    if (format == FormatClass::Colour16) {
        // Five bits a channel with red lowest, and alpha cut to one bit that is set from 128 up.
        // Opaque red gives 0x801F, stored low byte first as 1F 80.
        const uint16_t bits = colour.red >> 3 | colour.green >> 3 << 5 | colour.blue >> 3 << 10 |
                              colour.alpha >> 7 << 15;
        bytes.insert(bytes.end(), {uint8_t(bits), uint8_t(bits >> 8)});
        return;
    }
    bytes.insert(bytes.end(), {colour.red, colour.green, colour.blue});
    if (format == FormatClass::Colour32) {
        // Scales alpha to the GS's range, where 128 is opaque: 255 becomes 128 and 0 stays 0.
        bytes.push_back((colour.alpha + 1) / 2);
    }
}

uint8_t FindNearest(const std::vector<Rgba>& palette, Rgba colour)
{
    const auto distance = [&](Rgba entry) {
        return GetColourDistance(entry, colour) + std::abs(entry.alpha - colour.alpha);
    };
    // The first of equally near entries wins. A palette has at most 256 entries, so the index fits
    // a byte.
    return std::ranges::min_element(palette, {}, distance) - palette.begin();
}

Bytes EncodeTexels(const Image& image, FormatClass format, const std::vector<Rgba>& palette)
{
    Bytes bytes;
    for (int y = image.GetHeight() - 1; y >= 0; --y) {
        for (int x = 0; x < image.GetWidth(); ++x) {
            if (!IsIndexed(format)) {
                AppendColour(bytes, format, image.At(x, y));
            } else if (format == FormatClass::Indexed4 && x % 2) {
                // Two texels share a byte, the left one in the low half: indices 3 and 10 give
                // 0xA3.
                bytes.back() |= FindNearest(palette, image.At(x, y)) << 4;
            } else {
                bytes.push_back(FindNearest(palette, image.At(x, y)));
            }
        }
    }
    return bytes;
}

Bytes EncodePalette(std::vector<Rgba> palette, FormatClass texels, FormatClass format)
{
    // Fills up to the full 16 or 256 entries, however few colours the image has.
    palette.resize(GetPaletteSize(texels));
    Bytes bytes;
    for (uint32_t i = 0; i < palette.size(); ++i) {
        // The shuffle of a large palette is its own inverse.
        AppendColour(bytes, format,
                     palette[texels == FormatClass::Indexed8 ? gs::GetPalettePosition(i) : i]);
    }
    return bytes;
}

/// Appends a record's chain, and gives it the next pages of the texture's place in GS memory.
void AddRecord(ImageBlock& head, ImageRecord& record, ChunkWriter& chains, const Bytes& data,
               uint32_t pageCount)
{
    const size_t qwordCount = (data.size() + sizeof(Qword) - 1) / sizeof(Qword);
    // The record keeps the count in a signed 16-bit field, so one chain carries at most 32767
    // quadwords, just under 512 KB.
    assert(qwordCount <= INT16_MAX);
    // The chain's offset counts from the start of the block, header included, so it must be taken
    // before anything is appended to chains.
    record = {.chain = uint32_t(sizeof head + chains.GetSize()),
              .blockOffset = int16_t(head.pageCount * gs::kBlocksPerPage),
              .qwordCount = int16_t(qwordCount)};
    // Moved on only after the record has its offset: with a first level of 8 pages, the first
    // record lies at page 0 and the second at page 8.
    head.pageCount += pageCount;

    const DmaTag send = DmaTag::Continue(qwordCount), end = DmaTag::Return();
    // The first tag sends the quadwords right behind it, and the DMA controller then reads the
    // next tag where they end. Both data and tags must therefore start on a quadword, hence the
    // padding after each.
    chains.Raw(&send, sizeof send).Align(sizeof(Qword)).Raw(data).Align(sizeof(Qword));
    chains.Raw(&end, sizeof end).Align(sizeof(Qword));
}

}  // namespace

TextureWriter& TextureWriter::SetPaletteFormat(FormatClass format)
{
    m_paletteFormat = format;
    return *this;
}

TextureWriter& TextureWriter::SetFiltered(bool filtered)
{
    m_filtered = filtered;
    return *this;
}

TextureWriter& TextureWriter::AddLevel(Image level, float fullSizeDistance)
{
    constexpr float kStepsPerLevel = 16;

    m_levels.push_back(std::move(level));
    // In sixteenths of a level, this cancels the logarithm of the distance: 200 gives -16 * 7.64,
    // rounded to -122. The distance must be positive, and the last call's value holds for all the
    // levels.
    m_lodOffset = std::lround(-kStepsPerLevel * std::log2(fullSizeDistance));
    return *this;
}

TextureWriter& TextureWriter::AddMipmaps(float fullSizeDistance)
{
    constexpr int kSmallest = 8;

    // The shorter side decides: 256x64 gains 128x32, 64x16 and 32x8, then stops. An image with a
    // side of 8 or less gains nothing.
    while (m_levels.size() < ImageBlock::kMaxLevels &&
           std::min(m_levels.back().GetWidth(), m_levels.back().GetHeight()) > kSmallest) {
        AddLevel(m_levels.back().Halved(), fullSizeDistance);
    }
    return *this;
}

Bytes TextureWriter::Write() const
{
    ImageBlock head;
    // The header is written out raw, and SetRegisters reads records whether or not they were
    // filled, so all of it must start as zero.
    std::memset(&head, 0, sizeof head);
    head.width = GetWidth();
    head.height = GetHeight();
    head.levelCount = m_levels.size();
    head.lodOffset = m_lodOffset;
    head.texelClass = m_format;

    const std::vector<Rgba> palette = MakePalette();
    ChunkWriter chains;
    ImageRecord* record = head.records;
    // Levels take the records from 0 on and the palette takes the one after the last level, which
    // is where SetRegisters looks for it.
    for (const Image& level : m_levels) {
        AddRecord(head, *record++, chains, EncodeTexels(level, m_format, palette),
                  CountPages(m_format, level));
    }
    if (IsIndexed(m_format)) {
        head.paletteClass = m_paletteFormat;
        AddRecord(head, *record, chains, EncodePalette(palette, m_format, m_paletteFormat), 1);
    }
    SetRegisters(head);
    return ChunkWriter().Raw(&head, sizeof head).Raw(chains.GetBytes()).GetBytes();
}

std::vector<Rgba> TextureWriter::MakePalette() const
{
    std::vector<Rgba> palette;
    for (const Image& level : m_levels) {
        for (const Rgba colour : level.GetPixels()) {
            // The full-size level comes first, so its colours have first claim on the palette. For
            // a format without one the limit is 0, and the search is never made.
            if (palette.size() < GetPaletteSize(m_format) &&
                std::ranges::find(palette, colour) == palette.end()) {
                palette.push_back(colour);
            }
        }
    }
    return palette;
}

void TextureWriter::SetRegisters(ImageBlock& head) const
{
    const auto block = [&](uint32_t record) -> uint32_t {
        return head.records[record].blockOffset;
    };
    const auto width = [&](uint32_t level) {
        // Takes each level to be half as wide as the one before, whatever size the image given to
        // AddLevel has.
        return GetBufferWidth(m_format, head.width >> level);
    };
    const bool mipmapped = head.levelCount > 1;

    // Counting trailing zeros gives the logarithm only for powers of two: 256 gives 8.
    head.tex0 = gs::ToBits(gs::Tex0{.bufferWidth = width(0),
                                    .format = GetPixelFormat(m_format),
                                    .widthLog2 = uint32_t(std::countr_zero(head.width)),
                                    .heightLog2 = uint32_t(std::countr_zero(head.height)),
                                    .hasAlpha = m_format != FormatClass::Colour24,
                                    .paletteBlock = block(head.levelCount),
                                    .paletteFormat = GetPixelFormat(m_paletteFormat)});
    using enum gs::MinFilter;
    head.tex1 = gs::ToBits(
        gs::Tex1{.fixedLod = !mipmapped,
                 .lastLevel = head.levelCount - 1,
                 .magnifyLinear = m_filtered,
                 .minify = mipmapped ? (m_filtered ? LinearMipNearest : NearestMipNearest)
                                     : (m_filtered ? Linear : Nearest),
                 .lodOffset = m_lodOffset});
    head.mipBases1 =
        gs::ToBits(gs::MipBases1{block(1), width(1), block(2), width(2), block(3), width(3)});
    head.mipBases2 =
        gs::ToBits(gs::MipBases2{block(4), width(4), block(5), width(5), block(6), width(6)});
}

}  // namespace support
