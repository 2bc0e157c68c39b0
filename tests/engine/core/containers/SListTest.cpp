/*
 * Checks the singly linked list, its weak variant and the pooled nodes of the map. Lists of digits
 * are read as one number, so order and content show in a single comparison. The pool counters
 * reveal how many nodes are alive and which size they have.
 */
#include "core/containers/SList.h"

#include "core/containers/Map.h"
#include "core/memory/FixedBlock.h"
#include "core/object/WeakPtr.h"
#include "tests/support/core/LeakCheck.h"

#include <gtest/gtest.h>

namespace qelSys {
namespace {

int ToNumber(const SList<int>& digits)
{
    int number = 0;
    for (const int digit : digits) {
        number = number * 10 + digit;
    }
    return number;
}

TEST(SList, KeepsItsOrderThroughEditsAndCopies)
{
    const support::LeakCheck leaks;
    SList<int> digits;
    digits.PushFront(2);
    // PushFront returns the position of the former front, not of the new element.
    EXPECT_EQ(*digits.PushFront(1), 2);
    digits.PushBack(1);
    digits.InsertAfter(digits.begin(), 5);
    const SList<int> copy = digits;

    // Takes out the first match alone: 1521 becomes 521, and RemoveAfter then drops the 2.
    EXPECT_TRUE(digits.Remove(1));
    EXPECT_FALSE(digits.Remove(9));
    digits.RemoveAfter(digits.begin());
    EXPECT_EQ(ToNumber(digits), 51);
    EXPECT_EQ(ToNumber(copy), 1521);
}

TEST(SList, RemoveIfKeepsWhatThePredicatePushes)
{
    SList<int> digits;
    for (const int digit : {3, 2, 1}) {
        digits.PushFront(digit);
    }
    // The list starts as 1 2 3, and each call pushes a node in front while the walk goes on. The
    // new 6, 7 and 8 are not visited, and removing the 1 must relink the node that now stands
    // before it.
    digits.RemoveIf([&](int digit) {
        digits.PushFront(digit + 5);
        return digit != 2;
    });
    EXPECT_EQ(ToNumber(digits), 8762);
}

TEST(SList, WeakNodesTakeTwoWordsAndHoldTheEntry)
{
    struct Thing : RefCounted {};
    const support::LeakCheck leaks;
    // Eight bytes are two words, so a weak node has to come from this pool.
    const auto& pool = static_cast<const FixedBlock&>(AllocatorForSize(8));
    const uint32_t before = pool.GetLiveCount();

    WeakList<Thing> things;
    {
        Thing thing;
        things.PushFront(&thing);
        EXPECT_TRUE(things.Contains(&thing));
    }
    // The thing is gone, but its node stays in the list with an entry that reads as null. The list
    // is then the last holder of the handle.
    EXPECT_EQ(pool.GetLiveCount(), before + 1);
    EXPECT_FALSE(things.Front());
    EXPECT_EQ(things.Front().GetHandle()->GetHolderCount(), 1);
}

TEST(Map, TakesItsNodesFromThePools)
{
    const uint32_t before = support::MemoryUse::Measure().poolItems;
    const Map<int, const char*> names = {{1, "one"}, {2, "two"}};
    EXPECT_EQ(support::MemoryUse::Measure().poolItems, before + 2);
    EXPECT_STREQ(Lookup(names, 2), "two");
    // A missing key gives null for a map of pointers.
    EXPECT_EQ(Lookup(names, 3), nullptr);
}

}  // namespace
}  // namespace qelSys
