/*
 * Checks the small values that scripts use for text, settings, game speed and wide strings,
 * calling their natives by name. Many text cases are tables that pair an input with its exact
 * result, with out-of-range positions and unsupported format codes among them. Settings and time
 * groups are reached through static accessors, so what a test puts there lives outside the
 * fixture's own members.
 */
#include "game/bindings/values/UtilityValues.h"
#include "core/config/Settings.h"
#include "core/tasks/TimeGroup.h"
#include "tests/game/creatures/motion/MotionFixture.h"

namespace game {
namespace {

class UtilityValues : public MotionFixture {
protected:
    Symbol Text(const char* native, const auto&... arguments) const
    {
        return strings.Call<Symbol>(native, arguments...);
    }

    const Probe strings = world.Value("stringmanipulator");
};

TEST_F(UtilityValues, TextsAreJoinedCutAndCompared)
{
    EXPECT_EQ(Text("concat", "ab", "cd"), Symbol("abcd"));
    EXPECT_EQ(Text("concat", "", "cd"), Symbol("cd"));
    EXPECT_EQ(strings.Call<int>("size", "abcd"), 4);
    EXPECT_EQ(strings.Call<int>("size", ""), 0);

    // Positions count from 0: erasing 2 at 1 takes bc out of abcdef. A count past the end is cut
    // to the text, as with 2 and 100, while a negative position or count, or a position at the
    // end, leaves the text whole.
    const struct {
        const char* text;
        int position, count;
        const char* result;
    } erasures[] = {{"abcdef", 1, 2, "adef"}, {"abcdef", 2, 100, "ab"}, {"abcdef", 6, 1, "abcdef"},
                    {"abc", 3, 1, "abc"},     {"abc", -1, 1, "abc"},    {"abc", 1, -1, "abc"}};
    for (const auto& [text, position, count, result] : erasures) {
        EXPECT_EQ(Text("erase", text, position, count), Symbol(result)) << text << position;
    }

    // Matching is case-sensitive, and an empty head matches any text. An empty tail is ambiguous:
    // it comes back when the head is the whole text and also when the head does not match.
    const struct {
        const char *head, *text, *tail;
    } tails[] = {{"level", "level3", "3"},
                 {"level", "level", ""},
                 {"Level", "level3", ""},
                 {"ab", "abc", "c"},
                 {"x", "abc", ""},
                 {"", "abc", "abc"},
                 {"", "", ""}};
    for (const auto& [head, text, tail] : tails) {
        EXPECT_EQ(Text("ifmatchheadgettail", head, text), Symbol(tail)) << head << " " << text;
    }

    EXPECT_EQ(strings.Call<int>("strcmpi", "ABC", "abc"), 0);
    EXPECT_LT(strings.Call<int>("strcmpi", "abc", "abd"), 0);
    // The result is the difference of the first unlike characters after folding to lower case: c
    // against the terminating zero gives the code of c.
    EXPECT_EQ(strings.Call<int>("strcmpi", "abc", "ab"), 'c');
}

TEST_F(UtilityValues, NumbersAreFormattedAndGrouped)
{
    EXPECT_EQ(Text("inttostring", -5), Symbol("-5"));
    EXPECT_EQ(Text("floattostring", 1.005f), Symbol("1.00")) << "the float below 1.005";

    // Groups are counted from the end of the text, and a comma needs a digit before it: -1234
    // becomes -1,234 but -123 stays. Text with a tail, such as 1234 pts, is not grouped. One %d is
    // filled in, with its flags and width; a further one, %s, %n or a * width is copied as it
    // stands, so no argument is read that was not passed.
    const struct {
        int value;
        const char* format;
        bool group;
        const char* result;
    } cases[] = {
        {1000000, "%d", true, "1,000,000"}, {1000000, "%d", false, "1000000"},
        {123, "%d", true, "123"},           {1000, "%d", false, "1000"},
        {1234567, "%d", true, "1,234,567"}, {-1234, "%d", true, "-1,234"},
        {-123, "%d", true, "-123"},         {1234, "$%d", true, "$1,234"},
        {1234, "%d pts", true, "1234 pts"}, {42, "%05d", false, "00042"},
        {42, "%+d%%", false, "+42%"},       {7, "%d of %d", false, "7 of %d"},
        {7, "%s%d", false, "%s7"},          {7, "%n%d", false, "%n7"},
        {7, "%*d", false, "%*d"},
    };
    for (const auto& [value, format, group, result] : cases) {
        EXPECT_EQ(Text("inttoformattedstring", value, format, group), Symbol(result)) << format;
    }

    EXPECT_EQ(Text("floattoformattedstring", 2.5f, "%6.3f m"), Symbol(" 2.500 m"));
    EXPECT_EQ(Text("floattoformattedstring", 2.5f, "%d %f %f"), Symbol("%d 2.500000 %f"));
}

TEST_F(UtilityValues, FormattedNumbersAreCutToTheirBuffers)
{
    // 999 digits of width, then the separators of a long text: cut, never overrun.
    const Symbol wide = Text("inttoformattedstring", 1, "%999d", true);
    EXPECT_EQ(std::strlen(wide.GetText()), StringManipulator::kGroupedBufferSize - 1);
    const Symbol precise = Text("floattoformattedstring", 1.0f, "%.999f");
    EXPECT_EQ(std::strlen(precise.GetText()), StringManipulator::kBufferSize - 1);
    EXPECT_EQ(std::string_view(precise.GetText()).substr(0, 4), "1.00");

    // Uncut, the 301 digits would leave 301 - 3 * 100 = 1 in front and begin with 7,777. The
    // leading group of three shows that the text was cut before it was grouped.
    const std::string digits(300, '7');
    const Symbol grouped = Text("inttoformattedstring", 5, (digits + "%d").c_str(), true);
    const std::string_view text = grouped.GetText();
    EXPECT_EQ(text.size(), StringManipulator::kGroupedBufferSize - 1);
    EXPECT_EQ(text.substr(0, 8), "777,777,") << "cut, then grouped from the end, then cut again";
}

TEST_F(UtilityValues, ArgsReadTheSettingsWithDefaults)
{
    Settings::Get().SetInt("lives"_sym, 2);
    Settings::Get().LoadText("{ symbol level \"waste\"; }");
    const Probe args = world.Value("args");
    EXPECT_TRUE(args.Call<bool>("getbool", "lives", false)) << "2 is true";
    EXPECT_EQ(args.Call<int>("getint", "lives", 5), 2);
    EXPECT_EQ(args.Call<int>("getint", "absent", 5), 5);
    EXPECT_FALSE(args.Call<bool>("getbool", "absent", false));
    EXPECT_EQ(args.Call<Symbol>("getstring", "level", "atrium"), Symbol("waste"));
    EXPECT_EQ(args.Call<Symbol>("getstring", "absent", "atrium"), Symbol("atrium"));
}

TEST_F(UtilityValues, SimSpeedScalesTheGameWithinItsLimits)
{
    const Probe speed = world.Value("simspeed");
    TimeGroup& game = TimeGroups::Get().GetGame();
    // Both limits are excluded: 0 and 6 are ignored like the values beyond them, and the scale
    // stays at 1.
    for (const float ignored : {0.0f, -1.0f, 6.0f, 7.0f}) {
        speed.Call("setsimspeed", ignored);
        EXPECT_EQ(game.GetLocalScale(), 1.0f) << ignored;
    }
    speed.Call("setsimspeed", 0.5f);
    EXPECT_EQ(speed.Call<float>("getsimspeed"), 0.5f);
    EXPECT_EQ(TimeGroups::Get().GetGame().GetEffectiveScale(), 0.5f);
    // Puts the shared scale back to 1, the value that the loop above relies on.
    speed.Call("setsimspeed", 1.0f);
}

TEST_F(UtilityValues, WideTextsKeepTheirOwnCodes)
{
    const Probe title = world.Value("wstring", NativeName("card"));
    EXPECT_STREQ(title.Call<Symbol>("getstring").GetText(), "card");
    title.Call("setstring", "abc");
    EXPECT_EQ(title.Call<Symbol>("getstring"), Symbol("abc"));
    EXPECT_EQ(title.Get<WString>().GetLength(), 3);

    const Probe copy = world.Value("wstring");
    EXPECT_EQ(copy.Call<Symbol>("getstring"), Symbol(""));
    copy.Call("setwstring", title);
    EXPECT_EQ(copy.Get<WString>().GetLength(), 3);
    title.Call("setstring", "xyz");
    EXPECT_EQ(copy.Get<WString>(), WString("abc")) << "a copy of its own";
    // Assigning a value to itself must keep the text; releasing the old text before copying would
    // lose it.
    copy.Assign(copy);
    EXPECT_EQ(copy.Get<WString>(), WString("abc"));
    copy.Assign(title);
    EXPECT_EQ(copy.Get<WString>(), WString("xyz"));
}

}  // namespace
}  // namespace game
