/*
 * Tests walkers from the settings of a Mover up to whole movements: walks along paths, turns,
 * wandering, fleeing, stepping aside, surrounding a target, and the walker script's own falling,
 * flying and tracking. Most movement tests give birth to a walker, point a Mover at it, ask for a
 * move and run frames until the mover stops. A report reaches the script a tenth of a second after
 * the end, so a few more frames have to pass before its members are read. The Walkers fixture
 * holds an empty planning record: creatures born into its region plan by it, and other tests hand
 * a walker its path directly.
 */
#include "core/log/DebugDraw.h"
#include "game/bindings/GameNativeTypes.h"
#include "game/planner/PlanBlock.h"
#include "game/planner/RegionPlanData.h"
#include "game/planner/walkers/PolyWalkVariants.h"
#include "platform/kernel/Console.h"
#include "regions/RegionDBase.h"
#include "scene/senses/ProximitySet.h"
#include "tests/game/planner/walkers/WalkerFixture.h"
#include "tests/support/natives/NativeWorld.h"

#include <cmath>
#include <memory>
#include <optional>
#include <set>

namespace game {
namespace {

/// Whether a debug line has started near the goal raised by 2, and whether any line was drawn.
bool s_drewNearRaisedGoal = false;
// The drawing callback captures nothing, so it leaves what it saw in these two variables.
bool s_drewAnything = false;

constexpr float kPi = 3.14159265f;
// Start and goal face each other across the wall at y = 300, far from its end at 700, so the
// straight way between them is blocked.
constexpr Vec4 kStart = {200, 300, 0, 1};
constexpr Vec4 kGoal = {700, 300, 0, 1};

TEST(Mover, StoresItsSettingsAsTheScriptsGiveThem)
{
    Mover mover;
    // A reach distance of 24, kept squared: 24 x 24 = 576. The setter below squares in the same
    // way, 10 to 100.
    EXPECT_EQ(mover.GetReachDistanceSquared(), 576.0f);
    EXPECT_EQ(mover.GetTurnGoalSpeed(), 120.0f) << "radians as stored";
    EXPECT_EQ(mover.GetTurnAccel(), 90.0f);
    EXPECT_EQ(mover.GetMoveGoalSpeed(), 400.0f);
    EXPECT_EQ(mover.GetFinishReport(), MoveReport::MoveToPosFinish);
    EXPECT_EQ(mover.GetStartReport(), MoveReport::None);

    mover.SetReachedGoalDistance(10);
    EXPECT_EQ(mover.GetReachDistanceSquared(), 100.0f);
    // The setter converts degrees to radians, 180 to pi, whereas the default of 120 above is the
    // stored value itself. Tests that use the default turn speed reckon with 120 radians a second.
    mover.SetTurnGoalSpeed(180);
    EXPECT_NEAR(mover.GetTurnGoalSpeed(), kPi, 1e-5f);
    const struct {
        float degrees;
        float cosine;
    } angles[] = {{120, 0.5f}, {360, -1.0f}, {0, 1.0f}};
    // The cosine of half the angle is what gets stored: 120 gives cos 60 = 0.5, 360 gives cos 180
    // = -1, and 0 gives 1.
    for (const auto& [degrees, cosine] : angles) {
        mover.SetDesiredWanderAngle(degrees);
        mover.SetMaxWanderAngle(degrees);
        EXPECT_NEAR(mover.GetDesiredWanderCosine(), cosine, 1e-6f) << degrees;
        EXPECT_NEAR(mover.GetMaxWanderCosine(), cosine, 1e-6f) << degrees;
    }
}

TEST(WalkerScriptClass, LinksOnlyWithTheGravityFunctionsDeclared)
{
    for (const char* missing : {"", "enablegravity", "disablegravity"}) {
        // A fresh world for each round, because the class is edited before it is first loaded and
        // linked.
        NativeWorld world({GetGameNativeTypes()});
        const host::ConsoleCapture log;
        AsmClass& walker = world.GetNativeClass("walkerscript");
        const auto named = [missing](const auto& item) { return item.name == missing; };
        // A function is listed in two places, as a declaration and as a method, and has to vanish
        // from both for the class to lack it.
        std::erase_if(walker.functions, named);
        std::erase_if(walker.methods,
                      [&](const AsmMethod& method) { return named(method.signature); });
        EXPECT_EQ(world.GetLoadedClass("walkerscript").IsLinked(), *missing == 0) << missing;
    }
}

TEST(Mover, RampsItsTurnAndSlowsItsWalkWhileTurningFast)
{
    Mover mover;
    // Twenty seconds at an acceleration of 90 would add up to 1800, so the speed has long been
    // held at its goal of 120. With pi left to turn, the sine of half the angle is 1 and the goal
    // is not lowered.
    for (int step = 0; step < 200; ++step) {
        mover.UpdateTurnSpeed(0.1f, kPi);
    }
    EXPECT_FLOAT_EQ(mover.GetTurnSpeedDegrees(), 120.0f * Mover::kRadiansToDegrees);
    // At the turn goal speed the walk's goal is 0.
    mover.UpdateMoveSpeed(1.0f);
    EXPECT_EQ(mover.GetMoveSpeed(), 0.0f);

    // A small angle left lowers the goal by the sine of its half.
    mover.UpdateTurnSpeed(1000.0f, 0.5f);
    // The sine of 0.25 is about 0.247, so the goal drops from 120 to about 29.7. The huge time
    // step lets the speed get there in one update.
    EXPECT_NEAR(mover.GetTurnSpeed(), 120.0f * std::sin(0.25f), 1e-3f);
    mover.UpdateMoveSpeed(1.0f);
    // About a quarter of the turn speed leaves three quarters of the walk's goal, some 301. One
    // second at an acceleration of 100 reaches just 100, so that is the smaller value which counts
    // here.
    const float factor = 1.0f - mover.GetTurnSpeed() / 120.0f;
    EXPECT_NEAR(mover.GetMoveSpeed(), std::min(100.0f, 400.0f * factor), 1e-3f);
    EXPECT_FLOAT_EQ(mover.GetMoveSpeedScaled(), mover.GetMoveSpeed() * 57.29578f);
}

class Walkers : public WalkerFixture {
protected:
    /// The search keeps its scratch lists from the first search on.
    static void SetUpTestSuite()
    {
        // One small search and one signal volume state are made before the first test, so that
        // what they allocate once and keep is not first allocated in the middle of a test.
        PlanNodeDBase database;
        const int a = database.AddNode({0, 0, 0, 1});
        const int b = database.AddNode({100, 0, 0, 1});
        database.ConnectNodes(a, b, {}, 0, {}, {});
        std::vector<int> path;
        GraphSearch(database, a, b, false, path);
        // So does the registry of the walkers that test signal volumes.
        const WalkerSignalVolumeState volumes;
    }

    Walkers()
    {
        // The record starts with an empty block and an empty database. Tests that need nodes add
        // them through Database(), which works after the region has been given the record, as both
        // refer to the same database.
        record.SetBlock(std::make_unique<PlanBlock>());
        record.SetDatabase(std::make_unique<PlanNodeDBase>());
        region->SetPlanningInfo(record.AsInfo());
        // As the first region that has planning creatures does.
        SetPlanningOn();
    }

    /// Nodes that lead round the end of the wall.
    void LayDetour()
    {
        // Three links lead from a at the near side, past the wall's end at y = 820, to d at the
        // far side. Nothing links a with d, so a path over the nodes has to go the long way, about
        // 520 + 260 + 530.
        PlanNodeDBase& database = Database();
        const int a = database.AddNode({250, 300, 0, 1});
        const int b = database.AddNode({300, 820, 0, 1});
        const int c = database.AddNode({560, 820, 0, 1});
        const int d = database.AddNode({650, 300, 0, 1});
        database.ConnectNodes(a, b, {}, 0, {}, {});
        database.ConnectNodes(b, c, {}, 0, {}, {});
        database.ConnectNodes(c, d, {}, 0, {}, {});
    }

    // A search advances a part at a time, so Search is called until it says that it is through, at
    // most 20 times; the loop does its work in the condition. The path comes back even if the
    // search did not finish, so callers check its status, and it is null if no search could begin.
    PlanPath* SearchPath(const Vec4& from, const Vec4& to, Creature& creature)
    {
        PlanPath* path =
            BeginPathSearch(Database(), from, to, 0, creature.GetCollisionOwner(), nullptr);
        for (int call = 0; path && call < 20 && !path->Search(from); ++call) {
        }
        return path;
    }

    PlanNodeDBase& Database() { return *record.GetDatabase(); }

    // The record belongs to the fixture and not to the region, so the region has to let go of it
    // before the members are destroyed.
    ~Walkers() override { region->SetPlanningInfo(nullptr); }

    RegionPlanData record;
    /// It plans by the record.
    std::unique_ptr<RegionDBase> region = std::make_unique<RegionDBase>();
};

TEST_F(Walkers, AWalkerReachesItsGoalRoundTheWallAndNeverPassesThroughIt)
{
    LayDetour();
    Creature& creature = BirthWalker(kStart);
    Mover mover;
    mover.SetCreature(&creature);
    // The test holds a reference of its own, because it goes on asking the walker for its state
    // after the walk has ended. The path is searched for and adopted by hand, as this creature was
    // born into no region to plan by.
    const RefPtr walker = new (AllocKind::QelThread) PolyWalkBase(&creature, &mover);
    PlanPath* path = SearchPath(kStart, kGoal, creature);
    ASSERT_TRUE(path);
    ASSERT_EQ(path->GetStatus(), PlanPath::Status::Done);
    ASSERT_TRUE(walker->AdoptPath(path, kGoal, false, true));
    mover.Install();

    Vec4 previous = creature.GetPosition();
    bool crossed = false;
    float highest = 0;
    const int frames = RunUntil([&] {
        const Vec4 now = creature.GetPosition();
        // Tests the stretch walked since the last frame and not just the position, so that a step
        // from one side of the wall to the other is caught as well. `previous` has to be updated
        // after this.
        crossed = crossed || CrossesWall(previous, now);
        highest = std::max(highest, now.y);
        previous = now;
        return !walker->IsRunning();
    });
    EXPECT_LT(frames, 2000);
    EXPECT_FALSE(crossed);
    EXPECT_GT(highest, kWall.max.y) << "it went round the wall's end";
    EXPECT_LT(DistanceSquared(creature.GetPosition(), kGoal), mover.GetReachDistanceSquared());
    // Speed rises by 100 a second to 400: about 1,500 units take well over three seconds.
    EXPECT_GT(frames, 180);
    // The report comes 0.1 seconds after the end, which is six frames; ten leave some margin.
    RunUntil([] { return false; }, 10);
    EXPECT_EQ(IntOf(creature, "lastreport"), 2);
    EXPECT_TRUE(Member<bool>(*creature.GetScriptObject(), "lastresult"));
}

TEST_F(Walkers, ItsDebugDisplayMarksEachPathsEndAndLabelsTheCreature)
{
    SetDebugLineFunction([](const Vec4& from, const Vec4&, const Vec4&, uint32_t) {
        s_drewAnything = true;
        s_drewNearRaisedGoal = s_drewNearRaisedGoal || (std::abs(from.x - kGoal.x) <= 10 &&
                                                        std::abs(from.y - kGoal.y) <= 10 &&
                                                        std::abs(from.z - (kGoal.z + 2)) <= 10);
    });
    Creature& creature = BirthWalker(kStart);
    Mover mover;
    mover.SetCreature(&creature);
    const RefPtr walker = new (AllocKind::QelThread) PolyWalkBase(&creature, &mover);
    // Texts pile up until they are cleared, so this goes before each drawing to let the count of 1
    // stand for that drawing alone.
    ClearDebugTexts();
    walker->DebugDraw();
    ASSERT_EQ(GetDebugTexts().size(), 1u);
    EXPECT_STREQ(GetDebugTexts()[0].text.CStr(), "NO PATH PolyWalkBase");
    EXPECT_FALSE(s_drewAnything);

    ASSERT_TRUE(
        walker->AdoptPath(MakeDirectPath(kStart, kGoal, true, nullptr), kGoal, false, false));
    ClearDebugTexts();
    walker->DebugDraw();
    ASSERT_EQ(GetDebugTexts().size(), 1u);
    EXPECT_STREQ(GetDebugTexts()[0].text.CStr(), "PATH PolyWalkBase");
    // The marker's cube lies about the goal raised by 2.
    EXPECT_TRUE(s_drewNearRaisedGoal);
    walker->Stop(false);
    // The line function stays set beyond the test, so it is taken out again, or later drawing
    // would go on writing to the flags above.
    SetDebugLineFunction(nullptr);
    ClearDebugTexts();
}

TEST_F(Walkers, AMoveThatCannotPlanReportsItsFailureAfterATenthOfASecond)
{
    // Born without a region, the creature has no nodes to plan with. The request fails on the
    // spot: the mover is not running and no holder is left on the creature.
    Creature& creature = BirthWalker(kStart);
    Mover mover;
    mover.SetCreature(&creature);
    mover.MoveToPos(kGoal);
    EXPECT_FALSE(mover.IsRunning());
    EXPECT_EQ(creature.GetComponent<MoverHolder>(), nullptr);
    // Four frames are 0.067 seconds and eight are 0.133, so the two checks lie on either side of
    // the tenth of a second.
    RunUntil([] { return false; }, 4);
    EXPECT_EQ(IntOf(creature, "reports"), 0) << "not before 0.1 s";
    RunUntil([] { return false; }, 4);
    EXPECT_EQ(IntOf(creature, "reports"), 1);
    EXPECT_EQ(IntOf(creature, "lastreport"), 2);
    EXPECT_FALSE(Member<bool>(*creature.GetScriptObject(), "lastresult"));
}

TEST_F(Walkers, AReportGoesToTheScriptThatTheCreatureHadWhenTheMoveEnded)
{
    Creature& creature = BirthWalker(kStart);
    Mover mover;
    mover.SetCreature(&creature);
    // The move fails at once, as there is nothing to plan by, and leaves its report waiting out
    // the delay.
    mover.MoveToPos(kGoal);
    // Born again before the report's delay runs out, it has a script that never asked.
    ASSERT_TRUE(creature.SendMessage(BirthDataMessage(false, nullptr)));
    RunUntil([] { return false; }, 10);
    EXPECT_EQ(IntOf(creature, "reports"), 0);

    // A move request ends on the script that made it, which lets gravity act again.
    const ScriptObject* maker = creature.GetScriptObject();
    const GCRootPtr<ScriptTask> task = WalkerScript::Of(&creature)->MoveToPos(kGoal);
    ASSERT_TRUE(task);
    // The request turns gravity off on the script that made it, which is what its end has to undo.
    EXPECT_FALSE(WalkerScript::s_gravityOn.Get(*WalkerScript::Of(&creature)));
    ASSERT_TRUE(creature.SendMessage(BirthDataMessage(false, nullptr)));
    ASSERT_NE(creature.GetScriptObject(), maker);
    // Set to off on the new script on purpose: if ending the old request touched this script
    // instead of its maker, gravity would be on afterwards and the last check would show it.
    WalkerScript::s_gravityOn.Set(*WalkerScript::Of(&creature), false);
    task->Abort();
    EXPECT_EQ(IntOf(creature, "reports"), 0);
    EXPECT_FALSE(WalkerScript::s_gravityOn.Get(*WalkerScript::Of(&creature)));
}

TEST_F(Walkers, ADirectWalkerGoesStraightAndStopsOnTouchingAnything)
{
    Creature& creature = BirthWalker({100, 100, 0, 1});
    Mover mover;
    mover.SetCreature(&creature);
    // This kind of move needs no planning data, so it works for a creature without a region. The
    // way from x = 100 to 300 ends short of the wall at 400.
    mover.MoveToPosWithoutPathing({300, 100, 0, 1});
    ASSERT_TRUE(mover.IsRunning());
    EXPECT_EQ(WalkerScript::Of(&creature)->GetCurMoveType(), 1);
    // Half a second at an acceleration of 100 carries it about 12.5 units, so it is well short of
    // its goal when the contact comes.
    RunUntil([] { return false; }, 30);
    EXPECT_GT(creature.GetPosition().x, 100.0f);
    EXPECT_NEAR(creature.GetPosition().y, 100.0f, 1e-3f);
    // Holds the walker beyond its removal from the mover, which gives null for it once the
    // movement is over.
    const RefPtr<PolyWalkBase> walker = mover.GetWalker();
    walker->OnWorldContact();
    RunUntil([&] { return !mover.IsRunning(); }, 5);
    EXPECT_FALSE(mover.IsRunning());
    EXPECT_EQ(mover.GetWalker(), nullptr);
    EXPECT_EQ(creature.GetComponent<MoverHolder>(), nullptr);
    RunUntil([] { return false; }, 6);
    EXPECT_EQ(IntOf(creature, "lastreport"), 2);
    // A contact ends a direct walk with a true result, although the goal was not reached.
    EXPECT_TRUE(Member<bool>(*creature.GetScriptObject(), "lastresult"));
}

TEST_F(Walkers, AMoverPointedAtAnotherCreatureLeavesTheOneItDroveBefore)
{
    Creature& first = BirthWalker({100, 100, 0, 1});
    Creature& second = BirthWalker({100, 300, 0, 1});
    // On the heap, so that the test can destroy the mover while both creatures live on.
    auto mover = std::make_unique<Mover>();
    mover->SetCreature(&first);
    mover->MoveToPosWithoutPathing({300, 100, 0, 1});
    ASSERT_EQ(MoverOf(&first), mover.get());
    mover->SetCreature(&second);
    EXPECT_EQ(MoverOf(&first), nullptr);
    // The first creature's updates must not reach the mover once it has gone.
    mover.reset();
    RunUntil([] { return false; }, 10);
    EXPECT_EQ(MoverOf(&first), nullptr);
}

TEST_F(Walkers, TurnsFinishOnceTheyFaceTheirMark)
{
    Creature& creature = BirthWalker({100, 100, 0, 1});
    Creature& other = BirthWalker({100, 300, 0, 1});
    Mover mover;
    mover.SetCreature(&creature);
    // The other creature stands straight up the y axis, so the heading to reach is a quarter turn,
    // pi / 2.
    mover.TurnToCreature(&other);
    EXPECT_EQ(WalkerScript::Of(&creature)->GetCurMoveType(), 6);
    RunUntil([&] { return !mover.IsRunning(); }, 300);
    EXPECT_FALSE(mover.IsRunning());
    EXPECT_NEAR(creature.GetRotation().z, kPi / 2, PolyWalkTurnOnly::kFacingTolerance);
    RunUntil([] { return false; }, 6);
    EXPECT_EQ(IntOf(creature, "lastreport"), 12);

    // Half a turn by angle, at the turn speed.
    mover.TurnByAngle({0, 0, kPi, 0});
    RunUntil([&] { return !mover.IsRunning(); }, 600);
    EXPECT_NEAR(std::fabs(creature.GetRotation().z), kPi / 2, 0.03f);
    RunUntil([] { return false; }, 6);
    EXPECT_EQ(IntOf(creature, "lastreport"), 14);
}

TEST_F(Walkers, AFollowerWhoseQuarryDiesEndsWithAFailure)
{
    Creature& creature = BirthWalker({100, 100, 0, 1});
    Creature& quarry = BirthWalker({300, 100, 0, 1});
    Mover mover;
    mover.SetCreature(&creature);
    const RefPtr walker =
        new (AllocKind::QelThread) PolyWalkFollow(&creature, &mover, &quarry, false);
    walker->AdoptPath(MakeDirectPath(creature.GetPosition(), quarry.GetPosition(), true, nullptr),
                      quarry.GetPosition(), false, false);
    // A few frames first, so that the follower is under way when its quarry dies.
    RunUntil([] { return false; }, 3);
    quarry.Destroy();
    RunUntil([&] { return !walker->IsRunning(); }, 30);
    EXPECT_FALSE(walker->IsRunning());
    // Losing the quarry counts as a regular end of the walk, but one with a failing result, so
    // finished and successful have to be asked for separately.
    EXPECT_TRUE(walker->IsFinished());
    EXPECT_FALSE(walker->GetResult());
}

TEST_F(Walkers, AWandererWalksOnFromNodeToNode)
{
    LayDetour();
    // Born into the region, it can plan by the detour's nodes; it starts 20 away from the first of
    // them.
    Creature& creature = BirthWalker({250, 320, 0, 1}, 0, region.get());
    Mover mover;
    mover.SetCreature(&creature);
    // At 1000 the walk gets to its 400 in 0.4 seconds instead of four, which keeps the long legs
    // well within the frame limit.
    mover.SetMoveAccel(1000);
    mover.Wander();
    // The detour's nodes.
    const Vec4 nodes[] = {{250, 300, 0, 1}, {300, 820, 0, 1}, {560, 820, 0, 1}, {650, 300, 0, 1}};
    std::set<int> visited;
    RunUntil([&] {
        for (int node = 0; node < int(std::size(nodes)); ++node) {
            // The distance of 24 matches the mover's default reach. The set counts a node once,
            // however many frames are spent near it or however often it is passed.
            if (Distance(creature.GetPosition(), nodes[node]) < 24) {
                visited.insert(node);
            }
        }
        return visited.size() >= 3;
    });
    EXPECT_GE(visited.size(), 3u);
    // Reaching nodes does not end a wander; it goes on until something stops it.
    EXPECT_TRUE(mover.IsRunning());
}

TEST_F(Walkers, AWandererThatFindsNoNextNodeSaysSoEvenBeforeItHasWandered)
{
    // A node with no links: a wanderer gets there, and can go nowhere from it.
    Database().AddNode({250, 300, 0, 1});
    // At 20 from the node the creature is within the reach of 24 from the start. At 150 it is
    // still on its way when the contact comes.
    const struct {
        const char* name;
        Vec4 start;
        bool bump;
    } cases[] = {{"on arrival", {250, 320, 0, 1}, false},
                 {"on bumping into something on the way", {250, 450, 0, 1}, true}};
    for (const auto& [name, start, bump] : cases) {
        Creature& creature = BirthWalker(start, 0, region.get());
        Mover mover;
        mover.SetCreature(&creature);
        mover.Wander();
        if (bump) {
            // Two frames for the path to be there, which the assertion confirms; the contact is
            // meant for a walker that already has one.
            RunUntil([] { return false; }, 2);
            ASSERT_TRUE(mover.GetWalker()->GetPath()) << name;
            mover.GetWalker()->OnWorldContact();
        }
        RunUntil([&] { return IntOf(creature, "reports") > 0; }, bump ? 10 : 120);
        // Exactly one report with code 20 means that no start notice, code 19, came before it: the
        // failure is told although no wander ever began.
        EXPECT_EQ(IntOf(creature, "reports"), 1) << name;
        EXPECT_EQ(IntOf(creature, "lastreport"), 20) << name;
        EXPECT_FALSE(Member<bool>(*creature.GetScriptObject(), "lastresult")) << name;
        // The mover lives until the end of the round, so it lets go of the creature before the
        // creature is destroyed.
        mover.StopMoving(false);
        creature.Destroy();
    }
}

TEST_F(Walkers, AFleerWhoseThreatHasGoneWalksOutItsWayAndStops)
{
    LayDetour();
    Creature& creature = BirthWalker({250, 320, 0, 1}, 0, region.get());
    Creature& threat = BirthWalker({200, 300, 0, 1});
    Mover mover;
    mover.SetCreature(&creature);
    mover.SetMoveAccel(1000);
    mover.FleeCreature(&threat);
    ASSERT_TRUE(mover.IsRunning());
    // Half a second of fleeing before the threat vanishes. The mover then finishes the path that
    // it has, and with no threat left to plan against it stops.
    RunUntil([] { return false; }, 30);
    threat.Destroy();
    RunUntil([&] { return !mover.IsRunning(); });
    EXPECT_FALSE(mover.IsRunning());
    EXPECT_EQ(MoverOf(&creature), nullptr);
}

/// The first waypoint from the current one on that a detour put there; none without.
std::optional<Vec4> FindDetour(const PlanPath* path)
{
    if (!path) {
        return std::nullopt;
    }
    // Starts at the current waypoint and not at the first, so a detour that the walker has already
    // passed is not found again.
    for (auto it = path->GetCurrent(); it != path->GetWaypoints().end(); ++it) {
        if (it->flags & WaypointFlag::kInserted) {
            return it->position;
        }
    }
    return std::nullopt;
}

TEST_F(Walkers, TwoWalkersThatWouldMeetEachStepAsideByTheirRadii)
{
    // The line at y = 850 lies past the wall's end, so the two can walk straight towards each
    // other from 500 apart.
    constexpr float kLine = 850;
    constexpr float kAvoidance = 30;
    const Vec4 west = {200, kLine, 0, 1};
    const Vec4 east = {700, kLine, 0, 1};
    LayDetour();
    Creature& a = BirthWalker(west, 0, region.get());
    Creature& b = BirthWalker(east, 0, region.get());
    Mover movers[2];
    PolyWalkBase* walkers[2];
    std::vector<Vec4> planned[2];
    Creature* creatures[] = {&a, &b};
    const Vec4 goals[] = {east, west};
    for (int i = 0; i < 2; ++i) {
        // A sphere of 200 to notice others in, and 30 as the radius to keep clear.
        AddProximitySphere(*creatures[i], 200, kAvoidance);
        movers[i].SetCreature(creatures[i]);
        movers[i].MoveToPos(goals[i]);
        walkers[i] = movers[i].GetWalker();
        ASSERT_TRUE(walkers[i]) << i;
    }
    std::optional<Vec4> detours[2];
    RunUntil(
        [&] {
            // As the creatures' own updates would, were anything else to make them tick.
            for (Creature* creature : creatures) {
                GetProximityEntry(*creature)->SetPendingTimeStep(kFrameTime);
            }
            ProximitySet::Get().Update();
            for (int i = 0; i < 2; ++i) {
                // The stored walker is a plain pointer, so it is compared with the mover's current
                // one first and is not followed once the mover has dropped or replaced it.
                if (movers[i].GetWalker() != walkers[i] || !walkers[i]->GetPath()) {
                    continue;
                }
                // Copied once, at the first sight of a path, so that later detours can be measured
                // against the way as it was planned.
                if (planned[i].empty()) {
                    for (const PlanWaypoint& waypoint : walkers[i]->GetPath()->GetWaypoints()) {
                        planned[i].push_back(waypoint.position);
                    }
                }
                // Keeps the first detour found. Looking each time would lose it again once the
                // walker had passed it.
                detours[i] = detours[i] ? detours[i] : FindDetour(walkers[i]->GetPath());
            }
            return detours[0] && detours[1];
        },
        600);
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(detours[i]) << i;
        // The sum of the two radii aside from the waypoint that it was heading for.
        float nearest = kFloatMax;
        for (const Vec4& point : planned[i]) {
            nearest =
                std::min(nearest, std::hypot(detours[i]->x - point.x, detours[i]->y - point.y));
        }
        EXPECT_NEAR(nearest, 2 * kAvoidance, 1) << i;
    }
    // Each passes the other on its own right: the one going east to the south, the other north.
    EXPECT_LT(detours[0]->y, kLine);
    EXPECT_GT(detours[1]->y, kLine);
    for (Creature* creature : creatures) {
        RemoveProximitySphere(*creature);
    }
}

TEST_F(Walkers, AWalkerStepsAsideForANeighbourBehindManyOthers)
{
    constexpr int kBystanders = 20;
    constexpr float kAvoidance = 30;
    LayDetour();
    Creature& creature = BirthWalker({200, 850, 0, 1}, 0, region.get());
    Mover mover;
    mover.SetCreature(&creature);
    mover.MoveToPos({700, 850, 0, 1});
    ASSERT_TRUE(mover.GetWalker());
    // The path has to exist before the neighbours appear, since a detour is a waypoint put into an
    // existing path.
    RunUntil([&] { return mover.GetWalker()->GetPath() != nullptr; }, 30);
    ASSERT_TRUE(mover.GetWalker()->GetPath());

    // The one in its way is the oldest of its neighbours, and so the last that it is offered.
    const Vec4 here = creature.GetPosition();
    std::vector<Creature*> creatures = {&creature, &BirthWalker(here + Vec4{30, 0, 0, 0})};
    // Twenty in a column 150 behind the walker, from 80 to one side to 72 to the other in steps of
    // 8. The farthest is 170 away, inside the sphere of 200, so they all count as neighbours
    // though none is in the way.
    for (int i = 0; i < kBystanders; ++i) {
        creatures.push_back(&BirthWalker(here + Vec4{-150, float(i - kBystanders / 2) * 8, 0, 0}));
    }
    for (Creature* each : creatures) {
        AddProximitySphere(*each, 200, kAvoidance);
    }
    std::optional<Vec4> detour;
    // Just the proximity set is updated here and no frame runs, so nobody moves between rounds.
    // Each entry gets its time step anew before every update.
    for (int round = 0; round < 5 && !detour; ++round) {
        for (Creature* each : creatures) {
            GetProximityEntry(*each)->SetPendingTimeStep(kFrameTime);
        }
        ProximitySet::Get().Update();
        detour = FindDetour(mover.GetWalker()->GetPath());
    }
    EXPECT_TRUE(detour);
    for (Creature* each : creatures) {
        RemoveProximitySphere(*each);
    }
}

TEST(SurroundSectors, ClassifyTheReverseOfTheMotionAgainstTheFacing)
{
    using Sector = PolyWalkSurround::Sector;
    // An eighth of a turn: the sectors are a quarter turn wide and centred on the even multiples
    // of it, so their borders lie at the odd ones.
    const float a = kPi / 4;
    const struct {
        float angle;
        Sector previous;
        Sector expected;
    } cases[] = {
        {0, Sector::None, Sector::Backward},
        {2 * a, Sector::None, Sector::Right},
        {4 * a, Sector::None, Sector::Forward},
        {6 * a, Sector::None, Sector::Left},
        {a - 0.1f, Sector::None, Sector::Backward},
        // Within the widened bounds of the sector that it was in, it stays.
        {a - 0.1f, Sector::Right, Sector::Right},
        {a - 0.3f, Sector::Right, Sector::Backward},
        {3 * a + 0.1f, Sector::Right, Sector::Right},
        {3 * a + 0.1f, Sector::None, Sector::Forward},
    };
    // Right reaches from a to 3a. Coming from Right, 0.1 outside either border still counts as
    // Right, while 0.3 outside does not; without a previous sector the plain borders decide. This
    // keeps a walker near a border from flickering between two sectors.
    for (const auto& [angle, previous, expected] : cases) {
        // The 0.3 is added to the direction and passed as the facing too, so it cancels out, which
        // shows that only the angle between the two matters.
        const Vec4 v = {std::cos(angle + 0.3f), std::sin(angle + 0.3f), 0, 0};
        EXPECT_EQ(PolyWalkSurround::ClassifySector(v, 0.3f, previous), expected) << angle;
    }
    // A vector that points straight up has no direction in the plane, and then not even the
    // previous sector is kept.
    EXPECT_EQ(PolyWalkSurround::ClassifySector({0, 0, 5, 0}, 0, Sector::Left), Sector::None);
}

TEST_F(Walkers, SurroundSlotsSpreadRoundTheTargetAtTheirDistance)
{
    Creature& target = BirthWalker({480, 800, 0, 1});
    SurroundManager* manager = SurroundManager::Get(target, true);
    ASSERT_TRUE(manager);
    EXPECT_EQ(SurroundManager::Get(target, false), manager);

    // One alone gets no push: its slot is on its line to the target.
    Creature& first = BirthWalker({480 + 300, 800, 0, 1});
    // The first number is the distance to keep from the target, so the slot of a lone attacker at
    // x = 780 is at 480 + 100 = 580.
    manager->Join(first, 100, 300);
    Vec4 slot;
    ASSERT_EQ(manager->GetSlot(first, slot), SurroundManager::SlotState::Known);
    EXPECT_NEAR(slot.x, 580, 1e-3f);
    EXPECT_NEAR(slot.y, 800, 1e-3f);
    EXPECT_EQ(LengthSquared(manager->GetPush(first)), 0.0f);

    // Three bunched on one side push each other round.
    Creature& second = BirthWalker({480 + 295, 800 + 30, 0, 1});
    Creature& third = BirthWalker({480 + 295, 800 - 30, 0, 1});
    manager->Join(second, 100, 300);
    manager->Join(third, 100, 300);
    Creature* attackers[] = {&first, &second, &third};
    // Putting each attacker right on its slot stands in for walking there. The next update works
    // out the pushes from these new places, so over 200 rounds the three spread until they settle.
    for (int frame = 0; frame < 200; ++frame) {
        manager->Update(1.0f / 60);
        for (Creature* attacker : attackers) {
            manager->GetSlot(*attacker, slot);
            attacker->SetPosition(slot);
        }
    }
    float headings[3];
    for (int i = 0; i < 3; ++i) {
        manager->GetSlot(*attackers[i], slot);
        const Vec4 offset = slot - target.GetPosition();
        EXPECT_NEAR(std::hypot(offset.x, offset.y), 100.0f, 0.5f) << i;
        EXPECT_TRUE(std::isfinite(slot.x) && std::isfinite(slot.y));
        headings[i] = std::atan2(offset.y, offset.x);
    }
    EXPECT_NEAR(headings[0], 0.0f, 0.05f) << "the middle one stays";
    EXPECT_GT(headings[1], 0.5f) << "the others move apart, well beyond their first 6 degrees";
    EXPECT_LT(headings[2], -0.5f);

    // Two at one spot divide by nothing.
    Creature& twin = BirthWalker(first.GetPosition());
    // The twin stands exactly where the first one does, so the offset between the two has no
    // length and no direction to push along. A division by that length would give values that are
    // not finite.
    manager->Join(twin, 100, 300);
    manager->Update(1.0f / 60);
    ASSERT_EQ(manager->GetSlot(twin, slot), SurroundManager::SlotState::Known);
    EXPECT_TRUE(std::isfinite(slot.x) && std::isfinite(slot.y));

    manager->Hold(twin);
    EXPECT_EQ(manager->GetSlot(twin, slot), SurroundManager::SlotState::Holding);
    manager->Leave(twin);
    EXPECT_EQ(manager->GetSlot(twin, slot), SurroundManager::SlotState::Unknown);
    // Back to the three from before: a held attacker still had a place in the list, and leaving
    // takes it out.
    EXPECT_EQ(manager->GetAttackerCount(), 3);
}

TEST_F(Walkers, ASlotBehindTheTargetIsReachedRoundItsSide)
{
    Creature& target = BirthWalker({480, 800, 0, 1});
    Creature& attacker = BirthWalker({480 + 200, 800, 0, 1});
    Creature& other = BirthWalker({480 - 100, 800 + 1, 0, 1});
    SurroundManager* manager = SurroundManager::Get(target, true);
    manager->Join(attacker, 100, 300);
    // Pushed by one standing close beyond the target, the slot would lie on the far side.
    manager->Join(other, 100, 300);
    // No update has run since the two joined, so the slot looked at here is the one that joining
    // itself worked out.
    const SurroundManager::Attacker* record = manager->Find(attacker);
    ASSERT_TRUE(record);
    const Vec4 offset = record->finalSlot - target.GetPosition();
    EXPECT_NEAR(std::hypot(offset.x, offset.y), 100.0f, 0.5f);
    EXPECT_GE(offset.x, -1.0f) << "never through the target";
}

TEST_F(Walkers, ASlotStraightThroughTheTargetGoesRoundItsSide)
{
    Creature& target = BirthWalker({480, 800, 0, 1});
    Creature& attacker = BirthWalker({480 + 200, 800, 0, 1});
    SurroundManager* manager = SurroundManager::Get(target, true);
    manager->Join(attacker, 100, 300);
    // Beyond the target now, its slot still near the side where it stood: the way from it to
    // the slot runs through the target's centre.
    attacker.SetPosition({480 - 200, 800, 0, 1});
    manager->Update(1.0f / 60);
    const Vec4 offset = manager->Find(attacker)->finalSlot - target.GetPosition();
    // The slot keeps its distance of 100 but lies a quarter turn off the line through the target,
    // at about (0, 100) or (0, -100) from it, so the walker is led past the target's side.
    EXPECT_NEAR(std::hypot(offset.x, offset.y), 100.0f, 0.5f);
    EXPECT_NEAR(offset.x, 0.0f, 0.5f) << "to one side of the way";
}

TEST_F(Walkers, ASurroundersDebugDisplayMarksItsSlot)
{
    static Vec4 s_slot;
    static bool s_drewAtSlot;
    // A static keeps its value if the test runs again in the same process, so it is reset here.
    // Both are static because the callback captures nothing.
    s_drewAtSlot = false;
    SetDebugLineFunction([](const Vec4& from, const Vec4&, const Vec4&, uint32_t) {
        s_drewAtSlot = s_drewAtSlot || Distance(from, s_slot) <= 20;
    });
    Creature& target = BirthWalker({480, 800, 0, 1});
    Creature& creature = BirthWalker({480 + 300, 800, 0, 1});
    Mover mover;
    mover.SetCreature(&creature);
    mover.SurroundCreature(&target);
    // The request alone has joined the creature to the target's manager, so the slot is known
    // without a frame having run.
    ASSERT_EQ(SurroundManager::Get(target, false)->GetSlot(creature, s_slot),
              SurroundManager::SlotState::Known);
    // Well away from the creature and the target, whose markers are drawn too.
    ASSERT_GT(Distance(s_slot, creature.GetPosition()), 50);
    mover.GetWalker()->DebugDraw();
    EXPECT_TRUE(s_drewAtSlot);
    SetDebugLineFunction(nullptr);
    ClearDebugTexts();
}

TEST_F(WalkerFixture, AMoverSurroundsAndLeavesWhenTheTargetDies)
{
    Creature& target = BirthWalker({480, 800, 0, 1});
    Creature& creature = BirthWalker({480 + 120, 800, 0, 1});
    {
        // In a block of its own, so that the mover is destroyed while the creature still lives and
        // the target is already gone.
        Mover mover;
        mover.SetCreature(&creature);
        mover.SurroundCreature(&target);
        ASSERT_TRUE(mover.IsRunning());
        EXPECT_EQ(WalkerScript::Of(&creature)->GetCurMoveType(), 5);
        SurroundManager* manager = SurroundManager::Get(target, false);
        ASSERT_TRUE(manager);
        EXPECT_EQ(manager->GetAttackerCount(), 1);
        EXPECT_TRUE(mover.GetWalker()->IsSurrounding(&target, false));
        RunUntil([] { return false; }, 30);
        target.Destroy();
        // It walks out its way, and the movement ends; the mover's destructor must not touch the
        // dead target's manager.
        RunUntil([&] { return !mover.IsRunning(); }, 300);
        EXPECT_FALSE(mover.IsRunning());
        EXPECT_EQ(MoverOf(&creature), nullptr);
    }
    // Frames after the mover's destruction, in which the creature goes on updating and nothing may
    // call the mover any more.
    RunUntil([] { return false; }, 10);
}

TEST_F(Walkers, AWalkerScriptTellsItsMotionAndKeepsItsSimSpeed)
{
    Creature& creature = BirthWalker({100, 100, 0, 1});
    WalkerScript& script = *WalkerScript::Of(&creature);
    EXPECT_EQ(script.GetSimSpeed(), 1.0f);
    // A ramp sets the destination at once, while the speed itself waits for time to pass. Setting
    // the speed directly moves both, so no ramp is left over.
    script.RampSimSpeed(3, 1);
    EXPECT_EQ(script.GetSimSpeed(), 1.0f);
    EXPECT_EQ(script.GetDestSimSpeed(), 3.0f);
    script.SetSimSpeed(2);
    EXPECT_EQ(script.GetSimSpeed(), 2.0f);
    EXPECT_EQ(script.GetDestSimSpeed(), 2.0f);
    // Values are taken as they are: neither 0 nor a negative speed is clamped.
    for (const float speed : {6.0f, 0.0f, -1.0f, 2.0f}) {
        script.SetSimSpeed(speed);
        EXPECT_EQ(script.GetSimSpeed(), speed);
        EXPECT_EQ(script.GetDestSimSpeed(), speed);
    }
    EXPECT_EQ(script.GetCurMoveType(), 0);
    // Without a creature the projection starts at the origin and unturned, so the 5 lands on the x
    // axis.
    EXPECT_EQ(WalkerScript::ProjectAlongXAxis(nullptr, 5), (Vec4{5, 0, 0, 1}));

    // Standing on undefined ground it hears so once, a tenth of a second after it starts.
    script.PrepareStart(0);
    script.Tick(0.05f);
    EXPECT_EQ(IntOf(creature, "offsurface"), 0);
    // The two ticks add up to 0.11 seconds and so pass the tenth between the checks. The ten ticks
    // after that bring no second event.
    script.Tick(0.06f);
    EXPECT_EQ(IntOf(creature, "offsurface"), 1);
    for (int tick = 0; tick < 10; ++tick) {
        script.Tick(0.1f);
    }
    EXPECT_EQ(IntOf(creature, "offsurface"), 1);

    script.PrepareStart(0);
    // The counts are running totals. A shift of 0.005 is too small to be a movement, the first
    // whole unit starts one, the second merely continues it, and standing still ends it.
    const struct {
        Vec4 step;
        int moves;
        int stops;
    } steps[] = {{{0.005f, 0, 0, 0}, 0, 0},
                 {{1, 0, 0, 0}, 1, 0},
                 {{1, 0, 0, 0}, 1, 0},
                 {{0, 0, 0, 0}, 1, 1}};
    for (const auto& [step, moves, stops] : steps) {
        creature.SetPosition(creature.GetPosition() + step);
        // No time passes in these ticks, so motion is told from the change of position since the
        // last tick and not from a speed.
        script.Tick(0);
        EXPECT_EQ(IntOf(creature, "moves"), moves);
        EXPECT_EQ(IntOf(creature, "stops"), stops);
    }
}

TEST_F(Walkers, AScriptClassThatAnswersItsOwnSimSpeedScalesItsWalksAndAnimations)
{
    Script("slowwalker", "walkerscript")
        .Function("getsimspeed", kFloat, {})
        .Push(0.25)
        .ReturnValue();
    // Beyond the wall's end.
    Creature& plain = BirthWalker({100, 800, 0, 1});
    Creature& slow = Birth("slowwalker", {.position = {100, 900, 0, 1}});
    // This one does not come from BirthWalker, so its update interval has to be set here.
    slow.SetUpdateInterval(0);
    WalkerScript::Of(&plain)->SetSimSpeed(2);
    EXPECT_EQ(WalkerScript::Of(&plain)->GetAnimationSpeed(), 2.0f);
    // The answer comes from the script's own function and not from the stored speed, which was not
    // set for this creature.
    EXPECT_EQ(WalkerScript::Of(&slow)->GetAnimationSpeed(), 0.25f);

    Mover movers[2];
    Creature* creatures[] = {&plain, &slow};
    for (int i = 0; i < 2; ++i) {
        movers[i].SetCreature(creatures[i]);
        // High enough to be at full speed within the first frame, so that the distances compare
        // the simulation speeds and not the ramps.
        movers[i].SetMoveAccel(100000);
        movers[i].MoveToPosWithoutPathing(creatures[i]->GetPosition() + Vec4{800, 0, 0, 0});
    }
    RunUntil([] { return false; }, 30);
    const float plainWalked = plain.GetPosition().x - 100;
    const float slowWalked = slow.GetPosition().x - 100;
    // At 400 a second, half a second of frames: twice that and a quarter of it.
    EXPECT_NEAR(plainWalked, 400, 20);
    EXPECT_NEAR(slowWalked, 50, 5);
}

TEST_F(Walkers, AWalkerTellsItsFirstTouchOfGroundAsACollision)
{
    Creature& creature = BirthWalker({100, 100, 30, 1});
    WalkerScript& script = *WalkerScript::Of(&creature);
    script.PrepareStart(0);
    WalkerScript::s_gravity.Set(script, 980);
    WalkerScript::s_gravityOn.Set(script, true);
    // From a height of 30 at a gravity of 980 the fall takes about a quarter of a second, five of
    // these ticks. The other fifteen show that standing on the ground brings no further landing.
    for (int tick = 0; tick < 20; ++tick) {
        script.Tick(0.05f);
        script.PostTick();
    }
    EXPECT_TRUE(script.IsGrounded());
    EXPECT_NEAR(creature.GetPosition().z, WalkerScript::kStandHeight, 1e-3f);
    EXPECT_EQ(IntOf(creature, "landings"), 1) << "only the first touch counts as a collision";
}

TEST_F(Walkers, WhereTheGroundProbesEventPutsTheCreatureStands)
{
    // The handler puts the creature wherever the two members say, so a test chooses the place by
    // writing "shoveto" before the probe runs.
    Script("shover", "walkerscript")
        .Member("shoveto", "position")
        .Member("shoveturn", "rotation")
        .Event("ongravityprobehitsolid")
        .Get("shoveto")
        .Get("shoveturn")
        .Call("teleport");
    Creature& creature = Birth("shover", {.position = {100, 800, 1, 1}});
    WalkerScript& script = *WalkerScript::Of(&creature);
    script.PrepareStart(0);
    WalkerScript::s_gravity.Set(script, 980);
    WalkerScript::s_gravityOn.Set(script, true);
    Member<Vec4>(script, "shoveto") = {300, 850, 40, 1};

    // The probe's height, where the event put it.
    script.Tick(0.05f);
    script.PostTick();
    // The x and y are those of the teleport, but its height of 40 gives way to the standing height
    // on the ground that was probed.
    EXPECT_EQ(creature.GetPosition(), (Vec4{300, 850, WalkerScript::kStandHeight, 1}));

    // A step of a move request goes on from there.
    Member<Vec4>(script, "shoveto") = {200, 900, 40, 1};
    // The probe comes first and moves the creature to x = 200, and then the step adds its 10 along
    // yaw 0. A step reckoned from the old place would end at 310.
    script.MoveStep(0.05f, 10);
    EXPECT_NEAR(creature.GetPosition().x, 210, 1e-3f);
    EXPECT_NEAR(creature.GetPosition().y, 900, 1e-3f);
    EXPECT_NEAR(creature.GetPosition().z, WalkerScript::kStandHeight, 1e-3f);
}

TEST_F(Walkers, AWalkerTestsSignalVolumesOnlyWhileItIsAskedTo)
{
    Creature& creature = BirthWalker({100, 100, 0, 1});
    WalkerScript& script = *WalkerScript::Of(&creature);
    script.PrepareStart(0);
    EXPECT_FALSE(script.WantsTick());
    // The state does not exist until the first enabling. Disabling afterwards keeps the object and
    // marks it as off, so a caller has to ask both whether it is there and whether it is enabled.
    EXPECT_EQ(script.GetSignalVolumeState(), nullptr);
    script.EnableSignalVolumeCollision();
    ASSERT_NE(script.GetSignalVolumeState(), nullptr);
    EXPECT_TRUE(script.GetSignalVolumeState()->IsEnabled());
    EXPECT_TRUE(script.WantsTick());
    script.DisableSignalVolumeCollision();
    EXPECT_FALSE(script.GetSignalVolumeState()->IsEnabled());
    EXPECT_FALSE(script.WantsTick());
    script.EnableSignalVolumeCollision();
    EXPECT_TRUE(script.WantsTick()) << "the same state again";
}

TEST_F(Walkers, AFlightCarriesTheCreatureAndTellsWhatItRunsIntoUntilItIsStopped)
{
    Creature& creature = BirthWalker({100, 100, 0, 1});
    WalkerScript& script = *WalkerScript::Of(&creature);
    script.PrepareStart(0);
    WalkerScript::s_gravity.Set(script, 980);
    WalkerScript::s_gravityOn.Set(script, true);
    // A small patch of its own, needed as the owner in the contacts below.
    CollisionOwner& ground = scene.AddScenery(CollisionShape().AddFloor({0, 0, 0}, {10, 10, 0}));

    Collide(creature, &ground, {0, 0, 1, 0});
    EXPECT_EQ(IntOf(creature, "jumpgrounds"), 0) << "only while it jumps";
    EXPECT_FALSE(script.WantsTick());

    script.FlyTo({300, 100, 0, 1}, 100, 0);
    EXPECT_TRUE(script.IsJumping());
    EXPECT_TRUE(script.WantsTick());
    script.Tick(0.5f);
    script.PostTick();
    // Half a second at a speed of 100 covers 50 of the way to x = 300.
    EXPECT_NEAR(creature.GetPosition().x, 150, 1);
    EXPECT_NEAR(creature.GetPosition().z, 0, 1e-3f) << "no gravity probe while it flies";

    // The counts add up from row to row. A normal whose z is 0.5 or more counts as ground, so 0.49
    // is a wall and 0.5 is ground. A contact without an owner goes to the creature event, whatever
    // its normal.
    const struct {
        CollisionOwner* other;
        Vec4 normal;
        int walls, grounds, others;
    } contacts[] = {{&ground, {0, 0, 1, 0}, 0, 1, 0},
                    {&ground, {0, 0, 0.49f, 0}, 1, 1, 0},
                    {&ground, {0, 0, 0.5f, 0}, 1, 2, 0},
                    {nullptr, {1, 0, 0, 0}, 1, 2, 1}};
    for (const auto& [other, normal, walls, grounds, others] : contacts) {
        Collide(creature, other, normal);
        EXPECT_EQ(IntOf(creature, "jumpwalls"), walls) << normal.z;
        EXPECT_EQ(IntOf(creature, "jumpgrounds"), grounds) << normal.z;
        EXPECT_EQ(IntOf(creature, "jumpothers"), others) << normal.z;
    }

    script.StopJumping();
    EXPECT_FALSE(script.IsJumping());
    const Vec4 stopped = creature.GetPosition();
    script.Tick(0.5f);
    // Only x is compared, because with the flight over gravity may act on the height again.
    EXPECT_EQ(creature.GetPosition().x, stopped.x);
}

TEST_F(Walkers, ALobComesDownOnItsTarget)
{
    Creature& creature = BirthWalker({100, 100, 0, 1});
    WalkerScript& script = *WalkerScript::Of(&creature);
    script.PrepareStart(0);
    script.JumpTo({300, 100, 0, 1}, 400, 980, false, 0);
    float highest = 0;
    // The jump starts at height 0, so the height alone would end the loop before it began;
    // `highest` being 0 keeps it going until the creature has left the ground. The cap is five
    // seconds.
    for (int tick = 0; tick < 500 && (highest == 0 || creature.GetPosition().z > 0); ++tick) {
        script.Tick(0.01f);
        highest = std::max(highest, creature.GetPosition().z);
    }
    EXPECT_GT(highest, 50) << "the higher of the two arcs";
    EXPECT_NEAR(creature.GetPosition().x, 300, 5);
    EXPECT_NEAR(creature.GetPosition().y, 100, 1e-3f);
}

TEST_F(Walkers, TheCameraCarriesACreatureUntilTheTrackStops)
{
    Creature& creature = BirthWalker({100, 100, 0, 1});
    WalkerScript& script = *WalkerScript::Of(&creature);
    script.PrepareStart(0);
    // Without a camera its rig stands at the origin, unturned: the offset is where it goes.
    script.TrackCamera({10, 20, 30, 1}, {0, 0, 0.5f, 0});
    EXPECT_TRUE(script.WantsTick());
    script.Tick(0.1f);
    EXPECT_NEAR(Distance(creature.GetPosition(), {10, 20, 30, 1}), 0, 1e-3f);
    EXPECT_NEAR(creature.GetRotation().z, 0.5f, 1e-5f);
    script.StopCameraTrack();
    EXPECT_FALSE(script.WantsTick());
    // Moved away by hand, so that a track still at work would show by pulling the creature back to
    // the camera's offset.
    creature.SetPosition({1, 2, 3, 1});
    script.Tick(0.1f);
    EXPECT_EQ(creature.GetPosition(), (Vec4{1, 2, 3, 1}));
}

}  // namespace
}  // namespace game
