/*
 * Pins the non-reflected form of CRC-32; the reflected one would give 0xCBF43926.
 */
#include "core/util/Crc32.h"

#include <gtest/gtest.h>

namespace qelSys {
namespace {

TEST(Crc32, GivesThePublishedCheckValue)
{
    EXPECT_EQ(Crc32("123456789", 9), 0xFC891918u);
    EXPECT_EQ(Crc32(nullptr, 0), 0u);
}

}  // namespace
}  // namespace qelSys
