#include "game/app/FrameStats.h"

#include <gtest/gtest.h>

namespace game {
namespace {

TEST(FrameStats, AveragesEachPeriodOfFiveFramesAndStartsAfreshAtTheFirst)
{
    constexpr float kFps = 50;
    const Microseconds frame = SecondsToMicroseconds(1.0f / kFps);
    FrameStats stats;
    for (uint32_t i = 0; i + 1 < FrameStats::kFramesPerAverage; ++i) {
        stats.AddFrame(kFps);
        EXPECT_EQ(stats.GetAverage(), kZeroTime) << i;
    }
    // The first frame's time was cleared with the statistics: four frames' time over five.
    stats.AddFrame(kFps);
    EXPECT_EQ(stats.GetAverage(), frame * 4 / 5);
    for (uint32_t i = 0; i < FrameStats::kFramesPerAverage; ++i) {
        stats.AddFrame(kFps);
    }
    EXPECT_EQ(stats.GetAverage(), frame);
    for (uint32_t i = 0; i < FrameStats::kFramesPerAverage; ++i) {
        stats.AddFrame(0);
    }
    EXPECT_EQ(stats.GetAverage(), kZeroTime);
}

}  // namespace
}  // namespace game
