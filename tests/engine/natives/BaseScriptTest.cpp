/*
 * Runs small scripts in a world of their own and checks how the base class ties a script's body to
 * its thread, its clock and its lifetime, and what its native helper functions return. The
 * "napper" class supplies the timing: its body sleeps for a second, and a signal sends it into a
 * state that sleeps for another. Tests step the world to just before and just after such a second,
 * and call natives through a Probe, as a script would.
 */
#include "script/BaseScript.h"

#include "core/math/Random.h"
#include "natives/values/VectorValues.h"
#include "tests/support/core/LeakCheck.h"
#include "tests/support/natives/NativeWorld.h"

#include <gtest/gtest.h>

#include <bit>
#include <set>

namespace qelNatives {
namespace {

using namespace support;

class BaseScriptTest : public testing::Test {
protected:
    BaseScriptTest()
    {
        AsmClass& napper = world.Class("napper", "basescript").Member("signal", kInt);
        napper.Body().Sleep(1.0);
        // Keeps the message, the second argument, and then changes state, which starts a new body
        // even after the first one has run out.
        napper.Event("onsignal", {{"channel", kInt}, {"message", kInt}})
            .Get("message")
            .Set("signal")
            .GoTo("roused");
        napper.State("roused").Body().Sleep(1.0);
    }

    BaseScript& Start(const char* className)
    {
        return static_cast<BaseScript&>(world.Start(className));
    }

    // Declared before the world, so it is constructed first and destroyed last, and the world's
    // whole life falls within it.
    LeakCheck leaks;
    NativeWorld world;
};

TEST_F(BaseScriptTest, ItsThreadRunsOnlyWhileABodyDoes)
{
    BaseScript& script = Start("napper");
    const Thread& thread = *script.GetThread();
    EXPECT_STREQ(thread.GetName(), "napper");
    world.Run(0.9f);
    EXPECT_TRUE(thread.IsRunning());
    world.Run(0.2f);
    EXPECT_FALSE(thread.IsRunning());

    // The same thread is started again, so the reference taken above stays good for the second
    // body.
    BaseScript::Send_onsignal(script, 3, 42);
    EXPECT_EQ(Member<int>(script, "signal"), 42);
    EXPECT_TRUE(thread.IsRunning());
    world.Run(1.1f);
    EXPECT_FALSE(script.GetStateThread());
}

TEST_F(BaseScriptTest, StandsStillWithTheGameUnlessItIsInAnotherTimeGroup)
{
    BaseScript& inGame = Start("napper");
    BaseScript& inMenu = Start("napper");
    inMenu.SetTimeScaleGroup(TimeGroups::Get().GetUI());
    // Two seconds would be enough for either nap to end. Only the one in the UI group sees the
    // time pass.
    TimeGroups::Get().SetPaused(true);
    world.Run(2.0f);
    EXPECT_TRUE(inGame.GetStateThread());
    EXPECT_FALSE(inMenu.GetStateThread());
}

TEST_F(BaseScriptTest, AThreadOutlivesItsCollectedScriptHarmlessly)
{
    // Holding the thread alone does not keep its script from being collected. What is left has to
    // answer for its name, stop at its next run and refuse to start again.
    const RefPtr<Thread> thread = Start("napper").GetThread();
    world.DropObjects();
    GarbageCollector::Get().FullCollect();
    EXPECT_STREQ(thread->GetName(), "null script");
    world.Run(0.1f);
    EXPECT_FALSE(thread->IsRunning());
    EXPECT_FALSE(thread->Start());
}

TEST_F(BaseScriptTest, ASubclassThatWantsTicksGetsThemWithoutABody)
{
    struct Ticker : BaseScript {
        using BaseScript::BaseScript;
        // Checked before each tick, so the thread ends by itself after the third.
        bool WantsTick() const override { return ticks < 3; }
        // Returning true asks for PostTick. Only the second of the three ticks does so, hence the
        // single 2 in postTicks.
        bool Tick(float) override { return ++ticks == 2; }
        void PostTick() override { postTicks.push_back(ticks); }

        int ticks = 0;
        std::vector<int> postTicks;
    };
    const GCRootPtr ticker = new Ticker(&world.GetLoadedClass("basescript"));
    ticker->StartObject();
    EXPECT_EQ(ticker->ticks, 0) << "starting only queues the thread";
    world.Run(0.5f);
    EXPECT_EQ(ticker->ticks, 3);
    EXPECT_EQ(ticker->postTicks, std::vector{2});
}

TEST_F(BaseScriptTest, JoinWaitsForTheOtherObjectsBody)
{
    BaseScript& script = Start("napper");
    const Probe napper = world.Object(script);
    EXPECT_EQ(napper.Call<char>("getstate"), 0);
    BaseScript::Send_onsignal(script, 0, 0);
    // Sending the signal changes the state at once, without a run of the world. "roused" is the
    // first state declared, so its number is 1, and 0 is the class's own body.
    EXPECT_EQ(napper.Call<char>("getstate"), 1);

    napper.Call("join");
    world.Run(0.9f);
    // The new state began its own second of sleep, so the wait lasts through 0.9 seconds and is
    // over by 1.1.
    EXPECT_TRUE(napper.IsWaiting() && napper.Call<bool>("isrunning"));
    world.Run(0.2f);
    EXPECT_FALSE(napper.IsWaiting() || napper.Call<bool>("isrunning"));
}

TEST_F(BaseScriptTest, ComparesObjectsAndMakesValues)
{
    const Probe script = world.Object("basescript");
    EXPECT_TRUE(script.Call<bool>("isnull", nullptr));
    EXPECT_FALSE(script.Call<bool>("isnull", script));
    EXPECT_TRUE(script.Call<bool>("isequal", script, script));
    EXPECT_FALSE(script.Call<bool>("isequal", script, world.Object("napper")));

    const Vec4 position = script.Call<Vec4>("position", 1, 2, 3);
    // The differences are 3, 4 and 0, which gives 5. The fourth component, 9 on one side, is left
    // out.
    EXPECT_FLOAT_EQ(script.Call<float>("distance", position, Vec4{4, 6, 3, 9}), 5);
    // Scripts give rotations in degrees, and the value holds radians.
    EXPECT_FLOAT_EQ(script.Call<NTRotation>("rotation", 0, 0, 180).z, kPi);
    EXPECT_EQ(Vec4(script.Call<NTColor>("color", 1, 2, 3, 4)), (Vec4{1, 2, 3, 4}));
    EXPECT_FLOAT_EQ(script.Call<float>("radtodeg", kHalfPi), 90);
    EXPECT_FLOAT_EQ(script.Call<float>("degtorad", 90), kHalfPi);
}

TEST_F(BaseScriptTest, ConvertsAnglesWithTheScriptsOwnFactorsToTheBit)
{
    // The scripts' factors are the floats 0x42652EE1 (57.29578) and 0x3C8EFA35 (0.017453292); the
    // nearest float to 180 / pi is one bit below the first, and moves most results by a bit.
    const float degreesPerRadian = std::bit_cast<float>(0x42652EE1u);
    const float radiansPerDegree = std::bit_cast<float>(0x3C8EFA35u);
    const Probe script = world.Object("basescript");
    for (const float angle : {0.1f, 1.0f, kHalfPi, 2.5f, -3.0f, 100.0f}) {
        // Bits are compared because EXPECT_FLOAT_EQ accepts floats a few steps apart and would let
        // the nearby factor pass.
        EXPECT_EQ(std::bit_cast<uint32_t>(script.Call<float>("radtodeg", angle)),
                  std::bit_cast<uint32_t>(angle * degreesPerRadian))
            << angle;
        EXPECT_EQ(std::bit_cast<uint32_t>(script.Call<float>("degtorad", angle)),
                  std::bit_cast<uint32_t>(angle * radiansPerDegree))
            << angle;
    }
}

TEST_F(BaseScriptTest, RandomNumbersCoverTheirBoundsAndDoNotSwapThem)
{
    const Probe script = world.Object("basescript");
    const struct {
        int low, high;
        std::set<int> values;
    } cases[] = {{4, 4, {4}}, {-1, 2, {-1, 0, 1, 2}}, {5, 1, {5, 4, 3}}};
    // Both bounds can be drawn. Reversed bounds are used as they come: 1 - 5 + 1 = -3, and a
    // fraction of that cut toward zero is 0, -1 or -2, so 5 to 1 gives 5, 4 and 3. With 200 draws,
    // missing one of four values by chance is next to impossible.
    for (const auto& [low, high, values] : cases) {
        std::set<int> seen;
        for (int i = 0; i < 200; ++i) {
            seen.insert(script.Call<int>("randomint", low, high));
        }
        EXPECT_EQ(seen, values) << low << " to " << high;
    }

    // Draws the next number from a separate generator with the same state, so that g_random itself
    // does not move on and the script's call gets the same one.
    const float unit = Random(g_random).NextUnit();
    EXPECT_FLOAT_EQ(script.Call<float>("random", 10, 14), 10 + 4 * unit);
}

}  // namespace
}  // namespace qelNatives
