/*
 * Checks how player sensors tell a creature's script about the hero, and that creature detectors
 * store their settings yet detect nothing. A sensor test sets a callback with a range, cone or
 * view, moves the hero and then lets world time pass, because the setter itself reports nothing.
 * The script's handlers pack what they hear into one member, which Watch reads and clears, so an
 * expected number covers one stretch of time. The detector tests call script natives and then
 * inspect the native object behind the value.
 */
#include "game/creatures/senses/CreatureDetector.h"
#include "game/creatures/senses/DetectorVisibility.h"
#include "game/creatures/senses/PlayerSensor.h"
#include "tests/game/creatures/motion/MotionFixture.h"

namespace game {
namespace {

TEST(PlayerSensorCone, CountsTheNearAsInsideAndTheFarAndBehindAsOutside)
{
    // The 30 degrees run from the axis to the edge of the cone: (50, 20) lies atan(0.4) = 21.8
    // degrees off and counts, (50, 30) lies atan(0.6) = 31 degrees off and does not. The point at
    // -0.9 is straight behind, yet closeness to the origin overrides the angle.
    const struct {
        Vec4 point;
        bool inside;
    } cases[] = {
        {{0.5f, 0.5f, 0}, true},  // near the origin, whatever the direction
        {{-0.9f, 0, 0}, true},   {{50, 0, 0}, true},   {{50, 20, 0}, true},
        {{50, 30, 0}, false},    {{-50, 0, 0}, false}, {{101, 0, 0}, false},
    };
    for (const auto& [point, inside] : cases) {
        EXPECT_EQ(PlayerSensor::InCone(kOrigin, kAxisX, AsPoint(point), DegreesToRadians(30), 100),
                  inside)
            << point;
    }
}

/// A watcher at the origin whose handlers write a history, one digit for each event.
class PlayerSensors : public MotionFixture {
protected:
    enum Digit { kIn = 1, kOut, kInSight, kOutOfSight };

    Creature& BirthWatcher()
    {
        AsmClass& script = ClassWith("playersensor");
        script.Member("history", kInt).Member("id", kInt).Member("distance", kFloat);
        script.Member("disables", kBool);
        const std::pair<const char*, int> events[] = {{"onplayerinrange", kIn},
                                                      {"onplayeroutofrange", kOut},
                                                      {"onplayerinlos", kInSight},
                                                      {"onplayeroutoflos", kOutOfSight}};
        // Each handler does history = history * 10 + digit, so an arrival followed by a sighting
        // reads 1 * 10 + 3 = 13 and the order of events shows. No digit is 0, so a history of 0
        // means that nothing was told.
        for (const auto& [event, digit] : events) {
            // clang-format off
            script.Event(event, {{"sensor", kInt}, {"d", kFloat}})
                .Get("history").Push(10).Multiply().Push(digit).Add().Set("history")
                .Get("sensor").Set("id").Get("d").Set("distance")
                .Get("disables").JumpIfFalse("done").Get(Probe::kSubject).CallOn("disable")
                .Label("done");
            // clang-format on
        }
        return Birth({}, script.name);
    }

    /// What happens in the time that the slowest sensor takes to run once.
    int Watch()
    {
        // Clearing the history keeps the next call from seeing old events. The 2.1 seconds must
        // stay above the longest interval, 2.0 for a hero far away, or a change could be missed.
        world.Run(2.1f);
        return std::exchange(Member<int>(sensor.GetScript(), "history"), 0);
    }

    PlayerSensor& GetSensor() const { return *sensor.Get<PlayerSensorValue>().GetNativeTarget(); }

    Creature& watcher = BirthWatcher();
    const Probe sensor = MemberOf(watcher);
};

TEST_F(PlayerSensors, ReportTheHeroComingAndGoingAtTheRangeBorder)
{
    Creature& hero = BirthHero({100, 0, 0, 1});
    sensor.Call("setrangecallback", 100);
    EXPECT_EQ(Watch(), kIn) << "exactly at the range counts as in";
    EXPECT_EQ(Member<int>(sensor.GetScript(), "id"), sensor.Call<int>("getid"));
    EXPECT_EQ(Member<float>(sensor.GetScript(), "distance"), 100);
    EXPECT_TRUE(sensor.Call<bool>("isinrange"));
    EXPECT_EQ(Watch(), 0);

    hero.SetPosition({101, 0, 0});
    EXPECT_EQ(Watch(), kOut);
    EXPECT_FALSE(sensor.Call<bool>("isinrange"));

    // The interval follows the hero's distance: 0.1 at 120, just past the range of 100, 1.0 at 450
    // and 2.0 at 5000. The nearest row comes last, so the sensor must first wake from its longest
    // pause.
    const struct {
        Vec4 position;
        float interval;
    } paces[] = {{{450, 0, 0}, 1.0f}, {{0, 0, 5000}, 2.0f}, {{0, 120, 0}, 0.1f}};
    for (const auto& [position, interval] : paces) {
        hero.SetPosition(position);
        Watch();
        EXPECT_FLOAT_EQ(GetSensor().GetInterval(), interval) << position;
    }
}

TEST_F(PlayerSensors, RunOnlyWithATestAndTellAnewAfterARestart)
{
    BirthHero({10, 0, 0, 1});
    sensor.Call("enable");
    EXPECT_FALSE(GetSensor().IsRunning()) << "no test is on";

    // The hero at 10 is inside both ranges, yet a single 1 follows and not 11: the second call
    // replaces the first test.
    sensor.Call("setrangecallback", 50);
    sensor.Call("setrangecallback", 60);
    EXPECT_EQ(Member<int>(sensor.GetScript(), "history"), 0) << "nothing until it runs";
    EXPECT_EQ(Watch(), kIn);

    sensor.Call("disable");
    EXPECT_EQ(Watch(), 0);
    sensor.Call("enable");
    EXPECT_EQ(Watch(), kIn) << "enabling forgets the hero";
    sensor.Call("enable");
    EXPECT_EQ(Watch(), 0) << "unless it runs already";
}

TEST_F(PlayerSensors, WaitForAHeroAndStopWithoutTheirOwner)
{
    sensor.Call("setrangecallback", 50);
    EXPECT_EQ(Watch(), 0);
    EXPECT_TRUE(GetSensor().IsRunning());

    const Probe orphan = world.Value("playersensor");
    orphan.Call("setrangecallback", 50);
    BirthHero(kOrigin);
    world.Run(0.2f);
    PlayerSensor& task = *orphan.Get<PlayerSensorValue>().GetNativeTarget();
    EXPECT_FALSE(task.IsRunning()) << "a value outside a creature script";

    EXPECT_EQ(Watch(), kIn);
    // This reference keeps the native sensor alive once its script is released, so its state can
    // still be read without going through the probe.
    const RefPtr<PlayerSensor> kept = &GetSensor();
    watcher.ReleaseScriptObject();
    world.Run(0.2f);
    EXPECT_FALSE(kept->IsRunning());
}

TEST_F(PlayerSensors, AHandlerMayStopItsSensor)
{
    BirthHero(kOrigin);
    Member<bool>(sensor.GetScript(), "disables") = true;
    sensor.Call("setrangecallback", 50);
    // The hero at the origin passes both tests: within 50, and at the tip of the cone. The range
    // handler disables the sensor in the middle of the update, and the cone's report still
    // follows, giving 1 * 10 + 3 = 13; stopping at once would give 1.
    sensor.Call("setconeloscallback", kOrigin, Vec4{1, 0, 0, 1}, 100, 45, false);
    EXPECT_EQ(Watch(), kIn * 10 + kInSight) << "the update ends as it began";
    EXPECT_FALSE(GetSensor().IsRunning());
}

TEST_F(PlayerSensors, AConeSeesWhatLiesInsideAndClearOfScenery)
{
    Creature& hero = BirthHero({200, 0, 0, 1});
    sensor.Call("setconeloscallback", Vec4{0, 0, 0, 1}, Vec4{10, 0, 0, 1}, 300, 30, true);
    EXPECT_EQ(Watch(), kInSight);
    EXPECT_TRUE(sensor.Call<bool>("isinlos"));
    EXPECT_FLOAT_EQ(GetSensor().GetInterval(), 0.1f);

    hero.SetPosition({0, 200, 0});
    EXPECT_EQ(Watch(), kOutOfSight);
    hero.SetPosition({0.5f, 0.5f, 0});
    EXPECT_EQ(Watch(), kInSight) << "the origin is inside, whatever the direction";

    hero.SetPosition({200, 0, 0});
    // The hero is back on the axis and was in sight a moment ago, so without the wall nothing
    // would change and the history would be 0.
    AddWall(100, 50);
    EXPECT_EQ(Watch(), kOutOfSight) << "a wall is in the way";
}

TEST_F(PlayerSensors, AViewLooksAlongTheCreaturesHeading)
{
    Creature& hero = BirthHero({200, 0, 0, 1});
    sensor.Call("setloscallback", 300, 90, 60);
    EXPECT_EQ(Watch(), kInSight);
    hero.SetPosition({-200, 0, 0});
    EXPECT_EQ(Watch(), kOutOfSight);
    // The hero was already out of sight behind the creature, so staying out gives 0; a view
    // reaching 350 would have given kInSight.
    hero.SetPosition({350, 0, 0});
    EXPECT_EQ(Watch(), 0) << "beyond the view";
}

TEST(DetectorVisibility, AddsFlagsToOneComponent)
{
    support::SceneFixture scene;
    Creature& creature = scene.Birth();
    EXPECT_EQ(GetDetectorVisibility(&creature), 0u);
    SetDetectorVisibility(&creature, DetectorVisibility::kScripted);
    // The second call adds to the first: 9 holds both flags, where replacing would leave just one
    // of them.
    SetDetectorVisibility(&creature, DetectorVisibility::kHero);
    EXPECT_EQ(GetDetectorVisibility(&creature), 9u);
    SetDetectorVisibility(nullptr, DetectorVisibility::kHero);
    EXPECT_EQ(GetDetectorVisibility(nullptr), 0u);
}

class CreatureDetectors : public MotionFixture {};

TEST_F(CreatureDetectors, KeepWhatTheyListenForAndStayTheirOwn)
{
    Creature& listener = Birth();
    const Probe first = world.Value("creaturedetector");
    const Probe second = world.Value("creaturedetector");
    CreatureDetectorObject& object = *first.Get<CreatureDetector>().GetNativeTarget();
    EXPECT_EQ(object.GetPosition(), kOrigin);
    EXPECT_EQ(object.GetRadius(), 0);

    first.Call("listenatpos", listener.GetScriptObject(), Vec4{1, 2, 3, 1}, 40);
    EXPECT_EQ(object.GetCreature(), &listener);
    EXPECT_EQ(object.GetMode(), CreatureDetectorObject::Mode::Position);
    EXPECT_EQ(object.GetPosition(), (Vec4{1, 2, 3, 1}));
    first.Call("listen", nullptr, 10);
    EXPECT_EQ(object.GetRadius(), 40) << "no listener, no change";
    first.Call("listen", listener.GetScriptObject(), 25);
    EXPECT_EQ(object.GetMode(), CreatureDetectorObject::Mode::Creature);
    EXPECT_EQ(object.GetRadius(), 25);
    EXPECT_TRUE(object.GetDetected().IsEmpty());

    // Assignment does not carry the state over: second keeps its own id and its radius of 0,
    // though first has 25 by now.
    second.Assign(first);
    EXPECT_NE(second.Call<int>("getid"), first.Call<int>("getid"));
    EXPECT_EQ(second.Get<CreatureDetector>().GetNativeTarget()->GetRadius(), 0);

    int count = 0;
    for (auto* detector = CreatureDetectorObject::GetFirst(); detector;
         detector = detector->GetNext()) {
        count += detector == &object;
    }
    EXPECT_EQ(count, 1);
}

/// A listener at the origin, among creatures that detectors may perceive, whose script would
/// count what its detector told it.
TEST_F(CreatureDetectors, NeverDetectOrReportAnything)
{
    AsmClass& script = world.Class("watcher", "zubcreaturescript");
    script.Member("enters", kInt).Member("exits", kInt);
    script.Event("oncreaturedetectorenter").Increment("enters");
    script.Event("oncreaturedetectorexit").Increment("exits");
    Creature& listener = Birth({}, "watcher");
    SetDetectorVisibility(&listener, DetectorVisibility::kScripted);
    Creature& near = Birth({.position = {10, 0, 0, 1}});
    SetDetectorVisibility(&near, DetectorVisibility::kHero | DetectorVisibility::kScripted);
    const Probe detector = world.Value("creaturedetector");
    const CreatureDetectorObject& object = *detector.Get<CreatureDetector>().GetNativeTarget();

    // The run offers several occasions for an event: the creature starts at 10, inside the radius
    // of 100, leaves for 200, is then at the centre of a new listening area of radius 50, and is
    // destroyed there. Both creatures carry visibility flags, so a lack of them cannot explain the
    // zero counts.
    detector.Call("listen", listener.GetScriptObject(), 100);
    world.Run(1);
    near.SetPosition({200, 0, 0, 1});
    world.Run(1);
    detector.Call("listenatpos", listener.GetScriptObject(), Vec4{200, 0, 0, 1}, 50);
    world.Run(1);
    near.Destroy();
    world.Run(1);
    EXPECT_TRUE(object.GetDetected().IsEmpty());
    EXPECT_EQ(Member<int>(*listener.GetScriptObject(), "enters"), 0);
    EXPECT_EQ(Member<int>(*listener.GetScriptObject(), "exits"), 0);
}

}  // namespace
}  // namespace game
