#include "platform/graphics/gs/TextureCache.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace host::gs {
namespace {

constexpr uint32_t kBlock = 64;
/// 8 x 8 texels of 32 bits fill one block exactly. Its sixth word is texel (1, 1), since a block
/// holds cells of 4 x 2.
constexpr uint32_t kWord = 5;
constexpr uint32_t kTexel = 9;
constexpr Tex0 kTexture{.block = kBlock,
                        .bufferWidth = 1,
                        .format = PixelFormat::Colour32,
                        .widthLog2 = 3,
                        .heightLog2 = 3};

class TextureCacheTest : public testing::Test {
protected:
    TextureCacheTest() { source = SourceAt(kBlock); }

    /// The texture of `kTexture`'s shape at another block.
    static TextureSource SourceAt(uint32_t block)
    {
        Tex0 tex0 = kTexture;
        tex0.block = block;
        return {.tex0 = ToBits(tex0)};
    }

    uint32_t* BlockWords(uint32_t block)
    {
        return memory.GetWords() + block * kBlockBytes / sizeof(uint32_t);
    }
    /// Writes a word, as an upload would, and tells the cache of the page.
    void Write(uint32_t block, uint32_t word, uint32_t value)
    {
        BlockWords(block)[word] = value;
        cache.Invalidate(GetPageRange(block / kBlocksPerPage, block / kBlocksPerPage));
    }

    Memory memory;
    TextureCache cache;
    TextureSource source;
};

TEST_F(TextureCacheTest, KeepsItsCopyWhileTheTexturesOwnBytesStayTheSame)
{
    BlockWords(kBlock)[kWord] = 0x11223344;
    const DecodedTexture* first = &cache.Decode(source, memory);
    ASSERT_EQ(cache.Find(source), first);

    Write(kBlock + 1, 0, 0xdeadbeef);  // The next block, on the same page.
    EXPECT_EQ(cache.Find(source), nullptr);
    EXPECT_EQ(&cache.Decode(source, memory), first);

    Write(kBlock, kWord, 0x11223344);  // The same value again.
    EXPECT_EQ(&cache.Decode(source, memory), first);
    EXPECT_EQ(cache.Find(source), first);
}

TEST_F(TextureCacheTest, KeepsAnOutdatedCopyWhileOtherTexturesAreDecoded)
{
    const DecodedTexture* first = &cache.Decode(source, memory);
    Write(kBlock + 1, 0, 0xdeadbeef);  // Outdates the copy, though its bytes stay the same.
    cache.ReleaseAll();

    const DecodedTexture& second = cache.Decode(SourceAt(kBlock + 2), memory);
    EXPECT_NE(&second, first);
    EXPECT_EQ(&cache.Decode(source, memory), first);
}

/// Far more textures than the cache keeps, each with its own texel, taken round twice.
TEST_F(TextureCacheTest, GivesEachTextureItsOwnTexelsWhenCopiesAreDropped)
{
    constexpr uint32_t kTextures = 600;
    for (uint32_t index = 0; index < kTextures; ++index) {
        BlockWords(index)[kWord] = index + 1;
    }
    for (int round = 0; round < 2; ++round) {
        for (uint32_t index = 0; index < kTextures; ++index) {
            EXPECT_EQ(cache.Decode(SourceAt(index), memory).texels[kTexel], index + 1) << index;
            cache.ReleaseAll();
        }
    }
}

/// The cache keeps copies up to a count of texels. An entry that held one of the biggest textures
/// and is taken for a small one counts the small one's texels alone, so that the small ones that
/// follow keep copies of their own.
TEST_F(TextureCacheTest, CountsTheTexelsThatAReusedEntryHoldsNow)
{
    constexpr uint32_t kBig = 4;
    constexpr uint32_t kSmall = 8;
    for (uint32_t index = 0; index < kBig; ++index) {
        const Tex0 big{.block = index * kBlocksPerPage,
                       .bufferWidth = 16,
                       .format = PixelFormat::Colour32,
                       .widthLog2 = 10,
                       .heightLog2 = 10};
        EXPECT_EQ(cache.Decode({.tex0 = ToBits(big)}, memory).texels.size(), 1u << 20);
        cache.ReleaseAll();
    }
    std::vector<const DecodedTexture*> copies;
    for (uint32_t index = 0; index < kSmall; ++index) {
        copies.push_back(&cache.Decode(SourceAt(index), memory));
        EXPECT_EQ(copies.back()->texels.size(), 64u) << index;
        cache.ReleaseAll();
    }
    EXPECT_EQ(std::set(copies.begin(), copies.end()).size(), kSmall);
    for (uint32_t index = 0; index < kSmall; ++index) {
        Write(index, 0, 0);  // Outdates the copy; its bytes stay as they were.
        EXPECT_EQ(&cache.Decode(SourceAt(index), memory), copies[index]) << index;
        cache.ReleaseAll();
    }
}

/// A texture that was drawn into is decoded afresh, and its copy then has nothing to be compared
/// with: it must not be taken for the bytes that an older copy kept.
TEST_F(TextureCacheTest, DecodesATextureThatWasDrawnIntoAfresh)
{
    const PageSet page = GetPageRange(kBlock / kBlocksPerPage, kBlock / kBlocksPerPage);
    const struct {
        uint32_t value;
        TextureCache::Change change;
    } steps[] = {{1, TextureCache::Change::DrawnInto},
                 {0, TextureCache::Change::Written},
                 {0, TextureCache::Change::Written},
                 {2, TextureCache::Change::DrawnInto},
                 {2, TextureCache::Change::DrawnInto}};
    EXPECT_EQ(cache.Decode(source, memory).texels[kTexel], 0u);
    for (const auto& [value, change] : steps) {
        cache.ReleaseAll();
        BlockWords(kBlock)[kWord] = value;
        cache.Invalidate(page, change);
        EXPECT_EQ(cache.Find(source), nullptr);
        EXPECT_EQ(cache.Decode(source, memory).texels[kTexel], value) << value;
    }
}

TEST_F(TextureCacheTest, DecodesAgainWhenATexelChanges)
{
    const DecodedTexture* first = &cache.Decode(source, memory);
    EXPECT_EQ(first->texels[kTexel], 0u);

    Write(kBlock, kWord, 0x11223344);
    const DecodedTexture& second = cache.Decode(source, memory);
    EXPECT_NE(&second, first);  // The first is still held, so it stays as it was.
    EXPECT_EQ(first->texels[kTexel], 0u);
    EXPECT_EQ(second.texels[kTexel], 0x11223344u);
}

TEST_F(TextureCacheTest, DecodesAgainWhenItsPaletteChanges)
{
    constexpr uint32_t kPaletteBlock = 200;
    TextureSource indexed;
    indexed.tex0 = ToBits(Tex0{.block = kBlock,
                               .bufferWidth = 1,
                               .format = PixelFormat::Indexed8,
                               .widthLog2 = 3,
                               .heightLog2 = 3,
                               .paletteBlock = kPaletteBlock});
    const DecodedTexture* first = &cache.Decode(indexed, memory);
    Write(kPaletteBlock, 0, 0x55667788);  // Index 0, which every texel holds.
    const DecodedTexture& second = cache.Decode(indexed, memory);
    EXPECT_NE(&second, first);
    EXPECT_EQ(second.texels[0], 0x55667788u);
}

/// Every texel of every shape, from the narrowest and shortest up, comes from its own place in the
/// buffer's layout: 32-bit texels as they are, 4-bit ones through their palette.
TEST_F(TextureCacheTest, DecodesEveryTexelFromWhereTheLayoutPutsIt)
{
    constexpr uint32_t kPaletteBlock = 300;
    constexpr uint32_t kPaletteBase = 0x1000;
    constexpr uint32_t kPaletteWidth = 8;
    constexpr uint32_t kIndices = 16;
    const BufferLayout<32> palette(kPaletteBlock, 1);
    for (uint32_t index = 0; index < kIndices; ++index) {
        memory.GetWords()[palette.GetIndex(palette.GetRow(index / kPaletteWidth),
                                           index % kPaletteWidth)] = kPaletteBase + index;
    }
    const auto valueAt = [](uint32_t x, uint32_t y) { return x * 3 + y * 5 + 1; };
    const std::pair<uint32_t, uint32_t> shapes[] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {2, 0},
                                                    {2, 1}, {2, 3}, {3, 2}, {4, 4}, {6, 3}};
    for (const auto& [widthLog2, heightLog2] : shapes) {
        const uint32_t width = 1u << widthLog2;
        const uint32_t height = 1u << heightLog2;
        const BufferLayout<32> wide(kBlock, 1);
        const BufferLayout<4> indexed(kBlock, 1);
        for (uint32_t y = 0; y < height; ++y) {
            for (uint32_t x = 0; x < width; ++x) {
                memory.GetWords()[wide.GetIndex(wide.GetRow(y), x)] = valueAt(x, y);
            }
        }
        Tex0 tex0{.block = kBlock,
                  .bufferWidth = 1,
                  .format = PixelFormat::Colour32,
                  .widthLog2 = widthLog2,
                  .heightLog2 = heightLog2};
        const std::vector<uint32_t> wideTexels =
            cache.Decode({.tex0 = ToBits(tex0)}, memory).texels;

        std::fill_n(memory.GetBytes() + kBlock * kBlockBytes, kBlockBytes * 4, uint8_t{0});
        for (uint32_t y = 0; y < height; ++y) {
            for (uint32_t x = 0; x < width; ++x) {
                const uint32_t place = indexed.GetIndex(indexed.GetRow(y), x);
                memory.GetBytes()[place / 2] |= uint8_t(valueAt(x, y) % kIndices << place % 2 * 4);
            }
        }
        tex0.format = PixelFormat::Indexed4;
        tex0.paletteBlock = kPaletteBlock;
        const std::vector<uint32_t> indexedTexels =
            cache.Decode({.tex0 = ToBits(tex0)}, memory).texels;
        cache.ReleaseAll();

        ASSERT_EQ(wideTexels.size(), width * height);
        ASSERT_EQ(indexedTexels.size(), width * height);
        for (uint32_t y = 0; y < height; ++y) {
            for (uint32_t x = 0; x < width; ++x) {
                EXPECT_EQ(wideTexels[y * width + x], valueAt(x, y)) << width << "x" << height;
                EXPECT_EQ(indexedTexels[y * width + x], kPaletteBase + valueAt(x, y) % kIndices)
                    << width << "x" << height << " at " << x << ", " << y;
            }
        }
    }
}

/// A texture whose rows run past the end of memory takes them from its start, as the layout puts
/// them, in whole lines of cells as in single texels.
TEST_F(TextureCacheTest, DecodesTheRowsThatWrapAtTheEndOfMemory)
{
    constexpr uint32_t kLastPageBlock = (kPageCount - 1) * kBlocksPerPage;
    constexpr uint32_t kWidthLog2 = 6, kHeightLog2 = 6;
    constexpr uint32_t kWidth = 1u << kWidthLog2, kHeight = 1u << kHeightLog2;
    const BufferLayout<32> layout(kLastPageBlock, 1);
    const auto valueAt = [](uint32_t x, uint32_t y) { return x * 7 + y * 1000 + 1; };
    for (uint32_t y = 0; y < kHeight; ++y) {
        for (uint32_t x = 0; x < kWidth; ++x) {
            memory.GetWords()[layout.GetIndex(layout.GetRow(y), x)] = valueAt(x, y);
        }
    }
    const Tex0 tex0{.block = kLastPageBlock,
                    .bufferWidth = 1,
                    .format = PixelFormat::Colour32,
                    .widthLog2 = kWidthLog2,
                    .heightLog2 = kHeightLog2};
    const std::vector<uint32_t> texels = cache.Decode({.tex0 = ToBits(tex0)}, memory).texels;
    ASSERT_EQ(texels.size(), kWidth * kHeight);
    // The lower half lies in the first page.
    EXPECT_EQ(memory.GetWords()[0], valueAt(0, kHeight / 2));
    for (uint32_t y = 0; y < kHeight; ++y) {
        for (uint32_t x = 0; x < kWidth; ++x) {
            EXPECT_EQ(texels[y * kWidth + x], valueAt(x, y)) << x << ", " << y;
        }
    }
}

}  // namespace
}  // namespace host::gs
