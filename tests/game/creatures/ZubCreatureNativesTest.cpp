#include "collision/Collideable.h"
#include "game/app/state/DoorRegistry.h"
#include "natives/creature/CreatureNatives.h"
#include "scene/CreatureManager.h"
#include "scene/components/CreatureComponent.h"
#include "scene/senses/CreatureGroup.h"
#include "tests/game/creatures/CreatureFixture.h"

#include <cmath>

namespace game {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

constexpr float kQuarterTurn = 1.5707964f;

class ZubCreatureNatives : public CreatureFixture {
protected:
    ZubCreatureNatives()
    {
        DoorRegistry::Create();
        Script("actor");
    }
    ~ZubCreatureNatives() override { DoorRegistry::Destroy(); }

    Creature& BirthActor(const Vec4& position = kOrigin, const Vec4& rotation = {})
    {
        return Birth("actor", {.position = position, .rotation = rotation});
    }

    /// A class whose body calls every native of the creature script once, its arguments being
    /// the default values of their types, or the creature in its member "victim". Counts the calls.
    void AssembleEveryNativeCaller(const std::string& name)
    {
        AsmCode& body = Script(name).Member("calls", kInt).Member("victim", "creature").Body();
        for (const AsmMethod& method : world.GetNativeClass("zubcreaturescript").methods) {
            if (!method.isNative) {
                continue;
            }
            const AsmFunction& native = method.signature;
            for (const AsmVariable& parameter : native.parameters) {
                if (parameter.type.name == "creature") {
                    body.Get("victim");
                    continue;
                }
                const std::string local = "local" + std::to_string(body.GetLocals().size());
                body.Local(local, parameter.type).Get(local);
            }
            if (native.kind == ScriptFunctionKind::Sequence) {
                body.Start(native.name);
            } else if (body.Call(native.name); native.result.kind != kVoid) {
                body.Pop();
            }
            body.Increment("calls");
        }
    }
};

TEST_F(ZubCreatureNatives, AllBearMissingDeadAndLiveArgumentsWithAndWithoutACreature)
{
    AssembleEveryNativeCaller("tester");
    constexpr int kNatives = 49;
    EXPECT_EQ(Member<int>(world.Start("tester"), "calls"), kNatives);

    for (const bool victimDies : {false, true}) {
        Creature& victim = BirthActor({10, 0, 0, 1});
        ScriptObject& withoutCreature = world.Create("tester");
        Member<CreatureValue>(withoutCreature, "victim") = &victim;
        Creature& self = Birth("tester");
        Member<CreatureValue>(*self.GetScriptObject(), "victim") = &victim;
        if (victimDies) {
            victim.Destroy();
        }
        withoutCreature.StartObject();
        self.GetScriptObject()->StopObject();
        self.GetScriptObject()->StartObject();
        EXPECT_EQ(Member<int>(withoutCreature, "calls"), kNatives) << victimDies;
        EXPECT_EQ(IntOf(self, "calls"), 2 * kNatives) << victimDies;
        SceneFixture::RunFrames(2);
    }
}

TEST_F(ZubCreatureNatives, MeasureFromTheirCreatureOrAnswerZero)
{
    Creature& self = BirthActor({1, 2, 0, 1});
    Creature& other = BirthActor({4, 6, 0, 1}, {0, 0, 0.5f});
    const Probe script = ScriptOf(self);

    EXPECT_EQ(script.Call<float>("getdistancetocreature", &other), 5.0f);
    EXPECT_EQ(script.Call<float>("getdistancetocreature", nullptr), 0.0f);
    EXPECT_EQ(script.Call<Vec4>("getpositionofcreature", &other), other.GetPosition());
    EXPECT_EQ(script.Call<Vec4>("getrotationofcreature", &other), Vec4(0, 0, 0.5f, 0));
    EXPECT_EQ(script.Call<CreatureValue>("myself").Get(), &self);

    // The level direction from one to the other is (0.6, 0.8).
    EXPECT_TRUE(Near(script.Call<Vec4>("calchitvel", &self, &other, 10, 7), {6, 8, 7}));
    for (Creature* missing : {&self, static_cast<Creature*>(nullptr)}) {
        const Vec4 hit = missing ? script.Call<Vec4>("calchitvel", nullptr, &other, 10, 7)
                                 : script.Call<Vec4>("calchitvel", &self, nullptr, 10, 7);
        EXPECT_EQ(hit, Vec4(0, 0, 500, 0));
    }
    EXPECT_EQ(script.Call<float>("distancebetween", Vec4{1, 1, 1}, Vec4{4, 5, 1}), 5.0f);

    // Where it stood when first asked.
    EXPECT_EQ(script.Call<Vec4>("getrootpositionofcreature", &other), Vec4(4, 6, 0, 1));
    other.SetPosition({9, 9, 9, 1});
    EXPECT_EQ(script.Call<Vec4>("getrootpositionofcreature", &other), Vec4(4, 6, 0, 1));
}

TEST_F(ZubCreatureNatives, ReadAMissingVectorAsZeroButCallNothingWithoutAnyArgument)
{
    Creature& self = BirthActor({1, 2, 0, 1});
    const Probe script = ScriptOf(self);
    EXPECT_EQ(script.Call<float>("distancebetween", nullptr, Vec4{3, 4, 0}), 5.0f);
    EXPECT_EQ(script.Call<float>("distancebetween", Vec4{0, 3, 4}, nullptr), 5.0f);
    script.Call("teleport", Vec4{7, 8, 9}, nullptr);
    EXPECT_EQ(self.GetPosition(), Vec4(7, 8, 9, 1));
    EXPECT_EQ(self.GetRotation(), Vec4(0, 0, 0, 0));

    // With no argument at all the native does not run, and the variable keeps its value.
    Script("caller")
        .Member("result", kFloat, 42.0)
        .Function("measure")
        .PushNull()
        .PushNull()
        .Call("distancebetween")
        .Set("result");
    EXPECT_EQ(Member<float>(world.Start("caller"), "result"), 42.0f);
}

TEST_F(ZubCreatureNatives, TurnALocalOffsetByTheCreaturesAnglesIntoTheWorld)
{
    const struct {
        Vec4 rotation;
        Vec4 offset;
        Vec4 world;
    } cases[] = {
        {{0, 0, 0}, {1, 2, 3}, {11, 2, 3, 1}},
        {{0, 0, kQuarterTurn}, {1, 0, 0}, {10, 1, 0, 1}},
        // A quarter turn about y takes x down to -z; then z turns the level part only.
        {{0, kQuarterTurn, kQuarterTurn}, {1, 0, 0}, {10, 0, -1, 1}},
    };
    for (const auto& [rotation, offset, expected] : cases) {
        const Probe script = ScriptOf(BirthActor({10, 0, 0, 1}, rotation));
        EXPECT_TRUE(Near(script.Call<Vec4>("localoffsettoworldpos", offset), expected, 1e-5f))
            << rotation;
    }
}

TEST_F(ZubCreatureNatives, FindTheNearestOtherLiveMembersOfAGroup)
{
    AsmClass& packer = Script("packer", "actor").Member("near", ArrayOf("creature"));
    packer.Function("gather", kVoid, {{"range", kFloat}, {"group", kSymbol}})
        .Get("range")
        .Get("group")
        .Call("getclosestcreaturesingroup")
        .Set("near");
    Creature& self = Birth("packer");
    Creature& far = BirthActor({8, 0, 0, 1});
    Creature& edge = BirthActor({0, 5, 0, 1});
    Creature& tie = BirthActor({-5, 0, 0, 1});
    Creature& inside = BirthActor({3, 3, 0, 1});
    Creature& dead = BirthActor({1, 0, 0, 1});
    const RefPtr<CreatureGroup> group = GetCreatureGroup("pack"_sym);
    for (Creature* member : {&far, &inside, &self, &dead, &tie, &edge}) {
        group->Add(member);  // each goes in front
    }
    dead.Destroy();
    const Probe script = ScriptOf(self);

    EXPECT_EQ(script.Call<CreatureValue>("getclosestcreatureingroup", "pack").Get(), &inside);
    EXPECT_EQ(group->GetMembers().GetCount(), 5u) << "the dead are taken out";
    inside.Destroy();
    EXPECT_EQ(script.Call<CreatureValue>("getclosestcreatureingroup", "pack").Get(), &edge)
        << "of two as near, the earlier in the group";
    EXPECT_FALSE(script.Call<CreatureValue>("getclosestcreatureingroup", "none"));

    const auto gather = [&](float range, const char* name) {
        Call(*self.GetScriptObject(), "gather", range, Symbol(name));
        std::vector<Creature*> found;
        for (const CreatureValue& creature :
             Member<ScriptArrayOf<CreatureValue>>(*self.GetScriptObject(), "near")
                 ->GetElements<CreatureValue>()) {
            found.push_back(creature.Get());
        }
        return found;
    };
    EXPECT_THAT(gather(5.01f, "pack"), ElementsAre(&edge, &tie));
    EXPECT_THAT(gather(5, "pack"), IsEmpty()) << "a member at the range is out of it";
    EXPECT_THAT(gather(100, "none"), IsEmpty());

    ScriptObject& homeless = world.Start("packer");
    Call(homeless, "gather", 100.0f, "pack"_sym);
    EXPECT_TRUE(Member<ScriptArrayOf<CreatureValue>>(homeless, "near")
                    ->GetElements<CreatureValue>()
                    .empty());
}

TEST_F(ZubCreatureNatives, ListTheLiveCreaturesOfAClass)
{
    world.Package("creatures").Class("beast", "zubcreaturescript");
    scene.AddClass("wolf", {.scriptClass = "beast"});
    scene.AddClass("sheep", {.scriptClass = "beast"});
    Creature& wolf = scene.Birth("wolf");
    scene.Birth("sheep");
    Creature& second = scene.Birth("wolf");
    Creature& gone = scene.Birth("wolf");
    gone.Destroy();
    const Probe script = ScriptOf(BirthActor());

    const auto wolves = script.Call<NTCreatureList>("getcreaturesinclass", "wolf");
    ASSERT_EQ(wolves.GetCount(), 2);
    EXPECT_EQ(wolves.GetAt(0), &wolf);
    EXPECT_EQ(wolves.GetAt(1), &second);
    for (const char* none : {"", "goat"}) {
        EXPECT_EQ(script.Call<NTCreatureList>("getcreaturesinclass", none).GetCount(), 0) << none;
    }
}

}  // namespace
}  // namespace game
