/*
 * Tests navigation sets, their points and waypoint lists as scripts see them. The fixture writes
 * two sets in their file format and reads them into the region's manager. DeclareSet then makes a
 * script member that names a set and looks it up in the home region of its creature. Sets and
 * points are handles: changes made through one are seen by later searches, and a handle without a
 * target answers with index -1, zero or an empty name.
 */
#include "natives/navigation/NavigationNatives.h"

#include "tests/engine/natives/creature/CreatureNativesFixture.h"
#include "tests/support/files/Damage.h"
#include "tests/support/scene/NavSetWriter.h"

namespace qelNatives {
namespace {

using namespace support;

class NavigationNatives : public CreatureNativesFixture {
protected:
    NavigationNatives()
    {
        // The points of "patrol" lie at x = 0, 10 and 20. They share types and symbols in
        // different pairs, so a search by type, symbol or user data has to tell them apart.
        ChunkWriter out;
        WriteNavSets(out, {{.name = "exits", .points = {{.position = {500, 0, 0}}}},
                           {.name = "patrol",
                            .isLoop = true,
                            .points = {{{0, 0, 0}, {}, "WaitPoint", "post", 1},
                                       {{10, 0, 0}, {0, 0, 2}, "JumpPoint", "ledge", 2},
                                       {{20, 0, 0}, {}, "WaitPoint", "ledge", 3}}}});
        MemoryInput input(out);
        region->GetNavSetManager().Read(input);
    }

    Probe DeclareSet(const char* name, RegionDBase* home)
    {
        return MemberOf(Birth({.region = home}, ClassWith("navset", NativeName(name)).name));
    }

    // Turns the handle that a search returns into its index, which is -1 if no point was found.
    static int Find(const Probe& set, const char* native, const auto&... arguments)
    {
        return set.Call<NavPointHandle>(native, arguments...).GetIndex();
    }

    const Probe point = world.Value("navpoint");
};

TEST_F(NavigationNatives, ASetIsWalkedAndSearched)
{
    const Probe set = DeclareSet("patrol", region);
    EXPECT_TRUE(set.Call<bool>("isvalid"));
    EXPECT_EQ(set.Call<Symbol>("getname"), Symbol("patrol"));
    EXPECT_EQ(set.Call<int>("size"), 3);

    EXPECT_EQ(Find(set, "nextpoint", point), 0) << "from no point";
    // The set is a loop: after the last point comes 0, and before the first comes 2.
    EXPECT_EQ(Find(set, "nextpoint", set.Call<NavPointHandle>("lastpoint")), 0);
    EXPECT_EQ(Find(set, "prevpoint", set.Call<NavPointHandle>("firstpoint")), 2);
    // The valid indices are 0 to 2, so 3 is one past the end.
    EXPECT_EQ(Find(set, "getpoint", 3), -1);
    EXPECT_EQ(Find(set, "findnavpointbysymbol", "ledge"), 1);
    // The nearest point to x = 12 is the one at 10, but it is a JumpPoint. Of the WaitPoints, the
    // one at 20 is 8 away and the one at 0 is 12 away.
    EXPECT_EQ(Find(set, "getclosestpoint", Vec4{12, 0, 0}, "WaitPoint"), 2);
    // Points 1 and 2 both carry "ledge"; from the origin the first is nearer, at 10 against 20.
    EXPECT_EQ(Find(set, "getclosestpointwithsymbol", kOrigin, "AnyNavPoint", "ledge"), 1);
    // Point 0 is a WaitPoint at the very origin, but its user data is 1, so the search goes on to
    // point 2.
    EXPECT_EQ(Find(set, "getclosestpointwithuserdata", kOrigin, "WaitPoint", 3), 2);
}

TEST_F(NavigationNatives, AMissingPositionFindsNoPoint)
{
    AsmClass& guard = ClassWith("navset", NativeName("patrol"));
    // Puts a valid point into the local first, so that the -1 at the end must come from the search
    // with the null position and not from an unset local.
    guard.Function("closest to nowhere", "navpoint")
        .Local("found", "navpoint")
        .Push(0)
        .Get(Probe::kSubject)
        .CallOn("getpoint")
        .Set("found")
        .PushNull()
        .Push("AnyNavPoint")
        .Get(Probe::kSubject)
        .CallOn("getclosestpoint")
        .Set("found")
        .Get("found")
        .ReturnValue();
    const Probe set = MemberOf(Birth({.region = region}, guard.name));
    EXPECT_EQ(Call<NavPointHandle>(set.GetScript(), "closest to nowhere").GetIndex(), -1);
}

TEST_F(NavigationNatives, APointIsChangedForAllAndOutlivesItsRegionAsNoPoint)
{
    const Probe set = DeclareSet("patrol", region);
    point.Assign(set.Call<NavPointHandle>("getpoint", 1));
    EXPECT_EQ(point.Call<int>("getindex"), 1);
    EXPECT_EQ(point.Call<Vec4>("getpos").x, 10);
    EXPECT_EQ(point.Call<Vec4>("getrot").z, 2);
    EXPECT_EQ(point.Call<Symbol>("getsymbol"), Symbol("ledge"));

    // The change goes to the point in the region, not to a copy in the handle, as the search
    // through the set shows below.
    point.Call("settype", "AlarmPoint");
    point.Call("setuserdata", 9);
    EXPECT_EQ(point.Call<Symbol>("gettype"), navNames::kAlarmPoint);
    EXPECT_EQ(Find(set, "getclosestpointwithuserdata", kOrigin, "AlarmPoint", 9), 1);
    EXPECT_TRUE(point.Call<bool>("isvalid"));

    // Drops the fixture's reference to the region. The handle stays usable: a write is ignored,
    // and reads return zero.
    region = nullptr;
    point.Call("setuserdata", 4);
    EXPECT_FALSE(point.Call<bool>("isvalid"));
    EXPECT_EQ(point.Call<int>("getuserdata"), 0);
    EXPECT_EQ(point.Call<Vec4>("getpos"), g_vecZero);
}

TEST_F(NavigationNatives, AnOverlayUsesTheSetsOfItsBaseAndAnUnknownNameIsTriedAgain)
{
    const auto overlay = MakeRef<RegionDBase>(AllocKind::Region);
    overlay->SetBaseRegion(region);
    const Probe late = DeclareSet("late", overlay);
    EXPECT_FALSE(late.Call<bool>("isvalid"));
    EXPECT_EQ(late.Call<Symbol>("getname"), kEmptySymbol);
    EXPECT_EQ(Find(late, "firstpoint"), -1);

    // Added to the base after the lookup through the overlay has failed. The same value finds it
    // now, so a failure is not remembered.
    region->GetNavSetManager().FindOrAdd(Symbol("late"));
    EXPECT_TRUE(late.Call<bool>("isvalid"));
    EXPECT_EQ(DeclareSet("patrol", nullptr).Call<int>("size"), 0);
}

TEST_F(NavigationNatives, ACreatureScriptFindsTheSetsOfItsHome)
{
    const Probe script = ScriptOf(Birth({.region = region}));
    EXPECT_EQ(script.Call<NavSetHandle>("getnavset", "patrol").Size(), 3);
    // From x = 300 the exit at 500 is 200 away, and the nearest point of the patrol, at 20, is 280
    // away.
    EXPECT_EQ(script.Call<NavSetHandle>("getclosestnavset", Vec4{300, 0, 0}).GetSymbol(),
              Symbol("exits"));
    EXPECT_FALSE(script.Call<NavSetHandle>("getnavset", "unknown").IsValid());
    EXPECT_FALSE(ScriptOf(Birth()).Call<NavSetHandle>("getclosestnavset", kOrigin).IsValid());
}

TEST(Waypoints, AreReadFromAPackage)
{
    // A count of two, followed by three floats for each waypoint; the fourth component reads as 1.
    const auto write = [](ChunkWriter& out) { out.U32(2).Floats({1, 2, 3, 4, 5, 6}); };
    {
        NativeWorld world;
        const Probe path = world.Value("waypoints", NativeData(write));
        EXPECT_EQ(path.Call<int>("count"), 2);
        EXPECT_EQ(path.Call<Vec4>("getwaypoint", 1), (Vec4{4, 5, 6, 1}));
        // The index equal to the count and a negative one both give the zero vector.
        EXPECT_EQ(path.Call<Vec4>("getwaypoint", 2), g_vecZero);
        EXPECT_EQ(path.Call<Vec4>("getwaypoint", -1), g_vecZero);
        EXPECT_EQ(world.Value("waypoints").Call<int>("count"), 0);
    }
    ChunkWriter valid;
    write(valid);
    // The function tells whether the reader accepted its input, for each damaged form of the valid
    // bytes.
    ExpectSurvivesDamage(valid, [](ResourceInput& input) {
        NTWaypoints::Read(input);
        return !input.HasFailed();
    });
}

TEST(Waypoints, AreParsedFromHexadecimalBytes)
{
    EXPECT_EQ(NTWaypoints::ParseText("00000000")->GetCount(), 0);
    // Digits of either case are accepted, even mixed in one text.
    EXPECT_EQ(NTWaypoints::ParseText("010000000000803F00000040000000bf")->GetWaypoint(0),
              (Vec4{1, 2, -0.5f, 1}));
    // Each of these gives no list at all instead of a partial one. The minus sign matters because
    // strtoul, for one, would accept it.
    for (const char* text : {"", "0000", "0000000000", "01000000", "ffffffff", "{0000000",
                             "010000000000803F0000004000000xbf", "-0000000"}) {
        EXPECT_FALSE(NTWaypoints::ParseText(text)) << text;
    }
}

}  // namespace
}  // namespace qelNatives
