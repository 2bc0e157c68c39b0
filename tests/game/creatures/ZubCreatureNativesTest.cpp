/*
 * Runs the native functions of the script class zubcreaturescript on born creatures and checks
 * both their answers and the engine state they change. The fixture sets up the global door
 * registry and an empty script class "actor", which BirthActor attaches to a creature at a given
 * place and angle. Many calls go through a Probe on the creature's script object. Where a dead
 * creature, an array result or a script event is involved, the tests assemble small script
 * classes, start or call them, and read the outcome from their members. Many positions form 3-4-5
 * triangles, so that distances and directions come out exact.
 */
#include "collision/Collideable.h"
#include "game/app/state/DoorRegistry.h"
#include "natives/creature/CreatureNatives.h"
#include "scene/CreatureManager.h"
#include "scene/components/CreatureComponent.h"
#include "scene/senses/CreatureGroup.h"
#include "tests/support/game/creatures/CreatureFixture.h"

#include <cmath>

namespace game {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// Half of pi, rounded to float. Its cosine is not exactly zero, so positions turned by it are
// compared with Near and not with equality.
constexpr float kQuarterTurn = 1.5707964f;

class ZubCreatureNatives : public CreatureFixture {
protected:
    ZubCreatureNatives()
    {
        // The registry is a global that lives from Create to Destroy. The registerasdoor native
        // reaches it, so it has to exist before a test starts a script.
        DoorRegistry::Create();
        Script("actor");
    }
    ~ZubCreatureNatives() override { DoorRegistry::Destroy(); }

    // The reference stays usable after Destroy in these tests, which goes on to compare its
    // address and read its flags.
    Creature& BirthActor(const Vec4& position = kOrigin, const Vec4& rotation = {})
    {
        return Birth("actor", {.position = position, .rotation = rotation});
    }

    /// A class whose body calls every native of the creature script once, its arguments being
    /// the default values of their types, or the creature in its member "victim". Counts the calls.
    void AssembleEveryNativeCaller(const std::string& name)
    {
        // The body pushes "victim" each time a creature is wanted, so a test chooses a missing,
        // live or dead argument by what it puts in that member before the object starts.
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
                // The number of locals declared so far goes into the name, which keeps names apart
                // across all the natives in the one body. The new local is never assigned, so Get
                // pushes the default value of its type.
                const std::string local = "local" + std::to_string(body.GetLocals().size());
                body.Local(local, parameter.type).Get(local);
            }
            // A sequence is started instead of called, so that it cannot hold up the body: the
            // test reads the full count of calls right after the start.
            if (native.kind == ScriptFunctionKind::Sequence) {
                body.Start(native.name);
            } else if (body.Call(native.name); native.result.kind != kVoid) {
                // A result that nobody takes has to leave the stack, or it would lie beneath the
                // arguments of the calls that follow.
                body.Pop();
            }
            // Counted after the call, so a native that broke off the body would leave the total
            // short.
            body.Increment("calls");
        }
    }
};

TEST_F(ZubCreatureNatives, AllBearMissingDeadAndLiveArgumentsWithAndWithoutACreature)
{
    AssembleEveryNativeCaller("tester");
    // Sequences are included in this number. It has to change along with the natives that the
    // class declares.
    constexpr int kNatives = 49;
    // Here "victim" was never set and the object belongs to no creature, so both the argument and
    // the caller's creature are missing.
    EXPECT_EQ(Member<int>(world.Start("tester"), "calls"), kNatives);

    for (const bool victimDies : {false, true}) {
        Creature& victim = BirthActor({10, 0, 0, 1});
        // Created but not yet started, which leaves time to fill "victim" before the body runs for
        // the first time.
        ScriptObject& withoutCreature = world.Create("tester");
        Member<CreatureValue>(withoutCreature, "victim") = &victim;
        // Birth already runs the body once, with "victim" still empty. The restart below runs it
        // again with the victim in place, which is why 2 * kNatives calls are expected of this
        // object.
        Creature& self = Birth("tester");
        Member<CreatureValue>(*self.GetScriptObject(), "victim") = &victim;
        if (victimDies) {
            // The victim dies after both members refer to it, so the natives receive a reference
            // to a dead creature and not an empty one.
            victim.Destroy();
        }
        withoutCreature.StartObject();
        self.GetScriptObject()->StopObject();
        self.GetScriptObject()->StartObject();
        EXPECT_EQ(Member<int>(withoutCreature, "calls"), kNatives) << victimDies;
        EXPECT_EQ(IntOf(self, "calls"), 2 * kNatives) << victimDies;
        // Gives the sequences that the bodies started some frames to run in, with the same
        // arguments.
        SceneFixture::RunFrames(2);
    }
}

TEST_F(ZubCreatureNatives, MeasureFromTheirCreatureOrAnswerZero)
{
    Creature& self = BirthActor({1, 2, 0, 1});
    Creature& other = BirthActor({4, 6, 0, 1}, {0, 0, 0.5f});
    const Probe script = ScriptOf(self);

    // From (1, 2) to (4, 6) is 3 along x and 4 along y, which makes 5.
    EXPECT_EQ(script.Call<float>("getdistancetocreature", &other), 5.0f);
    EXPECT_EQ(script.Call<float>("getdistancetocreature", nullptr), 0.0f);
    EXPECT_EQ(script.Call<Vec4>("getpositionofcreature", &other), other.GetPosition());
    EXPECT_EQ(script.Call<Vec4>("getrotationofcreature", &other), Vec4(0, 0, 0.5f, 0));
    EXPECT_EQ(script.Call<CreatureValue>("myself").Get(), &self);

    // The level direction from one to the other is (0.6, 0.8).
    EXPECT_TRUE(Near(script.Call<Vec4>("calchitvel", &self, &other, 10, 7), {6, 8, 7}));
    // The loop leaves out one creature at a time: with &self the first argument is null, with null
    // the second. Either way the answer is the fixed (0, 0, 500), in which the 10 and the 7 play
    // no part.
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
    // With null read as the origin, the distance is the length of (3, 4, 0), which is 5. The next
    // call does the same with the second argument missing.
    EXPECT_EQ(script.Call<float>("distancebetween", nullptr, Vec4{3, 4, 0}), 5.0f);
    EXPECT_EQ(script.Call<float>("distancebetween", Vec4{0, 3, 4}, nullptr), 5.0f);
    // The missing rotation sets the angles to zero, and the position gets a w of 1 although the
    // argument had 0.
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
    // The offset is turned first and then added to the creature's position (10, 0, 0). In the
    // second case a quarter turn about z takes x to y, which gives (10, 1, 0). The third case
    // fixes the order of the turns: z before y would also end at (10, 1, 0) instead of (10, 0,
    // -1).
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
    // Wraps the native, which answers with an array, and keeps that array in the member "near",
    // where the test can read it after the call.
    packer.Function("gather", kVoid, {{"range", kFloat}, {"group", kSymbol}})
        .Get("range")
        .Get("group")
        .Call("getclosestcreaturesingroup")
        .Set("near");
    // Stands at the origin and is a member of the group itself, so the searches have to pass over
    // their own creature. The distances of the others are 8 for far, 5 for edge and tie, about
    // 4.24 for inside and 1 for dead.
    Creature& self = Birth("packer");
    Creature& far = BirthActor({8, 0, 0, 1});
    Creature& edge = BirthActor({0, 5, 0, 1});
    Creature& tie = BirthActor({-5, 0, 0, 1});
    Creature& inside = BirthActor({3, 3, 0, 1});
    Creature& dead = BirthActor({1, 0, 0, 1});
    const RefPtr<CreatureGroup> group = GetCreatureGroup("pack"_sym);
    // From front to back the group then reads edge, tie, dead, self, inside, far. That order
    // settles which of two equally distant members is found first.
    for (Creature* member : {&far, &inside, &self, &dead, &tie, &edge}) {
        group->Add(member);  // each goes in front
    }
    // The dead one would be the nearest at a distance of 1, so finding it would show that dead
    // members are not passed over.
    dead.Destroy();
    const Probe script = ScriptOf(self);

    EXPECT_EQ(script.Call<CreatureValue>("getclosestcreatureingroup", "pack").Get(), &inside);
    EXPECT_EQ(group->GetMembers().GetCount(), 5u) << "the dead are taken out";
    inside.Destroy();
    EXPECT_EQ(script.Call<CreatureValue>("getclosestcreatureingroup", "pack").Get(), &edge)
        << "of two as near, the earlier in the group";
    EXPECT_FALSE(script.Call<CreatureValue>("getclosestcreatureingroup", "none"));

    // Each call replaces the array in "near", so the creatures are copied out before the next one.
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
    // The range 5.01 takes in edge and tie at 5 but not far at 8. The two come in the order of the
    // group.
    EXPECT_THAT(gather(5.01f, "pack"), ElementsAre(&edge, &tie));
    EXPECT_THAT(gather(5, "pack"), IsEmpty()) << "a member at the range is out of it";
    EXPECT_THAT(gather(100, "none"), IsEmpty());

    // An object without a creature has no position to measure from. The member must still hold an
    // array, an empty one, since it is followed without a check.
    ScriptObject& homeless = world.Start("packer");
    Call(homeless, "gather", 100.0f, "pack"_sym);
    EXPECT_TRUE(Member<ScriptArrayOf<CreatureValue>>(homeless, "near")
                    ->GetElements<CreatureValue>()
                    .empty());
}

TEST_F(ZubCreatureNatives, ListTheLiveCreaturesOfAClass)
{
    // Wolf and sheep share this script class, so leaving out the sheep shows that the search goes
    // by the creature's class and not by its script's.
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
    // Has to hold before the elements are read, hence ASSERT. The two live wolves come in the
    // order of their birth, and the destroyed third is left out.
    ASSERT_EQ(wolves.GetCount(), 2);
    EXPECT_EQ(wolves.GetAt(0), &wolf);
    EXPECT_EQ(wolves.GetAt(1), &second);
    // An empty name and an unknown one both give an empty list.
    for (const char* none : {"", "goat"}) {
        EXPECT_EQ(script.Call<NTCreatureList>("getcreaturesinclass", none).GetCount(), 0) << none;
    }
}

TEST_F(ZubCreatureNatives, SwitchTheSpheresAndBitsOfTheirCreaturesBody)
{
    const RefPtr<Model> model = LoadSphereModel("shell", GeometryKind::kSolid);
    Creature& self = Birth("actor", {.model = model.Get()});
    const Probe script = ScriptOf(self);
    const Collideable& body = *self.GetFirstCollideable();

    // Switched off twice on purpose: a second entry for the same sphere would keep it disabled
    // after the single switching on below.
    script.Call("toggleattacksphere", 2, false);
    script.Call("toggleattacksphere", 2, false);
    script.Call("togglegethitsphere", 4, false);
    EXPECT_FALSE(self.IsAttackSphereEnabled(2));
    EXPECT_FALSE(self.IsGetHitSphereEnabled(4));
    // Attack spheres and get-hit spheres are kept apart: number 4 was switched off for being hit
    // and still attacks.
    EXPECT_TRUE(self.IsAttackSphereEnabled(4));
    script.Call("toggleattacksphere", 2, true);
    EXPECT_TRUE(self.IsAttackSphereEnabled(2)) << "it was listed once";

    // The part bit works the other way round from the argument: it is set while the solid sphere
    // is off.
    script.Call("togglesolidsphere", 1, false);
    EXPECT_TRUE(self.GetCollisionPartBit(1));
    script.Call("togglesolidsphere", 1, true);
    EXPECT_FALSE(self.GetCollisionPartBit(1));

    // Taken before the switches, so that the comparisons below also show that the other bits stay
    // as they were.
    const uint32_t flags = body.GetFlags();
    const uint32_t mask = body.GetMask();
    const uint32_t user = body.GetUserWord();
    script.Call("setasenemydown");
    EXPECT_EQ(body.GetUserWord(), user | 0x20000);
    EXPECT_EQ(body.GetFlags(), flags | 0x1000000);
    EXPECT_EQ(body.GetMask(), mask | 0x1000000);
    script.Call("setasenemyup");
    EXPECT_EQ(body.GetUserWord(), user & ~0x20000u);
    EXPECT_EQ(body.GetFlags(), flags & ~0x1000000u);
    EXPECT_EQ(body.GetMask(), mask & ~0x1000000u);
    script.Call("setasenemyblocking", false);
    // The product of flags and mask keeps the bit only if both have it. The check after switching
    // back uses the union, which is free of the bit only if neither has it.
    EXPECT_EQ(body.GetFlags() & body.GetMask() & 0x8000000, 0x8000000u);
    script.Call("setasenemyblocking", true);
    EXPECT_EQ((body.GetFlags() | body.GetMask()) & 0x8000000, 0u);

    // Hiding does two things, suspending the body and flagging the creature, and showing it again
    // has to undo both.
    script.Call("hidecreature", &self, true);
    EXPECT_TRUE(body.IsSuspended());
    EXPECT_TRUE(self.HasFlag(CreatureFlag::kHidden));
    script.Call("hidecreature", &self, false);
    EXPECT_FALSE(body.IsSuspended());
    EXPECT_FALSE(self.HasFlag(CreatureFlag::kHidden));
}

TEST_F(ZubCreatureNatives, PlaceTheirCreatureAndDropItWhereItStands)
{
    // The floor lies at height 0 and reaches 100 to each side, so (10, 20) is above it.
    scene.AddScenery(CollisionShape().AddFloor({-100, -100, 0}, {100, 100, 0}));
    const RefPtr<Model> model = LoadSphereModel("pebble", GeometryKind::kSolid, 1);
    Creature& self = Birth("actor", {.model = model.Get()});
    const Probe script = ScriptOf(self);

    // The rotation is given in degrees here and read back from the creature in radians.
    script.Call("teleport", Vec4{10, 20, 5}, NTRotation::FromDegrees(0, 0, 90));
    EXPECT_EQ(self.GetPosition(), Vec4(10, 20, 5, 1));
    EXPECT_TRUE(Near(self.GetRotation(), {0, 0, kQuarterTurn}));
    // The position passed here differs from the creature's own in x and y, so keeping 10 and 20
    // shows that the drop starts from where it stands.
    script.Call("teleportonground", Vec4{50, 50, 50}, nullptr);
    const Vec4 ground = self.GetPosition();
    EXPECT_EQ(ground.x, 10);
    EXPECT_EQ(ground.y, 20);
    EXPECT_LT(ground.z, 5) << "it came down";
    script.Call("teleportonground", Vec4{-50, 0, 0}, Vec4{1, 1, 1});
    // The creature already rests on the floor, so a second drop leaves it exactly in place.
    EXPECT_EQ(self.GetPosition(), ground) << "the arguments are not used";
}

TEST_F(ZubCreatureNatives, AttackAnotherWithTheirOwnHitData)
{
    // clang-format off
    Script("fighter").Function("gethitdata", "hitdata").Local("hit", "hitdata")
        .Get("hit").FieldRef("code").Push(9).Store()
        .Get("hit").ReturnValue();
    // Copies the fields of the hit into members while the event runs, so that the test can read
    // them afterwards.
    Script("victim").Member("damage", kFloat).Member("reaction", kInt).Member("code", kInt)
        .Member("source", "creature")
        .Event("ongethit", {{"hit", "hitdata"}})
        .Get("hit").Field("damage").Set("damage")
        .Get("hit").Field("reaction").Set("reaction")
        .Get("hit").Field("code").Set("code")
        .Get("hit").Field("source").Set("source");
    // clang-format on
    Creature& fighter = Birth("fighter");
    Creature& victim = Birth("victim");
    const Probe script = ScriptOf(fighter);
    // Without a victim the call has to come to nothing. The second call follows on the same script
    // and is the one that is heard.
    script.Call("attackcreature", nullptr, 12.5f, 4);
    script.Call("attackcreature", &victim, 12.5f, 4);
    // The victim knows its attacker at once, before the frame is run after which its members are
    // read.
    EXPECT_TRUE(ScriptObjectOf(victim).IsRecentAttacker(&fighter));
    SceneFixture::RunFrame();
    const ScriptObject& heard = *victim.GetScriptObject();
    EXPECT_EQ(Member<float>(heard, "damage"), 12.5f);
    EXPECT_EQ(Member<int>(heard, "reaction"), 4);
    // The 9 comes from the fighter's gethitdata, so the native fills damage, reaction and source
    // into that object and leaves its other fields alone.
    EXPECT_EQ(Member<int>(heard, "code"), 9);
    EXPECT_EQ(Member<CreatureValue>(heard, "source").Get(), &fighter);
}

TEST_F(ZubCreatureNatives, KickThePhysicsBodiesOfTheirOwnKind)
{
    // A script class unrelated to "actor", for a creature that the kick has to pass over.
    Script("other");
    world.Class("body", "creaturephysicsscript");
    const RefPtr<Model> ball = LoadSphereModel("ball", GeometryKind::kSolid);
    const auto birthWithBody = [&](const char* script, const Vec4& position, const Vec4& rotation) {
        Creature& creature =
            Birth(script, {.position = position, .rotation = rotation, .model = ball.Get()});
        ScriptObject& body = world.Start("body");
        Member<float>(body, "inertiafactor") = 1;
        Member<float>(body, "simtickseconds") = 0.01f;
        // Body and creature are tied both ways: the creature's script holds the body in "physics",
        // and setcreature tells the body its creature. The body's own values are set before that
        // call.
        Member<ScriptRef<ScriptObject>>(*creature.GetScriptObject(), "physics") = &body;
        world.Object(body).Call("setcreature", &creature);
        // Plain auto would deduce a copy of the creature, so the lambda hands back a reference
        // wrapper.
        return std::ref(creature);
    };
    // Facing along y: a quarter turn about z.
    Creature& self = birthWithBody("actor", {3, 4, 0, 1}, {0, 0, kQuarterTurn});
    Creature& kin = birthWithBody("actor", {0, -2, 5, 1}, {});
    Creature& stranger = birthWithBody("other", {0, 2, 0, 1}, {});
    const Probe script = ScriptOf(self);

    // From the origin the level way to (3, 4) is (0.6, 0.8).
    script.Call("applyvelfrompos", Vec4{0, 0, 9}, 10, 7);
    // The height of the given point, 9, does not count. The level way times 10 gives (6, 8), and
    // the 7 becomes the upward part.
    EXPECT_TRUE(Near(ScriptObjectOf(self).GetVelocity(), {6, 8, 7}));
    script.Call("applyvelfromposontocreature", Vec4{0, 0, 0}, &kin, 10, 7);
    // The kin stands at (0, -2), so the level way to it is (0, -1) and the velocity is (0, -10,
    // 7).
    EXPECT_TRUE(Near(ScriptObjectOf(kin).GetVelocity(), {0, -10, 7}));
    script.Call("applyvelfromposontocreature", Vec4{0, 0, 0}, &stranger, 10, 7);
    EXPECT_EQ(ScriptObjectOf(stranger).GetVelocity(), g_vecZero) << "not of the caller's class";

    // Along the given creature's facing, as long as the vector times the scale.
    script.Call("applyvelincreaturedir", &self, Vec4{3, 0, 4}, 2);
    // The vector (3, 0, 4) has length 5, times the scale 2 is 10, all of it along y, where the
    // creature faces. The vector's own direction is not used.
    EXPECT_TRUE(Near(ScriptObjectOf(self).GetVelocity(), {0, 10, 0}));
    script.Call("applyvelincreaturedir", &kin, Vec4{0, 5, 0}, 1);
    // The kin only lends its facing, which is along x. The result (5, 0, 0) keeps nothing of the
    // earlier (0, 10, 0), so the velocity is replaced and not added to.
    EXPECT_TRUE(Near(ScriptObjectOf(self).GetVelocity(), {5, 0, 0})) << "on its own body";
}

TEST_F(ZubCreatureNatives, CrownTheHeirOrNoneButKeepTheHeroForADeadOne)
{
    // The heir goes through a script member, so setplayer can receive a reference whose creature
    // died after it was stored.
    Script("crowner").Member("heir", "creature").Body().Get("heir").Call("setplayer");
    Creature& crowner = Birth("crowner");
    ScriptObject& script = *crowner.GetScriptObject();
    const auto crown = [&](Creature* heir, bool heirDies = false) {
        Member<CreatureValue>(script, "heir") = heir;
        // The heir must die after the member refers to it and before the body runs again.
        // Restarting the object is what calls setplayer once more.
        if (heirDies) {
            heir->Destroy();
        }
        script.StopObject();
        script.StartObject();
    };

    Creature& hero = BirthActor();
    crown(&hero);
    ASSERT_EQ(GetPlayerCreature(), &hero);
    crown(&BirthActor(), true);
    EXPECT_EQ(GetPlayerCreature(), &hero) << "a dead heir names no player";
    EXPECT_FALSE(hero.HasFlag(CreatureFlag::kDying)) << "and the hero is not replaced";
    crown(nullptr);
    EXPECT_EQ(GetPlayerCreature(), nullptr) << "an empty reference clears the player";
}

TEST_F(ZubCreatureNatives, SeeOthersWithinTheirViewVolume)
{
    Creature& self = BirthActor();
    const Probe script = ScriptOf(self);
    // The angles are full widths, of which half lies on each side. A target straight to the side
    // is at 90 degrees, outside the 45 that a width of 90 allows but inside the 90.5 of 181. One
    // that is 45 degrees up needs a height above 90, so 60 fails and 91 passes. The range is 20,
    // and 30 is beyond it.
    const struct {
        Vec4 position;
        float horizontalFov;
        float verticalFov;
        bool inVolume;
    } cases[] = {
        {{10, 0, 0, 1}, 90, 90, true},  {{0, 10, 0, 1}, 90, 90, false},
        {{0, 10, 0, 1}, 181, 90, true}, {{10, 0, 10, 1}, 90, 60, false},  // 45 degrees up
        {{10, 0, 10, 1}, 90, 91, true}, {{30, 0, 0, 1}, 90, 90, false},   // out of range
    };
    for (const auto& [position, horizontalFov, verticalFov, inVolume] : cases) {
        Creature& target = BirthActor(position);
        EXPECT_EQ(
            script.Call<bool>("creatureinviewvolume", &target, horizontalFov, verticalFov, 20),
            inVolume)
            << position << horizontalFov << verticalFov;
        EXPECT_EQ(script.Call<bool>("canseecreature", &target, horizontalFov, verticalFov, 20),
                  inVolume)
            << position;
        // Removed so that the next case is judged with no earlier target in the scene.
        target.Destroy();
    }
    EXPECT_FALSE(script.Call<bool>("canseecreature", &self, 90, 90, 20)) << "not itself";
    // The volume test accepts the creature's own position; turning down oneself is a rule of
    // canseecreature alone.
    EXPECT_TRUE(script.Call<bool>("creatureinviewvolume", &self, 90, 90, 20));
    EXPECT_FALSE(script.Call<bool>("canseecreature", nullptr, 90, 90, 20));

    // The volume's pitch is measured from the x angle, the sight's from the y angle.
    self.SetRotation({0, 0.7853982f, 0});
    Creature& above = BirthActor({10, 0, 10, 1});
    EXPECT_FALSE(script.Call<bool>("creatureinviewvolume", &above, 90, 60, 20));
    EXPECT_TRUE(script.Call<bool>("canseecreature", &above, 90, 60, 20));
}

TEST_F(ZubCreatureNatives, ReachThePlayerTheDoorsAndTheCreaturesFate)
{
    Creature& self = BirthActor();
    Creature& other = BirthActor();
    const Probe script = ScriptOf(self);
    EXPECT_FALSE(script.Call<CreatureValue>("getplayer"));
    script.Call("setplayer", &other);
    EXPECT_EQ(script.Call<CreatureValue>("getplayer").Get(), &other);
    EXPECT_TRUE(script.Call<bool>("isplayer", &other));
    EXPECT_FALSE(script.Call<bool>("isplayer", &self));
    EXPECT_FALSE(script.Call<bool>("isplayer", nullptr));

    script.Call("registerasdoor", "gate");
    // The registry holds the script object, not the creature.
    EXPECT_EQ(DoorRegistry::Get().Find("gate"_sym), self.GetScriptObject());

    script.Call("registerfordynamicavoidance", 30, 10);
    EXPECT_NE(self.GetComponent(ComponentKind::Proximity), nullptr);
    script.Call("unregisterfordynamicavoidance");
    EXPECT_EQ(self.GetComponent(ComponentKind::Proximity), nullptr);

    // A creature of its own, since the calls below still go through the script of self.
    Creature& doomed = BirthActor();
    script.Call("killcreature", &doomed);
    EXPECT_TRUE(doomed.HasFlag(CreatureFlag::kKilled));

    script.Call("playmovie", "intro");
    // A frame passes so that a wait, had the call begun one, could show itself.
    SceneFixture::RunFrame();
    EXPECT_FALSE(script.IsWaiting()) << "no movie plays, and nothing waits for one";
    EXPECT_EQ(script.Call<ScriptRef<ScriptObject>>("getcamera").Get(), nullptr);
}

}  // namespace
}  // namespace game
