/*
 * Tests how script packages and groups are loaded, linked, found and let go. Most tests describe
 * classes to the script world, assemble them into resources and feed these to the stream loaders,
 * whole, in pieces, damaged or written out by hand. Packages and the groups that others refer to
 * have to be loaded first, and what a loader returns must be held for as long as its classes are
 * needed. The results are seen through class lookup, through objects made from the classes and
 * through console text. One larger scenario runs a whole level beside the garbage collector and
 * expects its memory back.
 */
#include "platform/kernel/Clock.h"
#include "platform/kernel/Console.h"
#include "script/PersistentData.h"
#include "script/ScriptGroup.h"
#include "script/ScriptPackage.h"
#include "tests/engine/script/ScriptTest.h"
#include "tests/support/core/LeakCheck.h"
#include "tests/support/files/Damage.h"
#include "tests/support/files/StreamFixture.h"

#include <set>

namespace qelScript {
namespace {

using Resource = ScriptAssembler::Resource;

class LoadingTest : public ScriptTest {
protected:
    static ResourceLoader& GroupLoader() { return *StreamManager::Get().FindLoader("bscripts"); }
    static ScriptClass* Find(const char* name, const char* package = "test")
    {
        return ScriptManager::Get().FindClass(Symbol(name), Symbol(package));
    }

    /// Loads all but the last group, which it returns.
    Resource LoadAllButLast()
    {
        // The resources come in an order in which those before the last are enough for it to load.
        // Their references go into held, since a group that nobody holds is dropped. The world
        // must have yielded at least one resource, because back() is taken without a check.
        std::vector<Resource> resources = world.Assemble();
        for (size_t i = 0; i + 1 < resources.size(); ++i) {
            held.push_back(LoadScriptResource(resources[i]));
        }
        return resources.back();
    }

    // Keeps the loaded resources alive until the test ends or clears it.
    std::vector<RefPtr<RefCounted>> held;
};

/// A level in which bees come and go, with something of everything in it.
void WriteHive(ScriptAssembler& scripts)
{
    // clang-format off
    scripts.Package("level").PersistentId(5);
    AsmClass& insect = scripts.Class("insect").Enum("job", {{"nurse", 1}, {"scout", 2}});
    insect.Struct("load", {{"flower", kSymbol, "clover"}, {"grains", ArrayOf(kInt), ListOf({1, 2})}});
    insect.Function("worth", kInt).Push(1).ReturnValue();
    AsmClass& bee = scripts.Class("bee", "insect").Member("job", "job", "scout").Member("load", "load");
    // Adds the base's 1 to the number of grains. A bee starts with two grains and gains a third in
    // fly, so after a flight its worth is 1 + 3 = 4.
    bee.Function("worth", kInt).Invoke(Opcode::CallClass, "worth")
        .Get("load").Field("grains").CallOn("size").Add().ReturnValue();
    bee.Sequence("fly").Sleep(0.05).Push(3).Get("load").Field("grains").CallOn("push");

    AsmClass& hive = scripts.Class("hive").Persistent("honey", kInt, 100).Persistent("done", kBool);
    hive.Member("bees", ArrayOf("bee")).Member("best", MapOf("load"), EntriesOf({{"first", {}}}))
        .Member("queen", "insect", "bee").Member("flags", FixedArrayOf(kBool, 2), ListOf({true}));
    // Makes a bee, waits until it has flown, and only then adds it to bees, so the body finds
    // three grains in it. Its load is copied by way of a local into the entry last, which the
    // first trip adds to the map.
    hive.Sequence("trip").Local("worker", "bee").Local("load", "load")
        .New("bee").Set("worker").Get("worker").WaitOn("fly")
        .Get("worker").Get("bees").CallOn("push").Get("worker").Field("load").Set("load")
        .Get("best").Push("last").AtRef().Get("load").Store();
    // Each round starts one trip, waits for another, and so gets two bees. It adds the worth of
    // bees[0] to honey, then takes that bee away with remove(0) and the other with pop, so that
    // both can be collected. After 20 rounds honey has grown by 20 * 4 = 80, and the move to
    // winter sets done.
    hive.Body().Local("round", kInt)
        .Label("again").Start("trip").Serial().Wait("trip").EndBlock()
        .Get("honey").Get("bees").Push(0).At().Cast("insect").CallOn("worth").Add().Set("honey")
        .Push(0).Get("bees").CallOn("remove").Get("bees").CallOn("pop")
        .Increment("round").Get("round").Push(20).Equal().JumpIfFalse("again").GoTo("winter");
    hive.State("winter").Body().Set("done", true);
    // clang-format on
}

TEST(ScriptRuntime, StreamsInRunsBesideTheCollectorAndGivesAllMemoryBack)
{
    const StreamFixture streams;
    ScriptWorld scripts;
    WriteHive(scripts);
    BundleWriter bundle;
    scripts.AddTo(bundle);

    // Whatever is made inside must be given back by its end, so the references to the bundle and
    // to the hive live in this scope.
    ExpectNoLeaks([&] {
        RefPtr<BigfileResourceList> resources = streams.Stream(bundle);
        GCRootPtr<ScriptObject> hive = ScriptManager::Get().CreateObject("hive"_sym, "level"_sym);
        ASSERT_NE(hive.Get(), nullptr);
        const ScriptPackage& level = *hive->GetClass()->GetPackage();
        Bytes block = scripts.WritePersistentData("level");
        PersistentData data;
        ASSERT_TRUE(data.Attach(block.data(), block.size()));
        // Zeroed so that Apply has something to restore: the count starts from the block's 100,
        // without which the final 180 could not come out.
        Member<int>(*hive, "honey") = 0;
        data.Apply(level);

        // The hive keeps its group loaded.
        resources.Reset();
        GarbageCollector& collector = GarbageCollector::Get();
        // Runs until the state thread ends with winter's body. A flight of 0.05 seconds spans
        // several of these steps, so the collector works while sequences are asleep and hold bees
        // that are not yet in the array.
        for (hive->StartObject(); hive->GetStateThread(); hive->Update(0.02f)) {
            collector.StartCycle();
            collector.Update(12);
        }
        // Each round makes two bees with their arrays, and more.
        EXPECT_LT(collector.GetCount(), 20 * 4);
        EXPECT_TRUE(Member<bool>(*hive, "done"));

        data.Capture(level);
        Member<int>(*hive, "honey") = 0;
        data.Apply(level);
        EXPECT_EQ(Member<int>(*hive, "honey"), 100 + 20 * (1 + 3));

        // The hive has to go first, because it keeps its group loaded and the package could not
        // disappear before it.
        hive.Reset();
        scripts.Unload();
        EXPECT_EQ(collector.GetCount(), 0);
        EXPECT_EQ(ScriptManager::Get().FindPackage("level"_sym), nullptr);
    });
}

TEST_F(LoadingTest, ReadsAPackageAndAGroupSpelledOut)
{
    const std::string symbols[] = {"p", "c", "default", "m", "f"};
    // Copies the 16-bit values in the machine's byte order. A 32-bit number is written low half
    // first, so 0x5678, 0x1234 reads back as 0x12345678.
    const auto toBytes = [](std::initializer_list<uint16_t> halves) {
        const auto* first = reinterpret_cast<const uint8_t*>(halves.begin());
        return Bytes(first, first + 2 * halves.size());
    };
    constexpr uint16_t kEnd = 0xFFFF;
    // clang-format off
    MemoryInput package(toBytes({8, 0, 0x5678, 0x1234, 0, 1, 1}), symbols);
    // Names are given as indices into symbols, so 3 is m and 4 is f. Both entries for m use offset
    // 4 and the initial values are 21 and 50. The function gives m times -2, so -42 shows that the
    // first one was kept; the second would give -100.
    MemoryInput group(toBytes({
        2, 0, 1, 1, 1, 2,          // version, package, key class, one class, two table entries:
        1, 99,                     // the class, and an empty one
        0, 0,                      // no referenced classes; filler
        100, 0,                    // size
        0, 0, 8, 0, 2, 1,          // persistent index, flags, data size, unused, slots, states
        0, 0, 2, 1, 2,             // no enums or structs, two members, one function, two methods
        2,                         // the state
        3, 0, 4, 0, 2,             // m: an int at offset 4
        3, 0, 0, 4, 0, 2,          // m again, behind filler
        4, 0x0000, 1, 2, 0,        // f: a function in slot 1 that gives an int and takes nothing
        kEnd,                      // an empty method
        0, 0, 0, 4, 0, 3, 0,       // f in state 0: four bytes of locals, depth 3, no locals
        6, 0,                      // six words:
        0, 0x0800, 4, 0x0E00,      // the result's address, m,
        0xFFFE, 0x03FF, 0, 0x4000, // -2, multiply,
        0, 0x2F00, 0, 0x7A00,      // store, return
        36, 0,                     // size
        1, 1, 0,                   // an empty base; a table of its own
        0, 1, 0, 1, kEnd,          // slot 1 of state 0 is method 1
        kEnd, kEnd, kEnd, 0,       // no named types and no fixups; filler
        21, 0, 50, 0,              // the initial values
        0, 0,                      // no native members; filler
        0, 0}), symbols);
    // clang-format on
    held.push_back(StreamManager::Get().FindLoader("bpackage")->Load(package, "p"_sym));
    held.push_back(GroupLoader().Load(group, {}));
    ASSERT_TRUE(held[0] && held[1]);
    // The loader must have consumed the group exactly, with nothing left over.
    EXPECT_EQ(group.GetRemaining(), 0u);
    EXPECT_EQ(ScriptManager::Get().FindPackage("p"_sym)->GetPersistentId(), 0x12345678u);
    // Of two members at one offset, only the first is built.
    EXPECT_EQ(Call<int>(*ScriptManager::Get().CreateObject("c"_sym, "p"_sym), "f"), -42);
}

TEST_F(LoadingTest, DamagedGroupsAndPackagesFailCleanly)
{
    WriteHive(world);
    world.Class("shed", "base").Member("count", "tally", TallyDescriptor::Initial(1));
    const Resource group = LoadAllButLast();
    // Uses a group that could be loaded: it makes an object of each class, collects while the
    // object is pinned, and collects once more after the last pin is gone, so that building,
    // marking and destroying members all run on the damaged data.
    ExpectLoaderSurvivesDamage(GroupLoader(), group.payload, [](RefCounted& first) {
        for (ScriptClass* loaded : static_cast<ScriptClass&>(first).GetGroup()->GetClasses()) {
            const GCPin object = loaded->CreateObject();
            GarbageCollector::Get().FullCollect();
        }
        GarbageCollector::Get().FullCollect();
    });
    // No class of a damaged group may stay behind in the package.
    EXPECT_EQ(Find("hive", "level"), nullptr);

    const Resource package = world.Assemble()[1];
    ExpectLoaderSurvivesDamage(*StreamManager::Get().FindLoader("bpackage"), package.payload);
}

TEST_F(LoadingTest, RefusesMembersOutsideTheirObject)
{
    world.Package("small").Class("box").Member("n", kInt);
    const Resource group = LoadAllButLast();
    // Behind the header, the class table, a size word and two fields.
    constexpr size_t kDataSize = 24 + 4;
    Bytes bytes = group.payload.GetBytes();
    // Makes sure that the offset still points at the data size. After a change of the format this
    // fails, where otherwise some other field would be altered and the refusal would prove
    // nothing.
    ASSERT_EQ(bytes[kDataSize], 8);
    bytes[kDataSize] = 7;
    MemoryInput input(bytes, group.payload.GetSymbols());
    EXPECT_EQ(GroupLoader().Load(input, {}).Get(), nullptr);
}

TEST_F(LoadingTest, RefusesAnObjectThatStartsWithOneOfItsOwnKind)
{
    // A doll's initial value contains a doll, so building one would go on without end. The group
    // has to be refused at load time.
    world.Group().Class("doll").Member("inner", ArrayOf("doll"), ListOf({"doll"}));
    EXPECT_FALSE(LoadScriptResource(LoadAllButLast()));
}

TEST_F(LoadingTest, WaitsForWholeRecords)
{
    AsmClass& wide = world.Group().Class("wide");
    for (int i = 0; i < 300; ++i) {
        wide.Function("f" + std::to_string(i), kSymbol).Push("s" + std::to_string(i)).ReturnValue();
    }
    for (int i = 0; i < 150; ++i) {
        world.Class("heir" + std::to_string(i), "wide");
    }
    const Resource group = LoadAllButLast();
    MemoryInput input(group.payload);
    // An odd block size, so that records lie across the borders of blocks.
    input.SetBlockSize(61);
    const LoaderContextPtr context = GroupLoader().CreateContext(input, {});
    uint32_t arrived = 0;
    input.SetArrived(arrived);
    // More data is released only when the loader reports that it is blocked; with any other status
    // it is simply called again. While it is blocked the last class must not be usable.
    for (LoadStatus status; (status = context->Update()) != LoadStatus::Done;) {
        if (status == LoadStatus::Blocked) {
            EXPECT_EQ(ScriptManager::Get().CreateObject("heir149"_sym, "test"_sym), nullptr);
            input.SetArrived(arrived += 500);
        }
    }
    held.push_back(context->Finish());
    // The loader must have returned Blocked each time, and not have read on into data that had not
    // arrived.
    EXPECT_FALSE(input.HasWaited());
    ScriptObject& heir = *ScriptManager::Get().CreateObject("heir149"_sym, "test"_sym);
    EXPECT_EQ(Call<Symbol>(heir, "f299"), Symbol("s299"));
    // An heir that adds no methods uses the state table of its base and has none of its own.
    EXPECT_FALSE(heir.GetClass()->GetStateTables()[0].IsOwned());

    // A group that is there already is not read again.
    MemoryInput again(group.payload);
    EXPECT_EQ(GroupLoader().Load(again, {}).Get(), Find("wide"));
    // Three 16-bit fields are enough to recognise the group: the version, the package and the key
    // class.
    EXPECT_EQ(again.GetPosition(), 6u);
}

TEST_F(LoadingTest, StopsWhenItsMillisecondIsSpent)
{
    struct SlowDescriptor final : NativeTypeDescriptor {
        using NativeTypeDescriptor::NativeTypeDescriptor;
        bool Bind(ScriptClass* scriptClass) override
        {
            // Takes 0.6 ms. One bind leaves time within the millisecond, and a second brings it to
            // 1.2 ms, so the loader should pause after every two classes.
            host::WaitCycles(host::kCyclesPerSecond * 6 / 10'000);
            return NativeTypeDescriptor::Bind(scriptClass);
        }
    };
    const char* const names[] = {"a", "b", "c", "d", "e"};
    world.Group();
    for (const char* name : names) {
        world.Class(name);
        ScriptManager::Get().RegisterNativeType(
            new SlowDescriptor(SymbolPair("test"_sym), SymbolPair(Symbol(name))));
    }
    // The class may not be there yet at the first pauses, so the lookup is checked before the
    // link.
    const auto isLinked = [](const char* name) { return Find(name) && Find(name)->IsLinked(); };

    MemoryInput input(LoadAllButLast().payload);
    const LoaderContextPtr context = GroupLoader().CreateContext(input, {});
    // A set, because several pauses may see the same number of linked classes.
    std::set<ptrdiff_t> linkedAtPauses;
    while (context->Update() == LoadStatus::Working) {
        linkedAtPauses.insert(std::ranges::count_if(names, isLinked));
    }
    // The 0 comes from pauses before the first bind. The fifth class is linked in the update that
    // finishes, so no pause sees it.
    EXPECT_THAT(linkedAtPauses, ElementsAre(0, 2, 4));
    EXPECT_TRUE(isLinked("e"));
}

TEST_F(LoadingTest, AnAbandonedGroupGoes)
{
    world.Group().Class("half", "base");
    MemoryInput input(LoadAllButLast().payload);
    LoaderContextPtr context = GroupLoader().CreateContext(input, {});
    // Stops as soon as the class can be found, with its loading still unfinished. Dropping the
    // context must then withdraw the class again.
    while (!Find("half")) {
        context->Update();
    }
    context.reset();
    EXPECT_EQ(Find("half"), nullptr);
}

TEST_F(LoadingTest, RefusesOtherVersionsAndUnknownPackages)
{
    const host::ConsoleCapture console;
    ChunkWriter old;
    old.U16(1).Zeros(30);
    EXPECT_FALSE(LoadScriptResource({"bpackage", "old", "", old}));
    EXPECT_FALSE(LoadScriptResource({"bscripts", "old", "", old}));
    EXPECT_EQ(console.GetText(),
              "Invalid version for script package 'old'.  Big file is out of date.\n"
              "Invalid version for script group.  Big file is out of date.\n");
    // The group is refused because its package has not been loaded.
    EXPECT_FALSE(LoadScriptResource(world.Assemble().back()));

    // Nine imports are more than a package may have.
    for (int i = 0; i < 9; ++i) {
        world.Import(std::to_string(i));
    }
    EXPECT_FALSE(LoadScriptResource(world.Assemble().front()));
}

TEST_F(LoadingTest, AFailedBindLeavesItsClassUnlinkedAndLoadingGoesOn)
{
    auto* descriptor = new TestDescriptor("broken");
    // The class has this native only in its state other, and binding the descriptor to it fails.
    descriptor->natives["elsewhere"] = [](void*, int, const ScriptWord*, void*) { return 0; };
    ScriptManager::Get().RegisterNativeType(descriptor);
    world.Class("broken").State("other").Native("elsewhere");
    world.Class("heir", "broken");
    world.Class("fine").Native("unbound").Event("poke").Call("unbound");

    const host::ConsoleCapture console;
    world.Load();
    EXPECT_EQ(console.GetText(), "ERROR: Could not initialize native script type test/broken\n");
    // Four reasons for getting no object: the class failed to bind, its base did, it is a value
    // type, or it does not exist.
    for (const char* name : {"broken", "heir", "tally", "unknown"}) {
        EXPECT_EQ(ScriptManager::Get().CreateObject(Symbol(name), "test"_sym), nullptr) << name;
    }
    // Calling a native that nothing is bound to must be harmless, and a class without a descriptor
    // of its own gets the default one.
    Call(world.Start("fine"), "poke");
    EXPECT_EQ(Find("fine")->GetDescriptor(), &ScriptManager::Get().GetDefaultObjectDescriptor());
}

TEST_F(LoadingTest, DescriptorsLookOnlyAtTheClassItself)
{
    AsmClass& door = world.Class("door", "base").Member("flag", kBool).Member("angle", kFloat);
    door.DeclareEvent("onopen").State("shut").Function("rattle");
    const RefPtr<TestDescriptor> descriptor = new TestDescriptor("door");
    ScriptManager::Get().RegisterNativeType(descriptor);
    ScriptClass& loaded = world.GetLoadedClass("door");

    // Index 0 stands for no state, so the first declared state is 1. The float follows a bool and
    // is aligned to offset 4.
    EXPECT_EQ(descriptor->FindStateIndex({}), 0);
    EXPECT_EQ(descriptor->FindStateIndex("shut"_sym), 1);
    EXPECT_EQ(descriptor->FindMemberOffset("angle"_sym), 4);
    EXPECT_EQ(descriptor->FindEvent("onopen"_sym), 4);
    EXPECT_EQ(descriptor->FindMethod("rattle"_sym), loaded.GetMethod(1, 5));
    EXPECT_TRUE(descriptor->IsBound());

    // Names that a descriptor must not find: an unknown state, a method that door merely inherits,
    // an event asked for as a member, and an event that is declared without a body.
    const std::function<bool()> misses[] = {
        [&] { return descriptor->FindStateIndex("ajar"_sym) == 0xFFFF; },
        [&] { return descriptor->FindEvent("note"_sym) == -1; },
        [&] { return descriptor->FindMemberOffset("onopen"_sym) == -1; },
        [&] { return !descriptor->FindMethod("onopen"_sym); },
    };
    for (const auto& miss : misses) {
        // Binding again clears the failure of the previous round. After the miss, a lookup that
        // succeeds must not make the descriptor count as bound again.
        EXPECT_TRUE(descriptor->Bind(&loaded));
        EXPECT_TRUE(miss());
        descriptor->FindEvent("onopen"_sym);
        EXPECT_FALSE(descriptor->IsBound());
    }
}

TEST_F(LoadingTest, NativeValuesMustMatchTheirDescriptor)
{
    // No native descriptor is registered for this type. The member is reported and passed over,
    // and n behind it still gets its 4.
    world.ValueClass("stranger", 1, 1);
    world.Class("host")
        .Member("guest", "stranger", TallyDescriptor::Initial(1))
        .Member("n", kInt, 4);
    const host::ConsoleCapture console;
    EXPECT_EQ(Member<int>(world.Create("host"), "n"), 4);
    EXPECT_EQ(console.GetText(),
              "ERROR: Invalid native type stranger in specified in script host\n");

    // The script gives 8 bytes where the registered descriptor has 4, with the same alignment. The
    // load ends the process, so it runs in the child process of a death test.
    world.ValueClass("bigger", 8, 4);
    ScriptManager::Get().RegisterNativeType(
        new NativeTypeDescriptor(SymbolPair("test"_sym), SymbolPair("bigger"_sym), 4, 4, 0));
    // Scripts that disagree with the engine end the game, with a line that names them.
    EXPECT_EXIT(
        world.Load(), testing::ExitedWithCode(65),
        "vantorel: the script package '[a-z]+' is damaged, in .*: its class 'bigger' gives "
        "the native type an alignment of 4 and a size of 8, where the engine's has 4 and 4");
}

TEST_F(LoadingTest, ClassesAreSoughtBreadthFirst)
{
    world.Package("deep").Class("far");
    world.Class("twice");
    world.Class("hidden");
    world.Package("left").Import("deep");
    world.Package("right").Class("twice");
    // This group comes last and is therefore not loaded. The search for hidden ends at top's own
    // unloaded class and does not go on to the one in test. The package absent does not exist, and
    // its import must not stop the search in left and right.
    world.Package("top").Import("absent").Import("left").Import("right").Class("hidden");
    LoadAllButLast();
    EXPECT_EQ(Find("far", "top"), Find("far", "deep"));
    EXPECT_NE(Find("far", "top"), nullptr);
    EXPECT_EQ(Find("twice", "top")->GetPackage()->GetName(), "right"_sym);
    EXPECT_EQ(Find("hidden", "top"), nullptr);
    EXPECT_EQ(Find("top", "top"), nullptr);
}

TEST_F(LoadingTest, AGroupKeepsThoseItUsesAndIsUnlinkedWithABaseItDidNotKeep)
{
    world.Group().Class("root", "base").Member("count", "tally");
    // The long wait keeps the body running until the class is taken away, so that the abort can be
    // noted.
    world.Group().Class("leaf", "root").Body().Wait("pause", {9.0});
    held.push_back(LoadScriptResource(LoadAllButLast()));
    const GCRootPtr<ScriptObject> leaf = Find("leaf")->CreateObject();
    // This second object has no root. It is gone by the end, which is why one object is counted
    // there.
    Find("leaf")->CreateObject();
    leaf->StartObject();
    // From here on the leaf object keeps its group, and the group keeps root's through its
    // referenced classes.
    held.clear();
    ASSERT_NE(Find("root"), nullptr);

    // Held here so that base stays while the leaf's group gives up its references.
    const RefPtr<ScriptClass> base = Find("base");
    // Without the reference root goes, and leaf cannot stay linked. Its running thread is aborted
    // and its data freed, but the rooted object itself remains, listed under its class.
    Find("leaf")->GetGroup()->SetReferencedClasses({});
    EXPECT_EQ(Find("root"), nullptr);
    EXPECT_EQ(Notes(), "(abort)");
    EXPECT_FALSE(leaf->GetClass()->IsLinked());
    EXPECT_EQ(leaf->GetData(), nullptr);
    EXPECT_EQ(leaf->GetClass()->GetFirstInstance(), leaf.Get());
    EXPECT_EQ(GarbageCollector::Get().GetCount(), 1);
}

}  // namespace
}  // namespace qelScript
