/*
 * Checks the keyword text format, the table it fills and the settings built on top. Text passes
 * through LoadText into typed entries, which the getters return only when the stored type and
 * index fit. Tables can share entries after Share, and a change to one of them must stay invisible
 * to the other. Settings loads the same text over values set earlier and answers with a fallback
 * when a type does not match.
 */
#include "core/config/KeywordTable.h"

#include "core/config/KeywordEntry.h"
#include "core/config/Settings.h"
#include "core/math/Vec4.h"
#include "tests/support/core/LeakCheck.h"

#include <gmock/gmock.h>

namespace qelSys {
namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;

const Symbol kKey = "k"_sym;

KeywordTable Parse(const char* text)
{
    // The result of LoadText is dropped, because the tests judge a text by the entries it leaves.
    KeywordTable table;
    table.LoadText(text);
    return table;
}

TEST(KeywordText, FindsItsEntries)
{
    // Entries count only between the braces, unquoted names ignore case, and a later entry
    // replaces an earlier one, so 1 then 2 gives 2. Numbers are decimal and stop at the first odd
    // character: +3x is 3 and 0x10 is 0. A word or quoted text that runs into the end of the input
    // is lost, while finished values before it stay.
    const struct {
        const char* text;
        std::vector<int32_t> values;
    } cases[] = {
        {"int32 k 9; { INT32 K = 640,-2\t+3x; }", {640, -2, 3}},
        {"{ ;; bool k 1; int32; int32 k; int32 k 0x10 }", {0}},
        {"{ int32 k 1; int32 k 2; int32 \"K\" 3; } int32 k 4;", {2}},
        {"{ int32 k 1} 2;", {1, 2}},  // The word swallows the brace.
        {"{ int32 k 1 2", {1}},
        {"{ int32 k 1 \"2;}", {1}},
        {"{ int32 k 1", {}},
        {"int32 k 1;", {}},
    };
    for (const auto& [text, values] : cases) {
        const KeywordTable table = Parse(text);
        EXPECT_THAT(table.GetIntArray(kKey), ElementsAreArray(values)) << text;
        // An entry without a finished value must not exist at all, rather than exist empty.
        EXPECT_EQ(table.Find(kKey) == nullptr, values.empty()) << text;
    }
}

TEST(KeywordText, ReadsWordsAndQuotedTexts)
{
    // Bare words become lower case. In double quotes \x takes two hex digits and \X four, of which
    // a narrow string keeps the low byte: 304B gives 4B, a K. Without digits the x stays, and \0
    // ends the text. Single quotes take backslashes literally and write a quote by doubling it.
    // Neighbouring quoted pieces join into one value.
    const struct {
        const char *token, *value;
    } cases[] = {
        {"Dir/It's{A}", "dir/it's{a}"},        {R"("A;b} \"\n\t\r\\\q")", "A;b} \"\n\t\r\\q"},
        {R"("\x4a\X304B\xZ1\0cut")", "JKxZ1"}, {R"('It''s \n')", "It's \\n"},
        {"'One ' \n 'Two'", "One Two"},        {"''", ""},
    };
    for (const auto& [token, value] : cases) {
        Array<String> texts;
        EXPECT_TRUE(Parse((String("{string k=") + token + ";}").CStr()).GetStringList(kKey, texts));
        EXPECT_THAT(std::span(texts), ElementsAre(value)) << token;
    }
}

TEST(KeywordText, ConvertsValuesToTheirType)
{
    // Eight bits remain of each number: 300 - 256 = 44, and -1 becomes 255.
    EXPECT_THAT(Parse("{int8 k 300 -1;}").GetBoolArray(kKey), ElementsAre(44, 255));
    EXPECT_THAT(Parse("{int16 k 65537 -2 3;}").Find(kKey)->GetElements<int16_t>(),
                ElementsAre(1, -2, 3));
    // The exponent is understood and the trailing f ignored, but nan and hexadecimal read as 0.
    EXPECT_THAT(Parse("{float k = -9.8, 1e2f nan 0x10;}").GetFloatArray(kKey),
                ElementsAre(-9.8f, 100, 0, 0));
    // A wide string keeps all four digits of \X, and a word without quotes yields an empty string.
    const uint16_t codes[] = {'A', 0x82A0};
    EXPECT_THAT(Parse(R"({wstring k "A\X82a0" bare;})").Find(kKey)->GetElements<WString>(),
                ElementsAre(WString(codes, 2), WString()));
}

TEST(KeywordText, SurvivesBeingCutAnywhere)
{
    // Declared first so that it is destroyed last, after every string and table here has given
    // back its memory.
    const support::LeakCheck leaks;
    const String text = R"({ wstring a "x\x41\X0041\\"; symbol b 'x''y' 'z' w; float c 1.5; })";
    // Runs through every prefix, including the empty and the full text, so the cut falls inside
    // each escape, quote and word once.
    for (uint32_t length = 0; length <= text.GetLength(); ++length) {
        EXPECT_TRUE(KeywordTable().LoadText(text.Substr(0, length)));
    }
}

TEST(KeywordTable, GettersInsistOnTheTypeAndTheIndex)
{
    const KeywordTable table = Parse("{ int8 k 255 0 128; int8 short 0 1; }");
    int32_t number = -1;
    // The stored type is int8, so GetInt fails on it as it does on an empty table, and the output
    // keeps its -1.
    EXPECT_FALSE(table.GetInt(kKey, number) || KeywordTable().GetInt(kKey, number));
    EXPECT_EQ(number, -1);
    uint8_t byte = 0;
    EXPECT_TRUE(table.GetBool(kKey, byte, 2));
    EXPECT_FALSE(table.GetBool(kKey, byte, 3) || table.GetBool(kKey, byte, -1));
    EXPECT_EQ(byte, 128);
    EXPECT_TRUE(table.IsTrue(kKey));
    // The first element decides; the 1 behind the 0 does not count.
    EXPECT_FALSE(table.IsTrue(Symbol("short")));

    Vec4 color;
    // Two elements are too few for a colour. Three are enough, each divided by 255, and w is then
    // 1.
    EXPECT_FALSE(table.GetColor(Symbol("short"), color));
    ASSERT_TRUE(table.GetColor(kKey, color));
    EXPECT_TRUE(color.x == 1 && color.y == 0 && color.w == 1);
    EXPECT_FLOAT_EQ(color.z, 128 / 255.0f);
}

TEST(KeywordTable, AChangeDoesNotShowInOtherHandles)
{
    const support::LeakCheck leaks;
    const Symbol names("names");
    KeywordTable original = Parse(R"({ float k 1 2; wstring w "w"; symbol names x y z; })");
    KeywordTable copy = original.Share();
    // Sharing copies nothing: both handles return the very same entry until one of them changes.
    EXPECT_EQ(copy.Find(kKey), original.Find(kKey));

    // The source values lie in the table being changed, and they must come through intact.
    copy.SetFloatArray(Symbol("more"), copy.GetFloatArray(kKey));
    copy.SetStrings(kKey, Array<String>{"p", "q"});
    original.Remove(names);
    EXPECT_THAT(original.GetFloatArray(kKey), ElementsAre(1, 2));
    EXPECT_EQ(original.Find(names), nullptr);
    // The copy has to keep the shared entries alive by itself from here on.
    original.Release();

    String text;
    EXPECT_TRUE(copy.GetString(kKey, text, 1) && text == "q");
    EXPECT_TRUE(copy.GetString(names, text, 2) && text == "z");
    EXPECT_THAT(copy.GetFloatArray(Symbol("more")), ElementsAre(1, 2));
    // The low byte of 256 is 0, so the flag must be taken from the whole number, not from a cut
    // one.
    copy.SetFlag(kKey, 256);
    EXPECT_TRUE(copy.IsTrue(kKey));
}

TEST(Settings, TextReplacesDefaultsAndOtherTypesCountAsMissing)
{
    Settings settings;
    settings.SetInt("width"_sym, 640);
    settings.SetInt("height"_sym, 448);
    // Replaces width and leaves height alone, since the text does not name it.
    settings.LoadText("{ int32 width 512; int8 small 1; string ini \"Game.ini\"; }");
    EXPECT_EQ(settings.GetInt("width"_sym, -1), 512);
    EXPECT_EQ(settings.GetInt("height"_sym, -1), 448);
    // An int8 entry is no int32, so the fallback comes back; a string, however, can be read as a
    // symbol below.
    EXPECT_EQ(settings.GetInt("small"_sym, -1), -1);
    EXPECT_EQ(settings.GetSymbol("ini"_sym), "Game.ini"_sym);
    EXPECT_EQ(settings.GetSymbol("width"_sym, kKey), kKey);
}

}  // namespace
}  // namespace qelSys
