/*
 * Runs a script timer in a test world and checks when it fires at its owner, in seconds of
 * simulated time. The assembled owner class records what its handler saw in members, and the tests
 * read those back after advancing the world. Starting, looping, pausing, copying and waiting are
 * thus judged by their visible effect on the script.
 */
#include "natives/script/TimerNatives.h"

#include "tests/support/core/LeakCheck.h"
#include "tests/support/natives/NativeWorld.h"

#include <gtest/gtest.h>

namespace qelNatives {
namespace {

using namespace support;

class TimerNatives : public testing::Test {
protected:
    static AsmClass& AssembleOwner(NativeWorld& world)
    {
        // The handler counts before it looks at `stops`, so the firing that stops the timer is
        // itself counted.
        AsmClass& owner = world.Class("owner", "basescript");
        owner.Member("fired", kInt).Member("id", kInt).Member("ran", kBool).Member("stops", kBool);
        // clang-format off
        owner.Event("ontimer", {{"timer", "timer"}})
            .Increment("fired")
            .Get("timer").CallOn("getid").Set("id")
            .Get("timer").CallOn("isrunning").Set("ran")
            .Get("stops").JumpIfFalse("done").Get("timer").CallOn("stop")
            .Label("done");
        // clang-format on
        return owner;
    }

    int GetFirings() const { return Member<int>(timer.GetScript(), "fired"); }

    // Members are destroyed in reverse order, so this one outlives the timer and the world. The
    // timer's initialiser uses the world, which must therefore come before it.
    LeakCheck leaks;
    NativeWorld world;
    const Probe timer = world.ValueIn(AssembleOwner(world), "timer");
};

TEST_F(TimerNatives, FiresOnceAtItsOwnerWithItself)
{
    timer.Call("starttimer", 1, false);
    world.Run(0.75f);
    // 0.75 + 0.9 s is past the one-second delay, so without a restart the timer would have fired
    // by now.
    timer.Call("starttimer", 1, false);
    world.Run(0.9f);
    EXPECT_EQ(GetFirings(), 0) << "starting again restarts the delay";
    EXPECT_TRUE(timer.Call<bool>("isrunning"));
    EXPECT_FALSE(timer.Call<bool>("islooping"));

    world.Run(2.0f);
    EXPECT_EQ(GetFirings(), 1);
    EXPECT_EQ(Member<int>(timer.GetScript(), "id"), timer.Call<int>("getid"));
    EXPECT_TRUE(Member<bool>(timer.GetScript(), "ran"));
    EXPECT_FALSE(timer.Call<bool>("isrunning"));
}

TEST_F(TimerNatives, LoopsInItsOwnersTimeUntilItsHandlerStopsIt)
{
    timer.Call("starttimer", 0.5, true);
    // Firings fall at 0.5, 1.0 and 1.5 s; the fourth is not yet due at 1.7 s.
    world.Run(1.7f);
    EXPECT_EQ(GetFirings(), 3);

    TimeGroups::Get().SetPaused(true);
    // Two unpaused seconds would have brought four more firings.
    world.Run(2.0f);
    EXPECT_EQ(GetFirings(), 3);
    TimeGroups::Get().SetPaused(false);

    Member<bool>(timer.GetScript(), "stops") = true;
    world.Run(2.0f);
    EXPECT_EQ(GetFirings(), 4);
    EXPECT_FALSE(timer.Call<bool>("islooping"));
}

TEST_F(TimerNatives, LoopsNoFasterThanTheShortestPeriodAndWithoutATarget)
{
    timer.Call("starttimer", 0, true);
    world.Run(10 * kFrameTime);
    const int firings = GetFirings();
    // The requested period of 0 is expected to act as 0.01 s, give or take one firing.
    EXPECT_NEAR(firings, 10 * kFrameTime / 0.01f, 1);

    timer.Call("setcallback", nullptr);
    world.Run(1.0f);
    EXPECT_EQ(GetFirings(), firings);
    EXPECT_TRUE(timer.Call<bool>("islooping"));
}

TEST_F(TimerNatives, CopiesShareATaskThatEndsWithTheLastOfThem)
{
    const Probe copy = world.Value("timer");
    EXPECT_NE(copy.Call<int>("getid"), timer.Call<int>("getid"));
    copy.Assign(timer);
    EXPECT_EQ(copy.Call<int>("getid"), timer.Call<int>("getid"));

    timer.Call("starttimer", 1, false);
    // The running task now hangs on the copy alone. Once that is emptied too, the delay passes
    // without a firing.
    timer.Assign(NTTimer());
    EXPECT_TRUE(copy.Call<bool>("isrunning"));
    copy.Assign(NTTimer());
    world.Run(2.0f);
    EXPECT_EQ(GetFirings(), 0);
}

TEST_F(TimerNatives, PlayWaitsForOneFiringOrUntilALoopIsStopped)
{
    timer.Call("play", 1, false);
    world.Run(0.9f);
    EXPECT_TRUE(timer.IsWaiting());
    world.Run(0.2f);
    EXPECT_FALSE(timer.IsWaiting());

    timer.Call("play", 0.25, true);
    // Four periods have gone by and the script still waits, because a loop holds it until `stop`.
    world.Run(1.0f);
    EXPECT_TRUE(timer.IsWaiting());
    timer.Call("stop");
    world.Run(0.1f);
    EXPECT_FALSE(timer.IsWaiting());
}

}  // namespace
}  // namespace qelNatives
