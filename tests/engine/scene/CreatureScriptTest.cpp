/*
 * Exercises the scripts that creatures carry: small script classes are assembled in the
 * "creatures" package, bound to creature classes by name and run by births and frames. The script
 * object belongs to the life of its creature, so the tests read its members to see whether it ran,
 * started over or was emptied. A script class has to be added before a creature of its class is
 * born.
 */
#include "scene/script/CreatureScript.h"
#include "files/tuning/TuningData.h"
#include "scene/components/BoneTracker.h"
#include "tests/engine/scene/SceneTest.h"

namespace qelScene {
namespace {

using namespace support;

struct CreatureScriptTest : SceneTest {
    AsmClass& AddScript(const std::string& name)
    {
        return scripts.Package("creatures").Class(name, "creaturescript");
    }

    /// A class whose script counts its ticks.
    void AddCounterClass()
    {
        AsmClass& counter = AddScript("counter").Member("ticks", kInt);
        // Yield ends the turn, so the loop adds one for each time the script is run.
        counter.Body().Label("again").Increment("ticks").Yield().Jump("again");
        AddClass("counter", {.scriptClass = "counter"});
    }

    static int GetTicks(const Creature& creature)
    {
        return Member<int>(*creature.GetScriptObject(), "ticks");
    }
};

TEST_F(CreatureScriptTest, IsTickedByItsCreatureAndEmptiedAtItsDeath)
{
    AddCounterClass();
    Creature& creature = Birth("counter");
    // With no interval, the creature and its script are updated in each frame.
    creature.SetUpdateInterval(0);
    RunFrames();
    // Read after a first frame, so that the five frames that follow can be counted from here
    // whatever the birth itself added.
    const int before = GetTicks(creature);
    RunFrames(5);
    EXPECT_EQ(GetTicks(creature), before + 5);

    // Keeps the script object from being collected, so that it can still be inspected after its
    // creature has died.
    const GCRootPtr script = creature.GetScriptObject();
    creature.Destroy();
    EXPECT_EQ(script->GetData(), nullptr);
    EXPECT_EQ(script->GetCreature(), nullptr);
    EXPECT_EQ(script->GetThread(), nullptr);
}

TEST_F(CreatureScriptTest, UnhandledBirthDataStartsItOver)
{
    AddCounterClass();
    Creature& creature = Birth("counter");
    RunFrames(5);
    const auto data = MakeRef<TuningData>(AllocKind::Game);
    EXPECT_TRUE(creature.SendMessage(BirthDataMessage(true, data)));
    // The five frames had counted further. A count of 1 with no frame run since means that the
    // members were reset and the body ran once inside SendMessage.
    EXPECT_EQ(GetTicks(creature), 1);
    EXPECT_EQ(creature.GetBirthValue(), data);
    EXPECT_EQ(creature.GetScriptObject()->GetCreature(), &creature);
}

TEST_F(CreatureScriptTest, AMemberFindsTheCreatureThatIsNamedLikeItsClass)
{
    AddScript("door");
    AddScript("lever");
    AddScript("guard").Member("door", "door").Member("lever", "lever");
    for (const char* name : {"door", "guard"}) {
        AddClass(name, {.scriptClass = name});
    }
    const Creature& door = Birth("door", {.name = "door"});
    // This creature is named "lever" but has the script of a door, so it does not fit a member of
    // the type lever, which stays null below.
    Birth("door", {.name = "lever"});

    const ScriptObject& guard = *Birth("guard").GetScriptObject();
    EXPECT_EQ(Member<ScriptRef<ScriptObject>>(guard, "door").Get(), door.GetScriptObject());
    EXPECT_EQ(Member<ScriptRef<ScriptObject>>(guard, "lever").Get(), nullptr);
}

TEST_F(CreatureScriptTest, PlaysTheAnimationsThatItHasAndWaitsTenSecondsForOthers)
{
    AddScript("figure");
    AddFigureClass({.scriptClass = "figure"});
    CreatureScript& script = *CreatureScript::Of(&Birth("figure"));
    EXPECT_EQ(script.PlayAnimation(kEmptySymbol, 1), nullptr);

    // The figure has "walk", and the wait ends with the animation, between 1.9 and 2.1 s. It has
    // no "dance", so that wait ends at about 10 s instead.
    const struct {
        const char* name;
        float seconds;
    } cases[] = {{"walk", 2}, {"dance", 10}};
    for (const auto& [name, seconds] : cases) {
        // Rooted because the test goes on using the wait object after the call that made it.
        const GCRootPtr wait = script.PlayAnimation(Symbol(name), 2);
        wait->Update(seconds - 0.1f);
        EXPECT_TRUE(wait->IsRunning()) << name;
        wait->Update(0.2f);
        EXPECT_FALSE(wait->IsRunning()) << name;
    }
}

TEST_F(CreatureScriptTest, StoppingItTakesTheBoneTrackersAway)
{
    AddCounterClass();
    Creature& creature = Birth("counter");
    creature.SetComponent(ComponentKind::LastBoneTracker, MakeComponent<BoneTracker>());
    creature.GetScriptObject()->StopObject();
    EXPECT_EQ(creature.GetComponent(ComponentKind::LastBoneTracker), nullptr);
}

TEST_F(CreatureScriptTest, EventsReachTheHandlerOfThePresentState)
{
    AsmClass& guard = AddScript("guard").Member("heard", kInt);
    // Stores the code as it is and moves on to the state "alert", whose handler for the same event
    // stores it negated. Sending 3 twice therefore gives 3 and then -3.
    guard.Event("onplayerbehavior", {{"code", kInt}}).Get("code").Set("heard").GoTo("alert");
    guard.State("alert")
        .Event("onplayerbehavior", {{"code", kInt}})
        .Get("code")
        .Negate()
        .Set("heard");
    AddClass("guard", {.scriptClass = "guard"});
    CreatureScript& script = *CreatureScript::Of(&Birth("guard"));

    for (const int expected : {3, -3}) {
        CreatureScript::Send_onplayerbehavior(script, 3);
        EXPECT_EQ(Member<int>(script, "heard"), expected);
    }
    EXPECT_NE(CreatureScript::Call_gethitdata(script), nullptr);
}

}  // namespace
}  // namespace qelScene
