/*
 * Checks the memory tables offered through the debug registry. The fixture creates MemDebug, and
 * ReadTable walks one table by its index, turning each row into texts. The tests then compare rows
 * with allocators they set up themselves or with the memory already in use by the process.
 */
#include "core/debug/MemDebug.h"

#include "core/memory/FixedBlock.h"
#include "core/memory/Heap.h"

#include <gmock/gmock.h>

namespace qelSys {
namespace {

using testing::ElementsAre;

class MemDebugTest : public testing::Test {
protected:
    using Row = std::vector<std::string>;

    // The registry member already exists when this body runs, and it is destroyed after the
    // destructor body, so MemDebug lives entirely within its lifetime.
    MemDebugTest() { MemDebug::Create(); }
    ~MemDebugTest() override { MemDebug::Destroy(); }

    std::vector<Row> ReadTable(DebugIndex index, const char* name)
    {
        DebugTable& table = *registry.GetTable(index);
        EXPECT_STREQ(table.GetName(), name);
        Array<DebugColumn> columns;
        table.GetColumns(columns);

        std::vector<Row> rows;
        // First and Next move a cursor inside the table, and GetRow reads the row under it. First
        // returns false for an empty table, which yields no rows.
        for (bool more = table.First(); more; more = table.Next()) {
            Array<DebugValue> cells;
            table.GetRow(cells);
            // A row must supply one cell for each column.
            EXPECT_EQ(cells.GetCount(), columns.GetCount());
            Row& row = rows.emplace_back();
            for (const DebugValue& cell : cells) {
                row.emplace_back(cell.ToString().View());
            }
        }
        return rows;
    }

    DebugRegistry registry;
};

TEST_F(MemDebugTest, ListsAllocatorsNewestFirst)
{
    // Made before the heap, and therefore listed after it.
    const FixedBlock pool(16, 2, 0, 16);
    alignas(4096) static std::byte region[4096];
    RegionHeap heap(region, sizeof(region), 16);
    // The expected row adds up: 3984 + 112 is the region's 4096, and 112 is 108 + 4, for a request
    // of 100 bytes.
    heap.Alloc(100, AllocKind::Game);

    const std::vector<Row> rows = ReadTable(4, "By Allocator");
    EXPECT_THAT(rows.at(0), ElementsAre("Heap", "16", "4096", "3984", "1", "112", "108", "4", "0"));
    EXPECT_THAT(rows.at(1), ElementsAre("FixedBlock", "16", "64", "32", "0", "32", "0", "32", "0"));
}

TEST_F(MemDebugTest, CountsEveryBlockAsMiscAndSkipsUnnamedKinds)
{
    const std::vector<Row> rows = ReadTable(3, "By Kind");
    ASSERT_EQ(rows.size(), 68u);
    EXPECT_EQ(rows[0][0], "Misc");
    // Cell 4 is four times cell 1, so it grows by four for every block counted.
    EXPECT_EQ(std::stoi(rows[0][4]), 4 * std::stoi(rows[0][1]));
    EXPECT_GT(std::stoi(rows[0][1]), 15) << "each pool has a block";
    // A kind without blocks is still listed, with zeros.
    EXPECT_THAT(rows[67], ElementsAre("LevelMap", "0", "0", "0", "0", "0"));
}

TEST_F(MemDebugTest, GroupsTheMainHeapsChunksBySize)
{
    // The scratch stack's block is the first after the anchor: 0x7FF0 bytes, a header, a size word.
    EXPECT_THAT(ReadTable(1, "Heap Alloc Blocks"),
                testing::Contains(ElementsAre("1", "32784", "32784", "32784", "0", "0")));
    EXPECT_FALSE(ReadTable(2, "Heap Free Blocks").empty()) << "the top chunk counts";
}

}  // namespace
}  // namespace qelSys
