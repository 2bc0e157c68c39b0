/*
 * Exercises running effect instances: time steps, deletion, the particle budget, shared instances,
 * drawing frames and the life of particles. Effects are built from keywords, played, and driven by
 * Manager().Update, which begins a frame and simulates the active instances. ProbeEmitter records
 * the steps it was given and the positions it drew, and the tests compare these records. Most
 * times are passed by hand, so no real clock is involved.
 */
#include "core/object/WeakPtr.h"
#include "tests/engine/effects/EffectTest.h"

namespace qelRender {
namespace {

using testing::ElementsAre;
using testing::FloatNear;
using testing::IsEmpty;
using testing::Pointwise;
using EffectInstTest = EffectTest;

float GetAge(const EffectInst* instance)
{
    return instance->GetEmitter().GetAge();
}

Mat44 PlacedAt(const Vec4& position)
{
    Mat44 matrix;
    matrix.SetTranslation(position);
    return matrix;
}

TEST_F(EffectInstTest, SimulatesInScaledStepsOfAFifthOfASecond)
{
    // Time is scaled first and then cut: 0.1 at speed 3 is 0.3, which gives 0.2 and 0.1. Speed 0
    // still makes one step of zero length, while a frame of no time makes none.
    const struct {
        const char* name;
        float speed, dt;
        std::vector<float> steps;
    } cases[] = {{"long", 1, 0.5f, {0.2f, 0.2f, 0.1f}},
                 {"fast", 3, 0.1f, {0.2f, 0.1f}},
                 {"frozen", 0, 0.1f, {0}},
                 {"paused", 1, 0, {}}};
    for (const auto& [name, speed, dt, steps] : cases) {
        const auto instance =
            Play(effects.AddEffect(name, Keywords().Float("effect.Speed", speed)));
        Manager().Update(dt);
        // Update has already simulated this frame, so this call must not add its steps a second
        // time.
        instance->Simulate(dt);
        EXPECT_THAT(ProbeEmitter::Of(*instance).steps, Pointwise(FloatNear(1e-6f), steps)) << name;
    }
}

TEST_F(EffectInstTest, SimOnDrawAdvancesOncePerFrameInWhichItIsDrawn)
{
    const RefPtr<EffectInst> instance = effects.AddEffect("fire")->CreateInstance();
    instance->Start();
    Manager().Update(0.1f);
    Manager().Update(0.05f);
    EXPECT_EQ(GetAge(instance), 0);
    instance->Draw();
    instance->Draw();
    // Only the time of the latest frame counts: the 0.1 that passed undrawn is lost, and the
    // second Draw adds nothing.
    EXPECT_EQ(GetAge(instance), 0.05f);

    instance->SetSimOnDraw(false);
    Manager().Update(0.1f);
    EXPECT_FLOAT_EQ(GetAge(instance), 0.15f);
}

TEST_F(EffectInstTest, AutoDeleteLivesUntilTheUpdateAfterItStops)
{
    EffectType* const type = effects.AddEffect("puff", Keywords().Bool("effect.Timer", true));
    const RefPtr<EffectInst> bystander = Play(effects.AddEffect("fire"));
    // The returned reference dies at the end of the statement, so from here auto-deletion alone
    // decides how long the instance lives.
    const WeakPtr<EffectInst> timed = Play(type, true).Get();
    const WeakPtr<EffectInst> cutShort = Play(type, true).Get();

    EXPECT_TRUE(cutShort->Stop());
    EXPECT_FALSE(cutShort->Stop());
    Manager().Update(1.1f);
    // This one had stopped before the update and is removed by it. The timed one stops during the
    // update, so it stays until the next, even one of zero length.
    EXPECT_FALSE(cutShort);
    ASSERT_TRUE(timed);
    EXPECT_FALSE(timed->IsRunning());
    // Removing a neighbour must not make the update skip an instance that is still running.
    EXPECT_FLOAT_EQ(GetAge(bystander), 1.1f);
    Manager().Update(0);
    EXPECT_FALSE(timed);

    const WeakPtr<EffectInst> running = Play(type, true).Get();
    Manager().StopAll();
    // StopAll deletes the auto-delete instance at once and leaves the bystander, which is not one,
    // running.
    EXPECT_FALSE(running);
    EXPECT_TRUE(bystander->IsRunning());
}

TEST_F(EffectInstTest, OverBudgetItWaitsAndCatchesUpByAtMostAFifthOfASecond)
{
    EffectType* const type = effects.AddEffect("fire");
    // The one that started last comes first.
    const auto third = Play(type), second = Play(type), first = Play(type);
    // The first two get two particles each, enough to use up a budget of 1 alone. The third gets
    // none and so costs nothing.
    for (EffectInst* instance : {first, first, second, second}) {
        ProbeEmitter::Of(*instance).Emit();
    }
    Manager().SetParticleBudget(1);

    Manager().Update(0.08f);
    EXPECT_TRUE(second->IsDeferred() && third->IsDeferred());
    Manager().Update(0.08f);
    // Deferred instances go ahead of the others, and the second receives both frames, 0.08 + 0.08.
    EXPECT_THAT(ProbeEmitter::Of(*second).steps, ElementsAre(0.16f));
    EXPECT_TRUE(first->IsDeferred() && third->IsDeferred());
    Manager().Update(0.08f);
    // The third has waited for three frames, but 0.24 is cut to 0.2. It spends no budget, so the
    // first can run in the same update with its two frames.
    EXPECT_THAT(ProbeEmitter::Of(*third).steps, ElementsAre(0.2f));
    EXPECT_THAT(ProbeEmitter::Of(*first).steps, ElementsAre(0.08f, 0.16f));
}

TEST_F(EffectInstTest, ALongerDeferredTimeIsKeptAndDeadInstancesLeaveTheQueue)
{
    EffectType* const type = effects.AddEffect("fire");
    // This uses up the budget in advance, so both Simulate calls below are deferred. The first
    // instance dies at once and must not be left in the queue.
    Manager().AddParticleWork(2000);
    Play(type)->Simulate(0.1f);
    const auto headStart = Play(type);
    headStart->Simulate(2);
    Manager().Update(0.1f);
    // The limit applies to what waiting adds, not to a time that was already longer: the 2 seconds
    // are neither cut to 0.2 nor raised to 2.1.
    EXPECT_FLOAT_EQ(GetAge(headStart), 2);
}

TEST_F(EffectInstTest, FollowersDrawTheMastersParticlesAtTheirOwnPlace)
{
    // With one shared slot the first instance becomes the master, and the next one follows it.
    EffectType* const type = effects.AddEffect("torch", Keywords().Int("effect.NumInstances", 1));
    {
        const auto master = Play(type), follower = Play(type);
        follower->SetMatrix(PlacedAt({10, 0, 0}));
        ProbeEmitter::Of(*master).Emit(kOrigin, {0, 0, 8});
        ProbeEmitter::Of(*follower).Emit();
        Manager().Update(0.125f);
        follower->Draw();

        // The master's particle has moved 8 * 0.125 = 1 along z and is drawn 10 along x, at the
        // follower's place. The follower's own Emit leaves nothing to draw.
        EXPECT_THAT(ProbeEmitter::Of(*follower).drawn, ElementsAre(Vec4{10, 0, 1, 1}));
        EXPECT_THAT(ProbeEmitter::Of(*follower).steps, IsEmpty());
        EXPECT_THAT(ProbeEmitter::Of(*master).steps, ElementsAre(0.125f));
    }
    const auto successor = Play(type);
    // The slot is empty again once its master is gone, so a new instance can take it.
    EXPECT_EQ(type->GetSharedInstance(0), successor);
}

TEST_F(EffectInstTest, DrawsInTheWorldOrInItsOwnFrame)
{
    // The turn takes x to y. A particle at x = 1 stays there in the world, moves to 11, 20, 30
    // with the position alone, and to 10, 21, 30 with rotation as well.
    const Mat44 quarterTurn{{{0, 1, 0, 0}, {-1, 0, 0, 0}, kAxisZ, {10, 20, 30, 1}}};
    const struct {
        const char* key;
        Vec4 drawn;
    } cases[] = {{"effect.Other", {1, 0, 0, 1}},
                 {"effect.EffectRelative", {11, 20, 30, 1}},
                 {"effect.EffectRotRelative", {10, 21, 30, 1}}};
    for (const auto& [key, drawn] : cases) {
        const auto instance = Play(effects.AddEffect(key, Keywords().Bool(key, true)));
        instance->SetMatrix(quarterTurn);
        ProbeEmitter::Of(*instance).Emit({1, 0, 0, 1});
        instance->Draw();
        EXPECT_THAT(ProbeEmitter::Of(*instance).drawn, ElementsAre(drawn)) << key;
    }
}

TEST_F(EffectInstTest, ParticlesAreLimitedAndMayDieAtBirth)
{
    const auto instance =
        Play(effects.AddEffect("fire", WithLifetime(0.1f).Int("effect.MaxParticles", 60)));
    ProbeEmitter& emitter = ProbeEmitter::Of(*instance);
    // The particle is born 0.15 seconds old with a lifetime of 0.1, so it never enters the list.
    emitter.Emit(kOrigin, {}, 0.15f);
    EXPECT_EQ(emitter.GetFirstParticle(), nullptr);
    for (int i = 0; i < 70; ++i) {
        emitter.Emit();
    }
    EXPECT_EQ(instance->GetParticleCount(), 60);

    Manager().Update(0.05f);
    instance->Reset();
    EXPECT_FALSE(instance->IsRunning());
    EXPECT_EQ(instance->GetParticleCount(), 0);
    EXPECT_EQ(emitter.GetAge(), 0);
    // One reset had already taken place before the call above.
    EXPECT_EQ(emitter.resetCount, 2);
}

TEST_F(EffectInstTest, WhatADyingParticleSpawnsStaysInTheList)
{
    effects.AddEffect("ash");
    const auto instance = Play(effects.AddEffect(
        "fire",
        WithLifetime(0.1f).Bool("particle.Heir", true).Name("particle.Heir.TEffect", "ash")));
    ProbeEmitter& emitter = ProbeEmitter::Of(*instance);
    emitter.Emit({1, 0, 0, 1});
    emitter.Emit({2, 0, 0, 1});
    // Both particles outlive their 0.1 seconds in this step, and each leaves an "ash" in its
    // place. The count and the drawing order show that none is lost while the list is being
    // walked.
    Manager().Update(0.15f);
    instance->Draw();
    EXPECT_EQ(instance->GetParticleCount(), 2);
    EXPECT_THAT(emitter.drawn, ElementsAre(Vec4{1, 0, 0, 1}, Vec4{2, 0, 0, 1}));
    EXPECT_EQ(emitter.GetFirstParticle()->GetType().GetName(), "ash"_sym);
}

TEST_F(EffectInstTest, SimParticleOnDrawFreezesUndrawnParticlesOnly)
{
    const auto instance =
        Play(effects.AddEffect("fire", Keywords().Bool("effect.SimParticleOnDraw", true)));
    ProbeEmitter& emitter = ProbeEmitter::Of(*instance);
    Manager().Update(0.125f);
    Manager().Update(0.125f);
    emitter.Emit();
    // Nothing has been drawn since the updates, so particles are frozen and Emit adds none.
    EXPECT_EQ(instance->GetParticleCount(), 0);
    instance->Draw();
    Manager().Update(0.125f);
    EXPECT_EQ(emitter.GetAge(), 0.375f);
    // The emitter ages in all three updates, but the particle clock moves in just two of them, 2 *
    // 0.125.
    EXPECT_EQ(emitter.GetParticleClock(), 0.25f);
}

TEST_F(EffectInstTest, OperationsRunInOrderAtTheNextUpdate)
{
    struct Op final : EffectOp {
        Op(std::vector<int>& done, int id) : done(done), id(id) {}
        // The operation does its work in its destructor. Number 1 queues another from there, which
        // must still run in the same update, after number 2.
        ~Op() override
        {
            done.push_back(id);
            if (id == 1) {
                EffectManager::Get().QueueOp<Op>(done, 3);
            }
        }
        std::vector<int>& done;
        int id;
    };
    std::vector<int> done;
    Manager().QueueOp<Op>(done, 1);
    Manager().QueueOp<Op>(done, 2);
    EXPECT_THAT(done, IsEmpty());
    Manager().Update(0);
    EXPECT_THAT(done, ElementsAre(1, 2, 3));
}

TEST(EventQueue, SortsByTimeThenArrivalAndDropsWhatHasNoNode)
{
    EventQueue::Node nodes[3];
    EventQueue queue;
    queue.Init(nodes);
    for (int round = 0; round < 2; ++round) {
        queue.Schedule(1, 5);
        queue.Schedule(2, 3);
        queue.Schedule(3, 3);
        // All three nodes are taken, so this event is dropped although its time is the earliest.
        queue.Schedule(4, 0);
        std::vector<int> ids;
        // Popping gives the nodes back, which is why the second round can schedule as many again.
        for (; queue.GetFront(); queue.PopFront()) {
            ids.push_back(queue.GetFront()->id);
        }
        EXPECT_THAT(ids, ElementsAre(2, 3, 1));
    }
}

}  // namespace
}  // namespace qelRender
