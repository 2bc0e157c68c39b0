#include "platform/graphics/gs/Memory.h"
#include "platform/graphics/gs/ImageTransfer.h"

#include <gtest/gtest.h>

#include <vector>

namespace host::gs {
namespace {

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

}  // namespace
}  // namespace host::gs
