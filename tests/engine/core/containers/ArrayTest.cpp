/*
 * Checks growth, insertion, removal, copying and ownership of the dynamic array. Most tests work
 * on four strings from the fixture and compare the joined text, while the leak check watches their
 * memory. Capacity is checked exactly, since growth and explicit sizes follow different rules.
 */
#include "core/containers/Array.h"

#include "core/memory/OwnedPtr.h"
#include "core/text/String.h"
#include "tests/support/core/LeakCheck.h"

#include <gtest/gtest.h>

namespace qelSys {
namespace {

/// Strings own memory, so a value that is lost or destroyed twice shows.
class ArrayTest : public testing::Test {
protected:
    std::string Join() const
    {
        std::string joined;
        for (const String& text : texts) {
            joined += text.View();
        }
        return joined;
    }

    // Stands before texts so that it is created earlier and destroyed later, and sees the strings
    // freed.
    support::LeakCheck leaks;
    Array<String> texts{"a", "b", "c", "d"};
};

TEST_F(ArrayTest, GrowsByDoublingExceptWhenToldASize)
{
    Array<int> values;
    for (const uint32_t capacity : {1, 2, 4, 4, 8}) {
        values.PushBack(0);
        EXPECT_EQ(values.GetCapacity(), capacity);
    }
    values.Resize(10, 7);
    EXPECT_EQ(values.GetCapacity(), 10u);
    // Element 4 is the last old 0 and element 5 the first new 7, so their sum shows where filling
    // began.
    EXPECT_EQ(values[4] + values[5], 7);

    // 13 elements exceed 10, so the capacity doubles to 20. The 40 inserted next make 53, more
    // than twice 20, and then the exact count is used.
    values.InsertRange(values.end(), values.begin(), values.begin() + 3);
    EXPECT_EQ(values.GetCapacity(), 20u);
    const int many[40] = {};
    values.InsertRange(values.begin(), many, std::end(many));
    EXPECT_EQ(values.GetCapacity(), 53u);

    values.Resize(1);
    values.PopBack();
    // The array is empty already, and popping again must do nothing.
    values.PopBack();
    EXPECT_TRUE(values.IsEmpty());
    EXPECT_EQ(values.GetCapacity(), 53u);
}

TEST_F(ArrayTest, TakesItsOwnElementsWhileItGrows)
{
    // The argument refers into the array's own block, so it must be copied before that block is
    // given up. The same holds for the fill value of Resize.
    texts.PushBack(texts[0]);
    texts.Resize(9, texts[1]);
    EXPECT_EQ(Join(), "abcdabbbb");

    const String* inserted = texts.InsertRange(&texts[1], &texts[2], &texts[4]);
    EXPECT_EQ(inserted, &texts[1]);
    // The source lies behind the insertion point and shifts when the gap opens, yet the old
    // elements 3 and 4, b and c, must arrive.
    texts.InsertRange(texts.begin(), &texts[3], &texts[5]);
    EXPECT_EQ(Join(), "bcacdbcdabbbb");
}

TEST_F(ArrayTest, InsertsAndRemovesInPlace)
{
    texts.Insert(1, "x");
    EXPECT_TRUE(texts.Remove("c"));
    EXPECT_FALSE(texts.Remove("c"));
    EXPECT_EQ(Join(), "axbd");
    // The last element fills the hole: axbd becomes dxb.
    texts.RemoveAtUnordered(0);
    EXPECT_EQ(texts.RemoveIf([](const String& text) { return text == "x"; }), 1u);
    EXPECT_EQ(Join(), "db");
}

TEST_F(ArrayTest, CopiesAreTightAndIndependent)
{
    texts.PushBack("e");
    Array<String> copy = texts;
    EXPECT_EQ(copy.GetCapacity(), 5u);
    texts.Clear();
    // Copying an empty array allocates nothing, even if the source still has capacity.
    EXPECT_EQ(Array(texts).GetData(), nullptr);
    texts = std::move(copy);
    EXPECT_EQ(Join(), "abcde");
}

TEST_F(ArrayTest, OnlyTheFirstBlockHasTheArraysKind)
{
    Array<int> values(AllocKind::QelThread);
    // An array without a block passes its kind on to a copy; after the first push it reports Misc.
    EXPECT_EQ(Array(values).GetKind(), AllocKind::QelThread);
    values.PushBack(1);
    EXPECT_EQ(values.GetKind(), AllocKind::Misc);
}

TEST_F(ArrayTest, OwnershipMovesWithItsPointer)
{
    String borrowed = "borrowed";
    Array<OwnedPtr<String>> pointers;
    pointers.EmplaceBack(new String("first"));
    // The false marks a pointer that is not owned: deleting this local string would be an error.
    pointers.EmplaceBack(&borrowed, false);
    pointers.EmplaceBack(new String("last"));
    pointers.RemoveAt(0);
    // The borrowed pointer has moved to slot 0 along with its flag, so Reset must leave it
    // undeleted and own the new string.
    pointers[0].Reset(new String("other"));
    EXPECT_EQ(*pointers[1], "last");
    EXPECT_EQ(borrowed, "borrowed");
}

}  // namespace
}  // namespace qelSys
