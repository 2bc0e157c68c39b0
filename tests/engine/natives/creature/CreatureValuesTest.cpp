/*
 * Tests the values through which scripts hold creatures, groups and sensors. A value stands alone
 * when it comes from world.Value, or is a member of a creature's script when it comes from
 * MemberOf; groups and sensors do their work only in the second case. The sensor tests share a
 * watcher whose generated handlers write each event as a decimal digit into a history. Watch runs
 * the world long enough for the sensor to look around and then takes that history, so each call
 * reports only what is new.
 */
#include "natives/creature/GroupNatives.h"
#include "tests/engine/natives/creature/CreatureNativesFixture.h"

namespace qelNatives {
namespace {

using namespace support;

using CreatureValues = CreatureNativesFixture;

TEST_F(CreatureValues, ACreatureAnswersUntilItDies)
{
    Creature& guard = Birth({.position = {1, 2, 3}, .rotation = {0, 0, 1}, .name = "guard"});
    const Probe value = world.Value("creature");
    EXPECT_TRUE(value.Call<bool>("isnull"));

    value.Assign(&guard);
    EXPECT_FALSE(value.Call<bool>("isnull"));
    EXPECT_EQ(value.Call<Symbol>("getname"), Symbol("guard"));
    // The guard was born without a region, so there is no region name to give.
    EXPECT_EQ(value.Call<Symbol>("getregionname"), kEmptySymbol);
    EXPECT_EQ(value.Call<Vec4>("getposition"), (Vec4{1, 2, 3, 1}));
    EXPECT_EQ(value.Call<Vec4>("getrotation").z, 1);
    EXPECT_EQ(value.Call<ScriptRef<ScriptObject>>("getscript").Get(), guard.GetScriptObject());

    // The value does not keep the creature alive. From here on it reads as null, and its natives
    // answer with empty or zero results.
    guard.Destroy();
    EXPECT_TRUE(value.Call<bool>("isnull"));
    EXPECT_EQ(value.Call<Symbol>("getname"), kEmptySymbol);
    EXPECT_EQ(value.Call<Vec4>("getposition"), g_vecZero);
    EXPECT_EQ(value.Call<ScriptRef<ScriptObject>>("getscript").Get(), nullptr);
}

TEST_F(CreatureValues, AGroupMemberEnrolsItsCreatureAndKeepsTheGroup)
{
    const std::string rat = ClassWith("creaturegroup", NativeName("rats")).name;
    Creature& first = Birth({}, rat);
    Creature& second = Birth({}, rat);
    // A weak pointer, so that the test does not keep the group alive and can see it disappear at
    // the end.
    const WeakPtr<CreatureGroup> rats = FindCreatureGroup(Symbol("rats"));
    // The first creature was already enrolled when its script was made, so adding it again must
    // leave the count at two.
    rats->Add(&first);
    EXPECT_EQ(rats->GetMembers().GetCount(), 2u);

    const Probe stranger = world.Value("creaturegroup", NativeName("rats"));
    // Assigning from a member copies no membership: the removal that follows has no effect.
    stranger.Assign(MemberOf(first));
    stranger.Call("removecreature", &second);
    EXPECT_EQ(rats->GetMembers().GetCount(), 2u) << "only a creature's script has a group";

    MemberOf(first).Call("removecreature", &second);
    EXPECT_FALSE(rats->GetMembers().Contains(&second));
    first.Destroy();
    // The second creature has left the group, but its script's member still holds it, so the group
    // is empty and yet exists. Removing null changes nothing.
    MemberOf(second).Call("removecreature", nullptr);
    EXPECT_TRUE(rats->GetMembers().IsEmpty());

    // With the last member value gone, the group is deleted and leaves the global list.
    second.Destroy();
    EXPECT_FALSE(rats);
    EXPECT_TRUE(GetCreatureGroupList().IsEmpty());
}

TEST_F(CreatureValues, ASimGroupMemberKeepsItsCreatureRunningWithTheGroup)
{
    Creature& loner = Birth({}, ClassWith("simgroup", NativeName("")).name);
    EXPECT_FALSE(loner.HasFlag(CreatureFlag::kNeverSkipped));

    Creature& member = Birth({}, ClassWith("simgroup", NativeName("convoy")).name);
    // Held by a counted reference, so that the group can still be asked whether it runs after its
    // only member has left.
    const RefPtr<SimGroup> convoy = FindOrCreateSimGroup(Symbol("convoy"));
    EXPECT_TRUE(member.HasFlag(CreatureFlag::kNeverSkipped));
    EXPECT_TRUE(convoy->IsRunning());

    // It is the script that holds the membership: releasing it stops the group although the
    // creature lives on.
    member.ReleaseScriptObject();
    EXPECT_FALSE(convoy->IsRunning());
}

TEST_F(CreatureValues, ALocalJoinsNoSimGroup)
{
    // The sleep keeps the body, and with it the local, alive while the flag is read. Without it
    // the local could be gone before the check.
    world.Class("visitor", "creaturescript")
        .Body()
        .Local("group", "simgroup", NativeName("convoy"))
        .Sleep(10);
    EXPECT_FALSE(Birth({}, "visitor").HasFlag(CreatureFlag::kNeverSkipped));
}

/// A watcher at the origin whose handlers write a history, one digit for each event.
class CreatureSensors : public CreatureNativesFixture {
protected:
    // The digits start at 1, so that no event can vanish as a leading zero of the history.
    enum Digit { kFirst = 1, kIn, kOut, kLast };

    // Members with initializers are built before this body runs, so the sensor already exists
    // here. The range is 100 around the watcher and from -20 to 30 in height.
    CreatureSensors() { sensor.Call("setrangecallback", 100, -20, 30); }

    // Each handler computes history * 10 + digit and notes the sensor's id and the creature. If
    // "stops" is set it then disables the sensor, and if "restarts" is set as well it enables it
    // again; "restarts" alone does nothing. For example, a history of 12 followed by an arrival
    // becomes 122.
    Creature& BirthWatcher()
    {
        AsmClass& script = ClassWith("creaturesensor", NativeName("prey"));
        script.Member("history", kInt).Member("id", kInt).Member("who", "creature");
        script.Member("restarts", kBool).Member("stops", kBool);
        const std::pair<const char*, int> events[] = {{"onfirstcreatureinrange", kFirst},
                                                      {"oncreatureinrange", kIn},
                                                      {"oncreatureoutofrange", kOut},
                                                      {"onlastcreatureoutofrange", kLast}};
        for (const auto& [event, digit] : events) {
            // clang-format off
            script.Event(event, {{"sensor", kInt}, {"creature", "creature"}})
                .Get("history").Push(10).Multiply().Push(digit).Add().Set("history")
                .Get("sensor").Set("id").Get("creature").Set("who")
                .Get("stops").JumpIfFalse("done").Get(Probe::kSubject).CallOn("disable")
                .Get("restarts").JumpIfFalse("done").Get(Probe::kSubject).CallOn("enable")
                .Label("done");
            // clang-format on
        }
        return Birth({}, script.name);
    }

    // Joins the group "prey", the name that the watcher's sensor was declared with.
    Creature& AddPrey(const Vec4& position)
    {
        Creature& prey = Birth({.position = position});
        GetCreatureGroup(Symbol("prey"))->Add(&prey);
        return prey;
    }

    /// What happens in the time that the slowest sensor takes to run once.
    int Watch()
    {
        // Slightly more than 2 seconds, the longest interval that the pace test expects.
        world.Run(2.1f);
        return std::exchange(Member<int>(sensor.GetScript(), "history"), 0);
    }

    CreatureSensor& GetSensor() const { return *sensor.Get<NTCreatureSensor>().GetNativeTarget(); }

    // Must be declared before the sensor, which is taken from the watcher's script.
    Creature& watcher = BirthWatcher();
    const Probe sensor = MemberOf(watcher);
};

TEST_F(CreatureSensors, ReportWhoComesAndGoes)
{
    Creature& older = AddPrey({50, 0, 0});
    Creature& newer = AddPrey({0, 50, 0});
    // The first arrival counts twice, as 1 and then 2, and the second adds only a 2.
    EXPECT_EQ(Watch(), 122);
    EXPECT_EQ(Member<int>(sensor.GetScript(), "id"), sensor.Call<int>("getid"));
    // The last handler to run saw the older prey, so the newer was reported before it. The list
    // below has them the other way round, with the older at index 0.
    EXPECT_EQ(Member<CreatureValue>(sensor.GetScript(), "who").Get(), &older);
    EXPECT_TRUE(sensor.Call<bool>("iscreatureinrange"));

    const Probe list = world.Value("creaturelist");
    // The list is a snapshot: after a death it still counts two, and the slot of the dead creature
    // answers null.
    list.Assign(sensor.Call<NTCreatureList>("getcreaturesinrange"));
    EXPECT_EQ(list.Call<CreatureValue>("get", 0).Get(), &older);
    EXPECT_EQ(list.Call<CreatureValue>("get", 1).Get(), &newer);
    EXPECT_FALSE(list.Call<CreatureValue>("get", -1) || list.Call<CreatureValue>("get", 2));

    older.Destroy();
    EXPECT_EQ(Watch(), 0) << "the dead leave without a word";
    EXPECT_EQ(list.Call<int>("count"), 2);
    EXPECT_FALSE(list.Call<CreatureValue>("get", 0));

    newer.SetPosition({0, 500, 0});
    // The newer prey goes out, a 3, and since the older is dead it is also the last to leave, a 4.
    EXPECT_EQ(Watch(), 34);
    EXPECT_FALSE(sensor.Call<bool>("iscreatureinrange"));
}

TEST_F(CreatureSensors, TheRangeExcludesItsBorderAndSetsThePace)
{
    // A distance of 100 and heights of -20 and 30 are already outside. The interval is 2 with prey
    // in range. For prey beyond the distance it shrinks towards the border: 5000 gives 2, 275
    // gives 0.5 and 100 gives 0.1. Prey directly above or below, but outside the heights, leaves
    // it at 2.
    const struct {
        Vec4 position;
        bool isInRange;
        float interval;
    } cases[] = {{{99, 0, 0}, true, 2},      {{100, 0, 0}, false, 0.1f}, {{0, 0, 29}, true, 2},
                 {{0, 0, 30}, false, 2},     {{0, 0, -19}, true, 2},     {{0, 0, -20}, false, 2},
                 {{0, 275, 0}, false, 0.5f}, {{0, 5000, 0}, false, 2}};
    Creature& prey = AddPrey(kOrigin);
    for (const auto& [position, isInRange, interval] : cases) {
        prey.SetPosition(position);
        // The history does not matter here; the call only gives the sensor time to run with the
        // prey in its new place.
        Watch();
        EXPECT_EQ(sensor.Call<bool>("iscreatureinrange"), isInRange) << position;
        EXPECT_FLOAT_EQ(GetSensor().GetInterval(), interval) << position;
    }
}

TEST_F(CreatureSensors, RunOnlyWhileEnabledWithARangeAndReportAnewAfterAStop)
{
    AddPrey(kOrigin);
    EXPECT_EQ(Watch(), 12);
    sensor.Call("disable");
    // Setting a range does not start a disabled sensor.
    sensor.Call("setrangecallback", 10, -5, 5);
    EXPECT_EQ(Watch(), 0);
    sensor.Call("enable");
    // A stop forgets who was in range, so the same prey that has not moved is reported as new.
    EXPECT_EQ(Watch(), 12);

    // Lower and upper height are equal, so nothing can be in range and the sensor stays still even
    // when enabled. It remembers that it is enabled: the next real range starts it without another
    // call.
    sensor.Call("setrangecallback", 10, 5, 5);
    sensor.Call("enable");
    EXPECT_EQ(Watch(), 0);
    sensor.Call("setrangecallback", 10, -5, 5);
    EXPECT_EQ(Watch(), 12);

    const WeakPtr<CreatureSensor> task = &GetSensor();
    watcher.Destroy();
    // Gives the scheduler a short time to drop the task of the dead watcher.
    world.Run(0.1f);
    EXPECT_FALSE(task);
}

TEST_F(CreatureSensors, AHandlerMayStopOrRestartItsSensor)
{
    AddPrey(kOrigin);
    // With two prey in range, more events are due after the first one. The handler stops the
    // sensor there, so the history ends at 1.
    AddPrey(kOrigin);
    Member<bool>(sensor.GetScript(), "stops") = true;
    EXPECT_EQ(Watch(), 1);
    EXPECT_FALSE(sensor.Call<bool>("iscreatureinrange"));

    Member<bool>(sensor.GetScript(), "restarts") = true;
    sensor.Call("enable");
    // Long enough for one run, in which the handler disables and enables the sensor from inside
    // its own event.
    world.Run(0.15f);
    EXPECT_TRUE(GetSensor().IsRunning());
}

TEST_F(CreatureSensors, NeedACreatureScriptThatHandlesAnEventInSomeState)
{
    AddPrey(kOrigin);
    const auto senses = [&](const Probe& probe) {
        probe.Call("setrangecallback", 10, -5, 5);
        probe.Call("enable");
        world.Run(0.2f);
        return probe.Call<bool>("iscreatureinrange");
    };
    EXPECT_FALSE(senses(world.Value("creaturesensor", NativeName("prey"))));
    // This one belongs to a creature's script, but the class handles none of the sensor's events.
    EXPECT_FALSE(senses(MemberOf(Birth({}, ClassWith("creaturesensor", NativeName("prey")).name))));

    AsmClass& sleeper = ClassWith("creaturesensor", NativeName("prey"));
    // One handler in a state that is not active is enough, even for an event that does not occur
    // here, and a derived class inherits it.
    sleeper.State("awake").Event("oncreatureoutofrange", {{"id", kInt}, {"who", "creature"}});
    world.Class("heir", sleeper.name);
    EXPECT_TRUE(senses(MemberOf(Birth({}, "heir"))));
}

}  // namespace
}  // namespace qelNatives
