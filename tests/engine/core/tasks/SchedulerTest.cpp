/*
 * Checks in what order, and with what time steps, the scheduler runs threads and timed callbacks.
 * Probes append letters to a shared trace, and Frame runs both phases of a frame with a bar
 * between them, so "ab|ABpP" reads as two updates, their post-updates, then a thread that belongs
 * to the second phase. Alarms record the step that the scheduler reports as they fire. Many tests
 * start, stop or schedule work from inside a running callback, which is where the order matters
 * most.
 */
#include "core/object/WeakPtr.h"
#include "platform/kernel/Clock.h"
#include "tests/support/core/CoreFixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace qelThread {
namespace {

using support::kFrameTime;

/// Writes its letter to the trace for each update, and the capital for each post-update.
struct Probe final : Thread {
    Probe(std::string& trace, char letter, RunPhase phase)
        : trace(trace), letter(letter), phase(phase)
    {
    }

    float GetInterval() const override { return interval; }
    TimeGroup& GetTimeGroup() const override { return group ? *group : Thread::GetTimeGroup(); }
    // The result picks the queue that the thread joins; with Finished, Start fails and the thread
    // never runs.
    RunPhase OnStart(StartMode) override { return phase; }
    void OnStop() override { onStop(); }
    void PostUpdate() override
    {
        trace += static_cast<char>(std::toupper(letter));
        onPostUpdate();
    }
    void OnUnlink(Thread&) override { ++unlinks; }
    // Returning true asks for PostUpdate in the same frame.
    bool Update(float dt) override
    {
        trace += letter;
        steps.push_back(dt);
        onUpdate();
        return wantsPostUpdate;
    }

    std::string& trace;
    char letter;
    RunPhase phase;
    float interval = 0.0f;
    TimeGroup* group = nullptr;
    bool wantsPostUpdate = false;
    // The hooks default to empty lambdas because calling an empty std::function throws.
    std::function<void()> onUpdate = [] {};
    std::function<void()> onPostUpdate = [] {};
    std::function<void()> onStop = [] {};
    std::vector<float> steps;
    int unlinks = 0;
};

struct Alarm final : ScheduledCallback {
    using ScheduledCallback::RescheduleIn;

    void OnFire() override
    {
        // For a callback that falls due within a frame, this is the part of the frame left after
        // its due time.
        steps.push_back(Scheduler::Get().GetStep());
        onFire();
    }
    void OnCancel() override { ++cancels; }

    std::function<void()> onFire = [] {};
    std::vector<float> steps;
    int cancels = 0;
};

class SchedulerTest : public testing::Test {
protected:
    RefPtr<Probe> Make(char letter, RunPhase phase = RunPhase::Update)
    {
        return new Probe(trace, letter, phase);
    }
    RefPtr<Probe> Start(char letter, RunPhase phase = RunPhase::Update)
    {
        RefPtr<Probe> probe = Make(letter, phase);
        probe->Start();
        return probe;
    }
    /// The trace of one frame, with a bar between its phases.
    std::string Frame(float seconds = kFrameTime)
    {
        scheduler.Update(seconds);
        trace += '|';
        scheduler.PostUpdate();
        return std::exchange(trace, {});
    }

    // Declared before core, so it outlives probes that are released as core goes down. The
    // references after core need the scheduler and groups to exist already.
    std::string trace;
    support::CoreFixture core;
    Scheduler& scheduler = Scheduler::Get();
    TimeGroups& groups = TimeGroups::Get();
};

TEST_F(SchedulerTest, RunsEachThreadOnceInItsPhase)
{
    const auto post = Start('p', RunPhase::PostUpdate);
    const auto a = Start('a');
    const auto b = Start('b');
    const auto onDemand = Start('d', RunPhase::OnDemand);
    const auto finished = Make('f', RunPhase::Finished);
    finished->onStop = [] { ADD_FAILURE(); };
    EXPECT_FALSE(finished->Start());
    a->wantsPostUpdate = b->wantsPostUpdate = post->wantsPostUpdate = true;
    EXPECT_EQ(Frame(), "ab|ABpP");

    // Syncing b runs it early, and it is not run again in its turn. The post-update thread ignores
    // a sync outside its phase, the on-demand one runs once for two calls, and a, now stopped,
    // loses its post-update.
    a->onUpdate = [&] { b->Sync(), post->Sync(), onDemand->Sync(), onDemand->Sync(), a->Stop(); };
    EXPECT_EQ(Frame(), "abd|BpP");
    EXPECT_EQ(Frame(), "b|BpP");
    EXPECT_EQ(scheduler.CountQueuedThreads(), 2u);
    // It had not run since its start, so its first step covers both frames.
    EXPECT_NEAR(onDemand->steps[0], 2 * kFrameTime, 1e-5f);
    onDemand->Stop();
}

TEST_F(SchedulerTest, AnImmediateStartRunsAtOnceOnlyInItsOwnPhase)
{
    const auto a = Start('a');
    a->onUpdate = [&] {
        Start('i');
        Make('n')->Start(StartMode::NextFrame);
        Start('p', RunPhase::PostUpdate);
        trace += '.';
    };
    // The immediate start runs before the dot is written. The next-frame start waits, and so does
    // the thread of the other phase, even though that phase is still to come in this frame.
    EXPECT_EQ(Frame(), "ai.|");
    a->onUpdate = [] {};
    EXPECT_EQ(Frame(), "ina|p");
}

TEST_F(SchedulerTest, ARunningThreadKeepsItselfAlive)
{
    // The reference that Start returned is dropped here, so the scheduler alone keeps the probe
    // alive.
    const WeakPtr<Probe> probe = Start('a').Get();
    probe->onUpdate = [&] {
        // Gives up the scheduler's hold during the run, so the run needs a reference of its own
        // until Update returns.
        probe->Stop();
        EXPECT_TRUE(probe.Get());
    };
    EXPECT_EQ(Frame(), "a|");
    EXPECT_FALSE(probe.Get());
    EXPECT_TRUE(scheduler.IsIdle());
}

TEST_F(SchedulerTest, IntervalsCoverAllTheTimeAndNeverWrapTheWheel)
{
    groups.GetGameDebugScale().SetScale(0.5f);
    const auto half = Start('h');
    half->interval = 0.5f;
    half->group = &groups.GetGame();
    const auto slow = Start('s');
    slow->interval = 100.0f;
    const auto negative = Start('n');
    negative->interval = -1.0f;

    core.RunFrames(20 * 60);
    // 20 seconds at an interval of 0.5 make 40 runs: the interval counts unscaled time, while the
    // step is scaled to 0.25.
    ASSERT_NEAR(half->steps.size(), 40, 2);
    EXPECT_NEAR(half->steps[5], 0.25f, kFrameTime);
    // The interval of 100 seconds is cut to about 16.75, so there is the first run and one more; a
    // third would come at about 33.5, after the end.
    ASSERT_EQ(slow->steps.size(), 2u);
    EXPECT_NEAR(slow->steps[1], 16.75f, 0.05f);
    EXPECT_EQ(negative->steps.size(), 20u * 60);
}

TEST_F(SchedulerTest, PausedTimeIsSkipped)
{
    const auto game = Start('g');
    const auto camera = Start('c');
    const auto ui = Start('u');
    game->group = &groups.GetGame();
    camera->group = &groups.GetCamera();
    ui->group = &groups.GetUI();

    groups.SetPaused(true);
    EXPECT_EQ(Frame(), "u|");
    groups.SetPaused(false);
    groups.GetGameDebugScale().SetScale(0.5f);
    // This scale and the parent set next do not take hold, as the last two expectations show.
    scheduler.GetRootTimeGroup().SetScale(0.0f);
    groups.GetPause().SetParent(&groups.GetGame());
    EXPECT_EQ(Frame(), "gcu|");
    // A single entry: the paused frame neither ran the thread nor was added to its next step. The
    // debug scale halves the game's time but not the camera's.
    EXPECT_EQ(game->steps, std::vector{kFrameTime / 2});
    EXPECT_EQ(camera->steps, std::vector{kFrameTime});
    EXPECT_EQ(scheduler.GetRootTimeGroup().GetEffectiveScale(), 1.0f);
    EXPECT_EQ(groups.GetPause().GetParent(), nullptr);
}

TEST_F(SchedulerTest, TheBudgetDefersIntervalWorkUntilTheBacklogIsTooLong)
{
    scheduler.EnableBudget(true);
    EXPECT_TRUE(scheduler.SetUpdateBudget(30'000));
    EXPECT_TRUE(scheduler.SetPostUpdateBudget(19'000));
    const auto spend = [](int ms) { host::WaitCycles(host::kCyclesPerSecond / 1000 * ms); };

    std::vector<RefPtr<Probe>> probes = {Start('a'), Start('b'), Start('c')};
    for (Probe* probe : probes) {
        // Shorter than a frame, so each probe is due again every frame.
        probe->interval = 0.001f;
        probe->onUpdate = [&] { spend(10); };
    }
    EXPECT_EQ(Frame(), "abc|") << "the first run is from the per-frame queue";
    EXPECT_EQ(Frame(), "ab|");
    // The probe left over from the last frame goes first, so the same one is not put off every
    // time.
    EXPECT_EQ(Frame(), "ca|");

    // Has no interval, so it runs every frame whatever it costs, and its 25 ms leave the others no
    // room.
    Start('x')->onUpdate = [&] { spend(25); };
    for (int frame = 0; frame < 7; ++frame) {
        EXPECT_EQ(Frame(), "x|") << frame;
    }
    // By now the backlog is too long and the budget gives way. The probe b leads, having waited
    // longest.
    EXPECT_EQ(Frame(0.1f), "xbca|");
}

TEST_F(SchedulerTest, LinkedThreadsFollowInTheSameFrame)
{
    const auto a = Start('a');
    const auto b = Start('b');
    const auto early = Start('e', RunPhase::PostUpdate);
    const auto post = Start('p', RunPhase::PostUpdate);
    const auto c = Start('c');
    RefPtr<Probe> onDemand = Start('d', RunPhase::OnDemand);
    a->Link(*post);
    a->Link(*c);
    a->Link(*onDemand);
    a->Link(*onDemand);
    // Linked threads run right after a, the last linked first, so c overtakes b. The double link
    // still gives d one run, and p moves ahead of e within its own phase.
    EXPECT_EQ(Frame(), "adcb|pe");

    a->Unlink(*c);
    // Was never linked, so the count stays at 1.
    a->Unlink(*b);
    EXPECT_EQ(a->unlinks, 1);
    onDemand->Stop();
    onDemand.Reset();
    // Both links to d go when it does: 1 + 2.
    EXPECT_EQ(a->unlinks, 3);
    EXPECT_EQ(Frame(), "abc|pe");
}

TEST_F(SchedulerTest, ADeferredLinkedRunTakesTheFramesTimeAfterACallbackFired)
{
    const auto a = Start('a');
    const auto post = Start('p', RunPhase::PostUpdate);
    a->Link(*post);
    a->wantsPostUpdate = true;
    const RefPtr<Alarm> alarm = new Alarm;
    a->onPostUpdate = [&] { alarm->ScheduleIn(groups.GetUI(), kFrameTime / 4); };
    EXPECT_EQ(Frame(), "a|Ap");
    ASSERT_EQ(alarm->steps.size(), 1u);
    EXPECT_FLOAT_EQ(alarm->steps[0], kFrameTime * 3 / 4);
    // The alarm saw three quarters of a frame, but p has to get the whole frame, so the callback's
    // step must not carry over to it.
    EXPECT_EQ(post->steps, std::vector{kFrameTime});
}

TEST_F(SchedulerTest, StopAllCatchesWhatStoppingStarts)
{
    const RefPtr<Alarm> alarm = new Alarm;
    // Stopping p starts a, and stopping a schedules the alarm, so a single pass over what was
    // there at first would not leave the scheduler idle.
    Start('p', RunPhase::PostUpdate)->onStop = [&] {
        Start('a')->onStop = [&] { alarm->ScheduleIn(groups.GetGame(), 1.0f); };
    };
    scheduler.StopAll();
    EXPECT_TRUE(scheduler.IsIdle());
    EXPECT_EQ(alarm->cancels, 1);
}

TEST_F(SchedulerTest, CallbacksCountDownInTheirGroupsTime)
{
    const RefPtr<Alarm> game = new Alarm;
    const RefPtr<Alarm> ui = new Alarm;
    groups.GetGame().SetScale(0.5f);
    game->ScheduleIn(groups.GetGame(), 1.0f);
    ui->ScheduleIn(groups.GetUI(), 1.0f);

    groups.SetPaused(true);
    core.RunFrames(4, 0.3f);
    ASSERT_EQ(ui->steps.size(), 1u);
    // Four frames of 0.3 make 1.2, which is 0.2 past the due time.
    EXPECT_NEAR(ui->steps[0], 0.2f, 1e-5f) << "the time since it fell due";
    // OnCancel is also called after a firing that did not reschedule.
    EXPECT_EQ(ui->cancels, 1);

    groups.SetPaused(false);
    core.RunFrames(6, 0.3f);
    // 6 * 0.3 * 0.5 is 0.9, still short of 1; the seventh frame brings it to 1.05. The paused
    // frames added nothing.
    EXPECT_TRUE(game->IsScheduled());
    core.RunFrame(0.3f);
    EXPECT_EQ(game->steps.size(), 1u);
}

TEST_F(SchedulerTest, CallbacksRepeatWithinAFrameAndKeepTheirOrder)
{
    const RefPtr<Alarm> repeating = new Alarm, first = new Alarm, second = new Alarm;
    repeating->onFire = [&] { trace += 'r', repeating->RescheduleIn(0.25f); };
    first->onFire = [&] { trace += '1'; };
    second->onFire = [&] { trace += '2'; };
    repeating->ScheduleIn(groups.GetUI(), 0.125f);
    first->ScheduleIn(groups.GetUI(), 0.5f);
    second->ScheduleIn(groups.GetUI(), 0.5f);

    // It fires at 0.125, 0.375, 0.625 and 0.875, each delay counted from the last due time, with
    // the other two at 0.5 in the order they were scheduled. The next firing, at 1.125, falls in
    // the following frame.
    EXPECT_EQ(Frame(1.0f), "rr12rr|");
    EXPECT_EQ(Frame(0.25f), "r|");
    EXPECT_EQ(repeating->cancels, 0);

    // A delay this small hardly moves the due time, yet the frame has to end, with the callback
    // still scheduled.
    repeating->onFire = [&] { repeating->RescheduleIn(1e-30f); };
    core.RunFrame(0.125f);
    EXPECT_TRUE(repeating->Cancel());
}

TEST_F(SchedulerTest, ACallbackThatFallsBeforeTheOneFiringIsNotLost)
{
    const RefPtr<Alarm> outer = new Alarm, late = new Alarm, paused = new Alarm;
    outer->onFire = [&] { late->ScheduleIn(groups.GetUI(), -0.25f); };
    outer->ScheduleIn(groups.GetUI(), 0.5f);
    groups.SetPaused(true);
    paused->ScheduleIn(groups.GetGame(), 0.0f);

    core.RunFrame(1.0f);
    // Scheduled 0.25 before the 0.5 at which the outer one fires, so it was due at 0.25 and has
    // 0.75 of the frame left.
    EXPECT_EQ(late->steps, std::vector{0.75f});
    // With no delay it fires even in a paused group, where no time passes and the step is 0.
    EXPECT_EQ(paused->steps, std::vector{0.0f});
    EXPECT_TRUE(scheduler.IsIdle());
}

}  // namespace
}  // namespace qelThread
