/*
 * Checks the layer that lets scripts call C++ natives and C++ call scripts. Three small types, an
 * object (Door) and two values (Lamp and Label), are described by descriptors and handed to a
 * NativeWorld, which the tests then extend with script classes assembled on the spot. Natives are
 * called either through a Probe, which passes ordinary arguments, or through CallRaw, which passes
 * hand-made words. In the other direction, Door's static handles run script events and functions
 * and reach members. Classes have to be assembled or damaged before the world starts or loads
 * them. The last tests link the engine's own types and break Door's script class row by row.
 */
#include "natives/EngineNativeTypes.h"
#include "natives/values/VectorValues.h"
#include "platform/kernel/Console.h"
#include "script/BaseScript.h"
#include "script/BaseScriptRecords.h"
#include "script/ScriptWaits.h"
#include "script/binding/Descriptor.h"
#include "script/binding/NativeSymbolValue.h"
#include "tests/support/core/LeakCheck.h"
#include "tests/support/natives/NativeWorld.h"

#include <gtest/gtest.h>

namespace qelNatives {
namespace {

using namespace support;

// The 60 watts are the lamp's mark in the sums below: a result of 60 or more means that a lamp
// arrived, a smaller one that the native saw null.
struct Lamp : RefCounted {
    int GetWatts() const { return watts; }

    int watts = 60;
};

// The script value holds a weak pointer, so a script that keeps a lamp does not keep it alive, and
// natives on the value have to cope with a target that has gone.
class LampDescriptor final : public ValueDescriptor<WeakPtr<Lamp>, 4, 4> {
public:
    LampDescriptor() : ValueDescriptor("Lamp") {}

private:
    void Describe(Binder& bind) const override { bind.Native<&Lamp::GetWatts>("getwatts"); }
};

// Owns a Symbol and remembers its owner, so it stands for values that cannot be replaced by zeroed
// memory when an argument is missing.
struct Label {
    Label() = default;
    explicit Label(const Symbol& name) : text(name) {}
    // Runs with the script object that contains the value. The pointer is kept for comparison and
    // is not used to reach the object.
    void InitMember(ScriptObject& object) { owner = &object; }

    Symbol text;
    Ptr32<ScriptObject> owner;
};

class LabelDescriptor final : public ValueDescriptor<Label, 8, 4, NativeSymbolValue> {
public:
    LabelDescriptor() : ValueDescriptor("Label") {}

private:
    void Describe(Binder& bind) const override { bind.Getter<&Label::text>("gettext"); }
};

// The fields hold no data themselves. They get their offsets from the Struct row in DoorDescriptor
// and then pick their value out of a record with the index operator.
struct Hinge : ScriptRecord<Hinge> {
    static inline ScriptField<float> friction;
    static inline ScriptField<Symbol> maker;
};

enum class Side : uint8_t { Left, Right };

/// Keeps the script object away from the start of the native one.
struct Ballast {
    // The virtual destructor and the weight put a table pointer and data in front of BaseScript in
    // Door, so a cast that forgets to adjust the pointer gives a wrong weight or a wrong object.
    virtual ~Ballast() = default;
    int GetWeight() const { return weight; }

    int weight = 17;
};

// Ballast has to stay the first base, or the two addresses would coincide and the pointer
// adjustment would go untested.
struct Door : Ballast, BaseScript {
    using BaseScript::BaseScript;

    Symbol Echo(bool flag, const Symbol& name) const { return flag ? name : Symbol(); }
    // Accepts a null lamp and counts it as 0 watts, so the result tells which arguments came
    // through: 60 + 2 = 62 with both, 2 without the lamp, 60 with a zero vector.
    float Sum(Lamp* lamp, const Vec4& v) const { return (lamp ? lamp->watts : 0) + v.x; }
    Door* Pass(Door* other) { return other ? other : this; }
    Lamp* PassLamp(Lamp* lamp) { return lamp; }
    Side Flip(Side side) { return side == Side::Left ? Side::Right : Side::Left; }
    // An odd number gives no value, and the binding then leaves the caller's result as it was.
    std::optional<int> Halve(int n) { return n % 2 ? std::nullopt : std::optional(n / 2); }
    Array<Symbol> Repeat(const Symbol& name) { return {name, name, name}; }
    Symbol ReadLabel(const Vec4&, const Label& label) { return label.text; }
    float GetFriction(Hinge hinge) { return hinge[Hinge::friction]; }
    // The returned task is what the script waits on, here for one second. It is allocated as a
    // script instance and handed over to the caller.
    ScriptTask* Rattle() { return new (AllocKind::ScriptInst) DelayWait(1.0f); }

    // Describe binds these handles to rows of the script class. They are static, so one handle
    // serves all objects of the class and takes the object as its first argument.
    static inline ScriptEvent<void(Lamp*, const Vec4&, const Symbol&, bool)> Send_onlit;
    static inline ScriptEvent<int(float)> Call_price;
    static inline ScriptEvent<HitRecord()> Call_gethit;
    static inline ScriptFunction<int(int)> Call_twice;
    static inline ScriptMember<float> s_speed;
    static inline ScriptMember<Hinge> s_hinge;
    static inline ScriptEnum s_woods;
};

class DoorDescriptor final : public ObjectDescriptor<Door, BaseScript> {
public:
    DoorDescriptor() : ObjectDescriptor("Door", "house") {}

private:
    // The order of the rows matters to other tests: BindingFailure picks methods by position,
    // where 1 is echo and 12 is rattle, and the slot test counts on thirteen natives standing
    // before the events.
    void Describe(Binder& bind) const override
    {
        bind.Native<&Door::GetWeight>("getweight");
        bind.Native<&Door::Echo>("echo");
        // The same method is bound three times under different guards. This row names none and so
        // takes the default that the fixture gives for the whole type list, AllNull.
        bind.Native<&Door::Sum>("sum");
        bind.Native<&Door::Sum, Guard::AnyNull>("sumofboth");
        bind.Native<&Door::Sum, Guard::None>("sumalways");
        bind.Native<&Door::Pass>("pass");
        bind.Native<&Door::PassLamp>("passlamp");
        bind.Native<&Door::Flip>("flip");
        bind.Native<&Door::Halve>("halve");
        bind.Native<&Door::Repeat>("repeat");
        bind.Native<&Door::ReadLabel>("readlabel");
        bind.Native<&Door::GetFriction>("getfriction");
        // The native belongs to the state "locked", so the link also depends on the state that the
        // script class declares for it.
        bind.InState("locked").Latent<&Door::Rattle>("rattle");
        bind.Event(Door::Send_onlit, "onlit");
        bind.Event(Door::Call_price, "price");
        bind.Event(Door::Call_gethit, "gethit");
        bind.Function(Door::Call_twice, "twice");
        bind.Member(Door::s_speed, "speed");
        bind.Member(Door::s_hinge, "hinge");
        // The Require rows bind no handle. They make the link fail when the script class lacks the
        // event, the function or the member of that type.
        bind.RequireEvent("onslammed");
        bind.RequireFunction("oil");
        bind.RequireMember<bool>("painted");
        bind.Enum(Door::s_woods, "wood", {"oak", "pine"});
        // Skip passes over the first two members, which have no native field. With four bytes for
        // each of them, friction lands at offset 8.
        bind.Struct<Hinge>("hingedata")
            .Skip(2)
            .Field(Hinge::friction, "friction")
            .Field(Hinge::maker, "maker");
    }
};

constexpr DescriptorFactory kTypes[] = {MakeDescriptor<DoorDescriptor>,
                                        MakeDescriptor<LampDescriptor>,
                                        MakeDescriptor<LabelDescriptor>};

class BindingFrame : public testing::Test {
protected:
    static ScriptWord At(const void* address) { return ScriptWord::FromAddress(address); }

    /// With the words as they are, which no compiled call would give.
    template <class T>
    T CallRaw(const char* native, std::initializer_list<ScriptWord> words, T result)
    {
        // Each call starts a door of its own, so no call depends on what an earlier one left
        // behind.
        ScriptObject& door = world.Start("door");
        // The result parameter is both the starting value and the place the native writes to. If
        // the binding skips the call, the caller gets back exactly what it passed in, which is how
        // the tests detect a skipped call.
        door.CallMethod(GetMethodByName(door, native), words.size(), words.begin(), &result);
        return result;
    }

    // Declared first so that it is destroyed last, after the lamp and the world have let go of
    // what they hold.
    LeakCheck leaks;
    // AllNull makes a native without a guard of its own skip the call when all its object
    // arguments are null.
    NativeWorld world{{{kTypes, Guard::AllNull}}};
    RefPtr<Lamp> lamp = new Lamp;
};

TEST_F(BindingFrame, CarriesEachKindOfArgumentAndResult)
{
    const Probe door = world.Object("door");
    const Probe other = world.Object("door");
    EXPECT_EQ(door.Call<int>("getweight"), 17);
    EXPECT_EQ(door.Call<Symbol>("echo", true, "knock"), Symbol("knock"));
    // 60 watts plus an x of 2.5 give 62.5, so both the object and the vector have to arrive
    // intact.
    EXPECT_EQ(door.Call<float>("sum", lamp.Get(), Vec4{2.5f}), 62.5f);
    EXPECT_EQ(door.Call<int>("flip", Side::Left), 1);
    EXPECT_EQ(door.Call<WeakPtr<Lamp>>("passlamp", lamp.Get()).Get(), lamp.Get());

    using Ref = ScriptRef<ScriptObject>;
    EXPECT_EQ(door.Call<Ref>("pass", other).Get(), other.Get<Ref>().Get());
    // A null argument makes Pass return its own door. The result must be the address of the script
    // object, not that of the Ballast in front of it.
    EXPECT_EQ(door.Call<Ref>("pass", nullptr).Get(), door.Get<Ref>().Get());
}

TEST_F(BindingFrame, ReadsOnlyTheLowBytesOfBoolsAndSymbols)
{
    const Symbol name("knock");
    // The upper half of the word is garbage laid over the index. Reading all 32 bits would give
    // the index of some other symbol or of none.
    const auto dirtyName = ScriptWord::FromBits(0xDEAD0000 | name.GetIndex());
    EXPECT_EQ(CallRaw("echo", {ScriptWord::FromBits(0xFFFFFF01), dirtyName}, Symbol("old")), name);
    // The word as a whole is not zero but its low byte is, so the flag must read as false. The
    // result starts as the name to prove that the empty symbol was really written.
    EXPECT_EQ(CallRaw("echo", {ScriptWord::FromBits(0xFFFFFF00), dirtyName}, name), Symbol());
}

TEST_F(BindingFrame, GuardsLeaveTheResultAsItWas)
{
    // No sum in the table can come out as -1, so this value means that the native did not run.
    constexpr float kUntouched = -1;
    const WeakPtr<Lamp> held = lamp;
    // The temporary RefPtr is the lamp's sole owner and dies at the end of this statement, which
    // leaves a weak pointer whose target has gone.
    const WeakPtr<Lamp> gone = RefPtr<Lamp>(new Lamp);
    const Vec4 two{2};
    const struct {
        ScriptWord lamp, vector;
        float anyNull, allNull, none;
    } cases[] = {
        {At(&held), At(&two), 62, 62, 62},   {At(&gone), At(&two), 2, 2, 2},
        {At(&held), {}, kUntouched, 60, 60}, {{}, At(&two), kUntouched, 2, 2},
        {{}, {}, kUntouched, kUntouched, 0},
    };
    // Guards look at the words, not at what they lead to: the address of an expired pointer is not
    // null, so even AnyNull makes that call and gets 0 + 2 = 2. A missing vector is replaced by
    // zeros, so the lamp alone gives 60 under AllNull. With both missing, only the unguarded row
    // runs and gives 0.
    for (const auto& [a, b, anyNull, allNull, none] : cases) {
        EXPECT_EQ(CallRaw("sumofboth", {a, b}, kUntouched), anyNull);
        EXPECT_EQ(CallRaw("sum", {a, b}, kUntouched), allNull);
        EXPECT_EQ(CallRaw("sumalways", {a, b}, kUntouched), none);
    }
    // The vector is present, so AllNull by itself would let this call through, as it does for sum
    // with one argument missing.
    EXPECT_EQ(CallRaw("readlabel", {At(&two), {}}, Symbol("old")), Symbol("old"))
        << "nothing stands in for a value that owns something";
    // 7 is odd, so Halve returns no value and the 99 stays, while 8 overwrites it with 4.
    EXPECT_EQ(CallRaw("halve", {ScriptWord::FromInt(7)}, 99), 99);
    EXPECT_EQ(CallRaw("halve", {ScriptWord::FromInt(8)}, 99), 4);
}

TEST_F(BindingFrame, AnythingButALiveReferenceReadsAsNoObject)
{
    // A reference-counted object that is not a Lamp. A weak pointer to it looks like a lamp
    // reference until the type of its target is checked.
    struct Bulb : RefCounted {};
    const RefPtr<Bulb> bulb = new Bulb;
    const WeakPtr<RefCounted> otherKind = bulb.Get();
    ScriptObject& door = world.Start("door");
    // Words that form no reference at all. They have to be recognised as such without being
    // followed.
    const uint32_t strayWords[] = {0x12345678, 0};
    const Vec4 two{2};
    // A script object's first word is its virtual table, which a reference must not be read as.
    for (const ScriptWord lampWord : {At(&door), At(&otherKind), At(&strayWords[0])}) {
        // The sum is 0 + 2 because Sum saw a null lamp. Watts taken from a wrong object would show
        // up in the result.
        EXPECT_EQ(CallRaw("sum", {lampWord, At(&two)}, -1.0f), 2);
    }
    // Looking at the bulb to find out its type must not leave a count behind, so the local pointer
    // is still its only owner.
    EXPECT_EQ(bulb->GetRefCount(), 1);
}

TEST_F(BindingFrame, ANativeOnAMissingTargetAnswersZero)
{
    const Probe value = world.Value("lamp");
    value.Assign(lamp.Get());
    EXPECT_EQ(value.Call<int>("getwatts"), 60);
    // This drops the last strong reference. GetWatts would read through a null pointer, so the
    // binding has to answer 0 without calling it.
    lamp = nullptr;
    EXPECT_EQ(value.Call<int>("getwatts"), 0);
}

TEST_F(BindingFrame, ValuesStartFromTheirInitialValueAndKnowTheirOwner)
{
    const Probe label = world.Value("label", NativeName("exit"));
    EXPECT_EQ(label.Call<Symbol>("gettext"), Symbol("exit"));
    EXPECT_EQ(label.Get<Label>().owner.Get(), &label.GetScript());
    EXPECT_EQ(world.Value("label").Call<Symbol>("gettext"), Symbol());

    NativeTypeDescriptor& type = *ScriptManager::Get().FindValueType(Symbol("label"));
    EXPECT_EQ(type.GetValueFlag(), 1);
    // Both spellings parse to the same symbol, so a leading dollar sign is not part of the name.
    for (const char* text : {"exit", "$exit"}) {
        void* initial = nullptr;
        ASSERT_TRUE(type.ParseValue(initial, text));
        EXPECT_EQ(static_cast<NativeSymbolValue*>(initial)->name, Symbol("exit"));
        // ParseValue allocates the value behind an untyped pointer, so it has to go back to the
        // type, which knows how to delete it.
        type.Delete(initial);
    }
}

TEST_F(BindingFrame, ScriptsPassStructsAndReceiveArrays)
{
    AsmClass& gate = world.Class("gate", "door").Member("names", ArrayOf(kSymbol));
    // The script passes its hinge member as an argument, and the native receives the record by
    // value.
    gate.Function("friction", kFloat).Get("hinge").Call("getfriction").ReturnValue();
    gate.Function("fill").Call("repeat", {"creak"}).Set("names");
    ScriptObject& object = world.Start("gate");

    // The handle finds the member in this object and the field finds its place in the record. The
    // script then has to read the same 0.25 back through the native.
    Door::s_hinge(object)[Hinge::friction] = 0.25f;
    EXPECT_EQ(Hinge::friction.GetOffset(), 2 * sizeof(int32_t));
    EXPECT_EQ(Call<float>(object, "friction"), 0.25f);
    EXPECT_EQ(Door::s_woods.GetValues()[1].name.key, Symbol("pine"));

    Call(object, "fill");
    const auto names = Member<ScriptArrayOf<Symbol>>(object, "names")->GetElements<Symbol>();
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[2], Symbol("creak"));
}

TEST_F(BindingFrame, EventsFollowTheStateAndFunctionsDoNot)
{
    // Gives the door's own function a body that doubles its argument. The gate's version returns
    // 0, so the result shows which of the two ran.
    world.GetFunctionBody("door", "twice").Get("p0").Push(2).Multiply().ReturnValue();
    AsmClass& gate = world.Class("gate", "door").Member("watts", kInt).Member("who", kSymbol);
    // clang-format off
    gate.Event("onlit", {{"lamp", "lamp"}, {"at", "position"}, {"by", kSymbol}, {"on", kBool}})
        .Get("lamp").CallOn("getwatts").Set("watts")
        .Get("at").CallOn("gety").Set("speed")
        .Get("by").Set("who").Get("on").Set("painted")
        .GoTo("locked");
    // clang-format on
    gate.State("locked").Body().Wait("rattle");
    // This follows State("locked"), so the handler belongs to that state and is out of reach until
    // onlit has sent the object there.
    gate.Function("price", kInt, {{"n", kFloat}}).Get("n").Convert(kInt).ReturnValue();
    gate.Function("twice", kInt, {{"n", kInt}}).Push(0).ReturnValue();
    ScriptObject& object = world.Start("gate");

    EXPECT_EQ(Door::Call_price(object, 5.5f), 0) << "the default state has no handler";
    Door::Send_onlit(object, lamp.Get(), Vec4{1, 2, 3}, Symbol("porter"), true);
    EXPECT_EQ(Member<int>(object, "watts"), 60);
    EXPECT_EQ(Door::s_speed(object), 2.0f);
    EXPECT_EQ(Member<Symbol>(object, "who"), Symbol("porter"));
    EXPECT_TRUE(Member<bool>(object, "painted"));
    // The same call now finds the handler, which cuts 5.5 down to 5.
    EXPECT_EQ(Door::Call_price(object, 5.5f), 5);
    // The handle runs the door's own body, 21 * 2 = 42, even though the object is a gate in a
    // state with its own twice.
    EXPECT_EQ(Door::Call_twice(object, 21), 42);

    // Rattle waits one second, so the state's thread is still there after 0.9 seconds and has
    // ended after 1.1.
    world.Run(0.9f);
    EXPECT_TRUE(object.GetStateThread()) << "it waits on its state's own native";
    world.Run(0.2f);
    EXPECT_FALSE(object.GetStateThread());

    // Once its members are gone the object runs no more script: the call that gave 42 gives 0, and
    // Get answers 0 for the speed that was 2.
    object.DestroyMembers();
    EXPECT_EQ(Door::Call_twice(object, 21), 0);
    EXPECT_EQ(Door::s_speed.Get(object), 0.0f);
}

TEST_F(BindingFrame, HandlesReachOnlyObjectsOfTheirClass)
{
    world.GetFunctionBody("door", "twice").Get("p0").Push(2).Multiply().ReturnValue();
    world.Class("gate", "door").Function("price", kInt, {{"n", kFloat}}).Push(1).ReturnValue();
    // Its slots are numbered from the same base as the door's: these take those of the door's
    // natives, and its own events fall on the door's.
    AsmClass& wall = world.Class("wall", "basescript").Member("watts", kInt);
    // Thirteen fillers, one for each native of the door, push onlit and price to the slots they
    // have in the door's class.
    for (int filler = 0; filler < 13; ++filler) {
        wall.DeclareEvent("filler" + std::to_string(filler), {});
    }
    wall.Event("onlit", {{"lamp", "lamp"}, {"at", "position"}, {"by", kSymbol}, {"on", kBool}})
        .Push(5)
        .Set("watts");
    wall.Function("price", kInt, {{"n", kFloat}}).Push(2).ReturnValue();
    wall.Function("twice", kInt, {{"n", kInt}}).Push(3).ReturnValue();
    ScriptObject& gate = world.Start("gate");
    ScriptObject& other = world.Start("wall");
    NativeTypeDescriptor& door = *ScriptManager::Get().FindNativeType("house"_sym, "door"_sym);
    for (const char* name : {"onlit", "price"}) {
        // Makes sure that the slots do coincide. Without that, a handle that skips the class check
        // might miss the wall's handlers by luck and the checks below would prove nothing.
        ASSERT_EQ(GetMethodByName(other, name)->GetDecl()->GetEventSlot(),
                  door.FindEvent(Symbol(name)))
            << name;
    }

    EXPECT_EQ(Door::Call_price(gate, 0), 1) << "a derived class is reached";
    EXPECT_EQ(Door::Call_twice(gate, 21), 42);
    // A call by slot alone would run the wall's handler and return 2. The class check turns it
    // into 0, and likewise keeps watts at 0 instead of 5.
    EXPECT_EQ(Door::Call_price(other, 0), 0);
    EXPECT_EQ(Door::Call_twice(other, 21), 0);
    Door::Send_onlit(other, lamp.Get(), Vec4{}, Symbol("porter"), true);
    EXPECT_EQ(Member<int>(other, "watts"), 0);
}

TEST_F(BindingFrame, AStructComesBackInABoxThatStartsWithItsDefaults)
{
    // A default other than zero, set before a script starts, so that a box filled with defaults
    // can be told from one that was merely cleared.
    world.GetNativeClass("basescript").structs[0].members[2].initial = 7.0;
    // clang-format off
    world.Class("gate", "door").Function("gethit", "hitdata").Local("hit", "hitdata")
        .Get("hit").FieldRef("code").Push(13).Store()
        .Get("hit").ReturnValue();
    // clang-format on
    const auto unhandled = Door::Call_gethit(world.Start("door"))->As<HitRecord>();
    // The door has no handler for gethit, yet the caller gets a box it can read, with the 7 from
    // above and a code of 0.
    EXPECT_EQ(unhandled[HitRecord::damage], 7.0f);
    EXPECT_EQ(unhandled[HitRecord::code], 0);
    EXPECT_EQ(Door::Call_gethit(world.Start("gate"))->As<HitRecord>()[HitRecord::code], 13);
}

TEST_F(BindingFrame, TheFactoryMakesOnlyClassesOfItsType)
{
    world.Class("gate", "door");
    world.Class("wall", "basescript");
    world.Load();
    const auto make = [](const char* className, const char* package) {
        return NewObjectOfType("door", "house", Symbol(className), Symbol(package));
    };
    EXPECT_EQ(make("", "")->GetClass(), &world.GetLoadedClass("door"));
    EXPECT_EQ(make("gate", "test")->GetClass(), &world.GetLoadedClass("gate"));
    // The wall is loaded, but it derives from basescript and not from door, so the factory answers
    // null instead of an object of the wrong type.
    EXPECT_EQ(make("wall", "test"), nullptr);
    EXPECT_EQ(make("gate", "nowhere"), nullptr);
}

TEST(EngineNativeTypes, AllLinkAndOnlyValuesAreFoundByTheirKeyAlone)
{
    NativeWorld world;
    EXPECT_EQ(GetEngineNativeTypes().types.size(), 45u);
    for (const DescriptorFactory make : GetEngineNativeTypes().types) {
        const Symbol key = make()->GetClassName().key;
        const ScriptClass& linked = world.GetLoadedClass(key.GetText());
        NativeTypeDescriptor* type = ScriptManager::Get().FindNativeType("native"_sym, key);
        EXPECT_TRUE(linked.IsLinked() && linked.GetDescriptor() == type) << key.GetText();
        // A type that is not a value must not be found by its key alone, so the expected answer
        // for it is null.
        EXPECT_EQ(ScriptManager::Get().FindValueType(key), type->IsValueType() ? type : nullptr);
    }
}

TEST(BindingFailure, AClassThatLacksAnyRowStaysUnlinked)
{
    // Static, so that the lambdas below can use it without a capture. With a capture they would
    // not convert to plain function pointers.
    static const auto named = [](const char* name) {
        return [name](const auto& item) { return item.name == name; };
    };
    // Each entry spoils one kind of row that DoorDescriptor asks for, and any one of them has to
    // be enough to stop the link.
    void (*const damages[])(AsmClass&) = {
        [](AsmClass& door) { door.methods[1].signature.name = door.functions[1].name = "other"; },
        [](AsmClass& door) { door.methods[12].state = "default"; },
        [](AsmClass& door) { std::erase_if(door.functions, named("onslammed")); },
        [](AsmClass& door) { door.methods.pop_back(); },
        [](AsmClass& door) { std::erase_if(door.members, named("painted")); },
        [](AsmClass& door) { door.enums.clear(); },
        [](AsmClass& door) { door.structs[0].members.pop_back(); },
        [](AsmClass& door) {
            // Four members are as many as the descriptor counts, two skipped and two bound, so the
            // number alone does not give the damage away.
            door.structs[0].members.assign(4, {"tiny", kBool});
        },
    };
    for (const auto& damage : damages) {
        // A new world for each entry keeps the damage from adding up, which would hide an entry
        // that does no harm by itself.
        NativeWorld world({{kTypes}});
        const host::ConsoleCapture log;
        // Has to come before GetLoadedClass, which gives the class in its loaded form.
        damage(world.GetNativeClass("door"));
        EXPECT_FALSE(world.GetLoadedClass("door").IsLinked()) << &damage - damages;
    }
}

}  // namespace
}  // namespace qelNatives
