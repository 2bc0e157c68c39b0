/*
 * Lays out a texture and a bitmap font as chunk payloads, each with its counts or sizes ahead of
 * the data they measure.
 */
#include "tests/support/render/PixmapWriter.h"

namespace support {

ChunkWriter WritePixmap(const TextureWriter& texture)
{
    const Bytes block = texture.Write();
    ChunkWriter out;
    out.U32(static_cast<uint32_t>(block.size()))
        .U32(texture.GetWidth())
        .U32(texture.GetHeight())
        .Raw(block);
    return out;
}

ChunkWriter FontWriter::Write() const
{
    constexpr float kUnusedMetric = 0;
    ChunkWriter out;
    out.Name(pixmap).Floats({ascent, baseHeight, kUnusedMetric, leading, spaceWidth});
    // The count takes 16 bits, so a font can hold at most 65535 glyphs.
    out.U8(upperCaseOnly).U16(static_cast<uint16_t>(glyphs.size()));
    for (const auto& [character, x, y, width, height] : glyphs) {
        out.U8(character).Floats({x, y, width, height});
    }
    return out;
}

}  // namespace support
