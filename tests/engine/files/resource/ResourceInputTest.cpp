/*
 * Reads hand-made bytes through MemoryInput to pin down the rules of ResourceInput. Values are
 * little-endian and aligned to their size. A limit bounds what can be read, and popping it moves
 * the input to the limit's end, however much was read before. A failure lasts until ClearFailure,
 * and one from a broken source lasts beyond that. MemoryInput plays the source, with a block size,
 * an amount that has arrived and a breaking point that the tests set.
 */
#include "tests/support/core/LeakCheck.h"
#include "tests/support/files/MemoryInput.h"

#include <gtest/gtest.h>

#include <cfloat>

namespace qelResource {
namespace {

using namespace support;

struct Point {
    float x = 0, y = 0, z = 0, w = 1;
};

TEST(ResourceInput, ReadsAlignedLittleEndianValuesHoweverTheBlocksFall)
{
    // clang-format off
    const Bytes bytes = {
        0x7F, 0xEE, 0xEE, 0xEE,                            // a byte, and padding
        'm', 'o', 'd', 'e', 'l', 0, 0, 0, 38, 0, 0, 0, 2, 0, 0, 0,
        0x01, 0xEE, 0x34, 0x12,                            // a byte, padding, a half-word
        'h', 'e', 'l', 'l', 'o', 0, 0xEE, 0xEE,
        0x00, 0x00, 0xC0, 0x3F,                            // 1.5
        0x01, 0x00,                                        // symbol 1
        0xEE, 0xEE, 0xEE, 0xEE,                            // never read
        0xEE, 0xEE, 0x78, 0x56, 0x34, 0x12,
    };
    // clang-format on
    const std::string symbols[] = {"door", "gate"};
    // Block sizes from 1 to the full 48 bytes move the block edges about, so values are read both
    // split and in one piece.
    for (uint32_t blockSize = 1; blockSize <= bytes.size(); ++blockSize) {
        SCOPED_TRACE(blockSize);
        MemoryInput input(bytes, symbols);
        input.SetBlockSize(blockSize);

        EXPECT_EQ(input.ReadU8(), 0x7F);
        const ChunkHeader header = input.EnterChunk();
        EXPECT_TRUE(header.tag == "model" && header.tag != "models");
        EXPECT_EQ(header.version, 2);
        // The chunk's size of 38 counts its 16-byte header, which leaves 22. It starts at 4 and
        // ends at 42, where PopLimit goes past four unread bytes. The next word is then aligned to
        // 44.
        EXPECT_EQ(input.GetRemaining(), 22u);
        EXPECT_EQ(input.ReadU8(), 1);
        EXPECT_EQ(input.ReadU16(), 0x1234);
        EXPECT_EQ(input.ReadString(), "hello");
        EXPECT_EQ(input.ReadFloat(), 1.5f);
        EXPECT_EQ(input.ReadSymbol(), Symbol("gate"));
        EXPECT_EQ(input.PopLimit(), 0);
        EXPECT_EQ(input.GetPosition(), 42u);
        EXPECT_EQ(input.ReadU32(), 0x12345678u);
        EXPECT_FALSE(input.HasMore() || input.HasFailed());
    }
}

TEST(ResourceInput, LimitsNestAndNeverOutgrowTheirParent)
{
    MemoryInput input(Bytes{0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    input.SetBlockSize(4);
    EXPECT_EQ(input.PopLimit(), 0);
    EXPECT_EQ(input.GetRemaining(), 10u);

    input.PushLimit(7);
    input.Skip(1);
    // The outer limit covers 7 bytes, of which 1 is skipped, so the inner limit of 100 is cut to
    // 6.
    input.PushLimit(100);
    EXPECT_EQ(input.GetRemaining(), 6u);
    // Alignment stops at the limit, at 7 instead of 16, and this is not a failure.
    input.Align(16);
    EXPECT_FALSE(input.HasFailed());
    EXPECT_EQ(input.PopLimit(), 1);
    EXPECT_EQ(input.PopLimit(), 0);
    EXPECT_EQ(input.ReadU8(), 7);
}

TEST(ResourceInput, ReadingPastTheLimitFailsUntilCleared)
{
    // Three bytes are allowed, and each case needs more or has an index out of range. 0x8000'0000
    // elements of 2 bytes would wrap to 0 in 32 bits, so a plain 32-bit product would let that
    // count through.
    const std::function<bool(ResourceInput&)> overruns[] = {
        [](ResourceInput& in) { return in.ReadU32() == 0; },
        [](ResourceInput& in) { return in.Skip(4) == 3; },
        [](ResourceInput& in) { return in.ReadString() == "abc"; },
        [](ResourceInput& in) { return in.CheckCount(2, 2) == 0; },
        [](ResourceInput& in) { return in.CheckCount(0x8000'0000, 2) == 0; },
        [](ResourceInput& in) { return in.CheckIndex(3, 3) == 0; },
        [](ResourceInput& in) {
            char text[] = "....";
            return in.Read(text, 4) == 3 && std::string(text) == "abc.";
        },
    };
    for (const auto& overrun : overruns) {
        SCOPED_TRACE(&overrun - overruns);
        MemoryInput input(Bytes{'a', 'b', 'c', 'd', 0});
        input.PushLimit(3);
        EXPECT_EQ(input.CheckCount(3, 1), 3u);
        EXPECT_TRUE(overrun(input));
        input.PopLimit();
        EXPECT_TRUE(input.HasFailed());
        EXPECT_FALSE(input.HasMore());
        EXPECT_EQ(input.CheckCount(1, 1), 0u);

        input.ClearFailure();
        // Popping the limit went to offset 3 whatever the overrun had consumed, so the next string
        // is the "d" behind it.
        EXPECT_EQ(input.ReadString(), "d");
        EXPECT_FALSE(input.HasFailed());
    }
}

TEST(ResourceInput, AChunkThatDoesNotFitFails)
{
    // The whole chunk has 20 bytes. 0 and 15 are less than its 16-byte header, and 21 is one byte
    // more than there is.
    for (const uint32_t size : {0u, 15u, 21u, 0x8000'0000u}) {
        ChunkWriter out;
        out.BeginChunk("bad").U32(1).EndChunk().PatchU32(offsetof(ChunkHeader, size), size);
        MemoryInput input(out);
        input.EnterChunk();
        EXPECT_TRUE(input.HasFailed()) << size;
        EXPECT_EQ(input.GetRemaining(), 4u);
    }
}

TEST(ResourceInput, ChunkScopeClosesWhatWasLeftOpenInside)
{
    ChunkWriter out;
    out.BeginChunk("cinematc", 3).BeginChunk("inner").U32(1).EndChunk().U8(2).EndChunk().U32(42);
    MemoryInput input(out);
    {
        const ChunkScope chunk(input);
        EXPECT_TRUE(chunk.Is("cinematc", 3));
        EXPECT_FALSE(chunk.Is("cinematc", 2));
        // Nothing in the block pops this inner chunk. The scope has to close it along with its
        // own, or the 42 would not come next.
        input.EnterChunk();
    }
    EXPECT_EQ(input.ReadU32(), 42u);
}

TEST(ResourceInput, ReadsLinesVectorsAndHugeFloats)
{
    ChunkWriter out;
    // The two words are a NaN and negative infinity. They are read as the largest finite float
    // with the sign of the word.
    out.Floats({1, 2, 3, 4, 5, 6}).U32(0x7FC0'0000).U32(0xFF80'0000).Raw("one\n\ntwo", 8);
    MemoryInput input(out);
    Point min;
    float max[3];
    input.ReadBounds(min, max);
    EXPECT_TRUE(min.x == 1 && min.z == 3 && min.w == 1 && max[0] == 4 && max[2] == 6);
    EXPECT_EQ(input.ReadFloat(), FLT_MAX);
    EXPECT_EQ(input.ReadFloat(), -FLT_MAX);
    // "two" ends with the input instead of a delimiter, and one more read gives an empty string
    // without failing.
    for (const char* line : {"one", "", "two", ""}) {
        EXPECT_EQ(input.ReadDelimited('\n'), line);
    }
    EXPECT_FALSE(input.HasFailed());
}

TEST(ResourceInput, KnowsWhatCanBeReadWithoutWaiting)
{
    MemoryInput input(Bytes(100));
    input.SetArrived(30);
    input.SetBlockSize(8);
    input.ReadU32();
    EXPECT_EQ(input.GetAvailable(), 26u);
    EXPECT_TRUE(input.IsBuffered(26));
    EXPECT_FALSE(input.IsBuffered(27));

    input.PushLimit(20);
    EXPECT_EQ(input.GetAvailable(), 20u);
    // The request is cut to the limit, whose 20 bytes, from 4 to 24, lie within the 30 that have
    // arrived.
    EXPECT_TRUE(input.IsBuffered(1000));
    input.PopLimit();

    input.Skip(40);
    EXPECT_EQ(input.GetAvailable(), 0u);
    // The skip went to 64, past what has arrived, without waiting for it.
    EXPECT_FALSE(input.HasWaited());
}

TEST(ResourceInput, ABrokenSourceEndsEveryLimitForGood)
{
    MemoryInput input(Bytes(100, 1));
    input.BreakAfter(6);
    input.PushLimit(50);
    EXPECT_EQ(input.ReadU32(), 0x01010101u);
    EXPECT_EQ(input.ReadU32(), 0u);
    input.PopLimit();
    input.ClearFailure();
    EXPECT_TRUE(input.HasFailed() && input.IsSourceBroken());
    EXPECT_EQ(input.GetRemaining(), 0u);

    MemoryInput polled(Bytes(100));
    polled.BreakAfter(6);
    // A broken source counts as buffered, so a caller that polls goes on and finds the failure
    // instead of waiting without end.
    EXPECT_TRUE(polled.IsBuffered());
    EXPECT_TRUE(polled.HasFailed());
}

TEST(ResourceInput, DeletesOnlyTheSymbolTablesThatItOwns)
{
    const LeakCheck leaks;
    SymbolTable borrowed;
    borrowed.Add(Symbol("kept"));
    MemoryInput input(ChunkWriter().U16(0).U16(1));
    // The input owns this table and has to delete it when the borrowed one takes its place. The
    // borrowed one lives on the stack and must not be deleted.
    input.SetSymbolTable(new SymbolTable, true);
    input.SetSymbolTableRef(&borrowed);
    EXPECT_EQ(input.ReadSymbol(), Symbol("kept"));
    // Index 1 is past the table's single symbol and reads as an empty one, which does not fail the
    // input.
    EXPECT_TRUE(input.ReadSymbol().IsEmpty());
    EXPECT_FALSE(input.HasFailed());
    input.SetSymbolTable(new SymbolTable, true);
}

}  // namespace
}  // namespace qelResource
