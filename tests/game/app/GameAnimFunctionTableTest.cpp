/*
 * Checks that looking up a function got from the table by number gives the same number back.
 */
#include "game/app/GameAnimFunctionTable.h"

#include <gtest/gtest.h>

namespace game {
namespace {

TEST(GameAnimFunctionTable, NumbersItsFunctionsAfterTheEngines)
{
    const GameAnimFunctionTable table;
    for (int event = 0; event < 12; ++event) {
        EXPECT_EQ(table.FindFunctionIndex(table.GetEvent(event)), event);
    }
    // The events are numbered 0 to 11, so 12 is the first number past them and gives null.
    EXPECT_EQ(table.GetEvent(12), nullptr);
    EXPECT_EQ(table.FindFunctionIndex(table.GetAction(5)), 5);
    EXPECT_EQ(table.FindFunctionIndex(table.GetCondition(11)), 11);
    EXPECT_EQ(table.FindFunctionIndex(table.GetFunction4(1)), 1);
    EXPECT_EQ(table.FindFunctionIndex(table.GetObjectBuilder(1)), 1);
    EXPECT_EQ(table.GetFunction1(1), nullptr);
}

}  // namespace
}  // namespace game
