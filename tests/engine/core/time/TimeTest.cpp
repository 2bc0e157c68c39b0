/*
 * Exercises time conversions and a timer that adds up intervals, with emulated waits in place of
 * real work.
 */
#include "core/time/CycleTimer.h"
#include "platform/kernel/Clock.h"

#include <gtest/gtest.h>

namespace qelSys {
namespace {

constexpr host::Cycles kMillisecond = host::kCyclesPerSecond / 1000;

TEST(Time, ConvertsAndRounds)
{
    EXPECT_EQ(TicksToMicroseconds(1), 0);
    EXPECT_EQ(TicksToMicroseconds(294912), 1000);
    // This direction counts a whole 295 ticks to the microsecond, 7500 * 295, while the other uses
    // the exact 294.912.
    EXPECT_EQ(MicrosecondsToTicks(7500), 2212500u);
    EXPECT_EQ(MicrosecondsToTicks(-5), 0u);
    EXPECT_EQ(SecondsToMicroseconds(1.0f / 120), 8333);
    EXPECT_EQ(SecondsToMicroseconds(-0.0000004f), 0);
    // A huge time must stay large and positive instead of overflowing.
    EXPECT_GT(SecondsToMicroseconds(3e38f), Microseconds{1} << 62);
}

TEST(CycleTimer, AddsUpIntervalsAcrossTheCounterWrap)
{
    // Unsigned arithmetic leaves the counter one millisecond short of zero, so the two-millisecond
    // interval below spans the wrap.
    host::WaitCycles(Ticks(0u - ReadCycleCounter() - kMillisecond));

    CycleTimer timer;
    timer.Start();
    host::WaitCycles(2 * kMillisecond);
    EXPECT_NEAR(timer.Stop(), 2000, 2);
    // A stopped timer adds nothing and returns 0, not its total.
    EXPECT_EQ(timer.Stop(), 0);

    host::WaitCycles(50 * kMillisecond);
    timer.Start();
    host::WaitCycles(3 * kMillisecond);
    timer.Stop();
    // The 50 milliseconds spent stopped are left out: 2 + 3 = 5. Restart returns that total and
    // runs on from zero.
    EXPECT_NEAR(timer.Restart(), 5000, 4);

    host::WaitCycles(kMillisecond);
    EXPECT_NEAR(timer.Elapsed(), 1000, 2);
}

}  // namespace
}  // namespace qelSys
