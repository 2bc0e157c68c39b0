/*
 * Checks how script values are read from text and how their natives change and report them.
 * Parsers are called directly, while the fixture's tests build a value in a world from native
 * data, call its natives by name and compare the results. Some tests also look at the stored value
 * itself, to show where it differs from what a script is told, as with radians and degrees.
 */
#include "natives/values/StringNatives.h"
#include "natives/values/VectorNatives.h"
#include "tests/support/core/LeakCheck.h"
#include "tests/support/files/KeywordWriter.h"
#include "tests/support/files/MemoryInput.h"
#include "tests/support/natives/NativeWorld.h"

#include <gtest/gtest.h>

namespace qelNatives {
namespace {

using namespace support;

TEST(VectorText, ParsesBracesAndHexadecimal)
{
    // An empty position marks text that must be refused. Hexadecimal needs exactly 24 digits,
    // eight for each float with the lowest byte first: 0000803f is 0x3f800000, which is 1. The two
    // refused strings have 23 and 25 digits. A missing closing brace is forgiven, a missing
    // component is not.
    const struct {
        const char* text;
        std::optional<Vec4> position;
    } cases[] = {
        {"{1,2,3}", Vec4{1, 2, 3}},
        {"{1, 2, 3", Vec4{1, 2, 3}},
        {"0000803f000000C000000000", Vec4{1, -2, 0}},
        {"{1,2}", {}},
        {"0000803f000000000000000", {}},
        {"0000803f00000000000000000", {}},
        {"", {}},
    };
    for (const auto& [text, position] : cases) {
        EXPECT_EQ(std::optional<Vec4>(PositionInit::ParseText(text)), position) << text;
    }
    // Braced angles are in degrees, so 90 becomes kHalfPi, while hexadecimal ones are taken as
    // radians and stay as they are.
    EXPECT_FLOAT_EQ(RotationInit::ParseText("{90,0,0}")->x, kHalfPi);
    EXPECT_EQ(RotationInit::ParseText("0000803f0000000000000000")->x, 1.0f) << "radians";
    EXPECT_EQ(Vec4(*ColorInit::ParseText("{1,2,3,4}")), (Vec4{1, 2, 3, 4}));
    EXPECT_FALSE(ColorInit::ParseText("{1,1,1}"));
}

class ValueNatives : public testing::Test {
protected:
    // Puts each getter's result in the next lane, in list order, so at most four names may be
    // given.
    static Vec4 GetAll(const Probe& value, std::initializer_list<const char*> getters)
    {
        Vec4 values;
        for (int lane = 0; const char* getter : getters) {
            values[lane++] = value.Call<float>(getter);
        }
        return values;
    }

    LeakCheck leaks;
    NativeWorld world;
};

TEST_F(ValueNatives, Color)
{
    const Probe color = world.Value("color", NativeFloats({1, 2, 3, 4}));
    const auto get = [&] { return GetAll(color, {"getred", "getgreen", "getblue", "getalpha"}); };
    EXPECT_EQ(get(), (Vec4{1, 2, 3, 4}));
    // Each channel gets a value of its own, 5 to 8, so that a setter writing to the wrong one
    // would show.
    for (int value = 5; const char* setter : {"setred", "setgreen", "setblue", "setalpha"}) {
        color.Call(setter, value++);
    }
    EXPECT_EQ(get(), (Vec4{5, 6, 7, 8}));
    color.Call("setvalue", 4, 3, 2, 1);
    EXPECT_EQ(get(), (Vec4{4, 3, 2, 1}));
}

TEST_F(ValueNatives, PositionLeavesItsFourthWordAlone)
{
    const Probe position = world.Value("position", NativeFloats({1, 2, 3}));
    EXPECT_EQ(GetAll(position, {"getx", "gety", "getz"}), (Vec4{1, 2, 3}));

    // The 7 is written straight into storage. After that x, y and z go from (1, 1, 1) to (1, 2, 1)
    // to (3, 4, 0), and w must survive both `setvalue` and the 1 in the addend's w.
    position.Get<Vec4>().w = 7;
    position.Call("setvalue", 1, 1, 1);
    position.Call("sety", 2);
    position.Call("add", Vec4{2, 2, -1, 1});
    EXPECT_EQ(position.Get<Vec4>(), (Vec4{3, 4, 0, 7}));
    // 9 + 16 + 0 gives 25, so the 7 in w has no part in the length.
    EXPECT_EQ(GetAll(position, {"length", "lengthsquared"}), (Vec4{5, 25}));
    // Equality has no tolerance, yet negative zero still equals zero.
    EXPECT_TRUE(position.Call<bool>("isequal", Vec4{3, 4, -0.0f}));
    EXPECT_FALSE(position.Call<bool>("isequal", Vec4{3, 4, 1e-6f}));
}

TEST_F(ValueNatives, RotationKeepsRadiansAndShowsDegrees)
{
    const Probe rotation = world.Value("rotation", NativeFloats({kPi, 0, 0}));
    EXPECT_FLOAT_EQ(rotation.Call<float>("getx"), 180);
    rotation.Call("setvalue", 10, 20, 30);
    rotation.Call("sety", 45);
    // Adds to the angle already there: 30 + 60 gives 90 degrees, stored as kHalfPi.
    rotation.Call("rotatez", 60);
    EXPECT_LT(Distance(GetAll(rotation, {"getx", "gety", "getz"}), Vec4{10, 45, 90}), 1e-4f);
    EXPECT_FLOAT_EQ(rotation.Get<NTRotation>().z, kHalfPi);
}

TEST_F(ValueNatives, StringListsAreCopiedWhole)
{
    const Probe list = world.Value("stringlist");
    const Probe copy = world.Value("stringlist");
    for (const char* name : {"one", "two", "three"}) {
        list.Call("add", name);
    }
    copy.Assign(list);
    // Emptying the source after the copy shows that the two lists share no storage.
    list.Call("clear");

    EXPECT_EQ(list.Call<int>("count"), 0);
    EXPECT_EQ(copy.Call<int>("count"), 3);
    EXPECT_EQ(copy.Call<Symbol>("get", 2), Symbol("three"));
    // An index past either end answers with an empty symbol.
    EXPECT_EQ(copy.Call<Symbol>("get", 3), Symbol());
    EXPECT_EQ(copy.Call<Symbol>("get", -1), Symbol());
}

TEST_F(ValueNatives, StringTablesSayWhatTheyLack)
{
    // The manager must exist before the table is loaded and go last. The inner block lets `held`
    // and both values end before `Destroy`.
    StringTableManager::Create();
    {
        MemoryInput input(WriteStringTable({{"hello", "Good morning"}}));
        const auto held = StringTableManager::Get().Load(input, Symbol("menus"));

        const Probe table = world.Value("stringtable", NativeName("menus"));
        EXPECT_FALSE(table.Call<bool>("isnull"));
        EXPECT_STREQ(table.Call<Symbol>("getstring", "hello").GetText(), "Good morning");
        EXPECT_STREQ(table.Call<Symbol>("getstring", "bye").GetText(),
                     "not found: <bye> in table: <menus>");
        // The key alone has 300 characters, so the message is cut to 255.
        EXPECT_EQ(strlen(table.Call<Symbol>("getstring", std::string(300, 'k').c_str()).GetText()),
                  255u);

        // A value built from native data keeps the name of a table that isn't loaded and can still
        // report it. Parsing the same name from text fails instead.
        const Probe missing = world.Value("stringtable", NativeName("credits"));
        EXPECT_TRUE(missing.Call<bool>("isnull"));
        EXPECT_STREQ(missing.Call<Symbol>("getstring", "hello").GetText(),
                     "not found: <hello> in table: <credits>");
        EXPECT_TRUE(NTStringTable::ParseText("menus"));
        EXPECT_FALSE(NTStringTable::ParseText("credits"));
        world.Unload();
    }
    StringTableManager::Destroy();
}

}  // namespace
}  // namespace qelNatives
