/*
 * Checks that resizing keeps surviving words, clears added ones and frees the storage at size 0.
 */
#include "core/containers/BitArray.h"

#include <gtest/gtest.h>

namespace qelSys {
namespace {

TEST(BitArray, KeepsOldWordsAndZeroesNewOnes)
{
    BitArray bits;
    bits.Resize(40);
    bits.Set(9);
    bits.Set(33);
    // Bit 33 is bit 1 of the second 32-bit word.
    EXPECT_EQ(bits.GetWords()[1], 2u);
    bits.Resize(10);
    bits.Resize(40);
    EXPECT_TRUE(bits.Test(9));
    EXPECT_FALSE(bits.Test(33));
    bits.Resize(0);
    EXPECT_EQ(bits.GetWords().data(), nullptr);
}

}  // namespace
}  // namespace qelSys
