#include "platform/graphics/gs/Memory.h"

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

}  // namespace
}  // namespace host::gs
