#pragma once

#include "platform/graphics/packets/GsRegisters.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cstddef>
#include <memory>
#include <span>

namespace host::gs {

inline constexpr uint32_t kMemoryBytes = kPageCount * kPageBytes;

/// Of the host processor's cache, for the loops that ask for memory ahead of time.
inline constexpr uint32_t kCacheLineBytes = 64;

/// Pixels lie in cells of 4 x 2, which one vector holds.
inline constexpr uint32_t kCellWidth = 4;
inline constexpr uint32_t kCellHeight = 2;

using PageSet = std::bitset<kPageCount>;

/// The pages from `first` to `last`, wrapping at the end of memory.
PageSet GetPageRange(uint32_t first, uint32_t last);

/// Moves three bits apart, to be interleaved with those of another number.
constexpr uint32_t SpreadBits(uint32_t bits)
{
    return (bits & 1) | (bits & 2) << 1 | (bits & 4) << 2;
}

/// Where the pixels of a buffer of `Bits`-bit pixels lie, counted in pixels from the start of
/// memory. Pages and blocks have the shapes and the order that images rely on when they pack their
/// levels and palette together; within a block the cells lie row by row.
template <uint32_t Bits>
class BufferLayout {
public:
    /// A block is a rectangle of pixels that lie side by side in memory, cell row after cell row.
    static constexpr uint32_t kBlockPixels = kBlockBytes * 8 / Bits;
    static constexpr uint32_t kBlockHeight = Bits >= 16 ? 8 : 16;
    static constexpr uint32_t kBlockWidth = kBlockPixels / kBlockHeight;
    /// A page is 8 x 4 blocks, or 4 x 8, and lies in one run of memory.
    static constexpr bool kWidePages = kBlockWidth == kBlockHeight;
    static constexpr uint32_t kPageWidth = kBlockWidth * (kWidePages ? 8 : 4);
    static constexpr uint32_t kPagePixels = kBlockPixels * kBlocksPerPage;
    static constexpr uint32_t kPageHeight = kPagePixels / kPageWidth;

    constexpr BufferLayout() = default;
    constexpr BufferLayout(uint32_t block, uint32_t bufferWidth)
        : m_base(block * kBlockPixels),
          m_pageRowPixels(std::max(1u, bufferWidth * kBufferWidthUnit / kPageWidth) * kPagePixels)
    {
    }

    constexpr uint32_t GetRow(uint32_t y) const
    {
        return m_base + y / kPageHeight * m_pageRowPixels + kRowsInPage[y % kPageHeight];
    }

    /// The index of column `x` in a row that `GetRow` gave.
    static constexpr uint32_t GetIndex(uint32_t row, uint32_t x)
    {
        return Wrap(row + GetColumn(x));
    }

    static constexpr uint32_t GetColumn(uint32_t x)
    {
        return x / kPageWidth * kPagePixels + kColumnsInPage[x % kPageWidth];
    }
    static constexpr uint32_t Wrap(uint32_t index) { return index % (kPageCount * kPagePixels); }

    /// The pages that hold the buffer's first `width` x `height` pixels.
    PageSet GetPages(uint32_t width, uint32_t height) const
    {
        return GetPageRange(m_base / kPagePixels,
                            (GetRow(height - 1) + GetColumn(width - 1)) / kPagePixels);
    }

private:
    /// Where each row of a page starts within it, and each column lies within a row: the bits of
    /// the block's place on the two axes interleaved, then the cell's and the pixel's.
    static constexpr std::array<uint32_t, kPageHeight> kRowsInPage = [] {
        std::array<uint32_t, kPageHeight> rows{};
        for (uint32_t y = 0; y < kPageHeight; ++y) {
            const uint32_t block = SpreadBits(y / kBlockHeight) << (kWidePages ? 1 : 0);
            rows[y] = block * kBlockPixels +
                      y % kBlockHeight / kCellHeight * kBlockWidth * kCellHeight +
                      y % kCellHeight * kCellWidth;
        }
        return rows;
    }();
    static constexpr std::array<uint32_t, kPageWidth> kColumnsInPage = [] {
        std::array<uint32_t, kPageWidth> columns{};
        for (uint32_t x = 0; x < kPageWidth; ++x) {
            const uint32_t block = SpreadBits(x / kBlockWidth) << (kWidePages ? 0 : 1);
            columns[x] = block * kBlockPixels +
                         x % kBlockWidth / kCellWidth * kCellWidth * kCellHeight + x % kCellWidth;
        }
        return columns;
    }();

    uint32_t m_base = 0;
    uint32_t m_pageRowPixels = 0;
};

/// Calls `action` with the layout of a buffer. Formats that do not exist count as 32-bit.
template <typename Action>
auto WithLayout(PixelFormat format, uint32_t block, uint32_t bufferWidth, Action action)
{
    switch (format) {
    case PixelFormat::Indexed4:
        return action(BufferLayout<4>(block, bufferWidth));
    case PixelFormat::Indexed8:
        return action(BufferLayout<8>(block, bufferWidth));
    case PixelFormat::Colour16:
        return action(BufferLayout<16>(block, bufferWidth));
    default:
        return action(BufferLayout<32>(block, bufferWidth));
    }
}

PageSet GetPages(PixelFormat format, uint32_t block, uint32_t bufferWidth, uint32_t width,
                 uint32_t height);

constexpr bool Is24Bit(PixelFormat format)
{
    return format == PixelFormat::Colour24 || format == PixelFormat::Depth24;
}

/// Element `index` of an array of `Bits`-bit values.
template <uint32_t Bits>
uint32_t LoadPixel(const uint8_t* bytes, uint32_t index)
{
    if constexpr (Bits == 4) {
        return bytes[index / 2] >> (index % 2 * 4) & 0xf;
    } else if constexpr (Bits == 8) {
        return bytes[index];
    } else if constexpr (Bits == 16) {
        return reinterpret_cast<const uint16_t*>(bytes)[index];
    } else {
        return reinterpret_cast<const uint32_t*>(bytes)[index];
    }
}

/// The GS's 4 MB, zero at first.
class Memory {
public:
    uint8_t* GetBytes() { return m_storage->bytes; }
    const uint8_t* GetBytes() const { return m_storage->bytes; }
    uint32_t* GetWords() { return reinterpret_cast<uint32_t*>(GetBytes()); }

    /// Copies out `pixels.size()` pixels of a row of a 32-bit buffer.
    void ReadRow(const BufferLayout<32>& layout, uint32_t x, uint32_t y,
                 std::span<uint32_t> pixels) const;
    void WriteRow(const BufferLayout<32>& layout, uint32_t y, std::span<const uint32_t> pixels);

    Memory();
    ~Memory();
    Memory(const Memory&) = delete;
    Memory& operator=(const Memory&) = delete;

private:
    struct Storage {
        uint8_t bytes[kMemoryBytes];
    };
    Storage* m_storage;
};

}  // namespace host::gs
