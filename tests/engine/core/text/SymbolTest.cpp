/*
 * Exercises interned names: equal texts share one counted entry, found through hash chains and
 * addressed by a 16-bit index. The tests run against one global SymbolManager, so they compare
 * live counts with the count at their start instead of with fixed numbers. Each must give back
 * what it takes, or the later ones would start from a fuller table.
 */
#include "core/text/SymbolManager.h"
#include "core/text/SymbolTable.h"
#include "platform/kernel/Console.h"
#include "tests/support/core/LeakCheck.h"

#include <gtest/gtest.h>

namespace qelSys {
namespace {

uint32_t CountLive()
{
    return SymbolManager::Get().CountLive();
}

TEST(Symbol, EqualTextsShareAnEntryUntilTheLastHolderGoes)
{
    const uint32_t before = CountLive();
    EXPECT_TRUE(Symbol("").IsEmpty() && Symbol(nullptr).IsEmpty());

    Symbol first("test name");
    // The temporary symbol lends only its index; FromIndex has to add a holder of its own for the
    // entry to outlast later resets of first.
    Symbol second = Symbol::FromIndex(Symbol(String("test name")).GetIndex());
    EXPECT_EQ(first, second);
    EXPECT_NE(first, Symbol("Test Name"));
    const uint16_t index = first.GetIndex();

    first = kEmptySymbol;
    EXPECT_EQ(SymbolConcat(second, "!"), "test name!");
    EXPECT_EQ(SymbolConcatAfter("no ", first), "no ");
    second = kEmptySymbol;
    EXPECT_EQ(CountLive(), before);
    // The freed entry is the next to be handed out, so a stale index would now name a different
    // text.
    EXPECT_EQ(Symbol("another test name").GetIndex(), index);
}

TEST(Symbol, ALiteralTakesThePlaceOfACopy)
{
    // Reaching the manager before the leak check starts keeps anything it sets up on first use out
    // of the comparison.
    CountLive();
    const support::LeakCheck leaks;
    const char* literal = "test literal";
    const Symbol copied(literal);
    EXPECT_NE(copied.GetText(), literal);
    // With false the literal itself is stored, not a copy. The entry already exists, so its text
    // pointer is switched, and older holders see the literal too.
    EXPECT_EQ(Symbol(literal, false), copied);
    EXPECT_EQ(copied.GetText(), literal);
}

TEST(Symbol, HashTakesSignedCharacters)
{
    EXPECT_EQ(SymbolManager::Hash("ab"), (97u * 64 + 98) % 8191);
    // The character is sign-extended to 0xFFFFFFFF, which leaves 63; taken as unsigned it would
    // give 255.
    EXPECT_EQ(SymbolManager::Hash("\xFF"), 0xFFFF'FFFFu % 8191);
}

TEST(Symbol, AFullTableGivesTheEmptySymbolAndKeepsItsChainsSound)
{
    const uint32_t before = CountLive();
    const auto nameOf = [](size_t number) {
        return Symbol(("#" + std::to_string(number)).c_str());
    };
    std::vector<Symbol> symbols;
    // The table is full at kMaxEntries - 1 live symbols, including those that were there before.
    while (symbols.size() < SymbolManager::kMaxEntries - 1 - before) {
        symbols.push_back(nameOf(symbols.size()));
    }
    {
        const host::ConsoleCapture console;
        EXPECT_TRUE(Symbol("one too many").IsEmpty());
        EXPECT_TRUE(console.Contains("Too many symbols"));
    }

    // Freeing every third entry takes links out of many hash chains. Looking up the neighbours by
    // text then shows whether the chains still reach them: a lost entry would be added anew under
    // another index. The test for non-empty matters because two empty symbols would also be equal.
    for (size_t i = 0; i < symbols.size(); i += 3) {
        symbols[i] = kEmptySymbol;
    }
    for (size_t i = 1; i < symbols.size(); i += 3) {
        ASSERT_TRUE(symbols[i] && symbols[i] == nameOf(i)) << i;
    }
    symbols.clear();
    EXPECT_EQ(CountLive(), before);
}

TEST(Symbol, OutlivesMoreHoldersThanItCanCount)
{
    const Symbol popular = "test popular"_sym;
    // These holders exceed a 16-bit count. Releasing them all must not bring the entry to zero
    // while popular still holds it.
    std::vector<Symbol> holders(0x10001, popular);
    holders.clear();
    EXPECT_STREQ(popular.GetText(), "test popular");
}

TEST(SymbolManager, RefusesToGoWhileSymbolsLive)
{
    const Symbol held("test held");
    const uint16_t holders = SymbolManager::Get().GetRefCount();
    // All but the last of these calls just drop one reference to the manager. The last one is
    // refused and returns the number of live symbols.
    for (int i = 1; i < holders; ++i) {
        EXPECT_EQ(SymbolManager::Destroy(), 0u);
    }
    EXPECT_EQ(SymbolManager::Destroy(), CountLive());
    EXPECT_STREQ(held.GetText(), "test held");
    // The refused call kept its reference, so one fewer than holders has to be taken again to
    // restore the count.
    for (int i = 1; i < holders; ++i) {
        SymbolManager::Create();
    }
}

TEST(SymbolTable, ARepeatedSymbolTakesNoIndex)
{
    SymbolTable table;
    EXPECT_EQ(table.Add(Symbol("a")), 0);
    EXPECT_EQ(table.Add(Symbol("a")), 0);
    EXPECT_EQ(table.Add(Symbol("b")), 1);
    EXPECT_EQ(table.Get(1), Symbol("b"));
    // An index outside the table, negative included, gives the empty symbol.
    EXPECT_TRUE(table.Get(2).IsEmpty() && table.Get(-1).IsEmpty());
    table.Clear();
    EXPECT_EQ(table.Add(Symbol("b")), 0);
}

}  // namespace
}  // namespace qelSys
