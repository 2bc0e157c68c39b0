/*
 * Copies uploaded pixels from a packed stream into the block and cell order of GS memory, and
 * tells the caller whether any stored pixel changed. `Write` sends 24-bit formats down a
 * byte-by-byte path and the others to `WritePixels`, which takes whole bands of blocks through
 * `WriteBand` where `StartsBand` allows it and goes row by row elsewhere. The place reached in the
 * rectangle, `m_x` and `m_y`, is kept between calls, so one image may arrive in several spans,
 * which must come in order. `Drawer::WriteImage` drops decoded textures only when the answer is
 * true.
 */
#include "platform/graphics/gs/ImageTransfer.h"

#include <array>
#include <cstring>
#include <type_traits>

namespace host::gs {
namespace {

/// Writes a cell's row of pixels; true when that changed any.
template <uint32_t Bytes>
bool StoreCellRow(uint8_t* to, const uint8_t* from)
{
    using Word =
        std::conditional_t<Bytes == 16, unsigned __int128,
                           std::conditional_t<Bytes == 8, uint64_t,
                                              std::conditional_t<Bytes == 4, uint32_t, uint16_t>>>;
    // A size not listed above falls through to `uint16_t`, and is stopped here.
    static_assert(sizeof(Word) == Bytes);
    Word old;
    Word stored;
    std::memcpy(&old, to, Bytes);
    std::memcpy(&stored, from, Bytes);
    if (old == stored) {
        return false;
    }
    std::memcpy(to, &stored, Bytes);
    return true;
}

/// A cell's row of pixels, as one value.
template <uint32_t Bytes>
using CellRowBits = std::conditional_t<
    Bytes == 16, uint64_t __attribute__((vector_size(16))),
    std::conditional_t<Bytes == 8, uint64_t, std::conditional_t<Bytes == 4, uint32_t, uint16_t>>>;

template <uint32_t Bytes>
CellRowBits<Bytes> LoadCellRow(const uint8_t* at)
{
    CellRowBits<Bytes> bits;
    std::memcpy(&bits, at, Bytes);
    return bits;
}

template <typename Bits>
bool IsAnyBitSet(Bits bits)
{
    // The 16-byte row is a vector of two 64-bit lanes, which has no single comparison with 0, so
    // its lanes are joined first.
    if constexpr (std::is_integral_v<Bits>) {
        return bits != 0;
    } else {
        return (bits[0] | bits[1]) != 0;
    }
}

/// Calls `action` with the place of each cell row of a block, in the order of memory, and with
/// where its pixels lie in rows of `rowBytes` from `from`.
template <uint32_t Bits, typename Action>
[[gnu::always_inline]] inline void ForEachCellRow(const uint8_t* from, uint32_t rowBytes,
                                                  Action action)
{
    using Layout = BufferLayout<Bits>;
    constexpr uint32_t kCellRowBytes = kCellWidth * Bits / 8;
    constexpr uint32_t kCellsAcross = Layout::kBlockWidth / kCellWidth;
    uint32_t offset = 0;
    for (uint32_t y = 0; y < Layout::kBlockHeight; y += kCellHeight) {
        for (uint32_t cell = 0; cell < kCellsAcross; ++cell) {
            for (uint32_t half = 0; half < kCellHeight; ++half) {
                // `offset` runs on without gaps while the source jumps: all rows of one cell lie
                // together in memory, but `rowBytes` apart in the image.
                action(offset, from + (y + half) * rowBytes + cell * kCellRowBytes);
                offset += kCellRowBytes;
            }
        }
    }
}

/// True when that changed the pixel.
template <uint32_t Bits>
bool CopyPixel(uint8_t* to, uint32_t toIndex, const uint8_t* from, uint32_t fromIndex)
{
    if constexpr (Bits == 4) {
        // Two pixels share a byte, the even one in the low half: index 5 is byte 2, shifted by 4.
        // The mask keeps the neighbour's half.
        const uint32_t shift = toIndex % 2 * 4;
        uint8_t& pair = to[toIndex / 2];
        const uint8_t old = pair;
        pair =
            static_cast<uint8_t>((pair & ~(0xf << shift)) | LoadPixel<4>(from, fromIndex) << shift);
        return pair != old;
    } else {
        // Compared before the copy, which overwrites the old value.
        const bool changed =
            std::memcmp(to + toIndex * (Bits / 8), from + fromIndex * (Bits / 8), Bits / 8) != 0;
        std::memcpy(to + toIndex * (Bits / 8), from + fromIndex * (Bits / 8), Bits / 8);
        return changed;
    }
}

}  // namespace

ImageTransfer::ImageTransfer(const TransferBuffer& buffer, const TransferPosition& position,
                             const TransferSize& size)
{
    if (size.width == 0 || size.height == 0) {
        return;
    }
    m_buffer = buffer;
    m_position = position;
    m_size = size;
    // Only the right and bottom edges are passed, so the set cannot leave out pages that lie
    // before the rectangle's left or top.
    m_pages = gs::GetPages(buffer.format, buffer.block, buffer.bufferWidth, position.x + size.width,
                           position.y + size.height);
}

bool ImageTransfer::Write(Memory& memory, std::span<const Qword> data)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(data.data());
    // A pixel of three bytes may be split between two calls, and shares its word with bits that
    // must stay, so it cannot go through the cell copies.
    if (Is24Bit(m_buffer.format)) {
        return Write24BitPixels(memory, {bytes, data.size_bytes()});
    }
    return WithLayout(m_buffer.format, m_buffer.block, m_buffer.bufferWidth,
                      [&]<uint32_t Bits>(BufferLayout<Bits> layout) {
                          return WritePixels(memory.GetBytes(), layout, bytes,
                                             static_cast<uint32_t>(data.size_bytes() * 8 / Bits));
                      });
}

template <uint32_t Bits>
bool ImageTransfer::WritePixels(uint8_t* memory, BufferLayout<Bits> layout, const uint8_t* pixels,
                                uint32_t count)
{
    constexpr uint32_t kCellRowBytes = kCellWidth * Bits / 8;
    bool changed = false;
    // Stops at whichever ends first, the data or the rectangle; pixels left over after the last
    // row are ignored.
    for (uint32_t next = 0; next < count && !IsDone();) {
        if (StartsBand<Bits>(count - next)) {
            const uint32_t band = BufferLayout<Bits>::kBlockHeight * m_size.width;
            // The next band must be whole both in this data and in the rectangle, since
            // `WriteBand` works out addresses in it. With bands of 8 rows and a width of 64, that
            // takes 1024 pixels and 16 rows.
            const bool beforeAnother = count - next >= 2 * band &&
                                       m_size.height - m_y >= 2 * BufferLayout<Bits>::kBlockHeight;
            WriteBand(memory, layout, pixels + next * Bits / 8, beforeAnother, changed);
            next += band;
            continue;
        }
        const uint32_t row = layout.GetRow(m_position.y + m_y);
        // A run never passes the end of a row. With a width of 100, `m_x` at 96 and 32 pixels
        // left, it is 4, and the next turn takes the other 28.
        const uint32_t run = std::min(count - next, m_size.width - m_x);
        const uint32_t end = next + run;
        uint32_t x = m_position.x + m_x;
        // Both sides must start on a cell boundary for a cell's row to be copied whole. They
        // advance together, so one check serves the run; otherwise every pixel of it goes singly.
        if (x % kCellWidth == 0 && next % kCellWidth == 0) {
            for (; next + kCellWidth <= end; next += kCellWidth, x += kCellWidth) {
                uint8_t* const to = memory + layout.GetIndex(row, x) / kCellWidth * kCellRowBytes;
                const uint8_t* const from = pixels + next / kCellWidth * kCellRowBytes;
                if (changed) {
                    std::memcpy(to, from, kCellRowBytes);
                } else {
                    changed = StoreCellRow<kCellRowBytes>(to, from);
                }
            }
        }
        for (; next < end; ++next, ++x) {
            // `|=` always makes the copy; a short-circuiting `||` would stop writing after the
            // first change.
            changed |= CopyPixel<Bits>(memory, layout.GetIndex(row, x), pixels, next);
        }
        Advance(run);
    }
    return changed;
}

template <uint32_t Bits>
bool ImageTransfer::StartsBand(uint32_t available) const
{
    using Layout = BufferLayout<Bits>;
    // An image that starts partway down a block can still reach bands later: with blocks of 8 rows
    // and a top at 4, four rows go singly and the fifth may start a band.
    return m_x == 0 && (m_position.y + m_y) % Layout::kBlockHeight == 0 &&
           m_position.x % Layout::kBlockWidth == 0 && m_size.width % Layout::kBlockWidth == 0 &&
           m_size.height - m_y >= Layout::kBlockHeight &&
           available >= Layout::kBlockHeight * m_size.width;
}

template <uint32_t Bits>
void ImageTransfer::WriteBand(uint8_t* memory, BufferLayout<Bits> layout, const uint8_t* pixels,
                              bool beforeAnother, bool& changed)
{
    using Layout = BufferLayout<Bits>;
    constexpr uint32_t kCellRowBytes = kCellWidth * Bits / 8;
    const uint32_t rowBytes = m_size.width * Bits / 8;
    const uint32_t row = layout.GetRow(m_position.y + m_y);
    const uint32_t rowBelow = layout.GetRow(m_position.y + m_y + Layout::kBlockHeight);
    const auto blockAt = [&](uint32_t atRow, uint32_t x) {
        return memory + layout.GetIndex(atRow, m_position.x + x) * Bits / 8;
    };
    for (uint32_t x = 0; x < m_size.width; x += Layout::kBlockWidth) {
        // The same block of the next band is asked for now, and its pixels: blocks side by side
        // lie apart in memory, and their pixels in as many rows as a block has.
        if (beforeAnother) {
            // `rowBelow` is used only under this condition; without another band it may lie below
            // the rectangle.
            const uint8_t* below = blockAt(rowBelow, x);
            for (uint32_t line = 0; line < kBlockBytes; line += kCacheLineBytes) {
                __builtin_prefetch(below + line, 1);
            }
            const uint8_t* pixelsBelow =
                pixels + (Layout::kBlockHeight * m_size.width + x) * Bits / 8;
            for (uint32_t y = 0; y < Layout::kBlockHeight; ++y) {
                __builtin_prefetch(pixelsBelow + y * rowBytes);
            }
        }
        // Most images are sent again as they were: the block is compared in place first, and
        // written only where that finds it changed. Once a change is found the answer is known,
        // and the rest is written without comparing.
        uint8_t* stored = blockAt(row, x);
        const uint8_t* from = pixels + x * Bits / 8;
        if (!changed) {
            // Gathers the differing bits of the whole block without branching, so it stays 0 only
            // if every row matches.
            CellRowBits<kCellRowBytes> differences{};
            ForEachCellRow<Bits>(from, rowBytes, [&](uint32_t offset, const uint8_t* source) {
                differences |= LoadCellRow<kCellRowBytes>(stored + offset) ^
                               LoadCellRow<kCellRowBytes>(source);
            });
            if (!IsAnyBitSet(differences)) {
                continue;
            }
            changed = true;
        }
        ForEachCellRow<Bits>(from, rowBytes, [&](uint32_t offset, const uint8_t* source) {
            std::memcpy(stored + offset, source, kCellRowBytes);
        });
    }
    // `m_x` stays 0, as whole rows were taken; the caller moves on its own place in the data.
    m_y += Layout::kBlockHeight;
}

bool ImageTransfer::Write24BitPixels(Memory& memory, std::span<const uint8_t> bytes)
{
    const BufferLayout<32> layout(m_buffer.block, m_buffer.bufferWidth);
    bool changed = false;
    for (size_t i = 0; i < bytes.size() && !IsDone(); ++i) {
        // The lowest byte comes first: 0x11, 0x22, 0x33 make 0x332211. What is gathered outlives
        // the call: 16 bytes give five pixels and leave one byte for the next.
        m_partialPixel |= uint32_t{bytes[i]} << m_partialBits;
        m_partialBits += 8;
        if (m_partialBits == 24) {
            const uint32_t row = layout.GetRow(m_position.y + m_y);
            uint32_t& pixel = memory.GetWords()[layout.GetIndex(row, m_position.x + m_x)];
            const uint32_t old = pixel;
            // The word's alpha bits are not part of the upload and stay as stored.
            pixel = (pixel & Frame::kAlphaBits) | m_partialPixel;
            changed |= pixel != old;
            m_partialPixel = m_partialBits = 0;
            Advance(1);
        }
    }
    return changed;
}

// `pixels` must not reach past the end of the row: the test is for equality, so a larger step
// would never wrap.
void ImageTransfer::Advance(uint32_t pixels)
{
    m_x += pixels;
    if (m_x == m_size.width) {
        m_x = 0;
        ++m_y;
    }
}

}  // namespace host::gs
