#include "natives/EngineBindingNames.h"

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
}

}  // namespace
}  // namespace qelNatives
