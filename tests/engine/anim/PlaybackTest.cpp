/*
 * Follows layers through time: blends, clips, sequences, events, transitions and the root motion
 * they produce. The tests use "walk", a reel of one second, and call `Step`, whose return value is
 * the time the update did not use. Requests come through `Play` or straight from the instance, and
 * results are read from layer times, result flags and the letters in `s_fired`. Several tests make
 * requests from inside a callback or a transition, where the layer changes while it is being
 * worked on.
 */
#include "tests/engine/anim/AnimTest.h"

namespace qelAnim {
namespace {

class Playback : public AnimTest {
protected:
    Playback()
    {
        // Frames 0 to 30 last one second, so a time in seconds is also the fraction of each ramp:
        // at 0.25 the root is at x = 2.5 with a y scale of 1.5.
        anim.LoadReel("walk", ReelWriter(31)
                                  .Ramp(TranslationKey(0, kX), 0, 10)
                                  .Ramp(RotationKey(0, kZ), 0, 1)
                                  .Ramp(ScaleKey(0, kY), 1, 3)
                                  .Marker("foot", 0.5f));
    }

    const StateSpec idle = Playing("idle", {"walk"});
};

TEST_F(Playback, BlendRunsInRealTimeAndTheClipAtItsSpeed)
{
    Start({{idle, Playing("fast", {.reel = "walk", .speed = 2, .blend = BlendSpec{0.25f}}),
            Playing("slow", {.reel = "walk", .speed = 0.5f, .blend = BlendSpec{0.25f}})}});
    Play("fast");
    // The blend is the stretch before the clip's start, so time begins at minus its duration.
    EXPECT_EQ(TimeOf(), -0.25f);
    EXPECT_EQ(Step(0.125f), 0);
    // The first 0.125 s finishes the blend in real time. The other 0.125 s runs at speed 2 and
    // brings the clip to 0.25.
    EXPECT_EQ(Step(0.25f), 0);
    EXPECT_EQ(TimeOf(), 0.25f);
    EXPECT_EQ(inst->GetLayerResult(0), 0);
    // The remaining 0.75 of the clip takes 0.375 s at speed 2, which leaves 0.625 of the second.
    EXPECT_EQ(Step(1), 0.625f);
    EXPECT_EQ(inst->GetLayerResult(0), kClipStarted | kSequenceEnded | kNothingPlaying);

    Play("slow");
    // Speed 0.5 does not stretch the blend: 0.25 s go to it, and the other 0.5 s advance the clip
    // by 0.25.
    EXPECT_EQ(Step(0.75f), 0);
    EXPECT_EQ(TimeOf(), 0.25f);
}

TEST_F(Playback, SequenceMovesOnWithinAFrameAndThenLoops)
{
    const ActionSpec twoClips{.steps = {{{"walk", 0, 0.5f}}, {{"walk", 0.5f, 1}, BlendSpec{0.25f}}},
                              .sequenceEvents = {Note(0.6f, "s")}};
    Start({{Doing("two", {twoClips})}});
    // The blend between the steps counts as well: 0.5 + 0.25 + 0.5.
    EXPECT_EQ(inst->GetSequenceLength(0), 1.25f);
    // The first clip uses 0.5 s and the update stops at the change, handing back 0.25. The second
    // clip enters at 0.5 less its blend, so its time is also 0.25.
    EXPECT_EQ(Step(0.75f), 0.25f);
    EXPECT_EQ(inst->GetLayerResult(0), kClipStarted);
    EXPECT_EQ(TimeOf(), 0.25f);
    EXPECT_EQ(s_fired, "");
    // This ends the second clip exactly and passes 0.6 on the sequence's own clock, so "s" fires.
    // The next step runs in the first clip again.
    Step(0.75f);
    EXPECT_EQ(s_fired, "s");
    Step(0.125f);
    EXPECT_EQ(TimeOf(), 0.125f);
}

TEST_F(Playback, EventsFireOnceInTheOrderOfPlay)
{
    const std::vector<EventSpec> events{Note(0, "a"), Note(0.5f, "b"), Note(1, "c", true)};
    const BlendSpec blend{.duration = 0.5f, .events = {Note(0, "<"), Note(0.5f, ">")}};
    Start({{Playing("forward", {.reel = "walk", .events = events}),
            Playing("backward", {"walk", 0, 1, -1, events, blend})}});
    // Markers in the reel arrive through this callback, with their layer. At 0.5 the clip's own
    // event "b" fires before the marker "foot".
    inst->SetEventCallback([](const ReelEvent& event, AnimOwner*, int layer) {
        s_fired += event.name.GetText() + std::to_string(layer);
    });
    for (int i = 0; i < 4; ++i) {
        Step(0.25f);
    }
    EXPECT_EQ(std::exchange(s_fired, ""), "abfoot0c");
    Play("backward");
    // Six steps cover the blend of 0.5 s and the whole clip. Played backward, the clip starts at
    // its end, so "c" comes first and "a" last.
    for (int i = 0; i < 6; ++i) {
        Step(0.25f);
    }
    EXPECT_EQ(s_fired, "<>cbfoot0a");
}

TEST_F(Playback, OnlyMustFireEventsSurviveACut)
{
    ActionSpec play =
        PlayAction({.reel = "walk",
                    .events = {Note(0.2f, "a", true), Note(0.7f, "b"), Note(0.8f, "c", true)}});
    play.sequenceEvents = {Note(0.9f, "s", true)};
    Start({{Doing("swing", {play}), idle}});
    Step(0.5f);
    Play("idle");
    // "a" fired in play and "b" is lost. The cut then fires what must not be lost, the sequence's
    // "s" before the clip's "c", although "c" has the earlier time.
    EXPECT_EQ(s_fired, "asc");
}

TEST_F(Playback, AnEventMayTakeTheLayerOver)
{
    const ActionSpec twoClips{
        .steps = {{{.reel = "walk", .events = {Note(1, "e", true)}}}, {{"walk"}}}};
    Start({{idle, Doing("two", {twoClips})}});

    s_onEvent = [&] { Play("idle", 1); };
    Play("two", 1);
    // The event at the clip's end starts "idle" during the update. The second that is left over
    // must not go to the new state, so its time is 0.
    Step(2);
    EXPECT_EQ(StateOf(1), "idle");
    EXPECT_EQ(TimeOf(1), 0);

    Play("two", 1);
    s_onEvent = [&] { inst->PlaySequence(AnimationInst::kStopLayer, nullptr, 1); };
    // Leaving "two" fires its event, which stops the layer. The request that caused the cut must
    // notice this and not bring the layer back.
    Play("idle", 1);
    EXPECT_EQ(inst->FindLayer(1), nullptr);
    EXPECT_EQ(s_fired, "ee");

    Play("two", 1);
    s_onEvent = [&] { inst = nullptr; };
    float dt = 2;
    // The event drops the last outside reference during the update. `Step` would use `inst`
    // afterwards, so the update is called directly, and the empty registry slot shows that the
    // instance is gone.
    inst->Update(dt, nullptr, nullptr);
    EXPECT_EQ(AnimManager::Get().GetInstances()[0], nullptr);
}

TEST_F(Playback, RootMotionComesFromTheReelOrFromRecords)
{
    const RootMotion stride{{0, 8, 0}};
    Start(
        {{idle,
          Playing("linear",
                  {.reel = "walk", .blend = BlendSpec{0.5f, 0, stride}, .linearRoot = stride * 2}),
          Doing("lead",
                {CallAction(kActionSetRootMotionLayer, {3}), PlayAction({"walk", 0, 1, -1})}),
          Playing("hold", {"walk", 0.5f, 1, 0})}});
    Step(0.25f);
    EXPECT_TRUE(Near(motion.translation, {2.5f, 0, 0}));
    EXPECT_TRUE(Near(motion.scale, {1, 1.5f, 1}));
    Vec4 angles{0, 0, kHalfPi};
    Vec4 position = kOrigin;
    ApplyRootMotion(motion, angles, position);
    // The motion is relative to the actor: 2.5 along x becomes 2.5 along y for one that faces a
    // quarter turn to the left.
    EXPECT_TRUE(Near(position, {0, 2.5f, 0}));
    EXPECT_TRUE(Near(angles, {0, 0, kHalfPi + 0.25f}));

    Play("linear");
    Step(0.25f);
    // A record holds the motion for its whole span. Half of the blend gives half of 8, and later
    // an eighth of the clip gives 2 out of 16.
    EXPECT_TRUE(Near(motion.translation, {0, 4, 0}));
    Step(0.25f);
    Step(0.125f);
    EXPECT_TRUE(Near(motion.translation, {0, 2, 0}));

    Play("hold");
    Play("lead", 3);
    Step(0.1f);
    // The action made layer 3 the source, and its clip runs backward: 10 per second for 0.1 s
    // gives -1.
    EXPECT_TRUE(Near(motion.translation, {-1, 0, 0}));
    inst->PlaySequence(AnimationInst::kStopLayer, nullptr, 3);
    // A clip of speed 0 never ends. It takes all the time, holds its pose at 0.5 and yields no
    // motion.
    EXPECT_EQ(Step(5), 0);
    EXPECT_EQ(motion.translation, g_vecZero);
    EXPECT_EQ(TimeOf(), 0.5f);
}

TEST_F(Playback, ConditionsChooseTheTransition)
{
    const ConditionSpec yes;
    const ConditionSpec no{kConditionChance, {0.0f}};
    const struct {
        ConditionSpec condition;
        bool holds;
    } cases[] = {{{kConditionInState, {0}}, true},
                 {{kConditionInState, {77}}, false},
                 {{kConditionInClip, {0}}, true},
                 {{kConditionInSequence, {1}}, false},
                 {{kConditionChance, {1.0f}}, true},
                 {{kConditionLayerInState, {0, 0}}, true},
                 {{kConditionLayerInState, {44, -1}}, false},
                 {{kConditionStateNamed, {"move::walk"}}, true},
                 {{kConditionClipAtEnd}, false},
                 {{kConditionSequenceEnded}, false},
                 {{kConditionStateInGroup, {"move"}}, true},
                 {{kConditionStateInGroup, {"mov"}}, false},
                 {{kConditionStateIsGroupOf, {"move::walk"}}, false},
                 {{kConditionNot, {no}}, true},
                 {{kConditionOr, {no, yes}}, true},
                 {{kConditionAnd, {yes, no}}, false},
                 {{500}, false}};
    for (const auto& [condition, holds] : cases) {
        Start({{Playing("move::walk", {"walk"}),
                {"ask", {{condition, {GoToAction(2)}}, {yes, {GoToAction(1), GoToAction(2)}}}},
                {"taken"}}});
        Play("ask");
        EXPECT_EQ(StateOf(), holds ? "taken" : "ask") << condition.function;
    }
}

TEST_F(Playback, StatesThatLeadToEachOtherComeToRest)
{
    const ActionSpec again{.type = ActionType::EnterStateOnLayer, .state = 2, .layer = 1};
    Start(
        {{Doing("ping", {GoToAction(1)}), Doing("pong", {GoToAction(0)}), Doing("self", {again})}});
    // Entering "self" asks layer 1 to enter "self", which asks again, and `Start` has already gone
    // through "ping" and "pong". The chains have to be cut off, or the calls would never return.
    EXPECT_TRUE(Play("self"));
    EXPECT_EQ(StateOf(1), "self");
}

TEST_F(Playback, AFailedWhileConditionFallsBack)
{
    StateSpec follow = Playing("follow", {"walk"});
    follow.whileCondition = {kConditionLayerInState, {0, 0}};
    StateSpec followThenIdle = follow;
    followThenIdle.fallback = 0;
    Start({{idle, follow, followThenIdle, Playing("other", {"walk"})}});
    inst->PlaySequence(1, nullptr, 1);
    inst->PlaySequence(2, nullptr, 2);
    Step(0.1f);
    EXPECT_EQ(StateOf(1), "follow");
    // Layer 0 leaves state 0, so the condition fails on both layers at the next step. Without a
    // fallback the layer is removed, and with one it enters that state.
    Play("other");
    Step(0.1f);
    EXPECT_EQ(inst->FindLayer(1), nullptr);
    EXPECT_EQ(StateOf(2), "idle");
}

TEST_F(Playback, ActionsReachOtherLayersAndTheNextClip)
{
    const ActionSpec restart{
        .type = ActionType::RestartLayer, .steps = {{{"walk", 0, 0.5f}}}, .layer = 4};
    Start({{idle, Doing("resume", {CallAction(kActionContinueWithin, {-0.125f, 0.0f, 0.25f}),
                                   PlayAction({"walk"}), restart})}});
    Play("idle", 4);
    Step(0.5f);
    Play("resume");
    // The new clip goes on from the old time, 0.5. Its range is set around that time: 0.5 - 0.125
    // = 0.375 at the start and 0.5 + 0.25 = 0.75 at the end.
    EXPECT_EQ(TimeOf(), 0.5f);
    EXPECT_EQ(inst->FindLayer(0)->GetClip().in, 0.375f);
    EXPECT_EQ(TimeOf(4), 0);
    EXPECT_EQ(Step(1), 0.75f) << "the restarted layer takes none of the time";
    EXPECT_EQ(TimeOf(), 0.75f);
    EXPECT_TRUE(inst->GetLayerResult(4) & kNothingPlaying);
    EXPECT_EQ(TimeOf(4), 0) << "without a state, the restarted sequence holds its first pose";
}

TEST_F(Playback, AnIgnoredRequestEntersNoStateAndOnlyClearsTheLayersResult)
{
    Start({{idle}});
    inst->PlaySeqHandle(*AnimSeqHandle::FromReel(*AnimManager::Get().FindAnimReel("walk"_sym)),
                        nullptr, 0);
    EXPECT_FALSE(Play("unknown"));
    EXPECT_FALSE(Play("default"));
    EXPECT_FALSE(Play("idle", kLayerCount));
    EXPECT_FALSE(inst->PlaySequence(AnimationInst::kStopLayer, nullptr, 0));
    for (const int index : {-1, -2}) {
        EXPECT_FALSE(inst->PlaySequence(index, nullptr, 3));
        EXPECT_EQ(inst->FindLayer(3), nullptr) << "a stop makes no layer";
    }
    // There is no state 1, yet unlike a stop, this request does create the layer, with nothing
    // playing on it.
    EXPECT_FALSE(inst->PlaySequence(1, nullptr, 3));
    ASSERT_NE(inst->FindLayer(3), nullptr);
    EXPECT_FALSE(inst->FindLayer(3)->IsPlaying());

    // None of the refused requests disturbed the reel on layer 0: it ends after its second and has
    // moved the root by the full 10.
    EXPECT_EQ(Step(1.5f), 0.5f);
    EXPECT_TRUE(Near(motion.translation, {10, 0, 0}));
    for (const int index : {-2, 1}) {
        ASSERT_NE(inst->GetLayerResult(3), 0);
        EXPECT_FALSE(inst->PlaySequence(index, nullptr, 3));
        EXPECT_EQ(inst->GetLayerResult(3), 0) << index;
        // The step sets a result again, so that the next round has something to clear.
        Step(0.1f);
    }
}

TEST_F(Playback, ABorrowedStateKeepsItsDefinitionAlive)
{
    Start({{idle, {"empty"}}});
    {
        MemoryInput input(
            WriteAnimDef({{Playing("wave", {.reel = "walk", .events = {Note(0.5f, "w")}})}}));
        const auto lender = AnimationInst::Create(*AnimationDef::Load(input), nullptr);
        EXPECT_FALSE(AnimSeqHandle::FromName(*lender, "idle"_sym));
        // Names match regardless of case. After this block the lender and the handle are gone, and
        // only the borrowing instance can keep the definition alive.
        inst->PlaySeqHandle(*AnimSeqHandle::FromName(*lender, "WAVE"_sym), nullptr, 0);
    }
    // "empty" has no transitions, so the borrowed sequence goes on playing and its event still
    // fires.
    Play("empty");
    Step(1);
    EXPECT_EQ(s_fired, "w");
}

TEST_F(Playback, TheRegistryGrowsByHalf)
{
    Start({{idle}});
    AnimationDef& definition = *AnimManager::Get().FindAnimation("def0"_sym);
    std::vector<RefPtr<AnimationInst>> crowd;
    while (crowd.size() < 1024) {
        crowd.push_back(AnimationInst::Create(definition, nullptr));
    }
    // With `inst` in slot 0, the last of the crowd is number 1025. It no longer fits in 1024
    // slots, and half as many again makes 1536.
    EXPECT_EQ(AnimManager::Get().GetInstances().size(), 1536u);
    EXPECT_EQ(AnimManager::Get().GetInstances()[1024], crowd.back().Get());
}

}  // namespace
}  // namespace qelAnim
