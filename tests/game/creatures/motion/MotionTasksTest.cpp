/*
 * Drives flight, rotation and gravity tasks in two ways. Most tests make a task themselves and
 * step it with Update, so that the length of a step and its result are known exactly; the others
 * call script natives and let the world's clock run the task while the script waits. A task acts
 * on its creature's position or rotation, so results are read off the creature, and off the task
 * for headings and velocity. Walls and floors have to be in the scene before the task is stepped.
 */
#include "game/creatures/motion/MotionTasks.h"
#include "collision/CollisionSystem.h"
#include "game/creatures/senses/DetectorVisibility.h"
#include "tests/game/creatures/motion/MotionFixture.h"

namespace game {
namespace {

class MotionTasks : public MotionFixture {
protected:
    template <class Task, class... Arguments>
    static GCRootPtr<Task> Make(Arguments&&... arguments)
    {
        // Allocated as a script instance and handed straight to a root, which holds the task while
        // the test steps it without a waiting script.
        return new (AllocKind::ScriptInst) Task(std::forward<Arguments>(arguments)...);
    }

    /// Updates the task in steps of `dt` until it stops, at most `limit` times; returns the count.
    static int RunOut(ScriptTask& task, float dt, int limit = 10000)
    {
        int updates = 0;
        // The limit keeps a task that never stops from hanging the test. Such a task gives back
        // exactly `limit`, so a smaller count shows that it ended by itself.
        while (task.IsRunning() && updates < limit) {
            task.Update(dt);
            ++updates;
        }
        return updates;
    }

    /// A script of "projectilescript" whose creature is at `position`, facing along +x.
    Creature& BirthFlyer(const Vec4& position = kOrigin)
    {
        world.Class("flyer", "projectilescript");
        return Birth({.position = position}, "flyer");
    }
};

TEST_F(MotionTasks, AMoveToAPointNeverOvershoots)
{
    Creature& flyer = BirthFlyer();
    const GCRootPtr<FlyToPosTask> task = Make<FlyToPosTask>(flyer, Vec4{100, 0, 0, 1}, 100.0f);
    // Half a second at 100 units a second covers 50. Another 0.75 seconds would cover 75 and end
    // at 125, so the task has to cut its last step short; the second check is therefore exact.
    task->Update(0.5f);
    EXPECT_TRUE(Near(flyer.GetPosition(), Vec4{50, 0, 0, 1}));
    task->Update(0.75f);
    EXPECT_EQ(flyer.GetPosition(), (Vec4{100, 0, 0, 1}));
    EXPECT_FALSE(task->IsRunning());

    // Speed 0 could never arrive, so the task is over from its construction, and a later update
    // must leave the creature where it is.
    const GCRootPtr<FlyToPosTask> idle = Make<FlyToPosTask>(flyer, Vec4{0, 0, 0, 1}, 0.0f);
    EXPECT_FALSE(idle->IsRunning());
    idle->Update(1);
    EXPECT_EQ(flyer.GetPosition(), (Vec4{100, 0, 0, 1}));
}

TEST_F(MotionTasks, AStraightFlightStopsAtAWallAfterItsLastStep)
{
    // Steps of 0.1 seconds are 10 units long: five of them end at 50, short of the wall, and the
    // sixth crosses 55 and ends at 60.
    AddWall(55);
    Creature& flyer = BirthFlyer();
    const GCRootPtr<FlyTask> task = Make<FlyTask>(flyer, 100.0f);
    EXPECT_EQ(flyer.GetRotation(), (Vec4{0, kHalfPi, 0, 0})) << "level flight pitches by 90";
    EXPECT_EQ(RunOut(*task, 0.1f), 6);
    EXPECT_NEAR(flyer.GetPosition().x, 60, 1e-3f) << "the step that meets the wall is taken";
}

TEST_F(MotionTasks, AHomingFlightTurnsAtItsRateAndFliesOnWithoutItsTarget)
{
    Creature& flyer = BirthFlyer();
    // The target is behind the flyer and 15 below it. The headings expected here have no height in
    // them, so the task aims 15 above the position of its target.
    Creature& behind = Birth({.position = {-100, 0, -15, 1}});
    const GCRootPtr<FlyTowardsCreatureTask> task =
        Make<FlyTowardsCreatureTask>(flyer, behind, false, 10.0f, 90.0f);
    // Half of the 90 degrees that a second allows, hence the 45 degree heading.
    task->Update(0.5f);
    // Straight away from the aim, it turns about the vertical axis, by 90 degrees a second.
    EXPECT_TRUE(Near(task->GetHeading(), Vec4{std::cos(kPi / 4), std::sin(kPi / 4), 0, 0}));
    EXPECT_EQ(flyer.GetRotation().x, 0);
    EXPECT_EQ(flyer.GetRotation().y, 0) << "level without keep-pitch";

    Creature& ahead = Birth({.position = {500, 0, -15, 1}});
    // The first task has already moved the flyer, so it goes back to the origin, from where the
    // new target is straight ahead.
    flyer.SetPosition(kOrigin);
    const GCRootPtr<FlyTowardsCreatureTask> straight =
        Make<FlyTowardsCreatureTask>(flyer, ahead, false, 10.0f, 90.0f);
    flyer.SetRotation(g_vecZero);
    straight->Update(1);
    EXPECT_TRUE(Near(straight->GetHeading(), kAxisX)) << "aimed already";

    // The first task still holds its own 45 degree heading, whatever the second one did to the
    // shared flyer. Once its target is gone it keeps that heading, and a second at speed 10 moves
    // the flyer 10 along it.
    const Vec4 heading = task->GetHeading();
    behind.Destroy();
    const Vec4 from = flyer.GetPosition();
    task->Update(1);
    EXPECT_TRUE(Near(task->GetHeading(), heading));
    EXPECT_TRUE(Near(flyer.GetPosition(), from + heading * 10));
    // Neither the lost target nor a step of no length ends the flight.
    task->Update(0);
    EXPECT_TRUE(task->IsRunning());
}

TEST_F(MotionTasks, RotationsShareTheirWrapCounter)
{
    world.Class("spinner", "zubcreaturescript");
    Creature& first = Birth({.rotation = {0, 0, 10}}, "spinner");
    Creature& second = Birth({.rotation = {10, 0, 0}}, "spinner");
    // 0.1 radians an update. Past pi, every wrap shows as a turn back.
    const GCRootPtr<RotateTask> yaw = Make<RotateTask>(*first.GetScriptObject(), 2, 57.29578f);
    const GCRootPtr<RotateTask> roll = Make<RotateTask>(*second.GetScriptObject(), 0, 57.29578f);
    int wraps = 0;
    for (int update = 0; update < 300; ++update) {
        const bool even = update % 2 == 0;
        Creature& turned = even ? first : second;
        const float before = turned.GetRotation()[even ? 2 : 0];
        (even ? yaw : roll)->Update(1);
        // Adds one whenever the angle went down instead of up.
        wraps += turned.GetRotation()[even ? 2 : 0] < before;
    }
    // Each creature gets 150 updates. With a counter of its own, either would wrap once, at its
    // hundredth update, which makes 2; 300 updates on a shared counter make 3.
    EXPECT_EQ(wraps, 3) << "one in a hundred updates of either";

    // Axes run from 0 to 2, so 3 has to leave the rotation untouched.
    const GCRootPtr<RotateTask> none = Make<RotateTask>(*second.GetScriptObject(), 3, 90.0f);
    const Vec4 angles = second.GetRotation();
    none->Update(1);
    EXPECT_EQ(second.GetRotation(), angles) << "no such axis";
    EXPECT_TRUE(yaw->IsRunning());
}

TEST_F(MotionTasks, AScriptSpinsItsCreatureForAsLongAsItWaits)
{
    world.Class("spinner", "zubcreaturescript");
    Creature& top = Birth({}, "spinner");
    const Probe script = ScriptOf(top);
    // 90 degrees a second about axis 2, which is z: half a second gives 45 degrees, with some
    // slack for the length of a frame.
    script.Call("rotate", 90, 2);
    EXPECT_TRUE(script.IsWaiting());
    world.Run(0.5f);
    EXPECT_NEAR(top.GetRotation().z, DegreesToRadians(45), 0.05f);
    EXPECT_EQ(top.GetRotation().x, 0);
    EXPECT_TRUE(script.IsWaiting()) << "a spin never ends by itself";

    script.Call("becomevisibleforcreaturedetectors");
    EXPECT_EQ(GetDetectorVisibility(&top), DetectorVisibility::kScripted);
}

TEST_F(MotionTasks, AFallBouncesUntilItRestsOffTheFloor)
{
    AddFloor();
    Creature& stone = BirthFlyer({0, 0, 100, 1});
    stone.SetRotation({0, 0, 0, 0});
    // Gravity takes 1 unit/s off in each update: slow enough for a bounce to die down.
    const GCRootPtr<GravityTask> task = Make<GravityTask>(stone, 60.0f, 0.0f, 0.5f);
    const int updates = RunOut(*task, 1 / 60.0f);
    // A count below RunOut's limit is the proof that the fall ended by itself.
    EXPECT_LT(updates, 10000);
    EXPECT_NEAR(stone.GetPosition().z, 0.1f, 1e-3f) << "resting 0.1 along the normal";
    EXPECT_LT(std::abs(task->GetVelocity().z), 1.0f);
}

/// A solid that is neither the level's geometry nor a creature.
class Prop final : public CollisionOwner {
public:
    // The model is built before the body runs, because the collideables are created from a plain
    // pointer to it.
    explicit Prop(const CollisionShape& shape) : m_model(shape.Build())
    {
        CreateCollideables(this, m_model.get(), CollideableMode::Static, "prop"_sym);
        CollisionSystem::SetCollisionFlags(*this,
                                           CollisionFlag::kSolid | CollisionFlag::kStaticSolid, 0);
    }
    // Runs before `m_model` is destroyed, so the collideables are gone by the time their model is.
    ~Prop() override { DestroyCollideables(this); }

    Mat44 GetPartMatrix(int16_t) const override { return {}; }

private:
    std::unique_ptr<CollisionModel> m_model;
};

TEST_F(MotionTasks, AFallBouncesOffTheLevelAlone)
{
    // The shelf lies between the stone at 100 and the floor at 0. A stone that bounced off it
    // would come to rest near 50.1, not 0.1.
    const Prop shelf(CollisionShape().AddFloor({-100, -100, 50, 1}, {100, 100, 50, 1}));
    AddFloor();
    Creature& stone = BirthFlyer({0, 0, 100, 1});
    stone.SetRotation({0, 0, 0, 0});
    const GCRootPtr<GravityTask> task = Make<GravityTask>(stone, 60.0f, 0.0f, 0.5f);
    RunOut(*task, 1 / 60.0f);
    EXPECT_NEAR(stone.GetPosition().z, 0.1f, 1e-3f) << "through the shelf, onto the floor";
}

TEST_F(MotionTasks, ATaskWhoseCreatureDiedIsOver)
{
    Creature& flyer = BirthFlyer();
    const GCRootPtr<FlyTask> task = Make<FlyTask>(flyer, 10.0f);
    // The task is not told of the death; it finds out in its next update and stops there.
    flyer.Destroy();
    task->Update(0.1f);
    EXPECT_FALSE(task->IsRunning());
}

TEST_F(MotionTasks, ScriptsWaitForTheirFlights)
{
    Creature& flyer = BirthFlyer();
    const Probe script = ScriptOf(flyer);
    // 30 units at 60 a second take half a second, so 0.6 seconds are enough for the flight to end
    // and the script to go on.
    script.Call("flytopos", Vec4{0, 30, 0, 1}, 60);
    EXPECT_TRUE(script.IsWaiting());
    world.Run(0.6f);
    EXPECT_FALSE(script.IsWaiting());
    EXPECT_EQ(flyer.GetPosition(), (Vec4{0, 30, 0, 1}));

    script.Call("flytopos", Vec4{0, 0, 0, 1}, 0);
    world.Run(0.02f);
    EXPECT_FALSE(script.IsWaiting()) << "speed 0 ends at once";
    EXPECT_EQ(flyer.GetPosition(), (Vec4{0, 30, 0, 1}));
    script.Call("flytowardscreature", nullptr, 50, 90, false);
    EXPECT_TRUE(script.IsWaiting()) << "without a target, a straight flight";

    // Found although it was born with Birth and so never added to the manager as a player.
    Creature& other = Birth({.position = {10, 0, 0, 1}});
    EXPECT_EQ(script.Call<CreatureValue>("getclosestplayerotherthen", &flyer).Get(), &other);
    other.Destroy();
    scene.RunFrame();
    // The flyer is still alive and no creature is excluded by the argument, yet the script does
    // not find its own creature.
    EXPECT_EQ(script.Call<CreatureValue>("getclosestplayerotherthen", nullptr).Get(), nullptr);
}

}  // namespace
}  // namespace game
