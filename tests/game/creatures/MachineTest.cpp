/*
 * Loads a small region of markers and checks how a breakable machine script finds its parts there.
 * The fixture writes the script package and the cells into one bundle, installs and loads the
 * region, and then births the machine in it. The tests call the script's functions by name and
 * read back its "componentmodels" list or the returned type. Collecting parts applies the count,
 * the findable flag and the breakable check, while asking for a type applies fewer of them.
 */
#include "game/bindings/GameNativeTypes.h"
#include "game/creatures/level/BreakableMachineScript.h"
#include "regions/RegionDBase.h"
#include "script/ScriptArray.h"
#include "tests/support/regions/RegionFixture.h"
#include "tests/support/world/CellGroupWriter.h"

#include <gtest/gtest.h>

namespace game {
namespace {

using namespace support;

constexpr auto kFindable = MarkerInstance::kFindable;

/// The region "plant" places the parts of an arm and of a leg. The arm's marker says it has three
/// parts, of which the second is missing and a fourth lies beyond the count; the leg's two parts
/// are one that cannot be looked up and one whose model is not a breakable part.
class MachineTest : public testing::Test, public RegionFixture {
protected:
    // The order matters: the bundle must be complete before Install(), and the region must be
    // loaded before the birth, which needs both the region and the loaded "machine" class.
    MachineTest() : RegionFixture({GetGameNativeTypes()})
    {
        scripts.Package("plant").Class("machine", "breakablemachinescript");
        BundleWriter bundle;
        scripts.AddTo(bundle, "plant");

        CellGroupWriter cells("plant");
        CellSpec& hall = cells.AddCell("hall", Box3{{-1000, -1000, -1000}, {1000, 1000, 1000}});
        const int32_t part = cells.AddModel({.render = MakeCube()});
        // The false makes this the model that is not a breakable part. It looks the same as the
        // other one, so only that property can keep "leg02" out of the list.
        const int32_t fixed = cells.AddModel({.render = MakeCube()}, false);
        const MarkerSpec markers[] = {
            {.name = "arm", .flags = kFindable, .value = 3},
            {.name = "arm01", .model = part, .flags = kFindable, .thirdName = "lever"},
            {.name = "arm03",
             .model = part,
             .position = {30, 40, 5},
             .flags = kFindable,
             .thirdName = "gear"},
            {.name = "arm04", .model = part, .flags = kFindable, .thirdName = "spare"},
            {.name = "leg", .flags = kFindable, .value = 2},
            {.name = "leg01", .model = part, .thirdName = "hidden"},
            {.name = "leg02", .model = fixed, .flags = kFindable, .thirdName = "fixed"},
        };
        for (const MarkerSpec& marker : markers) {
            cells.AddMarker(hall, marker);
        }
        AddCellGroup(bundle, cells);
        Install(RegionWriter("plant").Package("plant").CellGroup("plant"), bundle);
        region = LoadRegion("plant");
        // Born away from the origin, so that a part's position relative to the machine differs
        // from its position in the world.
        machine = &Birth({.position = {10, 20, 0, 1},
                          .region = region,
                          .scriptClass = &scripts.GetLoadedClass("machine")});
    }

    // Returns -1 when the script has no list at all, which keeps that case apart from a list that
    // exists but is empty.
    int CountParts() const
    {
        const auto list =
            Member<ScriptArrayOf<NTModel>>(*machine->GetScriptObject(), "componentmodels");
        return list ? list->GetCount() : -1;
    }

    // The cast holds because the "machine" class is built on "breakablemachinescript".
    BreakableMachineScript& Script() const
    {
        return static_cast<BreakableMachineScript&>(*machine->GetScriptObject());
    }

    RegionDBase* region = nullptr;
    Creature* machine = nullptr;
};

TEST_F(MachineTest, CollectsTheFindableBreakablePartsUpToTheCountAndKeepsEarlierOnes)
{
    // Checked in each test because a constructor cannot use a fatal assertion to stop the test
    // when the region fails to load.
    ASSERT_NE(region, nullptr);
    ASSERT_EQ(CountParts(), 0);
    Call(*machine->GetScriptObject(), "findcomponents", Symbol("arm"));
    ASSERT_EQ(CountParts(), 2) << "01 and 03: no 02, and 04 is beyond the count";
    // "leg01" lacks the findable flag and "leg02" has the wrong model, so nothing is added. The
    // prefix "none" has no marker at all and must be just as harmless.
    Call(*machine->GetScriptObject(), "findcomponents", Symbol("leg"));
    Call(*machine->GetScriptObject(), "findcomponents", Symbol("none"));
    ASSERT_EQ(CountParts(), 2) << "the leg has no part that can break off";
    // Finding the same arm again appends the same two parts without looking for duplicates: 2 + 2
    // = 4.
    Call(*machine->GetScriptObject(), "findcomponents", Symbol("arm"));
    ASSERT_EQ(CountParts(), 4) << "earlier entries stay";

    const auto list =
        Member<ScriptArrayOf<NTModel>>(*machine->GetScriptObject(), "componentmodels");
    const std::span<NTModel> parts = list->GetElements<NTModel>();
    // "arm03" stands at (30, 40, 5) and the machine at (10, 20, 0), which leaves (20, 20, 5).
    // "arm01" has no position of its own, so it comes out as the machine's position negated.
    EXPECT_EQ(Script().GetLocalPosition(parts[1]), Vec4(20, 20, 5, 1)) << "arm03 from the machine";
    EXPECT_EQ(Script().GetLocalPosition(parts[0]), Vec4(-10, -20, 0, 1));
}

TEST_F(MachineTest, NamesAPartsTypeByItsIndexFromZero)
{
    ASSERT_NE(region, nullptr);
    // Index n means the marker numbered n + 1, so 2 gives "arm03" and its "gear". The arm's count
    // of 3 is no limit here, since index 3 still gives "spare", and "leg02" answers although it
    // cannot break off. A missing marker, a hidden one or a negative index gives no type.
    const struct {
        const char* prefix;
        int index;
        const char* type;
    } cases[] = {{"arm", 0, "lever"}, {"arm", 2, "gear"}, {"arm", 1, ""},      {"arm", 3, "spare"},
                 {"arm", -1, ""},     {"leg", 0, ""},     {"leg", 1, "fixed"}, {"cog", 0, ""}};
    for (const auto& [prefix, index, type] : cases) {
        EXPECT_EQ(
            Call<Symbol>(*machine->GetScriptObject(), "getcomponenttype", Symbol(prefix), index),
            Symbol(type))
            << prefix << " " << index;
    }
}

}  // namespace
}  // namespace game
