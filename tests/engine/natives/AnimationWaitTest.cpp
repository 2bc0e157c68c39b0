/*
 * Plays animations on creatures and checks how far their root motion carries them, how often
 * "targetreached" is sent and when the wait for an animation ends. The fixture loads a still reel
 * and a walking one, and a script class whose states play them through the latent function
 * "perform". Tests either run the world, so that script threads drive the waits, or create an
 * AnimationWait and update it by hand with a chosen step. The last test follows a bone with a
 * TrackCreatureThread instead.
 */
#include "scene/script/AnimationWait.h"

#include "scene/CreatureMessage.h"
#include "scene/script/TrackCreatureThread.h"
#include "script/binding/Descriptor.h"
#include "tests/engine/natives/StageTest.h"

namespace qelNatives {
namespace {

constexpr uint16_t kRoot = 0;
// The hand is the second joint of the model but has the id 7, so a lookup that took the id for an
// index would miss it.
constexpr uint16_t kHand = 7;

// Adds to the creature script a speed that a test can set and an answer to requests for an
// animation. For "gift" it hands out its own "walk"; any other name is also reported as handled,
// but gets no answer.
struct Actor : CreatureScript {
    using CreatureScript::CreatureScript;

    float GetAnimationSpeed() override { return speed; }
    bool HandleMessage(CreatureMessage& message) override
    {
        auto* request = message.As<ExternAnimationMessage>();
        if (request && std::string_view(request->name) == "gift") {
            request->answer = AnimSeqHandle::FromName(*GetAnimInst(), Symbol("walk"));
        }
        return request != nullptr;
    }

    float speed = 1;
};

struct ActorDescriptor : ObjectDescriptor<Actor, CreatureScript> {
    ActorDescriptor() : ObjectDescriptor("Actor") {}

    // Latent means that the script calling "perform" waits until the animation is over.
    void Describe(Binder& bind) const override { bind.Latent<&Actor::PlayAnimation>("perform"); }
};

constexpr DescriptorFactory kActorType[] = {MakeDescriptor<ActorDescriptor>};

class AnimationWaits : public StageTest {
protected:
    /// "walk" takes the root 60 units along x in a second, again and again.
    AnimationWaits() : StageTest(kActorType)
    {
        scene.Anim().LoadReel("idle", ReelWriter(31).Constant(TranslationKey(kRoot, kX), 0));
        // The root goes from 0 to 60, so the distance covered is 60 times the seconds played,
        // which the expected positions below are computed from.
        reel =
            &scene.Anim().LoadReel("walk", ReelWriter(31).Ramp(TranslationKey(kRoot, kX), 0, 60));
        animation = &scene.Anim().LoadDef(
            "actor", {.states = {Playing("idle", {"idle"}), Playing("walk", {"walk"})}});

        // Counts the passes that end. When restless is set, the event also changes state, which
        // aborts the very wait that sent it.
        AsmClass& walker = world.Class("walker", "actor").Member("reached", kInt);
        walker.Member("restless", kBool);
        // clang-format off
        walker.Event("targetreached").Increment("reached")
            .Get("restless").JumpIfFalse("done").GoTo("resting").Label("done");
        // clang-format on
        walker.State("walking").Body().Wait("perform", {"walk", 1});
        // The states are numbered from 1 in this order, with 0 for the class's own body: walking
        // is 1 and resting is 2.
        walker.State("resting").Body().Wait("perform", {"idle", 0});
    }

    // The creature must be of a class derived from "actor" for the cast to hold. Accumulated
    // motion is switched on, so that passes add up instead of starting again from the same place.
    Actor& AddActor(CreatureBirth birth = {})
    {
        birth.model = model;
        birth.animation = animation;
        auto& actor = static_cast<Actor&>(*AddCreature("walker", birth).GetScriptObject());
        CreatureScript::s_animAccumMotion(actor) = true;
        return actor;
    }

    static const Vec4& Where(const Actor& actor) { return actor.GetCreature()->GetPosition(); }

    // Initialized before the constructor's body runs, so it may use the scene of the base class
    // but neither the reel nor the definition, which are loaded there.
    RefPtr<Model> model = scene.LoadModel(
        "actor", {.joints = {{.id = kRoot}, {.id = kHand, .parent = 0, .pivot = {5, 0, 0}}}});
    AnimReel* reel;
    AnimationDef* animation;
};

TEST_F(AnimationWaits, MovesTheCreatureInItsOwnFrameAndEndsAfterTheCount)
{
    // A quarter turn about z turns the reel's motion along x into motion along y.
    Actor& actor = AddActor({.rotation = {0, 0, kHalfPi}});
    const Probe probe = world.Object(actor);
    probe.Call("perform", "walk", 2);
    Run(1.5f);
    EXPECT_TRUE(probe.IsWaiting());
    EXPECT_EQ(Member<int>(actor, "reached"), 1);
    // One and a half seconds at 60 units make 90. The wide tolerance allows for a few frames of
    // difference, as one frame moves the creature by about a unit.
    EXPECT_TRUE(Near(Where(actor), {0, 90, 0}, 3));

    Run(1.0f);
    EXPECT_FALSE(probe.IsWaiting() || actor.IsAnimating());
    EXPECT_EQ(Member<int>(actor, "reached"), 2);
    // The wait stops at the end of the second pass, at 120, though 2.5 seconds would have led to
    // 150.
    EXPECT_TRUE(Near(Where(actor), {0, 120, 0}, 0.1f));
}

TEST_F(AnimationWaits, HeedsTheScriptsMembersAndItsSpeed)
{
    const struct {
        bool accumulates, ignores, paused;
        float speed, x;
        int reached;
    } cases[] = {
        {true, false, false, 1, 175, 1}, {false, false, false, 1, 115, 1},
        {true, true, false, 1, 100, 1},  {true, false, true, 1, 100, 0},
        {true, false, false, 2, 250, 2}, {true, false, false, 0, 100, 0},
    };
    // From x = 100, 1.25 seconds are one pass and a quarter: 100 + 75 = 175 when motion
    // accumulates, but 100 + 15 = 115 when the second pass starts over. Speed 2 plays two and a
    // half passes, 150 units. Ignored motion still reaches its target, while a paused animation or
    // one at speed 0 does not.
    for (const auto& [accumulates, ignores, paused, speed, x, reached] : cases) {
        Actor& actor = AddActor({.position = {100, 0, 0, 1}});
        actor.GetCreature()->GetInitialTransform();
        CreatureScript::s_animAccumMotion(actor) = accumulates;
        CreatureScript::s_animIgnoreMotion(actor) = ignores;
        CreatureScript::s_animIsPaused(actor) = paused;
        actor.speed = speed;

        const GCRootPtr wait = new AnimationWait(*actor.GetCreature(), {.name = Symbol("walk")});
        // A single step that crosses the end of the reel, so the wait must split it there and not
        // lose the remaining quarter second.
        wait->Update(1.25f);
        EXPECT_NEAR(Where(actor).x, x, 0.1f);
        EXPECT_EQ(Member<int>(actor, "reached"), reached) << x;
        EXPECT_TRUE(wait->IsRunning());
    }
}

TEST_F(AnimationWaits, AnUpdateReturnsThoughItsReelEndsPartOfTheWayThrough)
{
    Actor& actor = AddActor();
    const GCRootPtr wait = new AnimationWait(*actor.GetCreature(), {.reel = reel, .count = -1});
    wait->Update(0.5f);
    EXPECT_NEAR(Where(actor).x, 30, 0.1f);
    // The reel has half a second left, so it ends inside this step and the rest has to be carried
    // on.
    wait->Update(0.75f);
    EXPECT_GE(Member<int>(actor, "reached"), 1);
}

TEST_F(AnimationWaits, PlaysWhatAnotherCreatureHandsOver)
{
    Actor& actor = AddActor();
    // The name is put to the source, which answers with its own "walk", but it is the first actor
    // that plays it and moves.
    const GCRootPtr wait = new AnimationWait(
        *actor.GetCreature(), {.name = Symbol("gift"), .source = AddActor().GetCreature()});
    wait->Update(0.5f);
    EXPECT_NEAR(Where(actor).x, 30, 0.1f);
    wait->Abort();
    EXPECT_FALSE(actor.IsAnimating());
}

TEST_F(AnimationWaits, AWaitThatItsOwnEventAbortsLeavesTheNextAnimationAlone)
{
    Actor& actor = AddActor();
    Member<bool>(actor, "restless") = true;
    // Walking ends after one second and sends the event, which changes to resting and starts
    // "idle" while the old wait is still inside its update. If that wait then stopped the
    // animation on its way out, it would stop the new one.
    actor.ChangeState(1);
    Run(1.5f);
    EXPECT_EQ(actor.GetState(), 2u);
    EXPECT_TRUE(actor.IsAnimating() && actor.GetStateThread());
}

TEST_F(AnimationWaits, EndsWithoutAnAnimationOrWithTheCreature)
{
    Creature& plain = AddCreature("creaturescript");
    Creature& creature = *AddActor().GetCreature();
    const auto start = [](Creature& animated, const AnimationRequest& request) {
        return GCRootPtr(new AnimationWait(animated, request));
    };
    // Nothing to play means a wait that is over from the start: a creature without animations, a
    // name that its definition lacks, and a source that gives no answer.
    EXPECT_FALSE(start(plain, {.name = Symbol("walk")})->IsRunning());
    EXPECT_FALSE(start(creature, {.name = Symbol("fly")})->IsRunning());
    EXPECT_FALSE(start(creature, {.name = Symbol("walk"), .source = &plain})->IsRunning());

    // A linked creature that has no animation of its own does not keep the wait from running.
    const GCRootPtr wait = start(creature, {.name = Symbol("walk"), .linked = &plain});
    EXPECT_TRUE(wait->IsRunning());
    creature.Destroy();
    wait->Update(1.0f);
    EXPECT_FALSE(wait->IsRunning());
}

TEST_F(AnimationWaits, RootMotionWaitsForACreatureThatIsHeldBack)
{
    Actor& actor = AddActor({.position = {100, 0, 0, 1}});
    Creature& creature = *actor.GetCreature();
    const GCRootPtr wait = new RootMotionAnimationWait(creature, Symbol("walk"));
    // The creature is put back before each step. In these 120 frames a free walk would have ended,
    // but here the animation gets only about 6.5 units ahead and then waits for the creature.
    for (int frame = 0; frame < 120; ++frame) {
        creature.SetPosition({100, 0, 0});
        wait->Update(kFrameTime);
    }
    EXPECT_TRUE(wait->IsRunning());
    EXPECT_NEAR(Where(actor).x, 106.5f, 0.6f);

    int frames = 0;
    // Once released, the walk covers the remaining 53.5 units at about one a frame. The limit of
    // 120 makes a wait that does not end fail the test instead of hanging it.
    for (; wait->IsRunning() && frames < 120; ++frames) {
        wait->Update(kFrameTime);
    }
    EXPECT_NEAR(frames, 55, 2);
    EXPECT_NEAR(Where(actor).x, 160, 0.1f);
}

TEST_F(AnimationWaits, ATrackerStaysOnTheBoneUntilEitherCreatureIsGone)
{
    for (const bool trackedDies : {true, false}) {
        Actor& actor = AddActor({.position = {100, 0, 0, 1}, .rotation = {0, 0, kHalfPi}});
        actor.ChangeState(2);
        Creature& tracked = *actor.GetCreature();
        Creature& hat = AddCreature("creaturescript");
        // The offset is added in the frame of the bone: the pivot at 5 plus {1, 0, 2} is {6, 0,
        // 2}, which the quarter turn makes {0, 6, 2} from the creature. The extra rotation is
        // added to the creature's own.
        const RefPtr thread = new TrackCreatureThread(hat, tracked, {1, 0, 2}, {0.5f, 0, 0}, kHand);
        thread->Start();
        Run(0.1f);
        EXPECT_TRUE(Near(hat.GetPosition(), {100, 6, 2}, 0.01f));
        EXPECT_TRUE(Near(hat.GetRotation(), {0.5f, 0, kHalfPi}, 0.01f));

        (trackedDies ? tracked : hat).Destroy();
        // The thread finds out about the loss only when it next runs.
        Run(0.1f);
        EXPECT_FALSE(thread->IsRunning());
    }
}

}  // namespace
}  // namespace qelNatives
