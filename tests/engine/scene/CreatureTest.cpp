/*
 * Takes creatures through their lives: birth, updates, movement and collision, animation and
 * sound, hibernation, messages and death. Most tests bear a creature, attach a Spy that counts
 * updates and records messages, and run frames. Requests such as KillCreature and QueueHibernate
 * are queued and take effect in the next frame, while Destroy acts at once. The creature manager,
 * time groups, hooks and event switches are global, so a hook set here has to be taken back before
 * its object goes.
 */
#include "anim/AnimSeqHandle.h"
#include "anim/AnimationInst.h"
#include "anim/graph/AnimEvent.h"
#include "collision/CollisionQueries.h"
#include "collision/CollisionSystem.h"
#include "core/app/CreatureResetHook.h"
#include "core/tasks/TimeGroup.h"
#include "core/time/FrameNumber.h"
#include "effects/EffectInst.h"
#include "qelSound/SoundListener.h"
#include "scene/CreatureAnimEvents.h"
#include "scene/behavior/LevelKeeper.h"
#include "scene/components/FadeComponent.h"
#include "scene/components/Holders.h"
#include "scene/components/Records.h"
#include "scene/pivot/CreatureBonePivot.h"
#include "tests/engine/scene/SceneTest.h"
#include "tests/support/effects/EffectFixture.h"
#include "tests/support/files/TuningWriter.h"

namespace qelScene {
namespace {

using support::CollisionShape;

struct CreatureTest : SceneTest {
    /// A solid sphere of radius 10, updated in every frame.
    Creature& BirthBall(const Vec4& position)
    {
        AddClass("ball", {.behavior = "spy", .spheres = {{0, 10, 0, 1}}});
        Creature& ball = Birth("ball", {.position = position});
        ball.SetUpdateInterval(0);
        return ball;
    }

    // The cast is unchecked, so this is for creatures whose behaviour is known to be a Spy.
    static Spy& SpyOf(const Creature& creature)
    {
        return static_cast<Spy&>(*creature.GetBehavior());
    }
};

TEST(Creature, LeavesNothingBehindAfterAFullLife)
{
    support::ExpectNoLeaks([] {
        // Built inside the function, so that tearing down the scene is part of what is checked.
        SceneFixture scene;
        // The script is still asleep when its creature dies, so its end comes in the middle of a
        // wait.
        scene.scripts.Package("creatures").Class("imp", "creaturescript").Body().Sleep(100);
        scene.sound.AddTone("beep", 1000);
        scene.AddClass(
            "imp",
            {.behavior = SceneFixture::kInert, .scriptClass = "imp", .spheres = {{0, 10, 0, 1}}});
        Creature& imp = scene.Birth("imp", {.position = {0, 0, -224, 1}});
        const auto pivot = MakeRef<CreatureBonePivot>(AllocKind::Game, imp, 0);
        const float durations[] = {5};
        const Vec4 colours[] = {{1, 0, 0, 1}};
        // A looping fade does not finish by itself, so it too is still active at death.
        imp.SendMessage(FadeMessage(durations, colours, FadeEnd::Loop));
        imp.PlaySound("$beep");
        imp.CreateRenderedShadow(0);
        imp.BuildShadowTexture();
        imp.ToggleAttackSphere(1, false);

        // Each request is carried out by the frames of the following round, and the kill by the
        // frame after the loop. The creature is thus also drawn while hibernating and after its
        // return.
        for (const auto request : {QueueHibernate, QueueUnhibernate, KillCreature}) {
            scene.RunFrames(2);
            scene.Render();
            request(&imp);
        }
        scene.RunFrames();
        EXPECT_TRUE(CreatureManager::Get().GetAllCreatures().IsEmpty());
    });
}

TEST_F(CreatureTest, BornInADeferredScopeItWaitsToBeStarted)
{
    AddClass("imp", {.behavior = "spy"});
    // The comma keeps the temporary scope alive until the end of the whole expression, so the
    // birth falls inside it and the scope has closed by the next line.
    Creature& imp = (DeferredStartScope(), Birth("imp"));
    RunFrames(3);
    EXPECT_EQ(imp.GetBehavior(), nullptr);
    // Until it is started, a creature has no behaviour and handles no messages, even though frames
    // have passed.
    EXPECT_FALSE(imp.SendMessage(SetHiddenMessage(true)));

    CreatureManager::Get().StartPendingCreatures();
    RunFrames(3);
    EXPECT_GT(SpyOf(imp).updates, 0);
    EXPECT_TRUE(imp.SendMessage(SetHiddenMessage(true)));
    EXPECT_FALSE(imp.IsShown());
}

TEST_F(CreatureTest, ItsThreadStopsWhenIdleAndWithTheGamePaused)
{
    Creature& creature = Birth();
    RunFrames(2);
    EXPECT_FALSE(creature.GetThread().IsRunning());

    const Spy& spy = Spy::AttachTo(creature);
    RunFrames(4);
    TimeGroups::Get().SetPaused(true);
    RunFrames(4);
    // Four updates from the first four frames and none from the four that ran while paused.
    EXPECT_EQ(spy.updates, 4);
}

TEST_F(CreatureTest, ATimedComponentSetByItsTypeWakesTheThread)
{
    Creature& creature = Birth();
    RunFrames(2);
    ASSERT_FALSE(creature.GetThread().IsRunning());

    // By kind alone, the component is only filed.
    creature.SetComponent(ComponentKind::Highlight, MakeComponent<HighlightComponent>());
    EXPECT_FALSE(creature.GetThread().IsRunning());
    // Clearing by type does not wake the thread either; it takes a component that is really there.
    creature.SetComponent<HighlightComponent>(nullptr);
    EXPECT_FALSE(creature.GetThread().IsRunning());

    creature.SetComponent(MakeComponent<HighlightComponent>());
    EXPECT_TRUE(creature.GetThread().IsRunning());
    EXPECT_NE(creature.GetComponent<HighlightComponent>(), nullptr);
}

TEST_F(CreatureTest, AComponentKeepsItsPlaceWhenReplacedOrCleared)
{
    // Writes its letter when it dies. The string is held by reference and has to outlive the
    // markers.
    struct Marker final : CreatureComponent {
        Marker(std::string& deaths, char name) : deaths(deaths), name(name) {}
        ~Marker() override { deaths += name; }
        std::string& deaths;
        char name;
    };
    std::string deaths;
    Creature& creature = Birth();
    creature.SetComponent(ComponentKind::Player, MakeComponent<Marker>(deaths, 'a'));
    creature.SetComponent(ComponentKind::Detector, MakeComponent<Marker>(deaths, 'b'));
    creature.SetComponent(ComponentKind::Player, nullptr);
    EXPECT_EQ(creature.GetComponent(ComponentKind::Player), nullptr);
    // Goes into the entry that the cleared 'a' left behind, ahead of 'b'. A new entry at the end
    // would give "abc" instead of "acb".
    creature.SetComponent(ComponentKind::Player, MakeComponent<Marker>(deaths, 'c'));

    // Components die in the order of their entries.
    creature.Destroy();
    EXPECT_EQ(deaths, "acb");
}

TEST_F(CreatureTest, FarAwayAndOutOfSightItIsSkippedAfterItsFirstUpdate)
{
    PlaceCamera(kOrigin);
    // The first row is skipped after one update. Each other row changes one thing that prevents
    // this: a distance of 1199, no interval, the flag, or having been drawn.
    const struct {
        float distance, interval;
        bool neverSkipped, drawn;
        int updates;
    } cases[] = {{1300, 0.01f, false, false, 1},
                 {1199, 0.01f, false, false, 3},
                 {1300, 0, false, false, 3},
                 {1300, 0.01f, true, false, 3},
                 {1300, 0.01f, false, true, 3}};
    for (const auto& [distance, interval, neverSkipped, drawn, updates] : cases) {
        Creature& creature = Birth({.position = {0, 0, -distance, 1}});
        const Spy& spy = Spy::AttachTo(creature);
        creature.SetUpdateInterval(interval);
        creature.SetFlag(CreatureFlag::kNeverSkipped, neverSkipped);
        for (int frame = 0; frame < 3; ++frame) {
            // Update is called directly, so the frame number, by which drawing is recorded, has to
            // be moved on by hand.
            ++g_frameNumber;
            creature.Update(kFrameTime);
            if (drawn) {
                Render();
            }
        }
        EXPECT_EQ(spy.updates, updates) << distance << ' ' << interval << neverSkipped << drawn;
    }
}

TEST_F(CreatureTest, IsPlacedAnewOnceItHasGoneMoreThan72Units)
{
    Creature& creature = Birth();
    Spy::AttachTo(creature).step = {36, 0, 0};
    RunFrames(2);
    EXPECT_TRUE(Near(creature.GetWorldMatrix().GetTranslation(), {72, 0, 0}));
    // Exactly 72 from the stored position is not yet enough. The third step makes it 108, and the
    // stored position then jumps to where the creature is.
    EXPECT_TRUE(Near(creature.GetPreviousPosition(), {0, 0, 0}));
    RunFrames();
    EXPECT_TRUE(Near(creature.GetPreviousPosition(), {108, 0, 0}));
}

TEST_F(CreatureTest, WhatSteersItRunsFirstAndHearsOfContacts)
{
    struct Walker : Thread {
        RunPhase OnStart(StartMode) override { return RunPhase::OnDemand; }
        // Puts the ball into the floor and returns false.
        bool Update(float) override { return creature->SetPosition({0, 0, -5}), false; }
        Creature* creature;
    };
    struct Mover : MoverHolder {
        Thread* GetWalkerThread() const override { return walker; }
        void OnSolidContact(const CollisionContact& contact) override { met = contact.other.owner; }
        void OnDetectorContact(const CollisionContact&) override {}
        bool OnProximity(ProximityEntry&) override { return false; }
        // The mover owns its walker, and clearing the component gives up this reference.
        RefPtr<Walker> walker = new Walker;
        CollisionOwner* met = nullptr;
    };
    const CollisionOwner& floor = AddScenery(CollisionShape().AddFloor({-99, -99, 0}, {99, 99, 0}));
    Creature& ball = BirthBall({0, 0, 20, 1});
    ball.SetComponent<MoverHolder>(MakeComponent<Mover>());
    const Mover& mover = *ball.GetComponent<Mover>();
    mover.walker->creature = &ball;
    mover.walker->Start();

    RunFrames();
    // One frame is enough because the walker moves the ball before the ball looks for collisions.
    // In the opposite order the ball would still be at 20, clear of the floor with its radius of
    // 10.
    EXPECT_EQ(mover.met, &floor);
    // Stopped while the mover still exists; the reference to the mover is not to be used after the
    // next line.
    mover.walker->Stop();
    ball.SetComponent<MoverHolder>(nullptr);
    EXPECT_FALSE(ball.HasFlag(CreatureFlag::kHasMover));
}

TEST_F(CreatureTest, StopsWhereCollisionLeavesItUnlessItHandlesTheReport)
{
    AddScenery(CollisionShape().AddFloor({-99, -99, 0}, {99, 99, 0}));
    Creature& ball = BirthBall({0, 0, 50, 1});
    SpyOf(ball).step = {1, 0, -30};
    RunFrames(5);
    // Steps of -30 from 50 would end at -100. The floor stops the ball at its radius, 10, while
    // the sideways steps still add up to 5.
    EXPECT_TRUE(Near(ball.GetPosition(), {5, 0, 10}, 1));

    SpyOf(ball).onMessage = [](CreatureMessage& message) {
        // Handling the report means taking charge of the contact, so the ball is not put back and
        // goes from 10 to -20.
        return message.As<CollisionReportMessage>() != nullptr;
    };
    RunFrames();
    EXPECT_NEAR(ball.GetPosition().z, -20, 1);
}

TEST_F(CreatureTest, JumpsThroughWallsAndDropsOntoTheGround)
{
    AddScenery(CollisionShape().AddFloor({-99, -99, 0}, {99, 99, 0}));
    Creature& ball = BirthBall({0, 0, 50, 1});
    // Setting a transform is a jump and not a movement: the floor lies between 50 and -50, yet the
    // next frame does not stop the ball there.
    ball.SetTransform({0, 0, -50}, {});
    RunFrames();
    EXPECT_TRUE(Near(ball.GetPosition(), {0, 0, -50}));

    ball.SetTransform({0, 0, -5}, {});
    ball.DropToGround(4);
    // The creature's origin comes to rest on the floor, not the underside of its sphere, and
    // starting 5 below the floor does not prevent it.
    EXPECT_TRUE(Near(ball.GetPosition(), {0, 0, 0}, 0.1f));

    SuspendCollision(ball.GetCollisionOwner());
    ball.SetTransform({0, 0, 50}, {});
    // Moving a suspended creature does not bring its collision back.
    EXPECT_TRUE(ball.GetFirstCollideable()->IsSuspended());
}

TEST_F(CreatureTest, AStaticOneBornWhileSceneryLoadsIsSolidAtOnceAndAfterThatHasGone)
{
    const auto isInTheWay = [] {
        // A fresh end point for each cast, since it is passed as a variable that the cast may
        // change.
        Vec4 end = kOrigin;
        return CollisionRayCast({0, 0, 50, 1}, end, nullptr, nullptr, CollisionFlag::kSolid,
                                ProbeMode::kSolid);
    };
    AddClass("post", {.spheres = {{0, 10, 0, 1}}, .flags = {EtpFlag::Static}});

    CollisionSystem::Get().BeginStaticBatch();
    Birth("post");
    // The batch is still open here, and the post can already be hit.
    EXPECT_TRUE(isInTheWay());
    CollisionSystem::Get().EndStaticBatch(this);
    // Takes away the tree that was built under the same key. The post is still hit afterwards, so
    // it is not part of that tree.
    CollisionSystem::Get().RemoveStaticTree(this);
    EXPECT_TRUE(isInTheWay());
}

TEST_F(CreatureTest, OnlyACreatureWithoutBodiesCanBeScaled)
{
    Creature& ghost = Birth();
    // A deviation of 0.0005 counts as no scale at all.
    ghost.SetScale({1.0005f, 1, 1});
    EXPECT_FALSE(ghost.HasFlag(CreatureFlag::kScaled));
    ghost.SetMatrix(ComposeMatrix({2, 2, 2}, {0, 0, 1}, {3, 4, 5}));
    EXPECT_TRUE(Near(ghost.GetScale(), {2, 2, 2}));
    EXPECT_TRUE(Near(ghost.GetRotation(), {0, 0, 1}, 1e-3f));
    EXPECT_TRUE(Near(ghost.GetPosition(), {3, 4, 5}));

    Creature& ball = BirthBall(kOrigin);
    // Twice the deviation is still small, but it exceeds what the ghost was forgiven, so here it
    // is the body that keeps the scale at one.
    ball.SetScale({1.002f, 1, 1});
    EXPECT_EQ(ball.GetScale(), g_vecOne);
}

TEST_F(CreatureTest, HasAVelocityOnlyInAFrameThatUpdatedIt)
{
    Creature& creature = Birth({.position = {6, 0, 0, 1}, .rotation = {0, 0, 1}});
    const Mat44 before = EulerToMatrix({0, 0, 0.5f});
    RunFrames();
    // Measured against the earlier matrix over 2 seconds: 6 / 2 = 3 along x, and a turn of (1 -
    // 0.5) / 2 = 0.25 about z.
    const BodyMotion motion = creature.GetPartVelocity({}, before, 2);
    EXPECT_TRUE(Near(motion.velocity, {3, 0, 0}));
    EXPECT_TRUE(Near(motion.angularVelocity, {0, 0, 0.25f}, 1e-3f));

    // A new frame in which the creature was not updated, so the same question now gives no motion.
    ++g_frameNumber;
    EXPECT_TRUE(creature.GetPartVelocity({}, before, 2).IsStill());
}

TEST_F(CreatureTest, ItsBonesFollowItsPlaceAndItsAnimation)
{
    AddFigureClass();
    Creature& figure = Birth("figure", {.position = {100, 0, 0, 1}, .rotation = {0, 0, kPi / 2}});
    figure.GetAnimInst()->PlaySequenceByName("walk"_sym, &figure, 0);
    float time = 0.5f;
    figure.RunAnimation(time);

    // The time is passed by reference and comes back as what was left unused.
    EXPECT_EQ(time, 0);
    // The quarter turn carries the head's 5 along the model's x axis to 5 along y in the world.
    EXPECT_TRUE(Near(figure.GetBonePosition(kHead), {100, 5, 25}, 0.01f));
    EXPECT_TRUE(Near(figure.GetBonePosition(kHead, BoneSpace::Model), {5, 0, 10}));
    // For a bone that does not exist, the creature's own position stands in, or the origin in
    // model space.
    EXPECT_TRUE(Near(figure.GetBonePosition(99), {100, 0, 0}));
    EXPECT_EQ(figure.GetBonePosition(99, BoneSpace::Model), kOrigin);

    time = 0.75f;
    // The time since the start is now 0.5 + 0.75 = 1.25, which is past the end of the walk.
    EXPECT_TRUE(figure.RunAnimation(time) & kSequenceEnded);
    EXPECT_EQ(Birth().RunAnimation(time), 7);
}

TEST_F(CreatureTest, GoesBackToWhereItFirstStood)
{
    Creature& creature = Birth({.position = {1, 2, 3, 1}, .rotation = {0, 0, 1}});
    creature.GetInitialTransform();
    creature.SetTransform({50, 0, 0}, {});
    creature.ResetToInitialTransform();
    EXPECT_TRUE(Near(creature.GetPosition(), {1, 2, 3}));
    EXPECT_TRUE(Near(creature.GetRotation(), {0, 0, 1}, 1e-3f));
}

TEST_F(CreatureTest, LendsItsAnimationsByName)
{
    AddFigureClass();
    // The reply travels back inside the message. One without the animation leaves it unhandled, so
    // the same request can be put to the next creature.
    ExternAnimationMessage request("walk");
    EXPECT_FALSE(Birth().SendMessage(request));
    EXPECT_TRUE(Birth("figure").SendMessage(request));
    EXPECT_EQ(request.answer->GetState()->name, "walk"_sym);
}

TEST_F(CreatureTest, PlaysOneSoundAtATimeByItsOwnOrATranslatedName)
{
    const SoundDef* beep = sound.AddTone("beep", 1000);
    const SoundDef* boop = sound.AddTone("boop", 500);
    Creature& creature = Birth();
    const auto playing = [&]() -> const SoundDef* {
        const auto* component = creature.GetComponent<SoundComponent>();
        return component ? component->GetInstance()->GetDef() : nullptr;
    };

    // Without the "$", a name is not played as it stands but has to be translated by whoever
    // answers the query, and here nobody does.
    creature.PlaySound("beep");
    EXPECT_EQ(playing(), nullptr);
    creature.PlaySound("$beep");
    EXPECT_EQ(playing(), beep);
    const WeakPtr first = creature.GetComponent<SoundComponent>()->GetInstance();

    Spy::AttachTo(creature).onMessage = [](CreatureMessage& message) {
        // The pointer is used unchecked, so no other kind of message may reach this spy.
        message.As<SoundNameQueryMessage>()->answer = "boop";
        return true;
    };
    creature.PlaySound("ouch");
    // The translated sound does not cut off the one that is playing. The second argument below
    // forces it, and the first instance is then gone.
    EXPECT_EQ(playing(), beep);
    creature.PlaySound("ouch", true);
    EXPECT_EQ(playing(), boop);
    EXPECT_FALSE(first);
}

TEST_F(CreatureTest, ItsAnimationsPlaySoundsOnlyNearTheListenerAndWhileEnabled)
{
    sound.AddTone("step", 1000);
    const SoundListener listener;
    support::TuningWriter tuning;
    // The last number is the range: a creature at 499 is heard and one at exactly 500 is not.
    tuning.Block().Floats({0, 0, 0, 500});
    ApplyLevelKeeperData(static_cast<TuningData*>(Load("tunedata", "keeper", tuning.GetPayload())));

    const struct {
        float distance;
        bool enabled, plays;
    } cases[] = {{499, false, false}, {500, true, false}, {499, true, true}};
    for (const auto& [distance, enabled, plays] : cases) {
        Creature& creature = Birth({.position = {distance, 0, 0, 1}});
        SetAnimEventsEnabled(enabled);
        PlayAnimCreatureSound("$step", &creature);
        EXPECT_EQ(creature.GetComponent<SoundComponent>() != nullptr, plays) << distance;
    }
}

TEST_F(CreatureTest, ItsAnimationsHaveEffectsPlacedAndThenStartedWhileEnabled)
{
    struct Hook : CreatureResetHook {
        void PlaceEffect(EffectInst& effect, int32_t bone, const Vec4& offset,
                         const Mat44& rotation, Creature* owner) override
        {
            // The hook is called before the start, so the effect does not run a moment in the
            // wrong place.
            EXPECT_FALSE(effect.IsRunning());
            // The offset arrives still apart from the bone: the neck is at height 10, and (1, 2,
            // 3) is added here.
            EXPECT_TRUE(Near(owner->GetBonePosition(bone) + offset, {1, 2, 13}));
            EXPECT_TRUE(Near(rotation[0], kAxisY));
            placed = &effect;
        }

        RefPtr<EffectInst> placed;
    };
    support::EffectFixture effects;
    EffectType* spark = effects.AddEffect("spark");
    AddFigureClass();
    Creature& figure = Birth("figure");
    Hook hook;
    SetCreatureResetHook(&hook);

    // Disabled comes first, while no effect has been placed yet. It also means that the switch is
    // left on at the end.
    for (const bool enabled : {false, true}) {
        SetAnimEventsEnabled(enabled);
        StartAnimEffect(spark, kNeck, {1, 2, 3}, {0, 0, kPi / 2}, &figure);
        EXPECT_EQ(hook.placed && hook.placed->IsRunning(), enabled);
    }
    // The hook is a local object, so the global pointer to it has to be cleared before it goes.
    SetCreatureResetHook(nullptr);
}

TEST_F(CreatureTest, HibernatesOutOfTheWorldAndComesBackLast)
{
    Creature& ball = BirthBall({0, 0, -224, 1});
    Birth({.name = "other"});
    CreatureManager& manager = CreatureManager::Get();
    manager.AddPlayer(ball);
    const auto isSolid = [] {
        Vec4 end{0, 0, -300, 1};
        return CollisionRayCast({0, 0, -100, 1}, end, nullptr, nullptr, CollisionFlag::kAll,
                                ProbeMode::kSolid);
    };

    QueueHibernate(&ball);
    // A second request before the first is carried out changes nothing: the spy hears of one
    // hibernation.
    QueueHibernate(&ball);
    EXPECT_TRUE(isSolid());
    RunFrames(3);
    CreatureMessage reset(MessageId::ResetStart);
    // Sent while the ball hibernates, and it is missing from the messages checked below. Lookup by
    // name does still find the ball.
    BroadcastCreatureMessage(reset);
    EXPECT_FALSE(isSolid());
    EXPECT_EQ(SpyOf(ball).updates, 0);
    EXPECT_TRUE(manager.GetPlayers().empty());
    EXPECT_EQ(FindCreatureByName("birthed ball"), &ball);

    QueueUnhibernate(&ball);
    RunFrames();
    EXPECT_TRUE(isSolid() && ball.IsShown());
    EXPECT_EQ(SpyOf(ball).updates, 1);
    EXPECT_THAT(SpyOf(ball).messages, ElementsAre(MessageId::Hibernate, MessageId::Unhibernate));
    // The ball was born first but comes back at the end of the list, so hibernation changes the
    // order of updates and broadcasts.
    EXPECT_THAT(GetNames(manager.GetAwake()), ElementsAre("other", "birthed ball"));
    EXPECT_EQ(manager.GetPlayers().size(), 1u);
}

TEST_F(CreatureTest, DiesAtTheNextFrameWhateverElseIsQueued)
{
    const WeakPtr creature = &Birth();
    // The hibernation is queued before the kill and does not save the creature. Killing twice or
    // killing null is allowed.
    QueueHibernate(creature);
    KillCreature(creature);
    KillCreature(creature);
    KillCreature(nullptr);
    EXPECT_TRUE(creature);
    RunFrames();
    EXPECT_FALSE(creature);
}

TEST_F(CreatureTest, AReferenceKeepsOnlyAHarmlessShell)
{
    // The reference keeps the memory, not the creature. The calls below have to cope with one
    // already destroyed, and none may bring it back into the manager's list.
    const RefPtr shell = &BirthBall(kOrigin);
    shell->Destroy();
    shell->Destroy();
    KillCreature(shell);
    QueueHibernate(shell);
    shell->StorePreviousPosition();
    EXPECT_FALSE(shell->SendMessage(SetHiddenMessage(true)));
    EXPECT_FALSE(shell->GetThread().Start());
    RunFrames();
    EXPECT_TRUE(CreatureManager::Get().GetAllCreatures().IsEmpty());
    EXPECT_EQ(shell->GetFirstCollideable(), nullptr);
}

TEST_F(CreatureTest, ThePlayerDiesWhenReplacedAndIsForgottenWhenKilled)
{
    const WeakPtr first = &Birth();
    SetPlayerCreature(first);
    // Setting the present player again must not count as a replacement, which would kill it.
    SetPlayerCreature(first);
    EXPECT_TRUE(IsPlayerCreature(first));

    SetPlayerCreature(&Birth());
    // No frame has run, so a replaced player dies at once, unlike one that is killed through the
    // queue.
    EXPECT_FALSE(first);
    KillCreature(GetPlayerCreature());
    RunFrames();
    EXPECT_EQ(GetPlayerCreature(), nullptr);
}

TEST_F(CreatureTest, ABroadcastSurvivesTheDeathOfALaterReceiver)
{
    Creature* creatures[] = {&Birth(), &Birth(), &Birth(), &Birth()};
    // Destroys the next receiver in the middle of the broadcast, which must then step over it and
    // go on to the last.
    Spy::AttachTo(*creatures[0]).onMessage = [&](auto&) { return creatures[1]->Destroy(), true; };
    const Spy& excluded = Spy::AttachTo(*creatures[2]);
    const Spy& last = Spy::AttachTo(*creatures[3]);

    RegionChangeMessage message;
    BroadcastCreatureMessage(message, creatures[2]);
    EXPECT_THAT(excluded.messages, IsEmpty());
    EXPECT_THAT(last.messages, ElementsAre(MessageId::RegionChange));
}

TEST_F(CreatureTest, SpheresAreSwitchedOffOnceHoweverOftenAsked)
{
    Creature& creature = Birth();
    creature.ToggleAttackSphere(3, false);
    // Being switched off is a state and not a count, so a single call below switches the sphere on
    // again. The get-hit side is separate and stays on throughout.
    creature.ToggleAttackSphere(3, false);
    EXPECT_FALSE(creature.IsAttackSphereEnabled(3));
    EXPECT_TRUE(creature.IsGetHitSphereEnabled(3));
    creature.ToggleAttackSphere(3, true);
    EXPECT_TRUE(creature.IsAttackSphereEnabled(3));
}

TEST(AngleHelper, TurnsInTheCommonPlaneAndKeepsTheLength)
{
    // The first vector turns towards the second in the plane of the two. A quarter turn takes x to
    // z, and the length stays 2 whatever the length of the second.
    EXPECT_TRUE(Near(AngleHelper({2, 0, 0}, {5, 0, 5}, kPi / 2), {0, 0, 2}));
    // Opposite vectors do not define a plane to turn in, so the first comes back unchanged.
    EXPECT_TRUE(Near(AngleHelper({2, 0, 0}, {-5, 0, 0}, 1), {2, 0, 0}));
}

}  // namespace
}  // namespace qelScene
