/*
 * Exercises a stack allocator that hands out rising addresses from its blocks, as a fixed block,
 * with growth, and with no first block at all; then the scratchpad, one fixed area with a shared
 * cursor. Scopes undo what was taken since they began, innermost first.
 */
#include "core/memory/Stack.h"

#include "core/memory/Scratchpad.h"
#include "tests/support/core/LeakCheck.h"

#include <gtest/gtest.h>

namespace qelSys {
namespace {

std::byte* Take(Stack& stack, size_t size)
{
    return static_cast<std::byte*>(stack.Alloc(size, AllocKind::Misc));
}

TEST(Stack, AFixedStackFillsUpAndEmpties)
{
    Stack stack(64, 0, 16);
    // Requests use whole steps of 16 bytes: 0 still takes one, 17 takes two (16 to 48), and 1
    // takes the last (48 to 64), so the next one fails.
    std::byte* first = Take(stack, 0);
    EXPECT_EQ(Take(stack, 17), first + 16);
    EXPECT_EQ(Take(stack, 1), first + 48);
    EXPECT_EQ(Take(stack, 1), nullptr);
    EXPECT_FALSE(stack.Mark());
    EXPECT_TRUE(stack.Contains(first + 63));

    stack.Release();
    EXPECT_TRUE(stack.IsEmpty());
    // Contains goes by what is in use: the block is kept, as the next Take shows, yet nothing in
    // it counts now.
    EXPECT_FALSE(stack.Contains(first));
    EXPECT_EQ(Take(stack, 64), first);
}

TEST(Stack, NestedMarksGiveBackTheBlocksAddedSince)
{
    Stack stack(128, 64);
    std::byte* kept = Take(stack, 16);
    {
        const support::LeakCheck leaks;
        const StackScope outer(stack);
        std::byte* large = Take(stack, 1000);
        {
            // Declared before the scope, so it compares after the scope has given its block back.
            const support::LeakCheck innerLeaks;
            const StackScope inner(stack);
            Take(stack, 500);
        }
        EXPECT_TRUE(stack.Contains(large + 999));
    }
    EXPECT_EQ(Take(stack, 16), kept + 16);
}

TEST(Stack, WithoutAFirstBlockHoldsNothingWhenEmpty)
{
    Stack stack(0, 64);
    const support::LeakCheck leaks;
    EXPECT_TRUE(stack.Mark());
    stack.Release();
    EXPECT_EQ(stack.GetTotalSize(), 0u);
    Take(stack, 10);
    EXPECT_EQ(stack.GetTotalSize() - stack.GetOverhead().total, 64u);
    // The check ends before the stack does, so the block must be released by hand.
    stack.Release();
}

TEST(Scratchpad, FallsBackToTheHeapWhenFull)
{
    const support::LeakCheck leaks;
    const ScratchBlock first(1, AllocKind::Misc);
    // The first block's single byte uses 16, so this size is one byte too many, while the next one
    // fits exactly.
    const ScratchBlock tooLarge(Scratchpad::kSize - 15, AllocKind::Misc);
    const ScratchBlock rest(Scratchpad::kSize - 16, AllocKind::Misc);

    EXPECT_EQ(first.Get(), host::GetScratchpad().data());
    EXPECT_FALSE(tooLarge.IsOnScratchpad());
    EXPECT_TRUE(GetDefaultAllocator().IsAllocated(tooLarge.Get()));
    EXPECT_EQ(rest.Get(), first.Get<std::byte>() + 16);
    EXPECT_EQ(Scratchpad::Take(1), nullptr);
}

TEST(Scratchpad, TakesWholeBlocksUpToTheLastByteAndNoLargerSize)
{
    const uint32_t start = Scratchpad::GetCursor();
    constexpr uint16_t kBlock = 2 * Scratchpad::kAlignment;
    std::byte* const first = static_cast<std::byte*>(Scratchpad::TakeWhole(kBlock));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, host::GetScratchpad().data() + start);

    const auto rest = static_cast<uint16_t>(Scratchpad::kSize - Scratchpad::GetCursor());
    EXPECT_EQ(Scratchpad::TakeWhole(rest + Scratchpad::kAlignment), nullptr);
    // Added to the cursor in 16 bits, this size would wrap round and seem to fit.
    EXPECT_EQ(Scratchpad::TakeWhole(UINT16_MAX), nullptr);
    EXPECT_EQ(Scratchpad::TakeWhole(rest), first + kBlock);
    EXPECT_EQ(Scratchpad::GetCursor(), Scratchpad::kSize);
    EXPECT_EQ(Scratchpad::TakeWhole(Scratchpad::kAlignment), nullptr);
    Scratchpad::Restore(start);
}

}  // namespace
}  // namespace qelSys
