/*
 * Checks how an animation definition gets from bytes to shared data, and how the table of engine
 * and game functions is indexed. `SpelledOut` writes one small definition word by word, so the
 * layout tests do not lean on `WriteAnimDef`, while the other tests describe theirs as specs.
 * Reels are loaded before the definition whose clips name them, because the loader looks them up
 * by name. The last test loads damaged input and plays whatever still loads.
 */
#include "tests/engine/anim/AnimTest.h"
#include "tests/support/files/Damage.h"

namespace qelAnim {
namespace {

using Definitions = AnimTest;

/// With `operand` as the reference from its one parameter to its one sub-condition, a NOT.
ChunkWriter SpelledOut(uint32_t operand)
{
    ChunkWriter out;
    out.AddSymbol("");
    // The ninth float is the one that comes back as `headerFloat`.
    out.U32(0).U32(0).U32(0).Floats({1, 2, 3, 4, 5, 6, 7, 8, 9});
    out.U32(1).U32(1).U32(0).U32(0).U32(2);  // A state, a transition, two actions:
    out.U32(7).U32(0).U32(0).U32(0);         // one of no known type, in four words,
    out.U32(1).U32(0).U32(1).U32(0).U32(0);  // and one that plays sequence 0.
    out.U32(0).S32(-1).U32(99).U32(0).U32(0).Name("idle");
    out.U32(1).U32(1).U32(1024);                // Sub-conditions
    out.U32(1).U32(1).U32(0).Name("sequence");  // Sequences
    out.U32(2).U32(0).U32(0).S32(-1).U32(77);   // Steps
    out.U32(1).Floats({0.5f, 1, 2}).U32(3).U32(0).U32(0).U32(0).U32(1).U32(0).Name("clip");
    out.U32(1).U32(1);  // An unused merged reel
    out.U32(2).Name("missing").Name("").Name("wave").Name("");
    // The mask takes two of the values below, from index 1 on: 5 for bone 0, and 0xff, which is -1
    // as a signed byte, for bone 1. A bone past those two gets the default 0xfd, which reads as
    // -3.
    out.U32(1).U8(1).U8(0).U8(0xfd).U16(2).U32(1);  // Masks
    out.U32(3).U8(9).U8(5).U8(0xff);                // Their values
    out.U32(0).U32(0).U32(0);                       // Mask names, noise, mask functions
    out.U32(1).Name("rest").U32(0);                 // State names
    out.U32(0).U32(5).Text("abcd");                 // Words and texts
    out.U32(2).S32(-1).S32(0);                      // Objects
    out.U32(1).Float(0.25f).U32(0).U32(0).U32(5);   // Blends
    out.U32(0).U32(0);                              // Root motions, event lists
    out.U32(2).U32(8).U32(operand).U32(3).U32(5);   // Parameters
    return out.U32(0xabcd);
}

TEST_F(Definitions, ReadsTheLayout)
{
    // The clip resolves its reel by name during the load, so "wave" has to be registered first.
    // The table also names "missing", which is not loaded, and the definition is still accepted.
    LoadPose("wave", 0);
    MemoryInput input(SpelledOut(0));
    const RefPtr<AnimationDef> definition = AnimationDef::Load(input);
    ASSERT_TRUE(definition);
    const AnimDefData& data = definition->GetData();
    EXPECT_EQ(data.headerFloat, 9);
    EXPECT_EQ(data.finalWord, 0xabcdu);
    // "cd" begins inside the stored "abcd": a text parameter is a place in the shared block of
    // texts and runs to the terminating zero.
    EXPECT_STREQ(data.subConditions[0].params.GetText(1), "cd");

    const AnimAction& play = definition->FindState("rest"_sym)->transitions[0].actions[1];
    EXPECT_EQ(play.blend->curve, BuiltinBlendCurve(5));
    const AnimClip& clip = *play.sequence->steps[0].clip;
    EXPECT_EQ(clip.speed, 2);
    EXPECT_EQ(clip.reel->GetName(), "wave"_sym);
    EXPECT_TRUE(clip.mask->animatedBonesOnly);
    EXPECT_EQ(clip.mask->GetValue(0), 5);
    EXPECT_EQ(clip.mask->GetValue(1), -1);
    EXPECT_EQ(clip.mask->GetValue(2), -3);
}

TEST_F(Definitions, RefusesAConditionThatContainsItself)
{
    // With operand 1 the NOT refers to itself, and evaluating it would never end. The loader has
    // to find the cycle, return null and mark the input as failed.
    MemoryInput input(SpelledOut(1));
    EXPECT_FALSE(AnimationDef::Load(input));
    EXPECT_TRUE(input.HasFailed());
}

TEST_F(Definitions, FindsWhatOtherSystemsOwn)
{
    LoadPose("door", 0);
    // The manager asks these hooks for things that the animation code does not own. This one finds
    // the reel by its plain name and then labels it with the group that the clip asked for.
    AnimManager::Get().GetLookups() = {.findCellGroupReel =
                                           [](const Symbol& group, const Symbol& name) {
                                               const RefPtr<AnimReel> reel =
                                                   AnimManager::Get().FindAnimReel(name);
                                               reel->SetNames(name, group);
                                               return reel;
                                           },
                                       .findSound = [](const Symbol&) -> RefPtr<RefCounted> {
                                           // Any counted object will do as a sound here, since the
                                           // test looks only at its reference count.
                                           return MakeRef<AnimReelResource>(AllocKind::Misc);
                                       }};
    const ParamSpecs params{
        {ParamType::Sound, "creak"}, {ParamType::Effect, "dust"}, Vec4{1, 2, 3}};
    const AnimationDef& definition = anim.LoadDef(
        "door",
        {{Playing("open", {.reel = "door", .events = {{0, 0, params}}, .cellGroup = "hall"})}});
    // The only state is "open", yet asking for "default" gives index 0.
    EXPECT_EQ(definition.FindStateIndex("default"_sym), 0);

    const AnimParams loaded = definition.GetData().eventLists[0].events[0].params;
    // The lookup's own reference is gone by now, so a count of 1 means that the parameters hold
    // the sound exactly once.
    EXPECT_EQ(loaded.GetSound(0)->GetRefCount(), 1);
    // Reading parameter 0, a sound, as an effect gives null. Parameter 1 is an effect, but no
    // lookup for effects is installed, so it is null too. Index 3 is past the end and reads as 0.
    EXPECT_EQ(loaded.GetEffect(0), nullptr);
    EXPECT_EQ(loaded.GetEffect(1), nullptr);
    EXPECT_EQ(loaded.GetVector(2), (Vec4{1, 2, 3}));
    EXPECT_EQ(loaded.GetInt(3), 0);
    // A second load under a known name returns the definition already held and ignores the new,
    // empty spec.
    EXPECT_EQ(&anim.LoadDef("door", {}), &definition);
}

TEST_F(Definitions, AnInstanceWithoutAFirstStateRestsAndSaysSo)
{
    // State 7 does not exist, as there are no states. The layer reports that nothing plays, and
    // the bones keep the rest pose, with the hand at x = 2.
    Start({.initialState = 7});
    Step(0.1f);
    EXPECT_EQ(inst->GetLayerResult(0), kNothingPlaying);
    EXPECT_TRUE(Near(PositionOf(kHand), HandAt(0)));
}

TEST_F(Definitions, TheGamesFunctionsFollowTheEngines)
{
    static constexpr AnimCondition kConditions[] = {
        [](AnimParams, const ConditionContext&) { return true; }};
    const AnimFunctionTable table({.conditions = kConditions});
    // The engine's conditions take the indices up to 10, so the game's first one is 11. A second
    // block runs from 1024 to 1026. An index outside both, or a negative one, gives null.
    EXPECT_EQ(table.GetCondition(11), kConditions[0]);
    EXPECT_EQ(table.GetCondition(12), nullptr);
    EXPECT_EQ(table.GetCondition(1027), nullptr);
    EXPECT_EQ(table.GetAction(-1), nullptr);
    EXPECT_EQ(table.GetFunction1(0), nullptr);
    // Index to function and back must agree at the edges of both blocks. A function that is in the
    // table only as no condition or action gives -1.
    for (const int index : {0, 10, 11, 1024, 1026}) {
        EXPECT_EQ(table.FindFunctionIndex(table.GetCondition(index)), index);
    }
    EXPECT_EQ(table.FindFunctionIndex(OnEvent), -1);
}

TEST_F(Definitions, SurviveDamage)
{
    // Long reels have no cache to stay parked after an attempt.
    anim.LoadReel("a", ReelWriter(91).Ramp(TranslationKey(0, kX), 0, 1));
    anim.LoadReel("b", ReelWriter(91).Ramp(RotationKey(kHand, kX), 0, 1));
    const BlendSpec blend{0.1f, 2, RootMotion{}, {Note(0, "")}};
    const ConditionSpec named{kConditionStateNamed, {"x"}};
    // The nested OR and NOT, the blend, the masks, the noise and the merged reel fill many tables
    // of the definition, so damage can hit many kinds of reference.
    const ConditionSpec either{kConditionOr, {named, ConditionSpec{kConditionNot, {named}}}};
    const ClipSpec rich{.reel = "a",
                        .out = 0.2f,
                        .events = {Note(0.1f, "", true)},
                        .blend = blend,
                        .mask = MaskSpec{.name = "arm"},
                        .linearRoot = RootMotion{},
                        .noise = {{kHand, 0x210, {g_vecOne, {}, -g_vecOne, g_vecOne, g_vecOne}}},
                        .mergedWith = "b"};
    const ActionSpec other{.type = ActionType::EnterStateOnLayer, .state = 1, .layer = 1};
    const AnimDefSpec definition{
        .states = {{"first", {{either, {other, PlayAction(rich), GoToAction(1)}}}, either, 1},
                   Doing("second", {CallAction(kActionContinueWithin, {0.0f, 0.0f, 1.0f}),
                                    PlayAction({.reel = "a", .blend = blend})})},
        .namedMasks = {{"arm", {0, {1, 2, 3}}}}};

    ExpectLoaderSurvivesDamage(
        AnimManager::Get().GetAnimationLoader(), WriteAnimDef(definition), [&](RefCounted& loaded) {
            inst = AnimationInst::Create(static_cast<AnimationDef&>(loaded), skeleton.get());
            // Four frames of 0.09 s outlast the 0.2 s clip and its 0.1 s blend, and layer 2
            // switches between both states meanwhile, so the loaded tables are used as well as
            // read.
            for (int frame = 0; frame < 4; ++frame) {
                Step(0.09f);
                PositionOf(kHand);
                inst->PlaySequence(frame % 2, nullptr, 2);
            }
            // The instance refers to the loaded definition and has to let go of it before the next
            // attempt.
            inst = nullptr;
        });
}

}  // namespace
}  // namespace qelAnim
