#include "tests/support/files/Damage.h"

#include "core/containers/SList.h"

#include <gtest/gtest-spi.h>

namespace support {
namespace {

// Every loader's tests lean on the helper, so it has to be seen to catch something.

TEST(DamageHelper, CatchesAReaderThatAcceptsATruncatedInput)
{
    const auto credulous = [](ResourceInput& input) { return input.ReadU32() != 0xFFFF; };
    EXPECT_NONFATAL_FAILURE(ExpectSurvivesDamage(ChunkWriter().U32(1), credulous), "loaded");
}

TEST(DamageHelper, CatchesALeakOnAFailurePath)
{
    SList<String> leaked;
    const auto leaky = [&](ResourceInput& input) {
        if (input.ReadU32() > 0xFFFF) {
            leaked.PushFront("lost");
        }
        return !input.HasFailed();
    };
    EXPECT_NONFATAL_FAILURE(ExpectSurvivesDamage(ChunkWriter().U32(1), leaky),
                            "byte 2 flipped by 0x01 left memory allocated");
}

}  // namespace
}  // namespace support
