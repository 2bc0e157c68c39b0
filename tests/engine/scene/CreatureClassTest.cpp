/*
 * Drives a creature class from its stored properties to living creatures. Payloads go through the
 * fixture's Load or straight to EtpDataLoader, the loaded data yields a factory that
 * FindCreatureFactory can name, and Birth or BirthCreature makes creatures from it. A failure can
 * show at either stage, as a missing factory or as a null birth, and the tests keep the two apart.
 * Settings, class behaviours and reels sit in shared managers, so what a test changes there can
 * outlast it.
 */
#include "collision/CollisionSystem.h"
#include "core/config/Settings.h"
#include "files/tuning/TuningData.h"
#include "platform/kernel/Console.h"
#include "scene/classes/EtpList.h"
#include "scene/script/BaseCreatureScript.h"
#include "tests/engine/scene/SceneTest.h"
#include "tests/support/files/Damage.h"
#include "tests/support/files/TuningWriter.h"

namespace qelScene {
namespace {

using support::CreatureClassWriter;
using CreatureClassTest = SceneTest;

TEST_F(CreatureClassTest, ReadsPropertiesSpelledOutInBytes)
{
    const uint8_t bytes[] = {
        1,    0,    0,    0,    1,   0, 0, 0, 'm', 0, 0, 0,  // One part of one model.
        1,    0,    0,    0,    'r', 0, 0, 0,                // One required reel.
        0,    0,    0,    0,    0,   0, 0, 0,                // No symbols, no optional reels.
        'p',  0,    'b',  0,    's', 0, 0, 0,                // Property, behaviour, script class.
        0,    0,    0x80, 0x3f, 0,   0, 0, 0, 0,   0, 0, 0x40, 1, 0, 0,  0,
        0xfe, 0xff, 0xff, 0xff, 9,   0, 0, 0, 4,   0, 0, 0,    3, 0, 0,  0,
        0,    0,    0,    2,    0,   0, 0, 0, 0,   0, 0, 0,    0, 0, 255};
    auto* data = static_cast<EtpData*>(Load("etpdata", "imp", support::ChunkWriter().Raw(bytes)));
    ASSERT_NE(data, nullptr);

    const EtpProperties& properties = data->GetProperties();
    EXPECT_EQ(properties.parts[0][0], "m");
    EXPECT_EQ(properties.requiredReels[0], "r");
    // The three names are joined so that one comparison also catches a value that landed in the
    // wrong field.
    EXPECT_EQ(properties.propertyName + properties.behaviorName + properties.scriptClassName,
              "pbs");
    EXPECT_THAT(properties.values, ElementsAre(1, 0, 2));
    EXPECT_THAT(properties.spheres[0], testing::FieldsAre(-2, 9, 4, 3));
    EXPECT_EQ(properties.flags, 1 << 3 | 1 << 14);
    // Loading has a side effect: the behaviour is also registered with the manager, under the
    // resource name and not a name from the payload.
    EXPECT_EQ(BehaviorManager::Instance().GetClassBehavior("imp"), "b");
    // The second load brings no bytes to parse, so the equal pointer shows that a name already
    // loaded is answered with the existing object.
    EXPECT_EQ(Load("etpdata", "imp", {}), data);
}

TEST_F(CreatureClassTest, SurvivesDamagedProperties)
{
    // Parts, symbols, an optional reel, a behaviour and a sphere are filled in, so that damage can
    // strike any of these sections.
    const CreatureClassWriter valid{.parts = {{kCube, "cube=20"}, {kCube}},
                                    .symbols = {"tag"},
                                    .optionalReels = {"wave"},
                                    .behavior = kInert,
                                    .spheres = {{5, 10, 0, 1}}};
    support::ExpectSurvivesDamage(valid.GetPayload(), [&](ResourceInput& input) {
        // The loader is called directly because Load would answer a repeated "imp" with the object
        // from the first attempt and skip the parsing.
        const RefPtr<RefCounted> data = EtpDataLoader::Get().Load(input, "imp"_sym);
        // A successful load leaves a behaviour registered for "imp"; without this it would carry
        // over into the next damaged input.
        BehaviorManager::Instance().ClearClassBehaviors();
        return data != nullptr;
    });
}

TEST_F(CreatureClassTest, DoesNotLoadWithoutWhatItNeeds)
{
    // In order: no parts, a second model that does not exist, a required reel that does not exist,
    // an unknown behaviour, and no behaviour.
    const CreatureClassWriter cases[] = {
        {.behavior = kInert},
        {.parts = {{kCube, "absent=5"}}, .behavior = kInert},
        {.parts = {{kCube}}, .requiredReels = {"absent"}, .behavior = kInert},
        {.parts = {{kCube}}, .behavior = "absent"},
        {.parts = {{kCube}}},
    };
    std::string name;
    for (const CreatureClassWriter& properties : cases) {
        // The name grows to "x", "xx", "xxx" and so on, since a name that is already loaded would
        // not be loaded again. The result is ignored; what counts is whether a factory came of it.
        Load("etpdata", name += 'x', properties.GetPayload());
        EXPECT_EQ(FindCreatureFactory(name.c_str()), nullptr) << name;
    }
    EXPECT_EQ(BirthCreature("unknown"), nullptr);
}

TEST_F(CreatureClassTest, AClassThatIsNotFoundIsAskedForTwice)
{
    const host::ConsoleCapture console;
    EXPECT_EQ(BirthCreature("unknown"), nullptr);
    const std::string_view failure = "ResourceType etpdata, ResourceName unknown\n";
    const std::string& text = console.GetText();
    const size_t first = text.find(failure);
    ASSERT_NE(first, std::string::npos);
    // Searching from first + 1 finds a second copy of the message. This asks for at least two
    // copies, not for exactly two.
    EXPECT_NE(text.find(failure, first + 1), std::string::npos);
}

TEST_F(CreatureClassTest, ABirthReadsTheTraceSettingOnlyOnce)
{
    host::ConsoleCapture console;
    AddClass("imp");
    Birth("imp");
    // An earlier birth in the same process may have read the setting already, so the first birth
    // is used to find out which way tracing stands.
    const bool traced = console.Contains("#begin Creature: birthed imp");
    const int32_t setting = Settings::Get().GetInt("verbosetrace"_sym, 0);
    // Set against what was observed, not against the stored value. If births read the setting
    // again, the next one would behave differently from the first.
    Settings::Get().SetInt("verbosetrace"_sym, traced ? 0 : 1);
    console.Clear();
    Birth("imp");
    EXPECT_EQ(console.Contains("#begin Creature: birthed imp"), traced);
    EXPECT_EQ(console.Contains("#end Creature: birthed imp"), traced);
    Settings::Get().SetInt("verbosetrace"_sym, setting);
}

TEST_F(CreatureClassTest, AnUnknownBehaviourPreventsBirthsButAnUnknownScriptDoesNot)
{
    AddClass("brainless", {.behavior = "absent", .scriptClass = "absent"});
    // A factory exists here although neither name can be found, so the unknown behaviour is not
    // noticed until a birth is tried.
    EXPECT_NE(FindCreatureFactory("brainless"), nullptr);
    EXPECT_EQ(BirthCreature("brainless"), nullptr);

    AddClass("mute", {.scriptClass = "absent"});
    EXPECT_EQ(Birth("mute").GetScriptObject(), nullptr);
}

TEST_F(CreatureClassTest, GivesItsCreaturesModelsTuningDataAndFlags)
{
    const Model& far = AddModel("far");
    const auto addTuning = [&](const ChunkTag& tag, const char* name) {
        return Load(tag, name, support::TuningWriter().GetPayload());
    };
    // Three ways to be found: this one bears the name of the class, the next that of its
    // behaviour, and the last is asked for by name at birth.
    const RefCounted* classData = addTuning("tunedata", "imp");
    const RefCounted* usualIntro = addTuning("defintrotunedata", "spy");
    const RefCounted* otherIntro = addTuning("defintrotunedata", "angry");
    AddClass("imp", {.parts = {{kCube, "far=20", "far"}},
                     .behavior = "spy",
                     .flags = {EtpFlag::Static, EtpFlag::LightingOff}});

    const Creature& imp = Birth("imp");
    EXPECT_STREQ(imp.GetName().GetText(), "birthed imp");
    EXPECT_EQ(imp.GetModelInst().GetPart(1), &far);
    const auto distances = imp.GetModelInst().GetSquaredDistances();
    // Distances are kept squared: "far=20" gives 20 * 20 = 400, and the entries without a number
    // give 0.
    EXPECT_THAT(std::vector(distances.begin(), distances.end()), ElementsAre(0, 400, 0));
    // The one class flag Static turns into two flags on the creature.
    EXPECT_TRUE(imp.HasFlag(CreatureFlag::kStatic) && imp.HasFlag(CreatureFlag::kNotDynamic));
    EXPECT_EQ(imp.GetComponent(ComponentKind::Lighting), nullptr);

    const auto& spy = static_cast<Spy&>(*imp.GetBehavior());
    EXPECT_EQ(spy.birthValue, usualIntro);
    EXPECT_EQ(spy.classData, classData);
    EXPECT_EQ(BirthCreature("imp", {}, "angry"_sym)->GetBirthValue(), otherIntro);
}

TEST_F(CreatureClassTest, KeepsItsReelsInPlaceOfADefinitionIfAsked)
{
    AddFigureClass({.optionalReels = {"wave"}, .flags = {EtpFlag::KeepReels}});
    const CreatureFactory& factory = *FindCreatureFactory("figure");
    EXPECT_EQ(factory.GetAnimation(), nullptr);
    // The size is asserted because index 2 is read next. The optional reel comes after the two
    // that the figure class has already.
    ASSERT_EQ(factory.GetReels().size(), 3u);
    EXPECT_EQ(AnimManager::Get().FindAnimReel("wave"_sym), factory.GetReels()[2]);
}

TEST_F(CreatureClassTest, WaitsAsPendingUntilItIsWantedOrReleased)
{
    AddClass("imp");
    Creature& imp = Birth("imp");
    // Weak, so that the test does not keep the factory alive and can see when it goes.
    const WeakPtr factory = imp.GetFactory();
    ReleasePendingCreatureFactory();
    imp.Destroy();
    // Neither the release made while imp lived nor the death of imp ended the factory, so the next
    // birth gets the same one without a new load.
    ASSERT_TRUE(factory);

    Creature& second = Birth("imp");
    EXPECT_EQ(second.GetFactory(), factory);
    second.Destroy();
    EXPECT_FALSE(ReleasePendingCreatureFactory());
    EXPECT_FALSE(factory);
}

TEST_F(CreatureClassTest, ItsSpheresLeaveTheBodiesOfOtherClassesIntact)
{
    // Each sphere is written as height, radius, part and one more value: 3 and 5 here become a
    // centre 3 above the creature and a radius of 5. The second class is loaded afterwards to see
    // whether it disturbs the first.
    AddClass("small", {.spheres = {{3, 5, 0, 1}}});
    AddClass("large", {.spheres = {{0, 50, 0, 1}}});
    const Creature& small = Birth("small", {.position = {100, 0, 0, 1}});
    const Creature& large = Birth("large");
    RunFrames();

    Vec4 centre;
    EXPECT_EQ(large.GetCollisionPart(1, centre)->radius, 50);
    const CollisionSphere* sphere = small.GetCollisionPart(1, centre);
    EXPECT_EQ(sphere->radius, 5);
    EXPECT_EQ(sphere->kinds, GeometryKind::kSolid);
    EXPECT_TRUE(Near(centre, {100, 0, 3}));
    EXPECT_EQ(small.GetCollisionPart(2, centre), nullptr);
}

TEST_F(CreatureClassTest, ResolvesScriptClassesByPackage)
{
    scripts.Package("zoo").Class("ape");
    const ScriptClass* ape = &scripts.GetLoadedClass("ape");
    EXPECT_EQ(ResolveScriptClass("Ape", "zoo"_sym), ape);
    // The first step of a path names the package and overrides the one passed in, and case does
    // not matter. A bare name is sought in the given package alone, so the last lookup fails.
    EXPECT_EQ(ResolveScriptClass("Zoo/cages/Ape", "creatures"_sym), ape);
    EXPECT_EQ(ResolveScriptClass("ape", "creatures"_sym), nullptr);
}

TEST_F(CreatureClassTest, TheListGivesTheLastCompleteLineOfAName)
{
    Settings::Get().LoadText("{ symbol list.txt \"classes.txt\"; }");
    // Two lines name imp and the later one wins, with either slash and in any case. The line
    // "+ape" is found neither with nor without its sign, and elk is missed because its line has no
    // line end.
    AddDiscFile("classes.txt", "old\\imp.etp\r\nnew\\Imp.etp\r\nnew/+ape.etp\nnew/elk.etp");
    EXPECT_THAT(GetETPFileName("IMP").CStr(), testing::StrCaseEq("new/imp.etp"));
    for (const char* name : {"ape", "+ape", "elk"}) {
        EXPECT_EQ(GetETPFileName(name), "");
    }
}

}  // namespace
}  // namespace qelScene
