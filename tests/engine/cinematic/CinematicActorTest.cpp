/*
 * Plays short cinematics built in code and checks what they do to their actors: doubles that
 * replace level creatures, animation queues, floor and hide switches, head tracking, colour, lip
 * movement and attached models. Each test adds actors and timed commands to a shared scene, starts
 * it, and then either lets time run or jumps to a time. Jumps may go backwards, so the state at a
 * time has to follow from the commands up to it. Doubles are looked up again after a jump or a
 * loop, since the earlier ones may be gone.
 */
#include "cinematic/ModelAttachmentUpdater.h"
#include "collision/Collideable.h"
#include "tests/engine/cinematic/CinematicTest.h"

namespace qelScene {
namespace {

using namespace support;

class CinematicActors : public CinematicTest {
protected:
    /// How far the animation has moved the bone from its place at rest.
    static Vec4 GetMotion(const Creature& creature, int bone = kHand)
    {
        return creature.GetBoneMatrix(bone).GetTranslation() - creature.GetPosition();
    }

    static CommandSpec Attach(int bone, float lift = 0, const char* model = "hat")
    {
        // The offset is `lift` along z, followed by a quarter turn about z and a scale of 2 along
        // x. Because the scale comes after the turn, the model's y axis ends up as -x with a
        // length of 2.
        return {"attachmodel", model, bone, 0.f, 0.f, lift, 0.f, 0.f, kHalfPi, 2.f, 1.f, 1.f};
    }

    /// The newest first.
    static std::vector<const AttachedModel*> GetAttached(const CinematicPlayer& player)
    {
        // The updater may be absent, which counts as no attachments. The pointers returned belong
        // to it and should be fetched again after time moves.
        const ModelAttachmentUpdater* updater = ModelAttachmentUpdater::Find(player);
        return updater ? std::vector<const AttachedModel*>(updater->GetAttachments().begin(),
                                                           updater->GetAttachments().end())
                       : std::vector<const AttachedModel*>();
    }

    // It must be declared ahead of `hero`, which is a reference into it. The scene lasts ten
    // seconds: the looping tests step over its end from 10 - kStep.
    CinematicWriter scene = CinematicWriter().Fov(10, 60);
    /// It stands at the origin, and faces along x.
    ActorWriter& hero = scene.Actor("hero").Double("puppet").Key(0, {});
};

TEST_F(CinematicActors, ADoubleStandsInForALevelCreatureWhichEndsWhereItDid)
{
    Creature& guard = Spawn("guard", {-50, 0, 0}, "guard");
    // The path covers 1000 units in ten seconds, so the double is at y = 200 after one second. The
    // scale is then halfway from 1 to 3.
    scene.Actor("guard")
        .Double("puppet", "guard")
        .Line(0, {0, 100, 0}, 10, {0, 1100, 0})
        .Scale(0, 1)
        .Scale(2, 3);
    CinematicPlayer& player = Play(scene);

    // A weak pointer, because skipping destroys the double and the test checks that it has gone.
    const WeakPtr<Creature> standIn = &GetDouble(player, "guard");
    EXPECT_EQ(standIn->GetName(), "cinematic puppet"_sym);
    // The double takes its class from the puppet but its model from the guard.
    EXPECT_EQ(standIn->GetModelInst().GetPart(0), guard.GetModelInst().GetPart(0));
    EXPECT_NE(standIn->GetModelInst().GetPart(0), GetDouble(player).GetModelInst().GetPart(0));
    EXPECT_TRUE(guard.HasFlag(CreatureFlag::kHidden));
    EXPECT_EQ(Member<int>(*guard.GetScriptObject(), "links"), 1);

    Run(1);
    EXPECT_TRUE(Near(standIn->GetWorldMatrix().GetTranslation(), {0, 200, 0}, 0.01f));
    // The double turns to face along its path, and the row's length shows the scale.
    EXPECT_TRUE(Near(standIn->GetWorldMatrix()[0], kAxisY * 2));
    EXPECT_TRUE(Near(guard.GetPosition(), {-50, 0, 0}));

    player.Skip();
    EXPECT_FALSE(standIn);
    EXPECT_FALSE(guard.HasFlag(CreatureFlag::kHidden));
    EXPECT_EQ(Member<int>(*guard.GetScriptObject(), "unlinks"), 1);
    // The guard takes over the double's heading but not its scale of 3.
    EXPECT_TRUE(Near(guard.GetWorldMatrix()[0], kAxisY));
    EXPECT_TRUE(Near(guard.GetPreviousPosition(), {-50, 0, 0}, 0.01f))
        << "the next frame sees the jump as it sees any move";
    // The body is moved at once to the end of the path, while the previous position still holds
    // the old place.
    EXPECT_TRUE(Near(guard.GetFirstCollideable()->GetResolvedTransform().GetTranslation(),
                     {0, 1100, 0}, 0.01f));
}

TEST_F(CinematicActors, ADoubleHasNeitherTheBodyNorTheScriptOfItsClass)
{
    scene.Actor("extra").Double("guard").Key(0, {});
    const Creature& extra = GetDouble(Play(scene), "extra");
    EXPECT_EQ(extra.GetFirstCollideable(), nullptr);
    // The model comes from the class named, but the script is the plain base one, so a double does
    // not run guard behaviour.
    EXPECT_TRUE(extra.GetScriptObject()->IsA("basecreaturescript"_sym));
    EXPECT_FALSE(extra.GetScriptObject()->IsA("guard"_sym));
}

TEST_F(CinematicActors, EachPassOfALoopHasANewDouble)
{
    Creature& guard = Spawn("guard", {}, "guard");
    guard.SetTransform({}, {0, 0, 1});
    // Keeping the rotation leaves the guard's own heading of 1 in place of one along the path. The
    // path ends at 9, so the double waits at x = 90 for the last second.
    scene.Loop().Actor("guard").Double("puppet", "guard").KeepRotation().Line(0, {}, 9, {90, 0, 0});
    CinematicPlayer& player = Play(scene);
    const WeakPtr<Creature> first = &GetDouble(player, "guard");

    player.SetTime(10 - kStep);
    Run(kStep);
    EXPECT_FALSE(first);
    EXPECT_TRUE(Near(GetDouble(player, "guard").GetPosition(), {}));
    EXPECT_TRUE(Near(GetDouble(player, "guard").GetRotation(), {0, 0, 1}));
    // The end of a pass puts the guard where the first double stopped, yet the new double starts
    // from the path's first key and the heading the guard had at the beginning.
    EXPECT_TRUE(Near(guard.GetPosition(), {90, 0, 0}));
    EXPECT_TRUE(guard.HasFlag(CreatureFlag::kHidden));
    // The guard is linked to its second double and released from the first, so it stays hidden.
    EXPECT_EQ(Member<int>(*guard.GetScriptObject(), "links"), 2);
    EXPECT_EQ(Member<int>(*guard.GetScriptObject(), "unlinks"), 1);
}

TEST_F(CinematicActors, ThePlayGoesOnWithoutThoseWhoAreMissingOrDie)
{
    Creature& bystander = Spawn("bystander");
    Creature& guard = Spawn("guard");
    Creature& victim = Spawn("victim");
    // Neither this actor, whose class is unknown, nor the next, which has no keys, gets a double.
    // Their commands must do nothing, and the bystander they name must stay visible.
    scene.Actor("classless").Double("unknown", "bystander").Key(0, {}).At(0, {"hide", true});
    scene.Actor("pathless").Double("puppet", "bystander").At(0, {"animloop", "lift", true});
    scene.Actor("guard").Double("puppet", "guard").Key(0, {9, 9, 9}).At(0, Attach(kHand));
    scene.Actor("victim").Double("puppet", "victim").KeepRotation().Key(0, {});
    CinematicPlayer& player = Play(scene);
    Run(kStep);
    EXPECT_FALSE(bystander.HasFlag(CreatureFlag::kHidden));

    // One loses its double, which has a model attached, and the other the level creature behind
    // its double. The player must cope with both, in the next step and when it ends.
    GetDouble(player, "guard").Destroy();
    victim.Destroy();
    Run(kStep);
    player.Skip();
    EXPECT_FALSE(guard.HasFlag(CreatureFlag::kHidden));
    // The bystander and the guard remain. The victim was destroyed, and the doubles went with the
    // scene.
    EXPECT_EQ(CreatureManager::Get().GetAwake().size(), 2u);
}

TEST_F(CinematicActors, AnimationsStartAtTheirOwnTimesAndQueueBehindOneThatEnds)
{
    // The flag tells whether an animation starts at once or waits its turn. Lift and reach each
    // last a second and move the hand by 10, so the first lift ends at 1 and the reach loops from
    // there, keeping the second lift waiting. The reach at 5.25 replaces the loop but not the
    // queue: it ends at 6.25, and at 6.75 the lift is halfway.
    hero.At(0, {"animonce", "lift", true})
        .At(0, {"animloop", "reach", false})
        .At(0, {"animonce", "lift", false})
        .At(5.25f, {"animonce", "reach", true});
    CinematicPlayer& player = Play(scene);

    const struct {
        float time;
        Vec4 hand;
    } cases[] = {
        {0.5f, {0, 0, 5}},     {1.25f, {0, 2.5f, 0}},
        {4.5f, {0, 5, 0}},  // The loop holds the queue up.
        {5.5f, {0, 2.5f, 0}},  {6.75f, {0, 0, 5}},
        {9, {0, 0, 10}},  // It rests at the end.
        {0.25f, {0, 0, 2.5f}},
    };
    for (const auto& [time, hand] : cases) {
        player.SetTime(time);
        EXPECT_TRUE(Near(GetMotion(GetDouble(player)), hand, 0.01f)) << time;
    }
}

TEST_F(CinematicActors, ALoopThatTakesNoTimeDoesNotHang)
{
    // Moving to 2.5 has to pass both of the first two loops. One that advanced by its own length
    // of zero would never get there.
    hero.At(0, {"animloop", "blink", true})
        .At(1, {"animloop", "nothing", true})
        .At(2, {"animloop", "lift", true});
    CinematicPlayer& player = Play(scene);
    player.SetTime(2.5f);
    EXPECT_TRUE(Near(GetMotion(GetDouble(player)), {0, 0, 5}, 0.01f));
}

TEST_F(CinematicActors, FloorAndHideHoldUntilTheyAreUndone)
{
    // The floor is 100 below the path's resting height and 160 below its key at 4. The first drop
    // is made and the second is not, so at 4 the actor stays at 60 although the floor command
    // still holds.
    stage.AddScenery(CollisionShape().AddFloor({-50, -50, -100}, {50, 50, -100}));
    hero.Key(3, {}).Key(4, {0, 0, 60}).Key(5, {});
    hero.At(1, {"floor", true})
        .At(1, {"hide", true})
        .At(2, {"hide", false})
        .At(6, {"floor", false});
    CinematicPlayer& player = Play(scene);

    const struct {
        float time, height;
        bool hidden;
    } cases[] = {
        {0.5f, 0, false}, {1.5f, -100, true}, {4, 60, false}, {5, -100, false}, {6, 0, false}};
    for (const auto& [time, height, hidden] : cases) {
        player.SetTime(time);
        EXPECT_NEAR(GetDouble(player).GetPosition().z, height, 0.5f) << time;
        EXPECT_EQ(GetDouble(player).HasFlag(CreatureFlag::kHidden), hidden) << time;
    }
}

TEST_F(CinematicActors, TheHeadTurnsFromActorToActor)
{
    // Left and right lie at slopes of 0.5 and -0.5 from the hero, hence the arctangents below.
    scene.Actor("left").Double("puppet").Key(0, {1000, 500, 0});
    scene.Actor("right").Double("puppet").Key(0, {1000, -500, 0});
    hero.At(0, {"animloop", "idle", true})
        .At(0, {"headtrack", "", 0})
        .At(1, {"headtrack", "left", kHead})
        .At(2, {"headtrack", "right", kHead})
        .At(2.5f, {"headtrack", "nobody", kHead})
        .At(4, {"headtrack", "", 0});
    CinematicPlayer& player = Play(scene);
    const auto getHeading = [&] { return MatrixToEuler(GetDouble(player).GetBoneMatrix(kHead)).z; };

    Run(0.75f);
    // Tracking nobody, when nothing was tracked before, must not create a tracker.
    EXPECT_EQ(GetDouble(player).GetComponent(ComponentKind::LastBoneTracker), nullptr);
    Run(1);
    EXPECT_NEAR(getHeading(), std::atan(0.5f), 0.1f);
    // This ends at 3.75, after the command that names an unknown actor. The head still faces
    // right, so such a name leaves the target as it was.
    Run(2);
    EXPECT_NEAR(getHeading(), -std::atan(0.5f), 0.1f);
    Run(2);
    EXPECT_NEAR(getHeading(), 0, 0.01f);
}

TEST_F(CinematicActors, ModulateSetsTheColourAtTheStartAndFadesItLater)
{
    // At time 0 the second colour is set at once and the nine seconds are ignored. Later commands
    // fade from the first colour to the second, and a duration of 0 also sets it at once.
    hero.At(0, {"modulate", Vec4{}, Vec4{1, 0, 0, 1}, 9.0f})
        .At(1, {"modulate", Vec4{0, 1, 0, 1}, Vec4{0, 0, 1, 0.5f}, 2.0f})
        .At(4, {"modulate", Vec4{}, Vec4{1, 1, 1, 1}, 0.0f});
    CinematicPlayer& player = Play(scene);
    const auto getColour = [&] {
        const auto& c =
            GetDouble(player).GetModelInst().GetRenderObject(0)->GetPartStates()[0].colour;
        // A channel value of 128 is full strength.
        return Vec4{float(c.red), float(c.green), float(c.blue), float(c.alpha)} / 128;
    };

    Run(kStep);
    EXPECT_EQ(getColour(), (Vec4{1, 0, 0, 1}));
    Run(2 - kStep);
    // One second into the fade of two, halfway from green to blue.
    EXPECT_TRUE(Near(getColour(), {0, 0.5f, 0.5f}, kStep));
    Run(1.5f);
    EXPECT_EQ(getColour(), (Vec4{0, 0, 1, 0.5f}));
    Run(1);
    EXPECT_EQ(getColour(), (Vec4{1, 1, 1, 1}));
}

TEST_F(CinematicActors, TheMouthFollowsALineOfEitherTrack)
{
    stage.AddDiscFile(ResourcePathManager::Get().MakePath(PathKind::SoundStream, "line").View(),
                      WriteStream({MakeTone(500, 4 * 48000)}));
    // The two bytes of an entry belong to the two tracks. The jaw moves by 10 at 255, so 51 opens
    // it by 2.
    sound.Load("lipsync", "line", WriteLipSync(std::vector<Bytes>(5, {51, 255}), 1));
    sound.AddSound("line", LipStreamKeywords("line", 4 * 48000));

    scene.At(0, {"soundplay", 2, "line", true});
    hero.At(0, {"animloop", "idle", true})
        .At(0, {"lipsync", true, 2, 0})
        .At(1, {"lipsync", false, 2, 0})
        .At(2, {"soundplay", 2, "line", true})
        .At(2, {"lipsync", false, 2, 1});
    CinematicPlayer& player = Play(scene);

    Run(0.75f);
    // The checks fall at 0.75, 1.75 and 2.75, each after one lip command and before the next.
    for (const float opening : {2.0f, 0.0f, 10.0f}) {
        EXPECT_NEAR(GetMotion(GetDouble(player), kJaw).z, opening, 0.1f);
        Run(1);
    }
}

TEST_F(CinematicActors, AttachedModelsFollowTheirBonesUntilTheStop)
{
    hero.At(0, {"animloop", "lift", true}).At(0, Attach(kHand, 3));
    CinematicPlayer& player = Play(scene.Loop());
    // Expects exactly one model, so one left over from an earlier pass of the loop would fail
    // here.
    const auto expectAt = [&](float lift) {
        ASSERT_EQ(GetAttached(player).size(), 1u);
        const Mat44& matrix = GetAttached(player)[0]->GetWorldMatrix();
        EXPECT_TRUE(Near(matrix.GetTranslation(), kHandPivot + kAxisZ * (lift + 3), 0.01f));
        EXPECT_TRUE(Near(matrix[1], kAxisX * -2)) << "it is turned, and then scaled";
    };

    Run(0.5f);
    expectAt(5);
    player.SetTime(10 - kStep);
    Run(kStep + 0.25f);
    // A quarter of a second into the second pass, the hand has risen by 2.5.
    expectAt(2.5f);

    // In front of the camera, where a unit is a pixel.
    player.MoveRelative(MatrixTranslation({0, 0, -RenderFixture::kPixelDistance}));
    Run(kStep);
    EXPECT_THAT(stage.Render().At(256 + 40, 224), IsColour({0, 255, 0}));
    player.Stop();
    EXPECT_THAT(stage.Render().At(256 + 40, 224), IsColour({0, 0, 0}));
    EXPECT_EQ(ModelAttachmentUpdater::Find(player), nullptr);
}

TEST_F(CinematicActors, AttachmentsAreKnownByActorAndBone)
{
    // These commands belong to the scene and not to an actor, so they attach and detach nothing.
    scene.At(0, Attach(kHand)).At(0, {"detachmodel", -1});
    scene.Actor("other").Double("puppet").Key(0, {}).At(0, Attach(kHand));
    hero.At(1, Attach(kHand))
        .At(1, Attach(kHead))
        .At(1, Attach(kJaw))
        .At(2, Attach(kHand))
        .At(2, Attach(kNeck, 0, "unknown"))
        .At(3, {"detachmodel", kHead})
        .At(4, {"detachmodel", -1});
    CinematicPlayer& player = Play(scene);

    // A second model on the same bone of the same actor replaces the first and becomes the newest,
    // while the other actor's hand keeps its own. An unknown model adds nothing to the neck. Bone
    // -1 detaches all of the hero's models and leaves the other actor's.
    const std::vector<int> expected[] = {{kHand},
                                         {kJaw, kHead, kHand, kHand},
                                         {kHand, kJaw, kHead, kHand},
                                         {kHand, kJaw, kHand},
                                         {kHand}};
    for (float time = 0.5f; const std::vector<int>& bones : expected) {
        player.SetTime(time++);
        std::vector<int> attached;
        std::ranges::transform(GetAttached(player), back_inserter(attached),
                               &AttachedModel::GetBone);
        EXPECT_EQ(attached, bones) << time;
    }
}

}  // namespace
}  // namespace qelScene
