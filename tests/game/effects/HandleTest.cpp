/*
 * Checks how a handle plays an effect for code and for scripts. A handle spawns its instance when
 * it is started, or earlier when a call such as SetBeamTarget needs one, and passes later calls on
 * to it. Time moves in two ways here: Update runs the effect manager's frame, after which an ended
 * instance can be gone, while Advance moves a single emitter. The last two tests reach the handle
 * through script values.
 */
#include "game/effects/EffectValue.h"
#include "natives/values/VectorValues.h"
#include "script/binding/Thunk.h"
#include "tests/game/effects/GameEffectTest.h"

namespace game {
namespace {

using HandleTest = GameEffectTest;

Keywords Tracking()
{
    return Keywords().Bool("effect.TrackCreature", true);
}

Keywords StopsAt(float age)
{
    return Keywords()
        .Bool("effect.StopAtTime", true)
        .Float("effect.StopAtTime.TStopTime", age)
        .Bool("effect.StopAtTime.TTimeStopEmit", false);
}

RefPtr<EffectHandle> MakeHandle(EffectType& type)
{
    return new (AllocKind::EffectInst) EffectHandle(&type);
}

TEST_F(HandleTest, SpawnsOnStartAndForgetsTheInstanceOnceItEnds)
{
    const RefPtr<EffectHandle> handle = MakeHandle(Load("brief", StopsAt(0.5f)));
    handle->StopEmitting();
    EXPECT_FALSE(handle->IsRunning()) << "only starting spawns";
    handle->Start(0);
    GameEffectInst* const first = handle->GetInstance();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->IsRunning());

    handle->StopEmitting();
    EXPECT_FALSE(first->GetEmitter().IsEmitting());
    // Three frames of 0.2 s bring the effect to 0.6 s, past its stop time of 0.5 s. The handle
    // still counts it as running and lets go in the fourth frame.
    for (int frame = 0; frame < 3; ++frame) {
        Update(0.2f);
    }
    EXPECT_TRUE(handle->IsRunning()) << "stopped, but not yet let go";
    Update(0.2f);
    EXPECT_FALSE(handle->IsRunning());

    // The handle outlives its instance and can start again. The new instance emits, although
    // StopEmitting was called on the first one.
    handle->Start(0);
    EXPECT_TRUE(handle->IsRunning()) << "a fresh instance";
    EXPECT_TRUE(handle->GetInstance()->GetEmitter().IsEmitting());
}

TEST_F(HandleTest, StartsLateAndInThePlaceItWasGiven)
{
    const RefPtr<EffectHandle> handle = MakeHandle(Load("placed"));
    // Without a creature the offset is a place in the world. It is given before Start and has to
    // hold after it.
    handle->MoveRelativeToCreature(nullptr, {5, 6, 7, 1}, {});
    handle->Start(2.0f);
    const GameEffectInst& instance = *handle->GetInstance();
    // The late start shows in the emitter's age at once, before a frame has run.
    EXPECT_FLOAT_EQ(instance.GetEmitter().GetAge(), 2.0f);
    EXPECT_EQ(instance.GetTransform().GetTranslation(), (Vec4{5, 6, 7, 1}));
}

TEST_F(HandleTest, AClonePlaysOnItsOwnAndTheLastReferenceStopsIt)
{
    const RefPtr<EffectHandle> handle = MakeHandle(Load("shared"));
    handle->Start(0);
    RefPtr<EffectHandle> clone = handle->Clone();
    EXPECT_FALSE(clone->IsRunning());
    clone->Start(0);
    // Weak, so that the test does not keep the instance alive itself.
    const WeakPtr<EffectInst> cloned = clone->GetInstance();
    ASSERT_NE(cloned.Get(), handle->GetInstance());

    // Drops the only reference to the clone. Its instance is gone after one frame, while the
    // original's plays on.
    clone = nullptr;
    Update(0.1f);
    EXPECT_EQ(cloned.Get(), nullptr);
    EXPECT_TRUE(handle->GetInstance()->IsRunning());
}

TEST_F(HandleTest, AnInstanceThatNeverStartedGoesWithItsHandle)
{
    RefPtr<EffectHandle> handle = MakeHandle(Load("target"));
    // The target lives in the instance's state, so setting it spawns an instance that is not
    // started yet. That instance must still go when the handle does.
    handle->SetBeamTarget({1, 2, 3, 1});
    const WeakPtr<EffectInst> spawned = handle->GetInstance();
    ASSERT_NE(spawned.Get(), nullptr);
    EXPECT_EQ(handle->GetInstance()->GetState().m_beamEnd, (Vec4{1, 2, 3, 1}));
    handle = nullptr;
    Update(0.1f);
    EXPECT_EQ(spawned.Get(), nullptr);
}

TEST_F(HandleTest, HandsTriggersAndAttractorsToTheInstance)
{
    const RefPtr<EffectHandle> handle = MakeHandle(Load("attracted"));
    Creature& creature = scene.Birth({.position = {10, 0, 0, 1}});
    // There is no instance yet, so the attractor has to wait in the handle until Start. A trigger
    // sent this early is not kept.
    handle->SetAttractor(&creature, 3, {1, 1, 1, 1});
    handle->Trigger();
    handle->Start(0);
    EffectLevelState& state = handle->GetInstance()->GetState();
    EXPECT_EQ(state.m_attractorPos, (Vec4{1, 1, 1, 1}));
    EXPECT_EQ(state.m_attractorCreature.Get(), &creature);
    EXPECT_EQ(state.m_attractorBone, 3);
    EXPECT_FALSE(state.m_triggered) << "no instance to trigger then";
    handle->Trigger();
    EXPECT_TRUE(state.m_triggered);
    // Letting go of the tracked creature covers the attractor's creature as well.
    handle->StopTracking();
    EXPECT_EQ(state.m_attractorCreature.Get(), nullptr);
}

TEST_F(HandleTest, ATrackingEffectGlidesAfterItsCreature)
{
    Creature& creature = scene.Birth({.position = {100, 0, 0, 1}});
    const RefPtr<EffectHandle> handle = MakeHandle(Load("follower", Tracking()));
    handle->MoveRelativeToCreature(&creature, {0, 0, 10, 1}, {});
    handle->Start(0);
    const GameEffectInst& instance = *handle->GetInstance();
    EXPECT_EQ(instance.GetTransform().GetTranslation(), (Vec4{100, 0, 10, 1}));

    // The creature moves 10 units within a step of 0.2 s, which gives the effect a speed of 10 /
    // 0.2 = 50. The next step has no creature to follow and adds 50 * 0.2 = 10, from 110 to 120.
    creature.SetTransform(MatrixTranslation({110, 0, 0, 1}));
    Advance(instance, 0.2f);
    EXPECT_EQ(instance.GetTransform().GetTranslation(), (Vec4{110, 0, 10, 1}));

    creature.Destroy();
    scene.RunFrame();
    Advance(instance, 0.2f);
    EXPECT_FLOAT_EQ(instance.GetTransform().GetTranslation().x, 120.0f)
        << "on at the last speed, 50 a second";

    // Without TrackCreature the creature serves only to place the effect, which stays at x = 100
    // when the creature moves on to 110.
    Creature& other = scene.Birth({.position = {100, 0, 0, 1}});
    const RefPtr<EffectHandle> once = MakeHandle(Load("once"));
    once->MoveRelativeToCreature(&other, {0, 0, 10, 1}, {});
    once->Start(0);
    other.SetTransform(MatrixTranslation({110, 0, 0, 1}));
    Advance(*once->GetInstance(), 0.2f);
    EXPECT_EQ(once->GetInstance()->GetTransform().GetTranslation(), (Vec4{100, 0, 10, 1}))
        << "placed in the creature's frame once";
}

TEST_F(HandleTest, NamesEffectTypesByTheirResources)
{
    EffectType& type = Load("named");
    EXPECT_EQ(EffectTypeRef::ParseText("named")->type.Get(), &type);
    // An empty text is a valid reference to no type, while an unknown name fails to parse, so a
    // caller can tell the two apart.
    ASSERT_TRUE(EffectTypeRef::ParseText("").has_value());
    EXPECT_EQ(EffectTypeRef::ParseText("")->type, nullptr);
    EXPECT_FALSE(EffectTypeRef::ParseText("nosuch").has_value());
}

TEST_F(HandleTest, ScriptsShareAHandleByAssigning)
{
    Load("shown");
    // A script value that holds no effect can still be called: it reports that nothing runs, and
    // its play does not leave the script waiting.
    const support::Probe empty = scene.scripts.Value("effect");
    EXPECT_FALSE(empty.Call<bool>("isrunning"));
    empty.Call("play", 0);
    scene.RunFrame();
    EXPECT_FALSE(empty.IsWaiting());

    const support::Probe first = scene.scripts.Value("effect", support::NativeName("shown"));
    const support::Probe second = scene.scripts.Value("effect");
    // Assigning shares the handle instead of cloning it, so a start through the second value shows
    // in the first, and a stop through the first reaches the second.
    second.Assign(first);
    second.Call("starteffect", 0);
    EXPECT_TRUE(first.Call<bool>("isrunning"));
    first.Call("stop");
    EXPECT_FALSE(second.Get<EffectRef>().GetHandle()->GetInstance()->GetEmitter().IsEmitting());

    const support::Probe played = scene.scripts.Value("effect", support::NativeName("shown"));
    played.Call("play", 0);
    scene.RunFrames(3);
    EXPECT_TRUE(played.IsWaiting()) << "while the effect lives";
    // The reset ends the effect, and the waiting play returns once the effect manager and the
    // scripts have run their frames.
    played.Call("reset");
    Update(0.1f);
    scene.RunFrames(3);
    EXPECT_FALSE(played.IsWaiting());
}

TEST_F(HandleTest, AScriptObjectPassedForACreaturePlacesTheEffectInTheWorld)
{
    Load("selfish", Tracking());
    const support::Probe effect = scene.scripts.Value("effect", support::NativeName("selfish"));
    EffectRef& value = effect.Get<EffectRef>();
    const Vec4 position{1, 2, 3, 1};
    // The words below hold the addresses of the position and this rotation, so both must outlive
    // the call.
    const NTRotation rotation;
    // As a compiled call passes its words: the script object itself where a creature belongs.
    const ScriptWord words[] = {ScriptWord::FromAddress(&effect.GetScript()),
                                ScriptWord::FromAddress(&position),
                                ScriptWord::FromAddress(&rotation)};
    using Thunk = thunk::Thunk<EffectRef, &EffectRef::Native_moverelativetocreature>;
    // Calling the thunk directly lets the test pass an object of another kind. It has to count as
    // no creature: nothing is tracked, although the type has TrackCreature on, and the offset is
    // used as a world position.
    Thunk::Plain<Guard::AllNull>(&value, 3, words, nullptr);
    value.GetHandle()->Start(0);
    const GameEffectInst& instance = *value.GetHandle()->GetInstance();
    EXPECT_EQ(instance.GetState().m_trackCreature.Get(), nullptr);
    EXPECT_EQ(instance.GetTransform().GetTranslation(), position);
}

}  // namespace
}  // namespace game
