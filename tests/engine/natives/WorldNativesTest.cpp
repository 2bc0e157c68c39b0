/*
 * Calls the natives by which scripts look up and end creatures, start full-screen effects, link
 * pivots and find animation reels. Calls go through a bare script object or a value in the test
 * world, and the results are compared with the scene's own objects. Some effects on creatures show
 * only after a frame has run, so those tests step the stage between the call and the check.
 */
#include "natives/values/PivotNatives.h"
#include "natives/values/VectorValues.h"
#include "render/screen/FSFX.h"
#include "render/view/RenderWorld.h"
#include "tests/engine/natives/StageTest.h"

namespace qelNatives {
namespace {

using WorldNatives = StageTest;

TEST_F(WorldNatives, ScriptsFindCreaturesAndEndThemAtTheEndOfTheFrame)
{
    const Probe script = world.Object("basescript");
    Creature& bob = AddCreature("creaturescript", {.name = String("bob")});
    Creature& nameless = AddCreature("creaturescript");
    const auto found = script.Call<WeakPtr<Creature>>("creaturebyname", "bob");
    EXPECT_EQ(found.Get(), &bob);
    // A creature without a name exists here, but an empty name must not find it.
    EXPECT_FALSE(script.Call<bool>("doesnamedcreatureexist", ""));
    EXPECT_FALSE(script.Call<bool>("creatureequal", &bob, &nameless));
    // The type is the creature's class, which its name "bob" has no bearing on.
    EXPECT_FALSE(script.Call<bool>("iscreatureoftype", &bob, "bob"));
    EXPECT_EQ(script.Call<ScriptRef<ScriptObject>>("getscript", &bob).Get(), bob.GetScriptObject());
    EXPECT_FALSE(script.Call<ScriptRef<ScriptObject>>("getregionscript", &bob).Get());

    script.Call("hibernatecreature", &bob);
    Run(kFrameTime);
    EXPECT_TRUE(bob.HasFlag(CreatureFlag::kHibernated));
    // Hibernation doesn't hide a creature from a search by name.
    EXPECT_TRUE(script.Call<bool>("doesnamedcreatureexist", "bob"));
    script.Call("unhibernatecreature", &bob);
    Run(kFrameTime);
    EXPECT_FALSE(bob.HasFlag(CreatureFlag::kHibernated));

    script.Call("killcreature", found);
    // Killing is deferred: the reference stays valid until the frame has run.
    EXPECT_TRUE(script.Call<bool>("creaturevalid", found));
    Run(kFrameTime);
    EXPECT_FALSE(script.Call<bool>("creaturevalid", found));
    // A reference to a dead creature compares equal to null and yields no script. Killing through
    // it once more must also be accepted.
    EXPECT_TRUE(script.Call<bool>("creatureequal", found, nullptr));
    EXPECT_FALSE(script.Call<ScriptRef<ScriptObject>>("getscript", found).Get());
    script.Call("killcreature", found);
}

TEST_F(WorldNatives, ACreatureIsOfTheClassThatMadeIt)
{
    scene.AddClass("crate");
    scene.AddClass("barrel");
    Creature& crate = scene.Birth("crate");
    const Probe script = world.Object("basescript");
    EXPECT_TRUE(script.Call<bool>("iscreatureoftype", &crate, "crate"));
    EXPECT_FALSE(script.Call<bool>("iscreatureoftype", &crate, "barrel"));
}

TEST_F(WorldNatives, EachFullScreenEffectReplacesTheOneBefore)
{
    const Probe script = world.Object("basescript");
    Creature& target = AddCreature("creaturescript");
    // Reports None when no effect is active, so that the checks needn't handle a null pointer.
    const auto getKind = [] {
        const FSFXEffect* effect = FindActiveFSFX(GetMainRenderWorld());
        return effect ? effect->GetKind() : FSFXKind::None;
    };

    script.Call("impulsefsfx", &target, 1, 1, 0, 1, 1, 1, 1);
    EXPECT_EQ(getKind(), FSFXKind::Impulse);
    // No effect is stopped before the next one starts, so each check also shows that the former
    // effect no longer counts as the active one.
    script.Call("distortfsfx", nullptr, 0, 1, 1, 0, 1, 1, 1, 1);
    EXPECT_EQ(getKind(), FSFXKind::Distort);
    script.Call("fadeillusionfsfx", 1, 1, 1, 1);
    EXPECT_EQ(getKind(), FSFXKind::FadeIllusion);
    // These four natives take the same arguments and mark their target with a flag.
    for (const auto& [native, kind] : {std::pair{"speedfsfx", FSFXKind::Speed},
                                       {"flarefsfx", FSFXKind::Flare},
                                       {"shadowfsfx", FSFXKind::Shadow},
                                       {"phasefsfx", FSFXKind::Phase}}) {
        script.Call(native, &target, 1, 1, 1, 0, 1, 1);
        EXPECT_EQ(getKind(), kind);
        EXPECT_TRUE(target.HasFlag(CreatureFlag::kFSFXTarget));
    }
    script.Call("stopfsfx");
    EXPECT_EQ(getKind(), FSFXKind::None);
}

TEST_F(WorldNatives, PivotsShareTheirNodeAndFollowTheirParents)
{
    // Three floats of position and three of angles in radians: the arm stands at x = 10, turned a
    // quarter about z.
    const Probe arm = world.Value("pivot", NativeFloats({10, 0, 0, 0, 0, kHalfPi}));
    const Probe hand = world.Value("pivot");
    const Probe alias = world.Value("pivot");
    alias.Assign(hand);
    // Both values hold the same node, so this moves the hand too, as its position shows below.
    alias.Call("setxyz", 2, 0, 0);
    hand.Call("attachtopivot", arm);
    // The hand already follows the arm, so this link and the next would each close a circle. Both
    // must leave the existing link as it was.
    arm.Call("attachtopivot", hand);
    hand.Call("attachtopivot", hand);
    EXPECT_FALSE(arm.Call<RefPtr<Pivot>>("getpivot")) << "no pivot comes to follow itself";
    EXPECT_EQ(hand.Call<RefPtr<Pivot>>("getpivot"), arm.Get<RefPtr<Pivot>>());

    EXPECT_TRUE(Near(hand.Call<Vec4>("getposition"), {2, 0, 0}));
    // The arm's quarter turn carries the hand's (2, 0, 0) to (0, 2, 0), and its position adds 10
    // in x.
    EXPECT_TRUE(Near(hand.Call<Vec4>("getworldposition"), {10, 2, 0}));
    hand.Call("setrotation", NTRotation({0.5f, 0, 0}));
    EXPECT_TRUE(Near(hand.Call<NTRotation>("getrotation"), {0.5f, 0, 0}, 0.01f));
    EXPECT_TRUE(Near(hand.Call<NTRotation>("getworldrotation"), {0.5f, 0, kHalfPi}, 0.01f));

    hand.Call("detachfrompivot");
    hand.Call("setpivot", Vec4{1, 2, 3}, NTRotation());
    EXPECT_TRUE(Near(hand.Call<Vec4>("getworldposition"), {1, 2, 3}));

    // A value without a node takes the same calls: setting it does nothing, it can be offered as a
    // parent, and its world position reads as zero.
    alias.Assign(RefPtr<Pivot>());
    alias.Call("setxyz", 5, 5, 5);
    hand.Call("attachtopivot", alias);
    EXPECT_EQ(alias.Call<Vec4>("getworldposition"), Vec4());

    // Text gives angles in degrees, unlike the native data above, and needs both groups.
    EXPECT_FLOAT_EQ(PivotInit::ParseText("(0,0,0),(0,90,0)")->angles.y, kHalfPi);
    EXPECT_FALSE(PivotInit::ParseText("(0,0,0)"));
}

TEST_F(WorldNatives, AReelIsFoundByName)
{
    AnimReel& reel = scene.Anim().LoadReel("walk", ReelWriter(2));
    EXPECT_EQ(world.Value("animreel", NativeName("walk")).Get<RefPtr<AnimReel>>().Get(), &reel);
    // From native data an unknown name makes a value with a null reel, but from text it makes no
    // value at all. Text marks the name with a leading $.
    EXPECT_FALSE(world.Value("animreel", NativeName("fly")).Get<RefPtr<AnimReel>>());
    EXPECT_EQ(AnimReelInit::ParseText("$walk")->reel.Get(), &reel);
    EXPECT_FALSE(AnimReelInit::ParseText("fly"));
}

}  // namespace
}  // namespace qelNatives
