/*
 * Exercises a buffer whose copies share a block: how capacity grows, when a copy gets its own
 * block, and what stays after a failed allocation.
 */
#include "core/util/ByteBuffer.h"

#include "platform/kernel/Console.h"
#include "tests/support/core/LeakCheck.h"

#include <gtest/gtest.h>

namespace qelSys {
namespace {

TEST(ByteBuffer, GrowsByDoublingAndThenInSteps)
{
    const support::LeakCheck leaks;
    // A smaller size changes nothing, a modest one doubles the capacity, and one beyond double is
    // taken exactly. The large buffer grows by a step of 128 KB instead of doubling.
    const struct {
        uint32_t from, to, capacity;
    } cases[] = {{1000, 500, 1000},
                 {1000, 1500, 2000},
                 {1000, 5000, 5000},
                 {300 << 10, (300 << 10) + 1, 428 << 10}};
    for (const auto& [from, to, capacity] : cases) {
        ByteBuffer buffer(from, 64);
        buffer.GetData()[from - 1] = 42;
        ASSERT_TRUE(buffer.Grow(to));
        EXPECT_EQ(buffer.GetCapacity(), capacity);
        EXPECT_EQ(buffer.GetSize(), std::max(from, to));
        EXPECT_EQ(buffer.GetData()[from - 1], 42);
        EXPECT_EQ(AddressToWord(buffer.GetData()) % 64, 0u);
    }
}

TEST(ByteBuffer, ShrinksInPlaceAndLeavesASharedBlockWhenItGrows)
{
    const support::LeakCheck leaks;
    ByteBuffer original(100);
    original.GetData()[0] = 1;
    ByteBuffer copy = original;
    copy.Resize(10);
    EXPECT_EQ(copy.GetData(), original.GetData());

    // Growing to less than the current size still gives the copy its own block, with a capacity of
    // just its 10 bytes. GetData alone does not separate them, so this must come before the write.
    copy.Grow(5);
    ++copy.GetData()[0];
    EXPECT_EQ(copy.GetCapacity(), 10u);
    EXPECT_EQ(copy.GetData()[0], 2);
    EXPECT_EQ(original.GetData()[0], 1);
}

TEST(ByteBuffer, IsUnchangedWhenMemoryIsOut)
{
    const host::ConsoleCapture mute;
    ByteBuffer buffer(8);
    EXPECT_FALSE(buffer.Resize(UINT32_MAX));
    EXPECT_FALSE(buffer.Grow(1u << 30));
    EXPECT_EQ(buffer.GetSize(), 8u);
    // A constructor has no result to report failure with, so a size of 0 tells it.
    EXPECT_EQ(ByteBuffer(1u << 30).GetSize(), 0u);
}

}  // namespace
}  // namespace qelSys
