#include "platform/kernel/Clock.h"
#include "platform/kernel/Frames.h"
#include "platform/kernel/GameThread.h"
#include "platform/kernel/LowMemory.h"
#include "platform/kernel/Process.h"

#include <gtest/gtest.h>

#include <thread>
#include <utility>
#include <vector>

namespace host {
namespace {

TEST(LowMemory, HoldsEverythingTheEngineCanPointAt)
{
    const int local = 0;
    const void* addresses[] = {&local, "a literal", reinterpret_cast<void*>(&GetCycles),
                               &GetMainMemory().back(), &GetScratchpad().back()};
    for (const void* address : addresses) {
        EXPECT_TRUE(IsLowAddress(address)) << address;
    }
}

TEST(LowMemory, ResolvesOnlyRangesInsideTheImage)
{
    const auto word = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(GetMainMemory().data()));
    EXPECT_EQ(ResolveAddress(word, kMainMemorySize), GetMainMemory().data());
    EXPECT_EQ(ResolveAddress(word, kLowMemoryEnd), nullptr);
    EXPECT_EQ(ResolveAddress(16, 16), nullptr);
    EXPECT_EQ(ResolveAddress(0xffff'fff0, 32), nullptr);
}

TEST(GameThread, IsTheOnlyOneToUseTheEngineHeap)
{
    EXPECT_TRUE(UsesEngineHeap());
    {
        const HostHeapScope hostHeap;
        EXPECT_FALSE(UsesEngineHeap());
        std::thread([] { EXPECT_FALSE(UsesEngineHeap()); }).join();
    }
    EXPECT_TRUE(UsesEngineHeap());
}

TEST(Clock, VirtualTimeMovesOnlyWhenReadOrWaitedOn)
{
    static int blanks;
    const VerticalBlankListener count = [] { ++blanks; };
    WaitForVerticalBlank();
    EXPECT_EQ(GetCycles() % kCyclesPerVerticalBlank, 0u);

    blanks = 0;
    AddVerticalBlankListener(count);
    const uint32_t first = ReadCycleCounter();
    EXPECT_EQ(ReadCycleCounter() - first, kVirtualCyclesPerRead);
    WaitCycles(3 * kCyclesPerVerticalBlank);
    EXPECT_EQ(blanks, 3);

    while (blanks == 3) {
        ReadCycleCounter();
    }
    EXPECT_LT(GetCycles() % kCyclesPerVerticalBlank, kVirtualCyclesPerRead);

    RemoveVerticalBlankListener(count);
    WaitForVerticalBlank();
    EXPECT_EQ(blanks, 4);
}

TEST(Clock, ARealWaitCountsFromTheReadThatAVerticalBlankRanIn)
{
    using namespace std::chrono_literals;
    constexpr Cycles kCyclesPerMillisecond = kCyclesPerSecond / 1000;
    static bool blanked;
    const VerticalBlankListener slowOnce = [] {
        if (!std::exchange(blanked, true)) {
            std::this_thread::sleep_for(150ms);
        }
    };
    SetClockMode(ClockMode::Real);
    const struct {
        Cycles wait;
        bool blankInRead;
        Cycles shortest, longest;  // In milliseconds, with room for a loaded machine.
    } cases[] = {{100, false, 100, 140}, {100, true, 150, 200}, {200, true, 200, 240}};
    for (const auto& [wait, blankInRead, shortest, longest] : cases) {
        WaitForVerticalBlank();
        blanked = !blankInRead;
        AddVerticalBlankListener(slowOnce);
        std::this_thread::sleep_for(20ms);  // The next blank is due, and runs in the read.
        const Cycles start = GetCycles();
        ReadCycleCounter();
        WaitCycles(wait * kCyclesPerMillisecond);
        const Cycles waited = (GetCycles() - start) / kCyclesPerMillisecond;
        EXPECT_GE(waited, shortest) << wait << " " << blankInRead;
        EXPECT_LT(waited, longest) << wait << " " << blankInRead;
        RemoveVerticalBlankListener(slowOnce);
    }
    SetClockMode(ClockMode::Virtual);
}

TEST(Clock, ARealWaitThatOverrunsLeavesTheBlankItOverranToTheNextRead)
{
    using namespace std::chrono_literals;
    static bool blanked;
    const VerticalBlankListener slow = [] {
        blanked = true;
        std::this_thread::sleep_for(100ms);
    };
    SetClockMode(ClockMode::Real);
    WaitForVerticalBlank();
    blanked = false;
    AddVerticalBlankListener(slow);
    // The sleep ends 10 microseconds before the next blank: waking takes longer than that.
    constexpr Cycles kMoment = kCyclesPerSecond / 100'000;
    const Cycles start = GetCycles();
    WaitCycles(kCyclesPerVerticalBlank - (start % kCyclesPerVerticalBlank) - kMoment);
    EXPECT_LT(GetCycles() - start, kCyclesPerSecond / 20);
    EXPECT_FALSE(blanked);
    ReadCycleCounter();
    EXPECT_TRUE(blanked);
    RemoveVerticalBlankListener(slow);
    SetClockMode(ClockMode::Virtual);
}

TEST(Clock, FramesThatWaitOutTheirPeriodKeepToItThoughTheBlankRunsPastTheirEnd)
{
    using namespace std::chrono_literals;
    constexpr int kFrames = 30;
    // Shorter than the blank's period, so that the blank falls into the waits, later in each.
    constexpr auto kPeriod = static_cast<uint32_t>(kCyclesPerVerticalBlank * 3 / 4);
    // The frame's drawing.
    const VerticalBlankListener slow = [] { std::this_thread::sleep_for(6ms); };
    SetClockMode(ClockMode::Real);
    AddVerticalBlankListener(slow);
    WaitForVerticalBlank();
    const Cycles start = GetCycles();
    uint32_t frameStart = ReadCycleCounter();
    for (int frame = 0; frame < kFrames; ++frame) {
        uint32_t now = ReadCycleCounter();
        while (now - frameStart < kPeriod) {
            WaitCycles(kPeriod - (now - frameStart));
            now = ReadCycleCounter();
        }
        frameStart = now;
    }
    // Were each frame to last as much longer as its wait overran, each would last a blank's period.
    EXPECT_LT(GetCycles() - start, kFrames * kPeriod + kCyclesPerVerticalBlank);

    // What a wait overran is no concern of the virtual clock that follows it.
    WaitForVerticalBlank();
    RemoveVerticalBlankListener(slow);
    SetClockMode(ClockMode::Virtual);
    const Cycles now = GetCycles();
    EXPECT_EQ(ReadCycleCounter(), static_cast<uint32_t>(now + kVirtualCyclesPerRead));
}

TEST(Clock, TheFirstReadAfterARealWaitIsNoEarlierThanOneThatABlankInTheWaitMade)
{
    using namespace std::chrono_literals;
    static bool waiting;
    static uint32_t readInBlank;
    // The frame's drawing, and then a handler that reads the counter, both past the wait's end. A
    // host that wakes from the wait a whole period late runs the next blank inside the read after
    // it, which gives the time from before that blank: only a blank in the wait counts here.
    const VerticalBlankListener drawThenRead = [] {
        if (waiting) {
            std::this_thread::sleep_for(5ms);
            readInBlank = ReadCycleCounter();
        }
    };
    SetClockMode(ClockMode::Real);
    WaitForVerticalBlank();
    AddVerticalBlankListener(drawThenRead);
    for (int blank = 0; blank < 3; ++blank) {
        waiting = true;
        WaitForVerticalBlank();
        waiting = false;
        const uint32_t afterWait = ReadCycleCounter();
        EXPECT_GE(static_cast<int32_t>(afterWait - readInBlank), 0) << blank;
    }
    RemoveVerticalBlankListener(drawThenRead);
    SetClockMode(ClockMode::Virtual);
}

TEST(Frames, AreToldAsEachIsCountedUntilTheListenerGoes)
{
    static std::vector<uint64_t> heard;
    heard.clear();
    const uint64_t first = GetFrameNumber();
    SetFrameListener([] { heard.push_back(GetFrameNumber()); });
    CountFrame();
    CountFrame();
    SetFrameListener(nullptr);
    CountFrame();
    EXPECT_EQ(heard, (std::vector<uint64_t>{first + 1, first + 2}));
}

TEST(Process, ExitRunsTheHandlersLastFirst)
{
    const auto leave = [] {
        AddExitHandler([] { std::fputs("first", stderr); });
        AddExitHandler([] { std::fputs("second ", stderr); });
        Exit(4);
    };
    EXPECT_EXIT(leave(), testing::ExitedWithCode(4), "second first");
}

}  // namespace
}  // namespace host
