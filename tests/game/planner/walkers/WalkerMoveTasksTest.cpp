/*
 * Drives the move and turn tasks by hand with fixed time steps, without running scene frames, and
 * checks how they end. A test gives birth to a mover, makes a task for it, updates the task until
 * it stops running and reads its result. Abort comes after that, since the tests look for the
 * report to the script and for restored gravity once it has been called. The last two tests leave
 * the tasks aside and check the arithmetic that aims a chaser ahead of a moving target.
 */
#include "game/planner/walkers/WalkerMoveTasks.h"
#include "core/object/GCPtr.h"
#include "game/app/math/GameMath.h"
#include "game/creatures/physics/CreaturePhysicsScript.h"
#include "tests/game/planner/walkers/WalkerFixture.h"

namespace game {
namespace {

constexpr float kPi = 3.14159265f;

/// A walker on open floor, with its speeds set as a script would.
class WalkerMoveTasks : public WalkerFixture {
protected:
    // Forwarding keeps a creature passed by name a reference to that creature. The result goes
    // straight into a root pointer, so the test holds the task for as long as it uses it.
    template <class Task, class... Arguments>
    static GCRootPtr<Task> Make(Arguments&&... arguments)
    {
        return new (AllocKind::ScriptInst) Task(std::forward<Arguments>(arguments)...);
    }

    // With an acceleration of 1000 the walk reaches its 200 in a fifth of a second, so the ramps
    // hardly count in the tests. Gravity is on from the start, because tests check that a request
    // switches it off and that Abort brings it back.
    Creature& BirthMover(const Vec4& position, float yaw = 0)
    {
        Creature& creature = BirthWalker(position, yaw);
        WalkerScript& script = *WalkerScript::Of(&creature);
        WalkerScript::s_goalTurnSpeed.Set(script, 180);
        WalkerScript::s_turnAccel.Set(script, 1000);
        WalkerScript::s_turnDecel.Set(script, 1000);
        WalkerScript::s_goalMoveSpeed.Set(script, 200);
        WalkerScript::s_moveAccel.Set(script, 1000);
        WalkerScript::s_moveDecel.Set(script, 1000);
        WalkerScript::s_gravity.Set(script, 980);
        WalkerScript::s_gravityOn.Set(script, true);
        return creature;
    }

    // The limit makes a task that does not end fail its test instead of hanging it. At 1/60 per
    // update, 2000 updates are about 33 seconds of movement.
    static int RunOut(ScriptTask& task, float dt, int limit = 2000)
    {
        int updates = 0;
        while (task.IsRunning() && updates < limit) {
            task.Update(dt);
            ++updates;
        }
        return updates;
    }

    static bool GravityOn(const Creature& creature)
    {
        return WalkerScript::s_gravityOn.Get(*WalkerScript::Of(&creature));
    }
};

TEST_F(WalkerMoveTasks, AMoveAwayEndsOnceFarEnoughAndRestoresGravity)
{
    // The two stand 50 apart and the task asks for 100, so the creature has about another 50 to
    // walk.
    Creature& creature = BirthMover({300, 800, 0, 1});
    Creature& other = BirthMover({250, 800, 0, 1});
    const auto task = Make<MoveAwayCreatureTask>(creature, other, 100.0f);
    EXPECT_FALSE(GravityOn(creature)) << "the request keeps it on the ground itself";
    RunOut(*task, 1.0f / 60);
    EXPECT_FALSE(task->IsRunning());
    EXPECT_TRUE(task->GetResult());
    EXPECT_GT(Distance(creature.GetPosition(), other.GetPosition()), 99.0f);
    EXPECT_NEAR(creature.GetPosition().z, 0.1f, 0.05f) << "it walks on the floor";
    // The task is over already, yet it is this call after which gravity is back on and the report,
    // code 8 with a true result, has reached the script.
    task->Abort();
    EXPECT_TRUE(GravityOn(creature));
    EXPECT_EQ(IntOf(creature, "lastreport"), 8);
    EXPECT_TRUE(Member<bool>(*creature.GetScriptObject(), "lastresult"));
}

TEST_F(WalkerMoveTasks, AMoveToACreatureTurnsTowardItAndArrives)
{
    // The target lies straight along x, at heading 0, so the yaw of 0.3 has to be turned off on
    // the way. The check below asks for less than half of it to be left.
    Creature& creature = BirthMover({100, 800, 0, 1}, 0.3f);
    Creature& target = BirthMover({300, 800, 0, 1});
    // It turns fast enough to home in.
    WalkerScript::s_goalTurnSpeed.Set(*WalkerScript::Of(&creature), 720);
    WalkerScript::s_turnAccel.Set(*WalkerScript::Of(&creature), 10000);
    const auto task = Make<MoveToCreatureTask>(creature, target);
    RunOut(*task, 1.0f / 60);
    EXPECT_TRUE(task->GetResult());
    EXPECT_LT(Distance(creature.GetPosition(), target.GetPosition()), 1.5f);
    EXPECT_LT(std::fabs(creature.GetRotation().z), 0.15f) << "it turned toward the target";
}

TEST_F(WalkerMoveTasks, EndsWithFailureWhenItCannotOrMayNotMove)
{
    // A walker that may not move at all.
    Creature& creature = BirthMover({100, 800, 0, 1});
    // A goal speed of 0 leaves the task running when it is made; it is the first update with time
    // in it that finds no way to move and ends it.
    WalkerScript::s_goalMoveSpeed.Set(*WalkerScript::Of(&creature), 0);
    const auto stuck = Make<MoveToPosTask>(creature, Vec4{300, 800, 0, 1});
    stuck->Update(0);
    EXPECT_TRUE(stuck->IsRunning()) << "an update without time does nothing";
    stuck->Update(1.0f / 60);
    EXPECT_FALSE(stuck->IsRunning());
    EXPECT_FALSE(stuck->GetResult());
    // Closes the first request before the same creature gets its second one, so that the report
    // and the gravity checked at the end are those of the chase.
    stuck->Abort();

    // A target that has gone ends it, and so does stopping the wait early.
    Creature& target = BirthMover({300, 800, 0, 1});
    const auto chase = Make<MoveToCreatureTask>(creature, target);
    // The target goes after the task was made and before its first update, so the update has to
    // notice that the creature it was given no longer exists.
    target.Destroy();
    chase->Update(1.0f / 60);
    EXPECT_FALSE(chase->IsRunning());
    EXPECT_FALSE(chase->GetResult());
    chase->Abort();
    EXPECT_EQ(IntOf(creature, "lastreport"), 6);
    EXPECT_FALSE(Member<bool>(*creature.GetScriptObject(), "lastresult"));
    EXPECT_TRUE(GravityOn(creature));
}

TEST_F(WalkerMoveTasks, TurnsFollowTheScriptsTurnRule)
{
    // Rule 0 turns counter-clockwise only, so a mark 0.1 to the clockwise side costs nearly a full
    // turn, 6.28 - 0.1 = 6.18. Rule 1 is its mirror image, rule 2 takes the shorter way, and rule
    // 3 does not turn at all and so does not finish.
    const struct {
        int rule;
        float targetAngle;
        bool finishes;
        float turned;  ///< How far the yaw went, counter-clockwise.
    } cases[] = {
        {0, -0.1f, true, 2 * kPi - 0.1f},
        {1, 0.1f, true, -(2 * kPi - 0.1f)},
        {2, -0.5f, true, -0.5f},
        {3, 1.0f, false, 0.0f},
    };
    for (const auto& [rule, targetAngle, finishes, turned] : cases) {
        Creature& creature = BirthMover({480, 480, 0, 1});
        WalkerScript::s_dirOfTurn.Set(*WalkerScript::Of(&creature), rule);
        // A point 100 away at the wanted bearing; as the creature starts with yaw 0, the bearing
        // is also the angle left to turn.
        const Vec4 target = {480 + 100 * std::cos(targetAngle), 480 + 100 * std::sin(targetAngle),
                             0, 1};
        const auto task = Make<TurnToPosTask>(creature, target);
        // The yaw alone cannot tell a turn of 6.18 from one of -0.1, since both end at the same
        // heading. Summing the small steps, each wrapped to its shorter way, keeps the direction
        // and the full length.
        float swept = 0;
        float last = creature.GetRotation().z;
        // Ten seconds at most, which is ample for a nearly full turn and long enough to show that
        // rule 3 stays where it is.
        for (int update = 0; update < 600 && task->IsRunning(); ++update) {
            task->Update(1.0f / 60);
            swept += GameMath::WrapAnglePi(creature.GetRotation().z - last);
            last = creature.GetRotation().z;
        }
        EXPECT_EQ(task->IsRunning(), !finishes) << rule;
        EXPECT_NEAR(swept, turned, 0.05f) << rule;
        EXPECT_EQ(creature.GetPosition(), (Vec4{480, 480, 0, 1})) << "a turn never moves it";
        // For rule 3 this cuts a running task short, and its report then carries false; for the
        // others it delivers the true result that they already have.
        task->Abort();
        EXPECT_EQ(Member<bool>(*creature.GetScriptObject(), "lastresult"), finishes) << rule;
        creature.Destroy();
    }
}

TEST_F(WalkerMoveTasks, AMoveAndTurnWithinReachIsOverBeforeItStarts)
{
    Creature& creature = BirthMover({480, 480, 0, 1});
    // In the plane the target is about 0.7 away, which is within reach, and the 50 of height does
    // not count. The task is over on creation, without an update.
    const auto task = Make<MoveTurnToPosTask>(creature, Vec4{480.5f, 480.5f, 50, 1});
    EXPECT_FALSE(task->IsRunning());
    EXPECT_TRUE(task->GetResult());

    // Past the plane through its target, it is there.
    const auto passing = Make<MoveTurnToPosTask>(creature, Vec4{600, 500, 0, 1});
    RunOut(*passing, 1.0f / 60);
    EXPECT_TRUE(passing->GetResult());
    EXPECT_LT(Distance(creature.GetPosition(), Vec4{600, 500, 0.1f, 1}), 10.0f);
}

TEST_F(WalkerMoveTasks, PredictsByTheHerosVelocityWhateverItChases)
{
    world.Class("herobody", "creaturephysicsscript");
    Creature& chaser = BirthMover({0, 0, 0, 1});
    Creature& quarry = BirthWalker({100, 0, 0, 1});
    Creature& hero = BirthWalker({0, 300, 0, 1});
    WalkerScript& script = *WalkerScript::Of(&chaser);
    // Without a hero there is no velocity to predict with, so the heading is the plain one to the
    // quarry, straight along x.
    EXPECT_NEAR(script.GetHeadingToPredictPlayerPos(&quarry, 2, 100), 0, 1e-5f) << "no hero";

    ScriptObject& body = world.Start("herobody");
    Member<float>(body, "inertiafactor") = 1;
    Member<float>(body, "maxspeed") = 1000;
    // Tied in both directions: the hero's script refers to the body, and the body is told its
    // creature in the next call.
    Member<ScriptRef<ScriptObject>>(*hero.GetScriptObject(), "physics") = &body;
    world.Object(body).Call("setcreature", &hero);
    ZubCreatureScript::Of(&hero)->GetPhysics()->ApplyVel({0, 50, 0, 0});
    ZubCreatureScript::SetPlayer(&hero);
    // The quarry 100 ahead is taken to move as the hero does, 50 sideways: a chaser at 100 leads
    // it by 30 degrees, meeting it 86.6 ahead.
    EXPECT_NEAR(script.GetHeadingToPredictPlayerPos(&quarry, 2, 100), std::asin(0.5f), 1e-3f);
    // The player is static state that would outlast this test, so it is cleared for the tests that
    // follow.
    ZubCreatureScript::SetPlayer({});
}

TEST(WalkerPrediction, InterceptsAMovingTargetAtTheChaseSpeed)
{
    // A target 100 ahead moving sideways at 50: a chaser at 100 aims ahead of it.
    Vec4 velocity;
    // The second argument is the offset to the target, with w = 0, and not its position. To match
    // 50 sideways at a speed of 100, the velocity keeps 86.6 forward, the root of 100 x 100 - 50 x
    // 50.
    ASSERT_TRUE(InterceptVelocity({0, 0, 0, 1}, {100, 0, 0, 0}, {0, 50, 0, 0}, 100, velocity));
    EXPECT_NEAR(Length(velocity), 100.0f, 1e-3f);
    // Its difference from the target's velocity points along the direction to the target.
    const Vec4 relative = velocity - Vec4{0, 50, 0, 0};
    // No sideways difference means that the target stays in the same direction while the gap
    // closes; at 86.6 a second, the 100 are gone in about 1.15 seconds.
    EXPECT_NEAR(relative.y, 0.0f, 1e-3f);
    EXPECT_GT(relative.x, 0.0f);
    // Mode 2 gives the speed back unchanged, and mode 7 with the flag set gives 0.
    EXPECT_EQ(ChaseSpeed(2, 10, false), 10.0f);
    EXPECT_EQ(ChaseSpeed(7, 10, true), 0.0f);
    // Mode 0 draws its speed, between a quarter and 1.75 times the one given, so one call would
    // prove little; twenty draws check the bounds.
    for (int draw = 0; draw < 20; ++draw) {
        const float speed = ChaseSpeed(0, 10, false);
        EXPECT_GE(speed, 2.5f);
        EXPECT_LT(speed, 17.5f);
    }
}

}  // namespace
}  // namespace game
