/*
 * Checks how script values are typed, laid out, initialised, iterated and stored, and how
 * persistent members travel to and from a block of words. Some tests declare classes through
 * `world`, create objects from them and read the members back as native types; others build arrays
 * and maps directly. A class is declared before an object is made from it, and its initial values
 * take effect at that creation. The persistence tests share one package and one attached block,
 * which Apply reads and Capture writes in place.
 */
#include "script/PersistentData.h"
#include "script/ScriptArray.h"
#include "script/ScriptLoaderNatives.h"
#include "script/ScriptMap.h"
#include "script/ScriptMemberIterator.h"
#include "script/ScriptNames.h"
#include "script/ScriptPackage.h"
#include "tests/engine/script/ScriptTest.h"

namespace qelScript {
namespace {

using Kind = ScriptTypeKind;

class ValueTest : public ScriptTest {};

ScriptType FixedArray(const ScriptType& element, uint32_t count)
{
    ScriptType type(Kind::FixedArray);
    type.SetCount(count);
    type.SetElementType(element);
    return type;
}

TEST_F(ValueTest, TypesCompareAndMeasure)
{
    // Four symbols of two bytes make 8 bytes, while the alignment stays that of one element, 2.
    const ScriptType symbols = FixedArray(kSymbolType, 4);
    EXPECT_EQ(symbols.GetSize(), 8u);
    EXPECT_EQ(symbols.GetAlignment(), 2u);
    // Destruction and references are separate questions: symbols need the first without being the
    // second, so neither answer can stand in for the other.
    EXPECT_TRUE(symbols.NeedsDestruction());
    EXPECT_FALSE(symbols.HoldsReferences());
    EXPECT_TRUE(ScriptType(symbols).Equals(symbols));
    // Both the count and the element type take part in equality, so changing either one is enough
    // to make the types differ.
    EXPECT_FALSE(symbols.Equals(FixedArray(kSymbolType, 3)));
    EXPECT_FALSE(symbols.Equals(FixedArray(kIntType, 4)));

    ScriptType null(Kind::Object);
    ScriptType unknown(Kind::Object);
    // Neither type gets a class pointer. The name "null" counts as resolved without one, whereas
    // another name stays unresolved until its class is known.
    null.SetNamedType(SymbolPair(Symbol("null")), nullptr);
    unknown.SetNamedType(SymbolPair(names::kPlayer), nullptr);
    EXPECT_TRUE(null.IsResolved());
    EXPECT_FALSE(unknown.IsResolved());
    EXPECT_FALSE(null.Equals(unknown));
}

TEST_F(ValueTest, MembersStartFromTheirInitialValues)
{
    world.Class("pet", "base").Body().Call("note", {"born"});
    // Partial initial values are laid over defaults. In `sparse` only index 1 is given, so the
    // result is 0, 7, 0. In `triples` the entry at index 1 makes the array two long: element 0 is
    // the plain struct default 1, 2, 3, and element 1 replaces just `c`, giving 1, 2, 9.
    world.Class("owner")
        .Enum("mood", {{"calm", 3}, {"cross", -4}})
        .Struct("triple", {{"a", kInt, 1}, {"b", kInt, 2}, {"c", kInt, 3}})
        .Member("mood", "mood", "cross")
        .Member("sparse", FixedArrayOf(kInt, 3), EntriesOf({{1, 7}}))
        .Member("triples", ArrayOf("triple"), EntriesOf({{1, EntriesOf({{"c", 9}})}}))
        .Member("lists", MapOf(ArrayOf(kFloat)), EntriesOf({{"k", ListOf({0.5, 2})}}))
        .Member("count", "tally", TallyDescriptor::Initial(6))
        .Member("pet", "base", "pet");

    ScriptObject& owner = world.Create("owner");
    // The member is declared as "base" but its initial value names "pet", so creating the owner
    // also creates a pet, whose body leaves this note.
    EXPECT_EQ(Notes(), "born");
    // Collecting before the members are read shows that the owner alone keeps its arrays, map and
    // pet alive.
    GarbageCollector::Get().FullCollect();
    EXPECT_EQ(Member<int>(owner, "mood"), -4);
    EXPECT_THAT(Member<int[3]>(owner, "sparse"), ElementsAre(0, 7, 0));
    using Triple = std::array<int, 3>;
    EXPECT_THAT(Member<ScriptRef<ScriptArray>>(owner, "triples")->GetElements<Triple>(),
                ElementsAre(Triple{1, 2, 3}, Triple{1, 2, 9}));
    const void* list = Member<ScriptRef<ScriptMap>>(owner, "lists")->Find("k"_sym);
    EXPECT_THAT((*static_cast<const ScriptRef<ScriptArray>*>(list))->GetElements<float>(),
                ElementsAre(0.5f, 2.0f));
    EXPECT_TRUE(Member<ScriptRef<ScriptObject>>(owner, "pet")->IsA("pet"_sym));

    const Tally& count = Member<Tally>(owner, "count");
    EXPECT_EQ(count.value, 6);
    // The tally sees the owner as the object under construction. That marker is null again once
    // creation ends, and `startedBy` stays null until StartObject runs.
    EXPECT_EQ(count.builtBy, &owner);
    EXPECT_EQ(count.startedBy, nullptr);
    EXPECT_EQ(ScriptObject::GetConstructingObject(), nullptr);
    owner.StartObject();
    EXPECT_EQ(count.startedBy, &owner);
}

TEST_F(ValueTest, ACopiedRecordHasItsOwnInitialValue)
{
    world.Class("grid").Member("cells", FixedArrayOf(FixedArrayOf(kInt, 2), 2),
                               ListOf({ListOf({1, 2}), ListOf({3, 4})}));
    // The copy must own its initial value, because the class it came from is unloaded before
    // ConstructFrom reads that value.
    const ScriptMemberDecl copy = world.GetLoadedClass("grid").GetMember(0);
    world.Unload();
    // Needs no initialisation, as ConstructFrom fills the memory. Nested fixed arrays lie end to
    // end, so {{1, 2}, {3, 4}} reads back as 1, 2, 3, 4.
    int cells[4];
    copy.GetType().ConstructFrom(cells, copy.GetInitialValue());
    EXPECT_THAT(cells, ElementsAre(1, 2, 3, 4));
}

TEST_F(ValueTest, IteratorsWalkFromTheClassToItsBases)
{
    world.Class("low").Member("a", kInt).Member("b", "low");
    world.Class("middle", "low");
    world.Class("high", "middle").Member("c", "high").Member("d", kFloat);
    ScriptObject& object = world.Create("high");
    // Joins the member names in visiting order. A class's own members come first, in declaration
    // order, then those of its bases: "cd" from high, nothing from middle, "ab" from low.
    const auto walk = [](auto members) {
        std::string names;
        for (; !members.IsDone(); members.Next()) {
            names += members.GetMember().GetName().key.GetText();
        }
        return names;
    };
    EXPECT_EQ(walk(ScriptMemberIterator(*object.GetClass())), "cdab");
    EXPECT_EQ(walk(TypedMemberIterator(object)), "cdab");
    EXPECT_EQ(walk(TypedMemberIterator(object, Kind::Object)), "cb");
    EXPECT_EQ(TypedMemberIterator(object, Kind::Int).GetAddress(), &Member<int>(object, "a"));
    // Once the members are destroyed, the iterator over the object finds none, so nobody can reach
    // a dead value through it.
    object.DestroyMembers();
    EXPECT_EQ(walk(TypedMemberIterator(object)), "");
}

TEST_F(ValueTest, ArraysGrowShrinkAndKeepTheirOrder)
{
    ScriptArray& array = *new ScriptArray(kIntType);
    // Popping an empty array changes nothing: the first push below still returns a count of 1.
    array.PopBack();
    std::vector<int> capacities;
    for (int i = 0; i < 400; ++i) {
        EXPECT_EQ(array.Push(&i), i + 1);
        if (capacities.empty() || capacities.back() != array.GetCapacity()) {
            capacities.push_back(array.GetCapacity());
        }
    }
    // Capacity doubles up to 256 and then rises by 128 at a time, so 400 elements end in room for
    // 512.
    EXPECT_THAT(capacities, ElementsAre(1, 2, 4, 8, 16, 32, 64, 128, 256, 384, 512));

    array.Resize(4);
    // After the cut to 0, 1, 2, 3, the indices 4 and -1 are out of range and ignored; index 1
    // removes the 1 and leaves 0, 2, 3.
    for (const int index : {4, -1, 1}) {
        array.RemoveAt(index);
    }
    // A negative size is ignored too, and growing to 5 fills the new places with zeros rather than
    // the values that were there earlier.
    array.Resize(-1);
    array.Resize(5);
    EXPECT_THAT(array.GetElements<int>(), ElementsAre(0, 2, 3, 0, 0));

    ScriptArray& floats = *new ScriptArray(kFloatType);
    ScriptArray& untyped = *new ScriptArray(kVoidType);
    // An array with another element type refuses the assignment and stays empty, but one of void
    // type takes over the source's elements.
    floats.Assign(array);
    untyped.Assign(array);
    EXPECT_EQ(floats.GetCount(), 0);
    EXPECT_THAT(untyped.GetElements<int>(), ElementsAre(0, 2, 3, 0, 0));
}

TEST_F(ValueTest, PushingAnArraysOwnElementSurvivesItsGrowth)
{
    AsmClass& test = world.Class("pusher");
    test.Member("counts", ArrayOf("tally"), ListOf({TallyDescriptor::Initial(8)}));
    // The argument is element 0 of the very array being pushed to, so push must not lose it when
    // the storage moves. Two live tallies at the end mean that no temporary or old copy is left
    // over.
    test.Function("run").Get("counts").Push(0).At().Get("counts").CallOn("push");
    ScriptObject& object = world.Start("pusher");
    Call(object, "run");
    EXPECT_EQ(Member<ScriptRef<ScriptArray>>(object, "counts")->GetElements<Tally>()[1].value, 8);
    EXPECT_EQ(Tally::s_liveCount, 2);
}

TEST_F(ValueTest, MapsGoByTheOrderOfTheSymbolIndices)
{
    std::vector<Symbol> keys = {Symbol("zebra"), Symbol("ant"), Symbol("mole"), Symbol("bee")};
    ScriptMap& map = *new ScriptMap(kSymbolType);
    for (const Symbol& key : keys) {
        EXPECT_EQ(map.Find(key), nullptr);
        *static_cast<Symbol*>(map.Insert(key)) = key;
    }
    std::ranges::sort(keys);
    const auto at = [&](int position) { return *static_cast<Symbol*>(map.GetValueAt(position)); };
    // Positions are asked for out of order, so an answer may not rely on the position before it
    // having been visited.
    for (const int position : {0, 3, 1, 2}) {
        EXPECT_EQ(at(position), keys[position]);
    }
    // Erasing a key that has already gone does nothing. The first erase closes the gap, moving
    // keys[3] to position 2, and leaves position 3 past the end.
    map.EraseKey(keys[2]);
    map.EraseKey(keys[2]);
    EXPECT_EQ(at(2), keys[3]);
    EXPECT_EQ(map.GetValueAt(3), nullptr);
    EXPECT_EQ(map.GetValueAt(-1), nullptr);
}

// A method's number is its place in the table, so reordering the names would change which method a
// number means. The script goes on to erase "a" and the element at position 0, leaving one map
// entry and two list elements; it returns true only if "b" is found, "a" is not, and the sizes add
// up to 3.
TEST_F(ValueTest, ContainerNativesKeepTheirNumbers)
{
    const auto& natives = ScriptLoaderNatives::Get();
    const auto list = [&](Kind kind) {
        std::string names;
        for (const ScriptMethod& method : natives.GetMethodTable(kind)) {
            names += method.GetDecl()->GetName().key.GetText() + std::string(" ");
        }
        return names;
    };
    EXPECT_EQ(list(Kind::DynamicArray), "size clear resize remove push pop ");
    EXPECT_EQ(list(Kind::Map), "size clear find erase ");
    EXPECT_EQ(list(Kind::Int), "");
    EXPECT_EQ(natives.FindMethodIndex(&natives.GetMethodTable(Kind::DynamicArray)[4])->index, 4u);

    // clang-format off
    world.Class("user").Member("map", MapOf(kInt), EntriesOf({{"a", 1}, {"b", 2}}))
        .Member("list", ArrayOf(kInt), ListOf({5, 6, 7})).Function("run", kBool)
        .Push("a").Get("map").CallOn("erase").Push(0).Get("list").CallOn("remove")
        .Push("b").Get("map").CallOn("find").Push("a").Get("map").CallOn("find").Not().And()
        .Get("map").CallOn("size").Get("list").CallOn("size").Add().Push(3).Equal().And().ReturnValue();
    // clang-format on
    EXPECT_TRUE(Call<bool>(world.Start("user"), "run"));
}

class PersistentDataTest : public ScriptTest {
protected:
    PersistentDataTest()
    {
        // The package comes first so that the classes fall into it, chest as class 0 and safe as
        // class 1.
        world.Package("level").PersistentId(77);
        world.Class("chest").Member("name", kSymbol, "x").Persistent("open", kBool);
        world.Class("safe", "chest").Persistent("coins", kInt, 3).Persistent("heat", kFloat, 0.5);
    }

    static const ScriptPackage& Level() { return *ScriptManager::Get().FindPackage("level"_sym); }
    bool Attach(std::vector<uint32_t>& words)
    {
        // The size is passed in bytes, four to a word. The words are not copied, so the vector
        // must stay in place while `data` uses it.
        return data.Attach(words.data(), words.size() * 4);
    }

    // An entry's key holds the class index in the low bits, the steps up to a base from bit 17 and
    // the member index from bit 22. This is class 1, one base up, member 1: the `open` that safe
    // inherits from chest.
    static constexpr uint32_t kSafeOpen = 1 | 1 << 17 | 1 << 22;
    // Bool entries carry their value in the key itself; int and float entries have it in a second
    // word.
    static constexpr uint32_t kTrue = 1 << 16;

    PersistentData data;
};

// The block starts with the package's id, and its third to fifth words count the bool, int and
// float entries, which follow in that order. Here that is two bools of one word, then one int and
// one float of two words each.
TEST_F(PersistentDataTest, AppliesAndCapturesTheNewestObjects)
{
    // Class 0 has no object, so its entry stays as it is.
    std::vector<uint32_t> block = {
        77, 2, 2, 1, 1, 1 << 22 | kTrue, kSafeOpen | kTrue, 1, 9, 1 | 1 << 22, 0x40000000};
    ScriptObject& older = world.Create("safe");
    ScriptObject& safe = world.Create("safe");
    ASSERT_TRUE(Attach(block));
    EXPECT_TRUE(data.Apply(Level()));
    EXPECT_EQ(Member<uint8_t>(safe, "open"), 1);
    EXPECT_EQ(Member<int>(safe, "coins"), 9);
    EXPECT_EQ(Member<float>(safe, "heat"), 2.0f);
    // The older object keeps its initial 3, since only the newest of a class is written.
    EXPECT_EQ(Member<int>(older, "coins"), 3);

    // A byte of 2 is captured as false, so bit 16 comes out clear in the expected key.
    Member<uint8_t>(safe, "open") = 2;
    Member<int>(safe, "coins") = 12;
    Member<float>(safe, "heat") = 0.0f;
    EXPECT_TRUE(data.Capture(Level()));
    EXPECT_THAT(std::span(block).subspan(5),
                ElementsAre(1 << 22 | kTrue, kSafeOpen, 1, 12, 1 | 1 << 22, 0));
}

TEST_F(PersistentDataTest, PassesOverWhatDoesNotFit)
{
    ScriptObject& safe = world.Create("safe");
    // An unknown class, base and member, and an int in the place of a symbol.
    std::vector<uint32_t> block = {77,          ~0u, 0,           4, 0,           500,   1,
                                   1 | 2 << 17, 1,   1 | 9 << 22, 1, 1 | 1 << 17, 0x7777};
    // Entries that match no member are skipped without failing the call. The last key names class
    // 1, one base up, member 0, which is the symbol `name`, so the int is not stored there.
    ASSERT_TRUE(Attach(block));
    EXPECT_TRUE(data.Apply(Level()));
    EXPECT_EQ(Member<Symbol>(safe, "name"), "x"_sym);

    // The block is read again on each call, so the changed id takes effect without another Attach.
    block[0] = 78;
    EXPECT_FALSE(data.Apply(Level()));
    EXPECT_FALSE(data.Capture(Level()));
    // Four int entries need 5 + 4 * 2 = 13 words, and with one taken away the counts no longer fit
    // the size.
    block.pop_back();
    EXPECT_FALSE(Attach(block));
    EXPECT_FALSE(data.Apply(Level()));
    EXPECT_TRUE(data.Apply(*ScriptManager::Get().FindPackage("test"_sym)));
}

}  // namespace
}  // namespace qelScript
