/*
 * Parses short pad scripts and checks the input they give at a frame, or the error that names the
 * bad line.
 */
#include "platform/pad/PadScript.h"

#include <gtest/gtest.h>

namespace host {
namespace {

TEST(PadScript, HoldsEachLineUntilTheNext)
{
    std::string error;
    const auto script = PadScript::Parse("# title\n\n5 cross l1 # jump\r\n7 lx=-1 ry=1 rx=0.5\n"
                                         "9 unplugged\n10",
                                         error);
    ASSERT_TRUE(script) << error;

    EXPECT_EQ(script->GetInput(4), PadInput{});
    EXPECT_EQ(script->GetInput(5), (PadInput{.buttons = kPadCross | kPadL1}));
    EXPECT_EQ(script->GetInput(6), script->GetInput(5));
    // A line replaces the one before it, so cross and l1 are up again, and an axis left out rests
    // at 128.
    EXPECT_EQ(script->GetInput(7), (PadInput{.left = {0, 128}, .right = {192, 255}}));
    EXPECT_EQ(script->GetInput(9), kNoPad);
    EXPECT_EQ(script->GetInput(1000), PadInput{});
}

TEST(PadScript, NamesTheLineThatIsWrong)
{
    // Frames must rise, so 1 cannot follow 1; nan must fail too, although it compares as neither
    // below -1 nor above 1.
    for (const char* line : {"cross", "-3", "1 cross", "2 jump", "2 lx=1.5", "2 lx=nan", "2 lx="}) {
        std::string error;
        EXPECT_FALSE(PadScript::Parse(std::string("1 start\n") + line, error)) << line;
        EXPECT_TRUE(error.starts_with("line 2: ")) << error;
    }
}

}  // namespace
}  // namespace host
