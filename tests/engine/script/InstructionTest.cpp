/*
 * Pins down what single script instructions and short runs of them do. Each test assembles small
 * classes in the fixture's world, loads them by starting or creating an object, calls their
 * functions from C++ and compares the results, the members or the notes that the scripts left.
 * Where the assembler would not produce a certain sequence, raw words are written between its
 * calls, and the operand count that it keeps must still come out right. Several tests run code
 * that the linker may replace by idioms, and expect the same results as from the separate
 * instructions.
 */
#include "core/math/Scalar.h"
#include "script/ScriptArray.h"
#include "script/ScriptIdioms.h"
#include "script/ScriptMap.h"
#include "tests/engine/script/ScriptTest.h"

namespace qelScript {
namespace {

using Op = Opcode;

class InstructionTest : public ScriptTest {};

// Bit patterns let one table hold ints, bools and floats, and they tell -0.0 from 0, which compare
// equal as floats.
uint32_t F(float value)
{
    return std::bit_cast<uint32_t>(value);
}

// clang-format off

TEST_F(InstructionTest, OperatorsGoByTheirNumbers)
{
    // Int results wrap at 32 bits: 0x10000 times 0x10001 leaves 0x10000, and kMin divided by -1
    // stays kMin. Dividing by zero does not trap but gives the limit on the dividend's side, or 0
    // for 0 / 0, and a remainder by zero is 0. Shift counts are taken modulo 32, so shifting 3
    // left by 33 gives 6.
    constexpr uint32_t kMin = 0x80000000;
    constexpr uint32_t kMax = 0x7FFFFFFF;
    // The opcodes are bare numbers, so renumbering one fails here even where its name still works.
    // Float results are held to the finite range: 1 / -0.0 gives kFloatMax, with the dividend's
    // sign and not the zero's, and 0 / 0 gives 0. A comparison of floats also writes just the low
    // byte: -2 < -1 turns 0xC0000000 into 0xC0000001. Opcode 79 compares only the low 16 bits, so
    // 0x10101 equals 0x101.
    const struct { int opcode; std::vector<uint32_t> operands; uint32_t result; } cases[] = {
        {61, {5}, -5u}, {61, {kMin}, kMin}, {62, {kMax, 1}, kMin}, {63, {3, 5}, -2u},
        {64, {0x10000, 0x10001}, 0x10000},
        {65, {7, -2u}, -3u}, {65, {5, 0}, kMax}, {65, {-5u, 0}, kMin}, {65, {0, 0}, 0},
        {65, {kMin, -1u}, kMin}, {66, {-7u, 2}, -1u}, {66, {5, 0}, 0}, {66, {kMin, -1u}, 0},
        // A boolean result replaces only the low byte of the left operand.
        {67, {-1u, 0}, 0xFFFFFF01}, {67, {2, 2}, 0}, {68, {2, 2}, 1}, {68, {0, -1u}, 0},
        {69, {0x101, 1}, 0x100}, {70, {0x101, 1}, 0x101}, {79, {0x10101, 0x101}, 0x10101},
        {79, {0x101, 1}, 0x100},
        {71, {F(2)}, F(-2)}, {72, {F(1), F(0.5)}, F(1.5)}, {73, {F(1), F(3)}, F(-2)},
        {72, {F(kFloatMax), F(kFloatMax)}, F(kFloatMax)}, {74, {F(-1e30), F(1e30)}, F(-kFloatMax)},
        {75, {F(1), F(4)}, F(0.25)}, {75, {F(1), F(-0.0f)}, 0x7F7FFFFF}, {75, {F(-1), 0}, 0xFF7FFFFF},
        {75, {0, 0}, 0}, {75, {F(1e30), F(1e-30)}, F(kFloatMax)},
        {76, {F(-2), F(-1)}, 0xC0000001}, {77, {F(2), F(2)}, 0x40000001},
        {77, {F(3), F(2)}, 0x40400000}, {78, {F(-0.0f), 0}, 0x80000001},
        // Only the low byte of a bool counts.
        {80, {0x100}, 0x101}, {81, {0x100, 1}, 0x100}, {81, {2, 1}, 1}, {82, {0x100, 0x100}, 0x100},
        {82, {0, 4}, 1}, {83, {0x100, 1}, 0x101}, {83, {2, 1}, 0},
        {84, {12, 10}, 8}, {85, {12, 10}, 14}, {86, {12, 10}, 6}, {87, {3, 33}, 6},
        {88, {-8u, 34}, -2u}, {89, {1}, -2u},
        {90, {F(-2.9)}, -2u}, {90, {F(1e20)}, kMax}, {91, {F(-0.0f)}, 0x80000000},
        {91, {F(0.5)}, 0x3F000001}, {92, {-3u}, F(-3)}, {93, {0x100}, 0x101}, {94, {200}, -56u},
        {95, {0x1FF}, F(-1)}, {98, {0x10000}, 0x10000}, {98, {0x100}, 0x101},
    };
    AsmClass& test = world.Class("operators");
    for (size_t i = 0; i < std::size(cases); ++i) {
        AsmCode& code = test.Function(std::to_string(i), kInt).PushBits(cases[i].operands[0], kInt);
        // Operands are pushed and returned as ints whatever the opcode works on, so that no
        // conversion touches their bits.
        if (cases[i].operands.size() > 1) {
            code.PushBits(cases[i].operands[1], kInt);
        }
        // The opcode sits in the top byte of the word. A raw word does not change the assembler's
        // operand count, so after a binary operator the assembler counts two values where one is
        // left.
        code.Word(cases[i].opcode << 24);
        if (cases[i].operands.size() > 1) {
            code.Word(3 << 24).Pop();  // Makes up for the operand that the assembler still counts.
        }
        code.ReturnValue();
    }
    ScriptObject& object = world.Start("operators");
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(Call<uint32_t>(object, std::to_string(i).c_str()), cases[i].result)
            << "opcode " << cases[i].opcode << " of " << cases[i].operands[0];
    }
}

TEST_F(InstructionTest, NarrowPushesWriteOverTheLowBitsOfTheSlot)
{
    // Its four bytes differ from one another, so the result shows which of them a push has
    // replaced.
    constexpr uint32_t kLeft = 0x12345678;
    AsmClass& test = world.Class("narrow");
    test.Member("name", kSymbol, "name")
        .Member("list", ArrayOf(kInt), ListOf({1, 2}));
    const Symbol symbol("sym");
    const Symbol member("name");
    const struct { const char* name; uint32_t low, mask; } cases[] = {
        {"literal", 'q', 0xFF}, {"symbol", symbol.GetIndex(), 0xFFFF}, {"local", 'l', 0xFF},
        {"member", member.GetIndex(), 0xFFFF}, {"tested", 't', 0xFF},
    };
    // Leaves kLeft in the second stack slot and drops the count to zero again. The return that
    // follows puts the result's address in the first slot, so the value it returns lands on kLeft.
    // Pushing the one byte 'q' (0x71) there gives 0x12345671, while a symbol replaces the lower
    // two bytes.
    const auto leave = [&](const char* name) -> AsmCode& {
        return test.Function(name, kInt).Local("c", kChar, 'l')
            .PushBits(0, kInt).PushBits(kLeft, kInt).Pop().Pop();
    };
    leave("literal").Push('q').ReturnValue();
    leave("symbol").Push("sym").ReturnValue();
    leave("local").Get("c").ReturnValue();
    leave("member").Get("name").ReturnValue();
    // A comparison that a jump pops at once leaves its result in the low byte of its left
    // operand's slot, which holds the rest of that operand still.
    test.Function("tested", kInt).Local("x", kInt, int32_t(kLeft))
        .PushBits(0, kInt).Get("x").Push(0x7FFFFFFF).Less().JumpIfFalse("on").Pop().Label("on")
        .Push('t').ReturnValue();
    // A failed bound check nulls the count, which a byte pushed there later shows.
    test.Function("bound", kInt).Get("list").Push(0x300).At().Pop()
        .Push('b').ReturnValue();

    ScriptObject& object = world.Start("narrow");
    // The case named tested passes through two narrow writes: the comparison first makes the slot
    // 0x12345601, then 't' (0x74) makes it 0x12345674. The upper three bytes come from x, which
    // holds kLeft too.
    for (const auto& [name, low, mask] : cases) {
        EXPECT_EQ(Call<uint32_t>(object, name), (kLeft & ~mask) | low) << name;
    }
    // The index 0x300 was in this slot before. Had the failed check left it there, the result
    // would be 0x362 instead of 0x62.
    EXPECT_EQ(Call<uint32_t>(object, "bound"), uint32_t('b'));
}

TEST_F(InstructionTest, SymbolsConvertByTheirLeadingNumber)
{
    AsmClass& test = world.Class("convert");
    test.Function("int", kInt, {{"s", kSymbol}}).Get("s").Convert(kInt).ReturnValue();
    test.Function("float", kFloat, {{"s", kSymbol}}).Get("s").Convert(kFloat).ReturnValue();
    // The two conversions read different lengths of the same text. In the fourth case the int
    // stops at the point and gives -2, while the float takes the exponent as well and gives -25.
    // Hexadecimal, inf and nan are not recognised and read as 0. Numbers out of range are held at
    // the limit: 1e999 becomes kFloatMax as a float, but 1 as an int, which ends before the e.
    const struct { const char* text; int32_t integer; float real; } cases[] = {
        {"12abc", 12, 12}, {"abc", 0, 0}, {"", 0, 0}, {"  -2.5e1x", -2, -25}, {".5", 0, 0.5},
        {"0x10", 0, 0}, {"inf", 0, 0}, {"nan", 0, 0}, {"1e999", 1, kFloatMax},
        {"-99999999999", INT32_MIN, -99999999999.0f},
    };
    ScriptObject& object = world.Start("convert");
    for (const auto& [text, integer, real] : cases) {
        EXPECT_EQ(Call<int>(object, "int", Symbol(text)), integer) << text;
        EXPECT_EQ(Call<float>(object, "float", Symbol(text)), real) << text;
    }
}

TEST_F(InstructionTest, EveryKindOfValueTravelsThroughEveryKindOfPlace)
{
    // The last kind is an object reference. Its empty value has the kind kVoid, for which run
    // stores the object itself.
    const struct { AsmType type; AsmValue value; } kinds[] = {
        {kChar, 'q'}, {kSymbol, "travels"}, {kInt, -70000}, {kFloat, 2.5}, {"base", {}}};
    for (size_t i = 0; i < std::size(kinds); ++i) {
        const auto& [type, value] = kinds[i];
        const std::string name = "relay" + std::to_string(i);
        AsmClass& test = world.Class(name, "base");
        // The pad puts the field behind the start of its struct, so an access that forgets the
        // field's offset reads the wrong place.
        test.Struct("box", {{"pad", kInt}, {"in", type}}).Member("own", type).Member("other", type)
            .Member("box", "box").Member("fixed", FixedArrayOf(type, 3))
            .Member("copy", FixedArrayOf(type, 3)).Member("list", ArrayOf(type)).Member("map", MapOf(type));
        // The value goes on from place to place, each step reading what the one before it wrote:
        // first, own, other, box.in, fixed[2], copy[2], list[1], list[0], map["key"] and local.
        // The resize to 1 makes the push land at index 1 and leaves index 0 to be stored through a
        // reference. Finally both local and the map's entry at position 0 must equal first.
        AsmCode& code = test.Function("run", kBool).Local("first", type).Local("local", type);
        (value.kind == kVoid ? code.Self() : code.Push(value)).Set("first")
            .Get("first").Set("own")
            .Self().FieldRef("other").Get("own").Store()
            .Get("box").FieldRef("in").Self().Field("other").Store()
            .Get("fixed").Push(2).AtRef().Get("box").Field("in").Store()
            .Get("fixed").Set("copy")
            .Push(1).Get("list").CallOn("resize")
            .Get("copy").Push(2).At().Get("list").CallOn("push")
            .Get("list").Push(0).AtRef().Get("list").Push(1).At().Store()
            .Get("map").Push("key").AtRef().Get("list").Push(0).At().Store()
            .Get("map").Push("key").At().Set("local")
            .Get("local").Get("first").Equal()
            .Get("map").Push(0).AtPosition().Get("first").Equal().And().ReturnValue();
        EXPECT_TRUE(Call<bool>(world.Start(name), "run")) << i;
    }
}

TEST_F(InstructionTest, WhatIsNotThereReadsZeroAndTakesNoStore)
{
    // The guard is declared right after the two elements of fixed, so it would show a store at
    // index 2 that ran past them. The member nobody gets no value and stays null.
    AsmClass& test = world.Class("edges");
    test.Member("fixed", FixedArrayOf(kInt, 2), ListOf({1, 2})).Member("guard", kInt, 9)
        .Member("list", ArrayOf(kInt), ListOf({3})).Member("map", MapOf(kInt), EntriesOf({{"a", 4}}))
        .Member("nobody", "edges");
    // With index 2 or -1 and key b, the terms read what is absent: elements outside the arrays, a
    // position that the map's one entry does not reach, a missing key, and fields of the null
    // nobody. The sum is then 0.
    test.Function("sum", kInt, {{"i", kInt}, {"key", kSymbol}})
        .Get("fixed").Get("i").At().Get("list").Get("i").At().Add()
        .Get("map").Get("i").AtPosition().Add().Get("map").Get("key").At().Add()
        .Get("nobody").Field("guard").Add().Get("nobody").Field("list").Push(0).At().Add()
        .Get("nobody").Field("map").Push("a").At().Add()
        .Get("nobody").Field("fixed").Push(1).At().Add().ReturnValue();
    // The last two assignments take whole aggregates from the null nobody. They must leave list
    // and fixed as they were, which the closing sum with index 0 depends on.
    test.Function("store", kVoid, {{"i", kInt}})
        .Get("fixed").Get("i").AtRef().Push(50).Store().Get("list").Get("i").AtRef().Push(50).Store()
        .Get("map").Push("").AtRef().Push(50).Store().Get("nobody").FieldRef("guard").Push(50).Store()
        .Get("nobody").Field("list").Set("list").Get("nobody").Field("fixed").Set("fixed");

    ScriptObject& object = world.Start("edges");
    for (const int index : {2, -1}) {
        Call(object, "store", index);
        EXPECT_EQ(Call<int>(object, "sum", index, "b"_sym), 0);
    }
    EXPECT_EQ(Member<int>(object, "guard"), 9);
    // A store through a reference to a missing key must not add an entry.
    EXPECT_EQ(Member<ScriptRef<ScriptMap>>(object, "map")->GetCount(), 1);
    EXPECT_EQ(Call<int>(object, "sum", 0, "a"_sym), 1 + 3 + 4 + 4);
}

TEST_F(InstructionTest, AggregatesAreAssignedByValue)
{
    AsmClass& test = world.Class("copies");
    test.Struct("pack", {{"name", kSymbol}, {"count", "tally"}, {"items", ArrayOf(kInt)}});
    // The entry below puts this pack at index 1 of packs and leaves index 0 with its defaults, so
    // a copy that handled only the first element would be noticed.
    const AsmValue pack = ListOf({"full", TallyDescriptor::Initial(5), ListOf({1, 2})});
    test.Member("packs", FixedArrayOf("pack", 2), EntriesOf({{1, pack}}))
        .Member("packs2", FixedArrayOf("pack", 2)).Member("pack", "pack")
        .Member("tallies", FixedArrayOf("tally", 2)).Member("tallies2", FixedArrayOf("tally", 2))
        .Member("items", ArrayOf(kInt))
        .Member("map", MapOf(kInt), EntriesOf({{"k", 30}})).Member("map2", MapOf(kInt));
    // Clears the items of its parameter, which must be a copy: the caller passes its member pack
    // and reads the items from it afterwards.
    test.Function("spoil", kVoid, {{"p", "pack"}}).Get("p").Field("items").CallOn("clear");
    // After each copy either the source or the copy is changed, and the other is read. Popping
    // from packs[1] and clearing map must not reach what was copied before, so map2 still gives
    // 30. The add works on tallies2[1], which turns 5 into 105, and the sum is 135.
    test.Function("run", kInt)
        .Get("packs").Set("packs2").Get("packs2").Push(1).At().Set("pack").Get("pack").Call("spoil")
        .Get("tallies").Push(1).AtRef().Get("pack").Field("count").Store()
        .Get("tallies").Set("tallies2").Get("pack").Field("items").Set("items")
        .Get("packs").Push(1).At().Field("items").CallOn("pop")
        .Get("map").Set("map2").Get("map").CallOn("clear")
        .Push(100).Get("tallies2").Push(1).At().CallOn("add")
        .Get("map2").Push("k").At().Add().ReturnValue();

    ScriptObject& object = world.Start("copies");
    // Taken before the run, to show that assigning to an array member fills the array that is
    // there and does not put another in its place.
    const ScriptArray* items = Member<ScriptRef<ScriptArray>>(object, "items");
    EXPECT_EQ(Call<int>(object, "run"), 5 + 100 + 30);
    EXPECT_EQ(Member<ScriptRef<ScriptArray>>(object, "items").Get(), items);
    EXPECT_THAT(items->GetElements<int>(), ElementsAre(1, 2));
    // The name is the first field of the struct, so reading a symbol at the member's own offset
    // gives it.
    EXPECT_EQ(Member<Symbol>(object, "pack"), "full"_sym);
    // Still 5, because the 100 was added to the copy in tallies2.
    EXPECT_EQ(Member<Tally[2]>(object, "tallies")[1].value, 5);
}

TEST_F(InstructionTest, SkipsMarkerWordsAndJumpsIntoTheMiddleOfAnIdiom)
{
    // The two raw words have to be passed over without touching the stack. A jump's operand counts
    // the words to skip after the jump itself, so 1 leaves out the LocalWord. What remains is 1 +
    // 2, and the xor sets the top byte to 0x83. That literal has a high top byte too, but it is an
    // operand and must arrive whole.
    world.Class("odd").Function("run", kInt).Local("n", kInt, 10)
        .Word(130u << 24).Word(0xFFFFFFFF)
        .Push(1).Word(Instruction(Op::Jump, 1).GetWord())
        .Word(Instruction(Op::LocalWord, 4).GetWord())  // Jumped over.
        .Push(2).Add().PushBits(0x83000000, kInt).Xor().ReturnValue();
    EXPECT_EQ(Call<uint32_t>(world.Start("odd"), "run"), 0x83000003);
}

TEST_F(InstructionTest, AJumpOntoAFurtherWordWhoseTopByteIsNoOpcodeDoesNothing)
{
    // The jump skips a push's first word and lands on its value, which the linker leaves alone.
    const uint32_t firstUnused = uint32_t(IdiomOpcode(kIdioms.size()));
    // The three values are the first number behind the idioms, one further up and the highest a
    // byte can hold. Landing on the value word must leave the stack alone, so that the 1 pushed
    // before the jump is still there for the sum of 3.
    for (const uint32_t topByte : {firstUnused, 0xC0u, 0xFFu}) {
        const std::string name = "odd" + std::to_string(topByte);
        world.Class(name).Function("run", kInt)
            .Push(1).Word(Instruction(Op::Jump, 1).GetWord())
            .Word(Instruction(Op::PushWord).GetWord()).Word(topByte << 24 | 7)
            .Push(2).Add().ReturnValue();
        EXPECT_EQ(Call<int>(world.Start(name), "run"), 3) << topByte;
    }
}

TEST_F(InstructionTest, IdiomsThatEndInACallOrAReturnRunAsTheirInstructionsWould)
{
    // Each line starts one of the idioms: a test and jump, the return of a local, two locals and a
    // subtraction, a call with its result's address, and the return of a sum.
    world.Class("sums").Function("sum", kInt, {{"n", kInt}})
        .Get("n").Push(1).Less().JumpIfFalse("recurse")
        .Get("n").ReturnValue()
        .Label("recurse")
        .Get("n").Push(1).Subtract().Call("sum")
        .Get("n").Add().ReturnValue();
    ScriptObject& sums = world.Start("sums");
    // The smallest n returns at once, 1 makes a single recursive call, and 100 nests a hundred
    // calls below the first and gives 5050.
    for (const int n : {0, 1, 2, 10, 100}) {
        EXPECT_EQ(Call<int>(sums, "sum", n), n * (n + 1) / 2) << n;
    }
}

TEST_F(InstructionTest, AStoreOfALocalPlusAProductRunsAsItsInstructionsWould)
{
    // Each turn's sum starts with an idiom, which the factor's sign must not upset.
    for (const int factor : {3, -2, 0}) {
        // Adding 2 keeps the class names distinct and free of a minus sign: sums5, sums0 and
        // sums2.
        const std::string name = "sums" + std::to_string(factor + 2);
        world.Class(name).Function("run", kInt).Local("i", kInt).Local("s", kInt, 5)
            .Label("next").Get("i").Push(10).Less().JumpIfFalse("done")
            .Get("s").Get("i").Push(factor).Multiply().Add().Set("s")
            .Increment("i").Jump("next")
            .Label("done").Get("s").ReturnValue();
        // The loop adds i * factor for i from 0 to 9, whose sum is 45, so the results are 140, -85
        // and 5.
        EXPECT_EQ(Call<int>(world.Start(name), "run"), 5 + factor * 45) << factor;
    }
}

TEST_F(InstructionTest, ALocalPlusAProductWrapsAndMayReadTheStoredLocal)
{
    // Ints wrap at 32 bits, in the product as in the sum.
    const struct { int32_t s, i, factor; bool timesItself; } cases[] = {
        {0x7FFFFFF0, 16, 1, false}, {1, 0x10000, 0x10000, false}, {7, 0x40000000, -4, false},
        {-3, 0x7FFFFFFF, 0x7FFFFF, false}, {5, 0, 3, true}, {0x40000000, 0, 3, true},
        {-0x12345, 0, -0x800000, true},
    };
    // In the first case the sum wraps, 0x7FFFFFF0 + 16 giving 0x80000000. In the second the
    // product of 0x10000 and 0x10000 wraps to 0 and s stays 1. The factors 0x7FFFFF and -0x800000
    // are the ends of the signed 24-bit range. With timesItself, s is both the term and the
    // multiplicand, so 0x40000000 + 3 * 0x40000000 wraps to 0, and s must be read before the store
    // changes it.
    for (size_t n = 0; n < std::size(cases); ++n) {
        const auto& [s, i, factor, timesItself] = cases[n];
        const std::string name = "wraps" + std::to_string(n);
        world.Class(name).Function("run", kInt).Local("i", kInt, i).Local("s", kInt, s)
            .Get("s").Get(timesItself ? "s" : "i").Push(factor).Multiply().Add().Set("s")
            .Get("s").ReturnValue();
        // The expected value is worked out unsigned, because signed overflow is undefined in C++
        // while unsigned arithmetic wraps as the script's ints do.
        const uint32_t times = uint32_t(timesItself ? s : i);
        EXPECT_EQ(Call<uint32_t>(world.Start(name), "run"), uint32_t(s) + times * uint32_t(factor))
            << n;
    }
}

TEST_F(InstructionTest, ALoopsStepRunsTheTestThatItJumpsBackTo)
{
    // Turns of loops whose test is each form of the idiom, a literal beyond 24 bits among them,
    // and of one whose step jumps back to a statement instead.
    constexpr int32_t kWide = 0x1000000;
    AsmClass& loops = world.Class("loops");
    // Begins a function up to the label next and hands back its code, so the caller's test becomes
    // the first thing after the label, where the jump at the end of the loop returns.
    const auto loop = [&](const char* name, int32_t first) -> AsmCode& {
        return loops.Function(name, kInt).Local("i", kInt, first).Local("n", kInt, 6)
            .Local("turns", kInt).Label("next");
    };
    // Appends the rest of the loop to code that has just pushed its test. The step of i comes
    // directly before the jump back, which is the sequence under test.
    const auto step = [](AsmCode& code) -> AsmCode& {
        return code.JumpIfFalse("done").Increment("turns").Increment("i").Jump("next")
            .Label("done").Get("turns").ReturnValue();
    };
    step(loop("literal", 0).Get("i").Push(5).Less());
    step(loop("wide", kWide - 3).Get("i").Push(kWide).Less());
    step(loop("local", 2).Get("i").Get("n").Less());
    // Here the label stands before the count of turns, so the turn whose test fails is counted
    // too: i takes the values 0 to 3 and turns ends at 4, not 3.
    loop("statement", 0).Increment("turns").Get("i").Push(3).Less().JumpIfFalse("done")
        .Increment("i").Jump("next").Label("done").Get("turns").ReturnValue();
    const struct { const char* name; int turns; } cases[] = {
        {"literal", 5}, {"wide", 3}, {"local", 4}, {"statement", 4},
    };
    ScriptObject& object = world.Start("loops");
    for (const auto& [name, turns] : cases) {
        EXPECT_EQ(Call<int>(object, name), turns) << name;
    }
}

TEST_F(InstructionTest, AJumpIntoALocalPlusAProductRunsItsRest)
{
    // The jump lands after the idiom's address and first term, which it has pushed itself.
    world.Class("midway").Function("run", kInt).Local("i", kInt, 4).Local("s", kInt, 1)
        .Ref("s").Push(100).Word(Instruction(Op::Jump, 2).GetWord())
        .Word(Instruction(Op::LocalAddress).GetWord()).Word(Instruction(Op::LocalWord).GetWord())
        .Get("i").Push(3).Multiply().Add().Store()
        .Get("s").ReturnValue();
    // The first term must be the pushed 100. Had the rest read s for it again, the result would be
    // 1 + 4 * 3 = 13.
    EXPECT_EQ(Call<int>(world.Start("midway"), "run"), 100 + 4 * 3);
}

TEST_F(InstructionTest, NewStartsItsObjectAndCastChecksTheLineage)
{
    // The note comes from the body of the base class, so it shows that New also starts the object,
    // and that rabbit inherits the body.
    world.Class("animal", "base").Body().Call("note", {"born"});
    world.Class("rabbit", "animal");
    AsmClass& test = world.Class("maker");
    test.Function("make", "base").New("rabbit").Cast("base").ReturnValue();
    test.Function("asrabbit", "rabbit", {{"o", "base"}}).Get("o").Cast("rabbit").ReturnValue();

    using Ref = ScriptRef<ScriptObject>;
    ScriptObject& maker = world.Start("maker");
    ScriptObject* rabbit = Call<Ref>(maker, "make");
    EXPECT_EQ(Notes(), "born");
    ASSERT_NE(rabbit, nullptr);
    EXPECT_EQ(rabbit->GetTypeName(), Symbol("Script: rabbit"));
    EXPECT_EQ(Call<Ref>(maker, "asrabbit", rabbit).Get(), rabbit);
    // A failed cast gives null and does not stop the script; an animal is no rabbit, though a
    // rabbit is an animal.
    EXPECT_EQ(Call<Ref>(maker, "asrabbit", &world.Create("animal")).Get(), nullptr);
    EXPECT_EQ(Call<Ref>(maker, "asrabbit", nullptr).Get(), nullptr);
}

TEST_F(InstructionTest, EachFormOfCallFindsItsMethod)
{
    AsmClass& parent = world.Class("parent", "base").Member("peer", "parent");
    parent.Sequence("say").Call("note", {"parent"}).Yield();
    AsmClass& child = world.Class("child", "parent");
    child.Sequence("say").Call("note", {"child"}).Yield();
    // Indexed by form. The calling object is in its state busy, so form 3 finds the state's method
    // where forms 1 and 2 find those of child and parent. The peer is in no state, so form 5 finds
    // child's on it.
    const char* const speakers[] = {"", "child", "parent", "busy", "parent", "child"};
    // The opcodes are three groups of six: plain calls from 101, waits from 107 and starts from
    // 113. In a group, form 0 calls a native on the peer, forms 1 to 3 call on the object itself,
    // and forms 4 and 5 on the peer. Opcode 109, for example, is form 2 of the waits.
    for (int opcode = 101; opcode <= 118; ++opcode) {
        const int form = (opcode - 101) % 6;
        AsmCode& code = child.Event(std::to_string(opcode));
        if (form == 0) {
            (opcode == 101 ? code.Push("") : code.Push(0.0)).Get("peer");
        } else if (form >= 4) {
            code.Get("peer");
        }
        code.Invoke(Op(opcode), form > 0 ? "say" : opcode == 101 ? "note" : "pause").Call("note", {"."});
    }
    child.State("busy").Sequence("say").Call("note", {"busy"}).Yield();

    ScriptObject& object = world.Start("child");
    object.ChangeState(1);
    ScriptObject& peer = world.Start("child");
    ScriptObject& emptied = world.Start("child");
    // Gives a target that is not null but has no members any more. Calls on it are to be dropped
    // just as on null.
    emptied.DestroyMembers();
    for (ScriptObject* target : {&peer, &emptied, static_cast<ScriptObject*>(nullptr)}) {
        Member<ScriptRef<ScriptObject>>(object, "peer") = target;
        for (int opcode = 101; opcode <= 118; ++opcode) {
            const int form = (opcode - 101) % 6;
            // Forms 4 and 5 stay silent when their target is empty or null. With a null peer, the
            // plain call 105 is dropped and the event goes on to its dot, the wait 111 still ends
            // the event there, and the start 117 goes on as it does with any target.
            const bool speaks = form > 0 && (form < 4 || target == &peer);
            // The event is cut off where the callee, or the wait for it, yields.
            const bool goesOn = opcode >= 113 || (opcode < 107 && !speaks);
            Call(object, std::to_string(opcode).c_str());
            EXPECT_EQ(Notes(), std::string(speaks ? speakers[form] : "") + (goesOn ? "." : "")) << opcode;
        }
    }
}

TEST_F(InstructionTest, AVirtualCallFindsTheMethodOfEachObjectsClassAndStateAnew)
{
    // One declaration is called on objects whose class or state differs from one call to the
    // next, on a target and on the caller itself, so that no call can reuse what the last found.
    AsmClass& parent = world.Class("parent", "base");
    parent.Function("name", kInt).Push(1).ReturnValue();
    parent.Function("ask", kInt, {{"o", "parent"}}).Get("o").CallOn("name").ReturnValue();
    parent.Function("own", kInt).Call("name").ReturnValue();
    AsmClass& child = world.Class("child", "parent");
    child.Function("name", kInt).Push(2).ReturnValue();
    child.State("busy").Function("name", kInt).Push(3).ReturnValue();
    child.State("idle");

    ScriptObject& asker = world.Start("parent");
    ScriptObject& first = world.Start("parent");
    ScriptObject& second = world.Start("child");
    ScriptObject& busy = world.Start("child");
    // States are numbered in the order of their declaration from 1, and 0 stands for none, so busy
    // is 1 and idle is 2.
    busy.ChangeState(1);
    ScriptObject& idle = world.Start("child");
    idle.ChangeState(2);
    // The idle state has no method of its own, and takes the class's.
    const struct { ScriptObject* target; int name; } cases[] = {
        {&first, 1}, {&second, 2}, {&busy, 3}, {&second, 2}, {&idle, 2}, {&busy, 3}, {&first, 1}};
    for (const auto& [target, name] : cases) {
        EXPECT_EQ(Call<int>(asker, "ask", target), name) << name;
        EXPECT_EQ(Call<int>(*target, "own"), name) << name;
    }
}

TEST_F(InstructionTest, ADroppedCallTakesItsOperandsAlong)
{
    AsmClass& test = world.Class("dropper").DeclareFunction("missing", kInt, {kInt, kInt});
    test.Member("nobody", "dropper").Member("count", "tally");
    // The first call has a declaration but no body, and the second a null target. Both give 0 and
    // must take their arguments off the stack, or the following Add would pick up a leftover 1 or
    // 2 in place of the 40. Only the last call counts, which makes 40 + 0 + 0 + 2.
    test.Function("run", kInt).Push(40).Call("missing", {1, 2}).Add()
        .Push(1).Get("nobody").Field("count").CallOn("add").Add()
        .Push(2).Get("count").CallOn("add").Add().ReturnValue();
    EXPECT_EQ(Call<int>(world.Create("dropper"), "run"), 42);
}

// clang-format on

}  // namespace
}  // namespace qelScript
