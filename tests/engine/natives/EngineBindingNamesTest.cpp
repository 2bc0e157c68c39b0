#include "natives/EngineBindingNames.h"

#include "core/memory/Memory.h"
#include "core/text/SymbolManager.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace qelNatives {
namespace {

TEST(EngineBindingNames, AreInternedOnceAndKeptForGood)
{
    const std::span<const char* const> names = GetEngineBindingNames();
    EXPECT_EQ(names.size(), 448u);
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());

    InitEngineBindingUnitStatics();
    const uint32_t live = SymbolManager::Get().CountLive();
    InitEngineBindingUnitStatics();
    InternEngineBindingSymbols(true, 0);
    EXPECT_EQ(SymbolManager::Get().CountLive(), live);
    // A name that something interned earlier from a literal of its own keeps that literal, which
    // only a build that merges equal literals makes the table's: what counts is that no name's text
    // is a copy on the heap.
    for (const char* name : names) {
        const Symbol symbol(name);
        EXPECT_STREQ(symbol.GetText(), name);
        EXPECT_FALSE(GetDefaultAllocator().Contains(symbol.GetText())) << name << " was copied";
    }
}

}  // namespace
}  // namespace qelNatives
