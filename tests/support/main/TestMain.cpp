#include "platform/kernel/GameThread.h"

#include <gtest/gtest.h>

/// Tests run where the game does: on the thread whose stack is in low memory.
int main(int argc, char** argv)
{
    // A death test starts the executable anew, since forking would lose the other threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    testing::InitGoogleTest(&argc, argv);
    return host::RunOnGameThread(RUN_ALL_TESTS);
}
