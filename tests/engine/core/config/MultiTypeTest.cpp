/*
 * Checks the type descriptors that convert, serialise and manage values through untyped pointers.
 * ConvertFrom handles some pairs of types directly and sends the others through a short text,
 * which can cut digits off. ToString and FromString also have a binary form, chosen by their last
 * argument. For strings the descriptor also constructs and destroys values in raw storage.
 */
#include "core/config/MultiType.h"

#include "tests/support/core/LeakCheck.h"

#include <gtest/gtest.h>

#include <climits>

namespace qelSys {
namespace {

// The types are deduced from the descriptors alone, so a literal such as "42abc" may convert to
// String. The initial value of out shows whether a failed conversion writes anything.
template <class To, class From>
To Convert(const BasicMultiType<To>& to, const BasicMultiType<From>& from,
           std::type_identity_t<From> value, std::type_identity_t<To> out = {})
{
    to.ConvertFrom(&out, from, &value);
    return out;
}

TEST(MultiType, ConvertsNumbersDirectly)
{
    EXPECT_EQ(Convert(kMultiTypeInt, kMultiTypeFloat, -2.7f), -2);
    // Truncates to -2 first and then wraps to 2^32 - 2.
    EXPECT_EQ(Convert(kMultiTypeUnsigned, kMultiTypeFloat, -2.7f), 0xFFFF'FFFEu);
    // A float has 24 significant bits, so 2^32 - 1 rounds up to 2^32.
    EXPECT_EQ(Convert(kMultiTypeFloat, kMultiTypeUnsigned, UINT_MAX), 0x1p32f);
    EXPECT_EQ(Convert(kMultiTypeInt, kMultiTypeBool, true), 1);
    EXPECT_TRUE(Convert(kMultiTypeBool, kMultiTypeFloat, 0.5f));
    // Tests the whole number, as the low byte of 256 is 0.
    EXPECT_TRUE(Convert(kMultiTypeBool, kMultiTypeInt, 256));
}

TEST(MultiType, ConvertsTheRestThroughTextOfAtMostNineCharacters)
{
    // "%g" keeps six digits, and the same type is no exception.
    EXPECT_EQ(Convert(kMultiTypeFloat, kMultiTypeFloat, 1.2345678f), 1.23457f);
    EXPECT_EQ(Convert(kMultiTypeInt, kMultiTypeInt, 123456789), 123456789);
    // The minus sign counts as one of the nine characters, so -2147483648 loses its last two
    // digits.
    EXPECT_EQ(Convert(kMultiTypeInt, kMultiTypeInt, INT_MIN), -21474836);
    EXPECT_EQ(Convert(kMultiTypeUnsigned, kMultiTypeUnsigned, UINT_MAX), 429496729u);
    EXPECT_TRUE(Convert(kMultiTypeBool, kMultiTypeBool, true));
    EXPECT_EQ(Convert(kMultiTypeInt, kMultiTypeString, "42abc"), 42);
    // Text that is no number leaves the target at 7, whereas an unknown word sets a bool to false
    // below.
    EXPECT_EQ(Convert(kMultiTypeInt, kMultiTypeString, "abc", 7), 7);
    EXPECT_EQ(Convert(kMultiTypeFloat, kMultiTypeString, "2.5"), 2.5f);
    EXPECT_FALSE(Convert(kMultiTypeBool, kMultiTypeString, "True", true));
    EXPECT_EQ(Convert(kMultiTypeString, kMultiTypeBool, true), "true");
    EXPECT_EQ(Convert(kMultiTypeString, kMultiTypeInt, INT_MIN), "-21474836");
    EXPECT_EQ(Convert(kMultiTypeString, kMultiTypeFloat, -1.23456e20f), "-1.23456e");
}

TEST(MultiType, TheBinaryFormAppendsAndReadsFromTheFront)
{
    String bytes;
    for (const int32_t value : {0x100, 2}) {
        kMultiTypeInt.ToString(&value, bytes, true);
    }
    // Each value takes four bytes, lowest first, and is added behind what the string already
    // holds.
    EXPECT_EQ(bytes.View(), std::string_view("\0\1\0\0\2\0\0\0", 8));
    int32_t value = -1;
    kMultiTypeInt.FromString(&value, bytes, true);
    EXPECT_EQ(value, 0x100);
    // Three bytes are too few for an int, which gives 0 instead of keeping 0x100.
    kMultiTypeInt.FromString(&value, "abc", true);
    EXPECT_EQ(value, 0);
}

TEST(MultiType, ManagesAStringInRawStorage)
{
    const support::LeakCheck leaks;
    const String source("text");
    // Plain words stand in for unconstructed memory, one per String, so each needs Construct or
    // CopyConstruct before use and Destruct afterwards.
    uint32_t storage[2];
    kMultiTypeString.Construct(&storage[0]);
    kMultiTypeString.CopyConstruct(&storage[1], &source);
    // A null target is allowed, and nothing may be left allocated for it.
    kMultiTypeString.CopyConstruct(nullptr, &source);
    kMultiTypeString.ConvertFrom(&storage[0], kMultiTypeString, &storage[1]);
    EXPECT_EQ(*reinterpret_cast<String*>(storage), "text");
    kMultiTypeString.Destruct(&storage[0]);
    kMultiTypeString.Destruct(&storage[1]);
}

}  // namespace
}  // namespace qelSys
