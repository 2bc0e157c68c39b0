#include "platform/graphics/gs/Memory.h"
#include "platform/graphics/gs/ImageTransfer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace host::gs {
namespace {

/// Each case against the pages counted off one by one from the first, round the end of memory.
TEST(Memory, GivesTheRunOfPagesFromFirstToLastWrappingAtTheEnd)
{
    const struct {
        uint32_t first, last;
    } cases[] = {{0, 0},      {5, 9},     {0, 63},    {64, 64},    {63, 64}, {100, 300},
                 {511, 511},  {510, 513}, {448, 575}, {0, 511},    {1, 512}, {3, 700},
                 {511, 1022}, {200, 199}, {200, 198}, {1023, 1100}};
    for (const auto& [first, last] : cases) {
        PageSet expected;
        const uint32_t count = std::min(last - first + 1, kPageCount);
        for (uint32_t page = 0; page < count; ++page) {
            expected.set((first + page) % kPageCount);
        }
        EXPECT_EQ(GetPageRange(first, last), expected) << first << " to " << last;
    }
}

TEST(Memory, ReadsAndWritesRowsPixelByPixelFromAnyColumn)
{
    const BufferLayout<32> layout(/*block=*/96, /*bufferWidth=*/2);
    const struct {
        uint32_t x, y, count;
    } cases[] = {{0, 0, 128}, {3, 5, 9}, {1, 17, 2}, {6, 33, 1}, {60, 2, 8}, {8, 9, 0}};
    for (const auto& [x, y, count] : cases) {
        Memory memory;
        for (uint32_t index = 0; index < kMemoryBytes / sizeof(uint32_t); index += 7) {
            memory.GetWords()[index] = index * 2654435761u;
        }
        std::vector<uint32_t> read(count);
        memory.ReadRow(layout, x, y, read);
        const uint32_t row = layout.GetRow(y);
        for (uint32_t column = 0; column < count; ++column) {
            EXPECT_EQ(read[column], memory.GetWords()[layout.GetIndex(row, x + column)]) << x;
        }

        std::vector<uint32_t> written(count);
        for (uint32_t column = 0; column < count; ++column) {
            written[column] = 0xa0000000 + column;
        }
        memory.WriteRow(layout, y, written);
        for (uint32_t column = 0; column < count; ++column) {
            EXPECT_EQ(memory.GetWords()[layout.GetIndex(row, column)], written[column]) << x;
        }
    }
}

/// A rectangle of 16 x 2 pixels sent three times: new, the same again, then with its last byte
/// changed. Uploads of unchanged images must tell so, whole cells or single pixels.
TEST(ImageTransfer, TellsWhetherItChangedAnyByte)
{
    const struct {
        PixelFormat format;
        uint32_t bits;
    } formats[] = {{PixelFormat::Colour32, 32},
                   {PixelFormat::Colour24, 24},
                   {PixelFormat::Colour16, 16},
                   {PixelFormat::Indexed8, 8},
                   {PixelFormat::Indexed4, 4}};
    for (const auto& [format, bits] : formats) {
        for (const uint32_t x : {2u, 4u}) {
            Memory memory;
            std::vector<Qword> data(16 * 2 * bits / 128);
            for (size_t i = 0; i < data.size(); ++i) {
                data[i] = Qword{{uint32_t(i) + 1, 0x01020304, 0xa0b0c0d0, 0xffffffff}};
            }
            const auto send = [&] {
                ImageTransfer transfer({.block = 64, .bufferWidth = 1, .format = format},
                                       {.x = x, .y = 3}, {.width = 16, .height = 2});
                return transfer.Write(memory, data);
            };
            EXPECT_TRUE(send()) << bits << " at " << x;
            EXPECT_FALSE(send()) << bits << " at " << x;
            data.back().word[3] ^= 0x10000000;
            EXPECT_TRUE(send()) << bits << " at " << x;
        }
    }
}

/// Sends a rectangle of `Bits`-bit pixels in pieces of `piece` qwords and checks that every pixel
/// lies where the layout puts it, that sending it again changes nothing, and that one pixel
/// changed anywhere is found.
template <uint32_t Bits>
void CheckPlacement(PixelFormat format, const TransferBuffer& buffer,
                    const TransferPosition& position, const TransferSize& size, uint32_t piece)
{
    const BufferLayout<Bits> layout(buffer.block, buffer.bufferWidth);
    const uint32_t pixels = size.width * size.height;
    std::vector<Qword> data((pixels * Bits + 127) / 128);
    uint32_t seed = 12345;
    for (Qword& qword : data) {
        for (uint32_t& word : qword.word) {
            word = seed = seed * 1664525 + 1013904223;
        }
    }
    const auto* bytes = reinterpret_cast<const uint8_t*>(data.data());
    Memory memory;
    const auto send = [&] {
        ImageTransfer transfer({buffer.block, buffer.bufferWidth, format}, position, size);
        bool changed = false;
        for (size_t at = 0; at < data.size(); at += piece) {
            changed |= transfer.Write(
                memory, std::span(data).subspan(at, std::min<size_t>(piece, data.size() - at)));
        }
        return changed;
    };
    const std::string where = std::to_string(Bits) + " bits, " + std::to_string(size.width) +
                              " x " + std::to_string(size.height) + " at " +
                              std::to_string(position.x) + ", " + std::to_string(position.y) +
                              " in pieces of " + std::to_string(piece);

    const auto checkPixels = [&](const char* when) {
        for (uint32_t y = 0; y < size.height; ++y) {
            const uint32_t row = layout.GetRow(position.y + y);
            for (uint32_t x = 0; x < size.width; ++x) {
                const uint32_t index = layout.GetIndex(row, position.x + x);
                ASSERT_EQ(LoadPixel<Bits>(memory.GetBytes(), index),
                          LoadPixel<Bits>(bytes, y * size.width + x))
                    << where << ", " << when << ": pixel " << x << ", " << y;
            }
        }
    };

    EXPECT_TRUE(send()) << where;
    checkPixels("new");
    EXPECT_FALSE(send()) << where;
    const uint32_t middle = pixels / 2 * Bits / 32;
    data[middle / 4].word[middle % 4] ^= 1;
    EXPECT_TRUE(send()) << where;
    // A change found early must not keep a later one from being written.
    data[0].word[0] ^= 1;
    data.back().word[3] ^= 1;
    data[middle / 4].word[middle % 4] ^= 2;
    EXPECT_TRUE(send()) << where;
    checkPixels("changed at the start, the middle and the end");
}

/// Rectangles of whole blocks go a block at a time; others, and the rows before a block's top, a
/// row at a time. Pieces may end anywhere.
TEST(ImageTransfer, PutsEachPixelWhereTheLayoutSays)
{
    struct Shape {
        uint32_t x, y, width, height;  ///< In blocks of the format.
        uint32_t dx, dy, dw, dh;       ///< And pixels more.
    };
    const Shape shapes[] = {
        {0, 0, 8, 2, 0, 0, 0, 0},                            // A page's width.
        {1, 1, 2, 3, 0, 0, 0, 0}, {1, 0, 2, 2, 0, 4, 0, 0},  // Starts halfway down a block.
        {0, 0, 1, 1, 3, 5, 2, 3}, {2, 1, 3, 2, 0, 0, 5, 0},  // Rows end within a block.
    };
    for (const uint32_t piece : {1u, 5u, 1000u}) {
        for (const Shape& shape : shapes) {
            const auto check = [&]<uint32_t Bits>(PixelFormat format, uint32_t blockWidth,
                                                  uint32_t blockHeight) {
                CheckPlacement<Bits>(
                    format, {.block = 70, .bufferWidth = 8},
                    {shape.x * blockWidth + shape.dx, shape.y * blockHeight + shape.dy},
                    {shape.width * blockWidth + shape.dw, shape.height * blockHeight + shape.dh},
                    piece);
            };
            check.operator()<32>(PixelFormat::Colour32, 8, 8);
            check.operator()<16>(PixelFormat::Colour16, 16, 8);
            check.operator()<8>(PixelFormat::Indexed8, 16, 16);
            check.operator()<4>(PixelFormat::Indexed4, 32, 16);
        }
    }
    // Past the end of memory, to its start.
    CheckPlacement<32>(PixelFormat::Colour32, {.block = kBlockCount - 2, .bufferWidth = 1}, {0, 0},
                       {64, 16}, 1000);
}

}  // namespace
}  // namespace host::gs
