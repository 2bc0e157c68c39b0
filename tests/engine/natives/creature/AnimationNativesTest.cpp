/*
 * Plays, links, tracks and modifies the bones of a two-bone puppet through its script, then
 * compares bone positions and rotations with values worked out by hand. The puppet's own
 * definition has a single sequence and its teacher's has two, so anything else the puppet plays
 * must come from a reel or from the teacher. Natives that make a script wait are checked just
 * before and just after the moment at which the wait should end. Modifiers, trackers and ribbons
 * are addressed by the ids that their creating calls return.
 */
#include "natives/creature/BoneNatives.h"
#include "scene/components/BoneRibbon.h"
#include "scene/components/BoneTracker.h"
#include "scene/pivot/Pivot.h"
#include "tests/engine/natives/creature/CreatureNativesFixture.h"

namespace qelNatives {
namespace {

using namespace support;

// These ids match the joints of the model below, in which the root is the parent of the hand.
constexpr int kRoot = 0;
constexpr int kHand = 1;

/// A puppet's hand rests 10 units up. It slides out along x by 30 in the second of "reach".
class AnimationNatives : public CreatureNativesFixture {
protected:
    Creature& BirthPuppet(AnimationDef& animation, const Vec4& position = kOrigin)
    {
        return Birth({.position = position, .model = model, .animation = &animation});
    }

    // Takes off the creature's own position, so that puppets standing in different places compare
    // alike. At rest this gives (0, 0, 10).
    static Vec4 GetHand(const Creature& creature)
    {
        return creature.GetBonePosition(kHand) - creature.GetPosition();
    }

    const RefPtr<Model> model = scene.LoadModel(
        "puppet", {.joints = {{.id = kRoot}, {.id = kHand, .parent = 0, .pivot = {0, 0, 10}}}});
    // Thirty-one frames make thirty steps in one second, so the hand moves one unit a frame and is
    // at 15 after half a second.
    const RefPtr<AnimReel> reach =
        &scene.Anim().LoadReel("reach", ReelWriter(31).Ramp(TranslationKey(kHand, kX), 0, 30));
    AnimReel& rest = scene.Anim().LoadReel("rest", ReelWriter(31));
    // Has no "reach", which lets the tests tell a borrowed sequence from the puppet's own.
    AnimationDef& stiff = scene.Anim().LoadDef("stiff", {.states = {Playing("idle", {"rest"})}});
    AnimationDef& agile = scene.Anim().LoadDef(
        "agile", {.states = {Playing("idle", {"rest"}), Playing("reach", {"reach"})}});

    // Members are initialised in the order of declaration, so the puppets must stay below the
    // model, reels and definitions they are born with.
    Creature& puppet = BirthPuppet(stiff);
    Creature& teacher = BirthPuppet(agile, {100, 0, 0});
    const Probe script = ScriptOf(puppet);
};

TEST_F(AnimationNatives, KnowWhichSequencesThereAre)
{
    EXPECT_TRUE(script.Call<bool>("hasnamedanimation", "idle"));
    EXPECT_FALSE(script.Call<bool>("hasnamedanimation", "reach"));
    EXPECT_TRUE(script.Call<bool>("hasnamedexternanimation", &teacher, "reach"));
    EXPECT_FALSE(script.Call<bool>("hasnamedexternanimation", &teacher, "fly"));
}

TEST_F(AnimationNatives, WaitForASequenceAReelOrAnotherCreaturesSequence)
{
    const Probe own = ScriptOf(teacher);
    // The sequence comes from the creature's own definition, then from a bare reel, then from the
    // teacher's definition. The last two move the puppet, which knows no such sequence.
    const std::tuple<const Probe&, Creature&, std::function<void()>> cases[] = {
        {own, teacher, [&] { own.Call("playanimation", "reach", 1); }},
        {script, puppet, [&] { script.Call("playanimreel", reach, 1); }},
        {script, puppet, [&] { script.Call("playexternanimation", "reach", &teacher, 1); }},
    };
    for (const auto& [probe, creature, play] : cases) {
        play();
        world.Run(0.5f);
        EXPECT_TRUE(probe.IsWaiting() && probe.Call<bool>("isanimrunning"));
        // The tolerance allows for one and a half frames of travel.
        EXPECT_NEAR(GetHand(creature).x, 15, 1.5f);
        // This makes 1.1 s in all, just past the end of the reel, where waiting and playing must
        // both be over.
        world.Run(0.6f);
        EXPECT_FALSE(probe.IsWaiting() || probe.Call<bool>("isanimrunning"));
    }
}

TEST_F(AnimationNatives, AMissingReelWaitsTenSecondsAndAnUnansweredRequestNotAtAll)
{
    // The teacher has no such sequence, so the script goes on at once.
    script.Call("playexternanimation", "fly", &teacher, 1);
    world.Run(0.1f);
    EXPECT_FALSE(script.IsWaiting());

    // With no reel to take a length from, the wait is ten seconds: still on at 9.9 s and over at
    // 10.1 s.
    script.Call("playanimreel", nullptr, 1);
    world.Run(9.9f);
    EXPECT_TRUE(script.IsWaiting());
    world.Run(0.2f);
    EXPECT_FALSE(script.IsWaiting());
}

TEST_F(AnimationNatives, ACreatureThatHasDiedLeavesTheNamedSequenceToPlayUnlinked)
{
    Creature& mortal = BirthPuppet(agile, {50, 0, 0});
    const WeakPtr<Creature> dead(&mortal);
    mortal.Destroy();
    world.Run(0.1f);
    // The cases below need a reference that once had a creature and has lost it. They turn out
    // differently from a plain null, which is tried at the end.
    ASSERT_FALSE(dead);

    const std::function<void()> plays[] = {
        [&] { script.Call("playexternanimation", "idle", dead, 1); },
        [&] { script.Call("playlinkedanimation", "idle", 1, dead, kHand, kRoot); },
    };
    // The puppet falls back on its own "idle" and waits out its second. Its root stays at the
    // origin, since there is no hand left to join.
    for (const auto& play : plays) {
        play();
        world.Run(0.1f);
        EXPECT_TRUE(script.IsWaiting() && script.Call<bool>("isanimrunning"));
        EXPECT_TRUE(Near(puppet.GetBonePosition(kRoot), kOrigin));
        world.Run(1);
        EXPECT_FALSE(script.IsWaiting());
    }

    // A null that never named a creature leaves the script with nothing to wait for.
    script.Call("playexternanimation", "idle", nullptr, 1);
    world.Run(0.1f);
    EXPECT_FALSE(script.IsWaiting());
    script.Call("playlinkedanimation", "idle", 1, nullptr, kHand, kRoot);
    world.Run(0.1f);
    EXPECT_FALSE(script.IsWaiting());
}

TEST_F(AnimationNatives, StartWithoutWaitingAndSeek)
{
    const std::function<void()> starts[] = {
        [&] { script.Call("startanimreel", reach); },
        [&] { script.Call("startexternanimation", &teacher, "reach"); },
    };
    for (const auto& start : starts) {
        // Going back to "idle" clears the pose of the case before, so that each start must bring
        // in "reach" by itself.
        script.Call("startanimation", "idle");
        start();
        script.Call("setanimationtime", 0.2);
        EXPECT_FLOAT_EQ(script.Call<float>("getanimationduration"), 1);
        // The world isn't run after the seek, so the pose must follow at once: 0.2 s at 30 units a
        // second is 6.
        EXPECT_NEAR(GetHand(puppet).x, 6, 0.01f);
    }
}

TEST_F(AnimationNatives, FollowTheBoneOfAnotherCreature)
{
    const RefPtr pivot = ScriptOf(teacher).Call<RefPtr<Pivot>>("createbonepivot", kHand);
    script.Call("trackcreature", &teacher, Vec4{0, 2, 0}, NTRotation(), kHand);
    // The teacher moves after the pivot and the tracking are set up, which tells following apart
    // from a position taken once. Its hand comes to (50, 0, 0) + (0, 0, 10).
    teacher.SetTransform({50, 0, 0}, {0, 0, 0});
    teacher.GetThread().Start();
    world.Run(0.1f);

    const Vec4 hand{50, 0, 10};
    EXPECT_TRUE(Near(script.Call<Vec4>("getboneposition", &teacher, kHand), hand));
    EXPECT_TRUE(Near(pivot->GetMatrix()->GetTranslation(), hand));
    EXPECT_TRUE(Near(puppet.GetPosition(), hand + Vec4{0, 2, 0}));

    // The end of the tracked creature also ends the wait.
    teacher.Destroy();
    world.Run(0.1f);
    EXPECT_FALSE(script.IsWaiting());
}

TEST_F(AnimationNatives, ALinkedAnimationJoinsTheTwoBones)
{
    script.Call("playlinkedanimation", "idle", 0, &teacher, kHand, kRoot);
    world.Run(0.1f);
    // The teacher stands at x = 100 with its hand 10 up, and the puppet's root must land there.
    EXPECT_TRUE(Near(puppet.GetBonePosition(kRoot), {100, 0, 10}));
}

TEST_F(AnimationNatives, AModifierPosesItsBones)
{
    const int id = script.Call<int>("createbonemodifier", 1, List(kInt, {kHand}), 1, 0);
    script.Call("setbonemodifiertranslation", id, kHand, Vec4{0, 3, 0});
    script.Call("setbonemodifierrotation", id, kHand, NTRotation({0, 0, 1}));
    // The translation is added to the animated pose: (0, 0, 10) + (0, 3, 0).
    EXPECT_TRUE(Near(GetHand(puppet), {0, 3, 10}));
    const Probe other = ScriptOf(teacher);
    // Asked through the teacher's script, so the answer must come from the creature passed in.
    EXPECT_NEAR(other.Call<Vec4>("getbonerotation", &puppet, kHand).z, 1, 0.01f);

    script.Call("setbonemodifiertransform", id, kHand, Vec4{4, 0, 0}, NTRotation(), g_vecOne * 2);
    // Each setting replaces the last. The earlier 3 in y is gone, and so is the rotation, which
    // leaves the first matrix row along x with the scale as its length. Likewise the scale of 3
    // below replaces the 2 and doesn't multiply it.
    EXPECT_TRUE(Near(GetHand(puppet), {4, 0, 10}));
    EXPECT_TRUE(Near(puppet.GetBoneMatrix(kHand)[0], {2, 0, 0}));
    script.Call("setbonemodifierscale", id, kHand, g_vecOne * 3);
    EXPECT_TRUE(Near(puppet.GetBoneMatrix(kHand)[0], {3, 0, 0}));
}

TEST_F(AnimationNatives, ThereAreFiveIdsOfEachSortAndFreedOnesAreUsedAgain)
{
    ScriptArray& bones = List(kInt, {kHand});
    ScriptArray& weights = List(kFloat, {1});
    const auto addModifier = [&] { return script.Call<int>("createbonemodifier", 1, bones, 1, 0); };
    const auto addTracker = [&] {
        return script.Call<int>("createbonetracker", 2, bones, weights, 1, 0);
    };
    // Modifiers get ids 12 to 16 and trackers 17 to 21. Creating them by turns shows that neither
    // sort uses up the other's.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(addModifier(), 12 + i);
        EXPECT_EQ(addTracker(), 17 + i);
    }

    // Here 13 is a modifier and 18 a tracker, so each call gets an id of the wrong sort and must
    // free nothing. The zeros that follow mean that no id is left.
    script.Call("killbonetracker", 13);
    script.Call("stopbonetracking", 13);
    KillBoneModifier(puppet, 18);
    EXPECT_EQ(addModifier(), 0);
    EXPECT_EQ(addTracker(), 0);

    script.Call("killbonetracker", 18);
    // With the right sort the ids are freed, and the next creation takes the gap although its
    // neighbours are still in use.
    KillBoneModifier(puppet, 13);
    EXPECT_EQ(addModifier(), 13);
    EXPECT_EQ(addTracker(), 18);
}

TEST_F(AnimationNatives, ATrackerTurnsItsBoneWithinItsLimitsAndSpeed)
{
    const auto getYaw = [&] { return script.Call<Vec4>("getbonerotation", &puppet, kHand).z; };
    const int id =
        script.Call<int>("createbonetracker", 1, List(kInt, {kHand}), List(kFloat, {1}), 1, 0);
    script.Call("playanimation", "idle", 0);
    // The target is level with the hand and equally far along x and y, hence a yaw of an eighth of
    // a turn.
    script.Call("bonetrackposition", id, Vec4{50, 50, 10, 1});
    world.Run(0.1f);
    EXPECT_NEAR(getYaw(), kPi / 4, 0.02f);

    // The third lane limits yaw to 0.5, which is less than the kPi / 4 (about 0.785) that the
    // target asks for.
    script.Call("limitbonetrackrotation", id, kHand, Vec4{-1, -1, -1}, Vec4{1, 1, 0.5f});
    world.Run(0.1f);
    EXPECT_NEAR(getYaw(), 0.5f, 0.02f);

    // The teacher's hand lies straight along x, so yaw must go from 0.5 back to 0. At 20 degrees,
    // or about 0.35 radians, a second that takes some 1.4 s: about 0.33 is left after half a
    // second and nothing after 2.5 s.
    script.Call("setmaxbonetrackrotationspeed", id, 20);
    script.Call("bonetrackcreature", id, &teacher, kHand);
    world.Run(0.5f);
    EXPECT_GT(getYaw(), 0.2f);
    world.Run(2.0f);
    EXPECT_NEAR(getYaw(), 0, 0.02f);
}

TEST_F(AnimationNatives, RibbonsAreAddedFadedAndKilledById)
{
    const NTColor white(1, 1, 1, 1);
    const auto add = [&] { return script.Call<int>("addboneribbon", 0, white, 1, white, 0, true); };
    // Steps the ribbon by hand, without running the world, and reads the alpha from the top byte
    // of its last vertex. The id must belong to a living ribbon, since the result of `Find` is
    // dereferenced.
    const auto getTailAlpha = [&](int id) {
        BoneRibbon& ribbon = *BoneRibbon::Find(puppet, id);
        for (int sample = 0; sample < 3; ++sample) {
            ribbon.UpdateAll(puppet, 0.02f);
        }
        return ribbon.GetVertices().back().colour >> 24;
    };
    // One ribbon is killed, one is faded and the third is left alone, to show that calls by id
    // touch no other.
    const int ids[] = {add(), add(), add()};

    script.Call("killboneribbon", ids[0]);
    script.Call("setboneribbonalphafade", ids[1], 60);
    EXPECT_FALSE(BoneRibbon::Find(puppet, ids[0]));
    EXPECT_EQ(getTailAlpha(ids[1]), 0u);
    EXPECT_EQ(getTailAlpha(ids[2]), 255u);
    script.Call("setallboneribbonalphafade", 60);
    EXPECT_EQ(getTailAlpha(ids[2]), 0u);

    script.Call("killallboneribbons");
    // Killing them all also takes the component off the creature.
    EXPECT_FALSE(puppet.GetComponent<BoneRibbon>());
}

}  // namespace
}  // namespace qelNatives
