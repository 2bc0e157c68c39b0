/*
 * Checks how allocations are routed and labelled: small sizes go to fixed-block pools, larger ones
 * to a heap, and a kind's name is looked up by its low byte. Leak checks are declared before the
 * memory they watch, so that it is freed before they compare. The sanitizer tests make each bad
 * write in a child process, which the report then ends.
 */
#include "core/memory/Memory.h"

#include "core/memory/Scratchpad.h"
#include "core/memory/Stack.h"
#include "platform/kernel/GameThread.h"
#include "platform/kernel/Sanitizer.h"
#include "tests/support/core/LeakCheck.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace qelSys {
namespace {

TEST(Memory, RoutesSizesToTheirPools)
{
    const struct {
        // Sizes round up to the next pool: 9 goes to 12 and 33 to 36. Size 0 shares the smallest
        // pool, and 64 is the last size here that has one.
        size_t size;
        const char* name;
    } cases[] = {{0, "FixedBlock(8)"},   {8, "FixedBlock(8)"},   {9, "FixedBlock(12)"},
                 {33, "FixedBlock(36)"}, {64, "FixedBlock(64)"}, {65, "Heap"}};
    for (const auto& [size, name] : cases) {
        EXPECT_STREQ(AllocatorForSize(size).GetName(), name) << size;
    }
}

TEST(Memory, KindsAreNamedByTheirLowByte)
{
    EXPECT_STREQ(GetAllocKindName(AllocKind::QelThread), "qelThread");
    EXPECT_STREQ(GetAllocKindName(AllocKind::Texture), "Texture");
    EXPECT_STREQ(GetAllocKindName(AllocKind::LevelMap), "LevelMap");
    // 258 is 256 + 2, so this looks up the name of kind 2.
    EXPECT_STREQ(GetAllocKindName(AllocKind{258}), "String");
    EXPECT_STREQ(GetAllocKindName(AllocKind::Bookkeeping), "");

    SetAllocKindName(AllocKind{256 + 90}, "Extra");
    EXPECT_STREQ(GetAllocKindName(AllocKind{90}), "Extra");
    // The name outlives the test unless it is taken back.
    SetAllocKindName(AllocKind{90}, nullptr);
}

TEST(Memory, PlainNewServesTheEngineHeapOnTheGameThreadOnly)
{
    struct alignas(128) Wide {};
    const support::LeakCheck leaks;
    const std::unique_ptr<int> plain(new int);
    const std::unique_ptr<Wide> wide(new (AllocKind::Game) Wide);
    EXPECT_TRUE(GetDefaultAllocator().IsAllocated(plain.get()));
    EXPECT_EQ(AddressToWord(wide.get()) % alignof(Wide), 0u);

    const host::HostHeapScope hostHeap;
    // Declared after hostHeap, so the other thread's object is deleted while that scope is still
    // open.
    std::unique_ptr<Wide> foreign;
    std::thread([&] { foreign = std::make_unique<Wide>(); }).join();
    EXPECT_FALSE(host::IsInMainMemory(foreign.get()));
}

TEST(Memory, TheLeakCheckNoticesAPoolItem)
{
    // Static because the statement given to EXPECT_NONFATAL_FAILURE can't use the test's local
    // variables.
    static void* s_item;
    EXPECT_NONFATAL_FAILURE(
        {
            const support::LeakCheck leaks;
            s_item = AllocatorForSize(8).Alloc(8, AllocKind::Misc);
        },
        "left memory allocated");
    AllocatorForSize(8).Free(s_item);
}

TEST(MemoryDeathTest, TheSanitizerCatchesOverrunsAndStaleBlocks)
{
    if (!host::kAddressSanitizer) {
        GTEST_SKIP() << "needs the sanitizer";
    }
    // The volatile access keeps the compiler from dropping a write that nothing reads.
    const auto write = [](void* block, size_t offset) {
        static_cast<volatile char*>(block)[offset] = 1;
    };
    const auto freed = [](Allocator& allocator) {
        void* block = allocator.Alloc(32, AllocKind::Misc);
        allocator.Free(block);
        return block;
    };
    EXPECT_DEATH(write(new (AllocKind::Misc) char[100], 100), "AddressSanitizer");
    EXPECT_DEATH(write(freed(GetDefaultAllocator()), 0), "AddressSanitizer");
    EXPECT_DEATH(write(freed(AllocatorForSize(32)), 0), "AddressSanitizer");
    EXPECT_DEATH(write(GetScratchStack().Alloc(16, AllocKind::Misc), 16), "AddressSanitizer");
    EXPECT_DEATH(write(Scratchpad::Take(16), 16), "AddressSanitizer");
}

}  // namespace
}  // namespace qelSys
