#include "platform/graphics/gs/TextureCache.h"

#include "platform/graphics/gs/Colour.h"

#include <bit>
#include <cstring>

namespace host::gs {
namespace {

constexpr uint32_t kMaxSizeLog2 = 10;

struct Level {
    uint32_t block;
    uint32_t bufferWidth;
    uint32_t width;
    uint32_t height;
};

uint32_t GetLevelSize(uint32_t sizeLog2, uint32_t level)
{
    return std::max(1u, 1u << std::min(sizeLog2, kMaxSizeLog2) >> level);
}

Level GetLevel(const TextureSource& source, uint32_t level)
{
    const auto tex0 = FromBits<Tex0>(source.tex0);
    const auto low = FromBits<MipBases1>(source.mipBases1);
    const auto high = FromBits<MipBases2>(source.mipBases2);
    const uint32_t places[kMaxLevels][2] = {
        {tex0.block, tex0.bufferWidth},           {low.firstBlock, low.firstBufferWidth},
        {low.secondBlock, low.secondBufferWidth}, {low.thirdBlock, low.thirdBufferWidth},
        {high.firstBlock, high.firstBufferWidth}, {high.secondBlock, high.secondBufferWidth},
        {high.thirdBlock, high.thirdBufferWidth},
    };
    return {places[level][0], places[level][1], GetLevelSize(tex0.widthLog2, level),
            GetLevelSize(tex0.heightLog2, level)};
}

/// The shape of a palette's image; empty for the formats that have none.
Level GetPalette(const Tex0& tex0)
{
    switch (tex0.format) {
    case PixelFormat::Indexed4:
        return {tex0.paletteBlock, 1, 8, 2};
    case PixelFormat::Indexed8:
        return {tex0.paletteBlock, 1, 16, 16};
    default:
        return {};
    }
}

PixelFormat GetPaletteFormat(const Tex0& tex0)
{
    return tex0.paletteFormat == PixelFormat::Colour16 ? PixelFormat::Colour16
                                                       : PixelFormat::Colour32;
}

/// A cell's row of texels, which are converted together.
using CellRow = uint32_t __attribute__((vector_size(kCellWidth * sizeof(uint32_t))));

template <uint32_t Bits>
CellRow LoadCellRow(const uint8_t* at)
{
    if constexpr (Bits == 32) {
        CellRow texels;
        std::memcpy(&texels, at, sizeof texels);
        return texels;
    } else if constexpr (Bits == 16) {
        using Halves = uint16_t __attribute__((vector_size(kCellWidth * sizeof(uint16_t))));
        Halves texels;
        std::memcpy(&texels, at, sizeof texels);
        return __builtin_convertvector(texels, CellRow);
    } else {
        return CellRow{LoadPixel<Bits>(at, 0), LoadPixel<Bits>(at, 1), LoadPixel<Bits>(at, 2),
                       LoadPixel<Bits>(at, 3)};
    }
}

/// `convert` takes a `CellRow` of stored values to one of texels. The two rows of a cell lie one
/// after the other in memory, and are converted together.
template <uint32_t Bits, typename Convert>
void ConvertLevel(const Memory& memory, const Level& level, uint32_t* texels, Convert convert)
{
    using Layout = BufferLayout<Bits>;
    constexpr uint32_t kCellRowBytes = kCellWidth * Bits / 8;
    const Layout layout(level.block, level.bufferWidth);
    const uint8_t* bytes = memory.GetBytes();
    const uint32_t width = level.width;
    const uint32_t cells = width / kCellWidth;
    // A whole cell's place within its row is the same in every row.
    std::array<uint32_t, (1u << kMaxSizeLog2) / kCellWidth> columns;
    for (uint32_t cell = 0; cell < cells; ++cell) {
        columns[cell] = Layout::GetColumn(cell * kCellWidth);
    }
    // Neighbouring cells of a block's cell row lie side by side in a cache line, which is asked
    // for once. A level starts at a block's edge, so that its lines do too.
    constexpr uint32_t kCellsPerLine =
        std::min(Layout::kBlockWidth / kCellWidth, kCacheLineBytes / (kCellRowBytes * kCellHeight));
    static_assert(Layout::kBlockWidth / kCellWidth % kCellsPerLine == 0);
    constexpr uint32_t kTexelsPerLine = kCacheLineBytes / sizeof(uint32_t);
    const auto convertRows = [&]<uint32_t kRows>(uint32_t y) {
        const uint32_t row = layout.GetRow(y);
        // The cells below are asked for ahead of time: the swizzled order hides them from the
        // processor's own prefetching, and the copy of a big texture is long out of the cache.
        const bool prefetches = y + kCellHeight < level.height;
        const uint32_t rowBelow = layout.GetRow(y + kCellHeight);
        if (prefetches) {
            for (uint32_t half = 0; half < kCellHeight; ++half) {
                const uint32_t* const below = texels + (kCellHeight + half) * width;
                for (uint32_t x = 0; x < width; x += kTexelsPerLine) {
                    __builtin_prefetch(below + x, 1);
                }
            }
        }
        // The cells of a line lie one after the other, so that one place serves them all.
        const auto convertLine = [&](uint32_t cell, uint32_t count) __attribute__((always_inline))
        {
            if (prefetches) {
                __builtin_prefetch(bytes + Layout::Wrap(rowBelow + columns[cell]) * Bits / 8);
            }
            const uint8_t* const at =
                bytes + Layout::Wrap(row + columns[cell]) / kCellWidth * kCellRowBytes;
            for (uint32_t next = 0; next < count; ++next) {
                uint32_t* const to = texels + (cell + next) * kCellWidth;
                for (uint32_t half = 0; half < kRows; ++half) {
                    const CellRow run = convert(
                        LoadCellRow<Bits>(at + (next * kCellHeight + half) * kCellRowBytes));
                    std::memcpy(to + half * width, &run, sizeof run);
                }
            }
        };
        uint32_t cell = 0;
        for (; cell + kCellsPerLine <= cells; cell += kCellsPerLine) {
            convertLine(cell, kCellsPerLine);
        }
        if (cell < cells) {
            convertLine(cell, cells - cell);
        }
        for (uint32_t half = 0; half < kRows; ++half) {
            for (uint32_t x = cells * kCellWidth; x < width; ++x) {
                const uint32_t index = layout.GetIndex(row + half * kCellWidth, x);
                texels[half * width + x] = convert(CellRow{} + LoadPixel<Bits>(bytes, index))[0];
            }
        }
        texels += kRows * width;
    };
    uint32_t y = 0;
    for (; y + kCellHeight <= level.height; y += kCellHeight) {
        convertRows.template operator()<kCellHeight>(y);
    }
    if (y < level.height) {
        convertRows.template operator()<1>(y);
    }
}

void DecodeColours(const Memory& memory, PixelFormat format, const Level& level, TexAlpha alpha,
                   uint32_t* texels)
{
    if (format == PixelFormat::Colour16) {
        ConvertLevel<16>(memory, level, texels, [alpha](CellRow texels) {
            const CellRow hasAlpha1 = (texels & kColour16AlphaBit) != 0;
            const CellRow texelAlpha = (hasAlpha1 & alpha.alpha1) | (~hasAlpha1 & alpha.alpha0);
            WidenRgb(texels);
            return texels | texelAlpha << 24;
        });
    } else if (Is24Bit(format)) {
        ConvertLevel<32>(memory, level, texels, [alpha](CellRow texels) {
            return (texels & Frame::kRgbBits) | alpha.alpha0 << 24;
        });
    } else {
        ConvertLevel<32>(memory, level, texels, [](CellRow texels) { return texels; });
    }
}

using Palette = std::array<uint32_t, 256>;

Palette DecodePalette(const Memory& memory, const Tex0& tex0, TexAlpha alpha)
{
    Palette image{};
    DecodeColours(memory, GetPaletteFormat(tex0), GetPalette(tex0), alpha, image.data());
    if (tex0.format != PixelFormat::Indexed8) {
        return image;
    }
    Palette palette;
    for (uint32_t index = 0; index < palette.size(); ++index) {
        palette[index] = image[GetPalettePosition(index)];
    }
    return palette;
}

/// Sets the texture's sizes and the starts of its levels; returns the count of its texels.
uint32_t ShapeTexture(const TextureSource& source, DecodedTexture& texture)
{
    const auto tex0 = FromBits<Tex0>(source.tex0);
    texture.widthLog2 = static_cast<int32_t>(std::min(tex0.widthLog2, kMaxSizeLog2));
    texture.heightLog2 = static_cast<int32_t>(std::min(tex0.heightLog2, kMaxSizeLog2));
    texture.levelStart = {};
    uint32_t count = 0;
    for (uint32_t index = 0; index <= source.lastLevel; ++index) {
        texture.levelStart[index] = static_cast<int32_t>(count);
        const Level level = GetLevel(source, index);
        count += level.width * level.height;
    }
    return count;
}

void DecodeTexture(const TextureSource& source, const Memory& memory, DecodedTexture& texture)
{
    const auto tex0 = FromBits<Tex0>(source.tex0);
    const auto alpha = FromBits<TexAlpha>(source.texAlpha);
    // An entry's copy takes exactly the texels of its texture, whatever it held before, so that
    // the cache's count of texels is what it keeps.
    const uint32_t count = ShapeTexture(source, texture);
    if (texture.texels.size() != count) {
        texture.texels = std::vector<uint32_t>(count);
    }

    const Palette palette = DecodePalette(memory, tex0, alpha);
    const auto lookUp = [&palette](CellRow indices) {
        return CellRow{palette[indices[0]], palette[indices[1]], palette[indices[2]],
                       palette[indices[3]]};
    };
    for (uint32_t index = 0; index <= source.lastLevel; ++index) {
        const Level level = GetLevel(source, index);
        uint32_t* texels = texture.texels.data() + texture.levelStart[index];
        if (tex0.format == PixelFormat::Indexed4) {
            ConvertLevel<4>(memory, level, texels, lookUp);
        } else if (tex0.format == PixelFormat::Indexed8) {
            ConvertLevel<8>(memory, level, texels, lookUp);
        } else {
            DecodeColours(memory, tex0.format, level, alpha, texels);
        }
    }
}

/// One bit for each block of memory.
using BlockSet = std::array<uint64_t, kBlockCount / 64>;

/// Marks the blocks that hold an image's pixels. No block is narrower or shorter than a step, and
/// each starts at a multiple of its size, so a step's corners find every one.
void MarkLevelBlocks(PixelFormat format, const Level& level, BlockSet& blocks)
{
    constexpr uint32_t kStep = 8;
    WithLayout(
        format, level.block, level.bufferWidth, [&]<uint32_t Bits>(BufferLayout<Bits> layout) {
            for (uint32_t y = 0; y < level.height; y += kStep) {
                const uint32_t row = layout.GetRow(y);
                for (uint32_t x = 0; x < level.width; x += kStep) {
                    const uint32_t block = layout.GetIndex(row, x) / (kBlockBytes * 8 / Bits);
                    blocks[block / 64] |= uint64_t{1} << block % 64;
                }
            }
        });
}

/// The blocks that a texture's texels come from, in order of address.
std::vector<uint16_t> GetBlocks(const TextureSource& source)
{
    const auto tex0 = FromBits<Tex0>(source.tex0);
    BlockSet marked{};
    MarkLevelBlocks(GetPaletteFormat(tex0), GetPalette(tex0), marked);
    for (uint32_t level = 0; level <= source.lastLevel; ++level) {
        MarkLevelBlocks(tex0.format, GetLevel(source, level), marked);
    }
    std::vector<uint16_t> blocks;
    for (uint32_t word = 0; word < marked.size(); ++word) {
        for (uint64_t bits = marked[word]; bits; bits &= bits - 1) {
            blocks.push_back(static_cast<uint16_t>(word * 64 + std::countr_zero(bits)));
        }
    }
    return blocks;
}

PageSet GetLevelPages(PixelFormat format, const Level& level)
{
    return level.width ? GetPages(format, level.block, level.bufferWidth, level.width, level.height)
                       : PageSet();
}

}  // namespace

DecodedTexture GetTextureShape(const TextureSource& source)
{
    DecodedTexture texture;
    ShapeTexture(source, texture);
    return texture;
}

PageSet TextureSource::GetPages() const
{
    const auto texture = FromBits<Tex0>(tex0);
    PageSet pages = GetLevelPages(GetPaletteFormat(texture), GetPalette(texture));
    for (uint32_t level = 0; level <= lastLevel; ++level) {
        pages |= GetLevelPages(texture.format, GetLevel(*this, level));
    }
    return pages;
}

const DecodedTexture* TextureCache::Find(const TextureSource& source)
{
    const auto entry = std::ranges::find_if(
        m_entries, [&](const Entry& entry) { return entry.valid && entry.source == source; });
    return entry == m_entries.end() ? nullptr : &Hold(*entry);
}

const DecodedTexture& TextureCache::Decode(const TextureSource& source, const Memory& memory)
{
    if (Entry* unchanged = FindUnchanged(source, memory)) {
        unchanged->valid = true;
        m_validPages |= unchanged->pages;
        return Hold(*unchanged);
    }
    const bool drawnInto = std::ranges::any_of(m_entries, [&](const Entry& entry) {
        return !entry.valid && entry.drawnInto && entry.source == source;
    });
    Entry& entry = TakeEntry(source);
    // The blocks depend on the source alone.
    const bool knowsBlocks = entry.source == source && !entry.blocks.empty();
    entry.source = source;
    entry.pages = source.GetPages();
    entry.valid = true;
    entry.drawnInto = false;
    entry.keepsBytes = !drawnInto;
    m_validPages |= entry.pages;
    m_keptTexels -= entry.texture.texels.size();
    DecodeTexture(source, memory, entry.texture);
    m_keptTexels += entry.texture.texels.size();
    if (entry.keepsBytes) {
        if (!knowsBlocks) {
            entry.blocks = GetBlocks(source);
        }
        entry.KeepBytesOf(memory);
    } else {
        // They are never compared, so what an earlier decoding kept is given back.
        entry.blocks = std::vector<uint16_t>();
        entry.bytes = std::vector<uint8_t>();
    }
    return Hold(entry);
}

void TextureCache::Invalidate(const PageSet& changed, Change change)
{
    if ((changed & m_validPages).none()) {
        return;
    }
    m_validPages.reset();
    for (Entry& entry : m_entries) {
        if (entry.valid && (entry.pages & changed).any()) {
            entry.valid = false;
            entry.drawnInto = change == Change::DrawnInto;
        }
        if (entry.valid) {
            m_validPages |= entry.pages;
        }
    }
}

void TextureCache::ReleaseAll()
{
    for (Entry& entry : m_entries) {
        entry.held = false;
    }
    m_heldCount = m_heldTexels = 0;
}

TextureCache::Entry* TextureCache::FindUnchanged(const TextureSource& source, const Memory& memory)
{
    const auto entry = std::ranges::find_if(m_entries, [&](const Entry& entry) {
        return !entry.valid && !entry.drawnInto && entry.keepsBytes && entry.source == source &&
               entry.HasBytesOf(memory);
    });
    return entry == m_entries.end() ? nullptr : &*entry;
}

bool TextureCache::Entry::HasBytesOf(const Memory& memory) const
{
    const uint8_t* kept = bytes.data();
    for (const uint16_t block : blocks) {
        if (std::memcmp(kept, memory.GetBytes() + block * kBlockBytes, kBlockBytes) != 0) {
            return false;
        }
        kept += kBlockBytes;
    }
    return true;
}

void TextureCache::Entry::KeepBytesOf(const Memory& memory)
{
    if (bytes.size() != blocks.size() * kBlockBytes) {
        bytes = std::vector<uint8_t>(blocks.size() * kBlockBytes);
    }
    uint8_t* kept = bytes.data();
    for (const uint16_t block : blocks) {
        kept = std::copy_n(memory.GetBytes() + block * kBlockBytes, kBlockBytes, kept);
    }
}

/// An outdated copy of the same texture, if one is not held; else a new entry while there is room,
/// else the one that has gone longest unused of those that are not held. A copy whose pages were
/// written is no less likely to serve again than any other.
TextureCache::Entry& TextureCache::TakeEntry(const TextureSource& source)
{
    const auto outdated = std::ranges::find_if(m_entries, [&](const Entry& entry) {
        return !entry.held && !entry.valid && entry.source == source;
    });
    if (outdated != m_entries.end()) {
        return *outdated;
    }
    if (m_entries.size() < kMaxEntries && m_keptTexels < kMaxKeptTexels) {
        return m_entries.emplace_back();
    }
    Entry* oldest = nullptr;
    for (Entry& entry : m_entries) {
        if (!entry.held && (!oldest || entry.lastUse < oldest->lastUse)) {
            oldest = &entry;
        }
    }
    return oldest ? *oldest : m_entries.emplace_back();
}

const DecodedTexture& TextureCache::Hold(Entry& entry)
{
    entry.lastUse = ++m_uses;
    if (!entry.held) {
        entry.held = true;
        ++m_heldCount;
        m_heldTexels += entry.texture.texels.size();
    }
    return entry.texture;
}

}  // namespace host::gs
