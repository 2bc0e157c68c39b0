/*
 * Tests the native side of scripts placed in levels: gunk, emitters, conveyors, winds, node
 * placers and signal faces, along with the chunk death effect as a script member. A test declares
 * script classes in the fixture's world, usually derived from a native class, and then creates an
 * object or a creature from them. It drives that object through C++ methods and messages or
 * through a probe that calls natives by name, and checks on either side that both see the same
 * state. Class declarations come before the objects made from them, and initial values before the
 * classes that inherit them.
 */
#include "game/creatures/level/LevelScripts.h"
#include "collision/CollisionContact.h"
#include "core/tasks/TimeGroup.h"
#include "game/creatures/level/BaseGunkScript.h"
#include "game/creatures/level/EmitterScripts.h"
#include "game/creatures/senses/DetectorVisibility.h"
#include "game/effects/ChunkDeathEffect.h"
#include "scene/CreatureFlags.h"
#include "scene/CreatureMessage.h"
#include "tests/support/game/creatures/CreatureFixture.h"
#include "world/splines/Spline.h"

namespace game {
namespace {

class LevelScriptsTest : public CreatureFixture {};

TEST_F(LevelScriptsTest, GunkKeepsCollisionReportsFromItsScriptAndDiesOnce)
{
    world.Class("gunk", "basegunkscript");
    Creature& gunk = Birth("gunk");
    auto& script = static_cast<BaseGunkScript&>(*gunk.GetScriptObject());
    EXPECT_TRUE(script.WantsTick());

    ContactList contacts(AllocKind::Misc);
    contacts.PushBack({});
    // The report only points at the list, so the list has to live until the message has been
    // handled.
    const SolidContactReport report{.contacts = &contacts};
    CollisionReportMessage collision(report);
    // True means that the message was dealt with here and goes no further; false, as for the other
    // message below, lets it pass on.
    EXPECT_TRUE(script.HandleMessage(collision));
    CreatureMessage other(MessageId::Message40005);
    EXPECT_FALSE(script.HandleMessage(other)) << "the rest go on as to a creature script";

    ScriptOf(gunk).Call("die");
    EXPECT_TRUE(gunk.HasFlag(CreatureFlag::kKilled));
}

TEST_F(LevelScriptsTest, AnEmitterKeepsTheLastAttractorItWasGiven)
{
    world.Class("fountain", "creatureemitterscript");
    Creature& fountain = Birth("fountain");
    const Probe probe = ScriptOf(fountain);
    const auto& emitter = static_cast<const CreatureEmitterScript&>(*fountain.GetScriptObject());
    EXPECT_EQ(emitter.GetAttractor().strength, 0.0f);

    probe.Call("setattractor", Vec4(1, 2, 3, 1), 4.0);
    // The second call replaces the first completely: the strength becomes 8, not the sum of 12.
    probe.Call("setattractor", Vec4(5, 6, 7, 1), 8.0);
    EXPECT_EQ(emitter.GetAttractor().position, Vec4(5, 6, 7, 1));
    EXPECT_EQ(emitter.GetAttractor().strength, 8.0f);
    probe.Call("spawnphysob", Vec4(), Vec4(), 1, 2, 3, 4, 5, 6, 7, 8, 9, true, 10, 11);
    EXPECT_EQ(emitter.GetAttractor().strength, 8.0f) << "spawning is the script's";
}

TEST_F(LevelScriptsTest, AChunkDeathEffectMemberStartsEmptyWithOrWithoutInitialData)
{
    // One member has no initial data and the other has some, yet neither may hold an effect object
    // at the start.
    world.Class("crate")
        .Member("plain", "chunkdeatheffect")
        .Member("named", "chunkdeatheffect", "$rubble");
    const ScriptObject& crate = world.Start("crate");
    for (const char* member : {"plain", "named"}) {
        EXPECT_EQ(Member<ChunkDeathEffect>(crate, member).GetObject(), nullptr) << member;
    }
}

/// A straight spline from (0, 0, 0) to (100, 0, 0).
RefPtr<Spline> MakeLine(const char* name)
{
    // Each point has a handle on either side. The inner ones lie about a third and two thirds of
    // the way along, and the outer ones fall on the end points themselves, which keeps the line
    // straight.
    const Vec4 points[] = {kOrigin, {100, 0, 0, 1}};
    const Vec4 in[] = {kOrigin, {66, 0, 0, 1}};
    const Vec4 out[] = {{33, 0, 0, 1}, {100, 0, 0, 1}};
    return MakeRef<Spline>(AllocKind::QelScene, Symbol(name), points, in, out);
}

TEST_F(LevelScriptsTest, AConveyorMovesItsRiderAlongItsSplineWhetherEnabledOrNot)
{
    world.Class("belt", "baseconveyorscript");
    Creature& belt = Birth("belt");
    auto& conveyor = *BaseConveyorScript::From(belt.GetScriptObject());
    EXPECT_EQ(conveyor.GetSpline(), nullptr) << "its model names no spline";
    const Probe probe = ScriptOf(belt);
    EXPECT_TRUE(probe.Call<bool>("isenabled"));
    probe.Call("enable", false);
    EXPECT_FALSE(probe.Call<bool>("isenabled"));

    Member<float>(*belt.GetScriptObject(), "speed") = 20;
    Vec4 position;
    Vec4 rotation;
    const Vec4 turned{0, 0, 1, 0};
    // Without a spline the rider's position must still be written, unchanged, because the output
    // starts as a separate variable.
    conveyor.MoveAlongSpline({10, 5, 0, 1}, position, turned, rotation, 0.5f);
    EXPECT_EQ(position, Vec4(10, 5, 0, 1)) << "no spline";
    conveyor.SetSpline(MakeLine("belt"));
    // At a speed of 20, half a second carries the rider 10 units along the line, from x = 10 to
    // 20. Its offset of 5 to the side is kept, and a straight line adds no turn. The belt is still
    // disabled from above, which does not stop the movement.
    conveyor.MoveAlongSpline({10, 5, 0, 1}, position, turned, rotation, 0.5f);
    EXPECT_TRUE(Near(position, {20, 5, 0, 1}));
    EXPECT_EQ(rotation, turned);
}

/// A package may declare a plain class of a native type's name: its objects have the members but
/// not the native side.
TEST_F(LevelScriptsTest, APlainClassOfTheNativeTypesNameIsNoWindAndNoConveyor)
{
    // These classes take the native types' names but derive from other bases, so objects of them
    // lack the wind's or the conveyor's C++ part.
    world.Class("basewindscript", "basescript");
    world.Class("gust", "basewindscript");
    world.Class("baseconveyorscript", "creaturescript");
    world.Class("belt", "baseconveyorscript");
    world.Load();
    EXPECT_EQ(BaseWindScript::New("gust"_sym, "test"_sym), nullptr);
    EXPECT_EQ(BaseWindScript::New("basewindscript"_sym, "test"_sym), nullptr);
    // Empty names ask for the native type's own class, which the plain class of the same name must
    // not hide.
    const GCRootPtr<BaseWindScript> wind = BaseWindScript::New({}, {});
    EXPECT_NE(wind.Get(), nullptr) << "the native type's own class";
    Creature& belt = Birth("belt");
    ASSERT_NE(belt.GetScriptObject(), nullptr);
    // IsA is true here because it goes by the name. From must therefore look for the native side
    // itself, or it would hand out a conveyor that does not exist.
    EXPECT_TRUE(belt.GetScriptObject()->IsA("baseconveyorscript"_sym));
    EXPECT_EQ(BaseConveyorScript::From(belt.GetScriptObject()), nullptr);
}

TEST_F(LevelScriptsTest, AWindWithoutItsSplineHasNone)
{
    world.Class("calm", "basewindscript");
    world.Load();
    const GCRootPtr<BaseWindScript> calm = BaseWindScript::New("calm"_sym, "test"_sym);
    ASSERT_NE(calm.Get(), nullptr);
    // A class that names no spline is still a valid wind, so callers must be ready for null here.
    EXPECT_EQ(calm->GetSpline(), nullptr);
}

TEST_F(LevelScriptsTest, AWindKeepsTheSplineItsMemberNamesAndCanBeSwitchedOff)
{
    // The wind finds its spline by this name, so the line is made first and held for the whole
    // test.
    const RefPtr<Spline> line = MakeLine("draught");
    // A derived class takes the initial values of the members that it inherits.
    world.GetNativeClass("basewindscript").SetInitial("spline", "draught");
    world.Class("gust", "basewindscript");
    world.Class("rock");
    world.Load();
    const GCRootPtr<BaseWindScript> gust = BaseWindScript::New("gust"_sym, "test"_sym);
    ASSERT_NE(gust.Get(), nullptr);
    EXPECT_EQ(gust->GetSpline(), line.Get());
    // The class exists and is loaded, but it does not derive from the wind, so New gives null
    // instead of an object of the wrong type.
    EXPECT_EQ(BaseWindScript::New("rock"_sym, "test"_sym), nullptr) << "not a wind";
    const GCRootPtr<BaseWindScript> plain = BaseWindScript::New({}, {});
    ASSERT_NE(plain.Get(), nullptr);
    // The initial value was set on the native class itself, so a wind made without a derived class
    // has the spline as well.
    EXPECT_EQ(plain->GetSpline(), line.Get());

    const Probe probe = world.Object(*gust);
    EXPECT_TRUE(probe.Call<bool>("isenabled"));
    probe.Call("enable", false);
    EXPECT_FALSE(gust->IsEnabled());
}

TEST_F(LevelScriptsTest, ANodePlacerRunsInTheEditorsTimeAndSoOnWhileTheGameIsPaused)
{
    // Builds a class on the given base whose body sleeps for half a second and then sets its flag,
    // so the flag tells whether time passed for that object.
    const auto startNapper = [&](const std::string& base) -> ScriptObject& {
        AsmClass& napper = world.Class("napping" + base, base).Member("awake", kBool);
        napper.Body().Push(0.5).Sleep().Set("awake", true);
        return world.Start("napping" + base);
    };
    ScriptObject& placer = startNapper("nodeplacer");
    ScriptObject& ordinary = startNapper("basescript");
    EXPECT_EQ(&static_cast<BaseScript&>(placer).GetThread()->GetTimeGroup(),
              &TimeGroups::Get().GetEdit());
    // One second is run, twice the nap. The pause stops the ordinary script's clock but not the
    // editor's, so only the placer wakes.
    TimeGroups::Get().SetPaused(true);
    world.Run(1);
    // The time groups are reached through a global accessor, so the pause is lifted again before
    // the checks.
    TimeGroups::Get().SetPaused(false);
    EXPECT_TRUE(Member<bool>(placer, "awake"));
    EXPECT_FALSE(Member<bool>(ordinary, "awake"));
}

/// A face with a timeout of one second, crossed by the hero and another creature.
TEST_F(LevelScriptsTest, ASignalFaceTellsOfEachCrosserOnceUntilItsTimeoutHasPassed)
{
    AsmClass& tripwire = world.Class("tripwire", "signalfacescript")
                             .Member("players", kInt)
                             .Member("creatures", kInt);
    // Each event only adds to its own counter, so the counters show how often the face told its
    // script and which event it chose.
    tripwire.Event("onplayercrossed", {{"creature", "creature"}}).Increment("players");
    tripwire.Event("oncreaturecrossed", {{"creature", "creature"}}).Increment("creatures");
    world.Class("walker", "zubcreaturescript");
    Creature& face = Birth("tripwire");
    const RefPtr<Model> ball = LoadSphereModel("ball", GeometryKind::kGetHit);
    Creature& hero = Birth("walker", {.model = ball.Get()});
    Creature& other = Birth("walker", {.model = ball.Get()});
    // Both creatures share a class and a model; this setting is what makes the first one count as
    // the player.
    SetDetectorVisibility(&hero, DetectorVisibility::kHero);
    auto& script = static_cast<SignalFaceScript&>(*face.GetScriptObject());
    Member<float>(script, "rehittimeout") = 1;
    EXPECT_TRUE(script.QueryHook());
    EXPECT_FALSE(script.WantsTick());

    const auto cross = [&](std::initializer_list<Creature*> crossers) {
        ContactList contacts(AllocKind::Misc);
        for (Creature* crosser : crossers) {
            CollisionContact contact;
            // The face knows a crosser by the owner of the other side of the contact, so that is
            // the only field filled in.
            contact.other.owner = crosser->GetCollisionOwner();
            contacts.PushBack(contact);
        }
        ContactReportMessage message(contacts);
        EXPECT_TRUE(script.HandleMessage(message));
    };
    cross({&hero, &other});
    // The hero is still remembered from the first crossing, so this one is not told. The hero also
    // raises the player event alone, which leaves the creature count at 1.
    cross({&hero});
    EXPECT_EQ(IntOf(face, "players"), 1);
    EXPECT_EQ(IntOf(face, "creatures"), 1);
    // Ticks are wanted only while there are crossers whose timeout has to run down; before the
    // first crossing there were none.
    EXPECT_TRUE(script.WantsTick());

    script.Tick(0.6f);
    cross({&other});
    EXPECT_EQ(IntOf(face, "creatures"), 1) << "0.6 s after";
    script.Tick(0.6f);
    // The repeated crossing at 0.6 s did not restart the timeout. If it had, the other creature
    // would still have 0.4 s left here.
    EXPECT_EQ(script.GetCrosserCount(), 0) << "1.2 s after";
    cross({&other, &hero});
    EXPECT_EQ(IntOf(face, "players"), 2);
    EXPECT_EQ(IntOf(face, "creatures"), 2);

    // Both creatures have just crossed again and are remembered, so it is the reset, not the
    // timeout, that ends the need for ticks.
    CreatureMessage reset(MessageId::ResetCleared);
    script.HandleMessage(reset);
    EXPECT_FALSE(script.WantsTick()) << "a reset forgets them";
}

}  // namespace
}  // namespace game
