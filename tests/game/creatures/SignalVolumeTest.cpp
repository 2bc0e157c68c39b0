/*
 * Loads a region of box models and checks what a creature and the scripts of volume groups are
 * told as the creature moves in and out of those boxes. Install writes scripts and models into one
 * bundle, loads the region and hands it to SignalVolumes; it must run before a test moves
 * anything. MoveTo then places the walker and updates its state against the volumes, and a
 * listener notes the calls for the test to take. The volumes are static, so they outlive a test
 * unless they are removed. The last tests unload the region midway and check that state, tree and
 * level objects let go of it.
 */
#include "game/bindings/GameNativeTypes.h"
#include "game/creatures/level/MoundBehavior.h"
#include "game/creatures/level/PlatformBehaviors.h"
#include "game/creatures/level/SignalVolumes.h"
#include "game/planner/walkers/WalkerScript.h"
#include "regions/RegionDBase.h"
#include "tests/support/core/LeakCheck.h"
#include "tests/support/core/MathMatchers.h"
#include "tests/support/regions/RegionFixture.h"
#include "tests/support/world/CellGroupWriter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace game {
namespace {

using namespace support;
using testing::ElementsAre;

// The x values in the tests rest on this edge: "near" spans 0 to 100, "far" 50 to 150 and "lone"
// 500 to 600.
constexpr float kSide = 100;

/// Six sides, each of two triangles that face out.
CollisionShape MakeBox()
{
    // Scales a corner of the unit cube, so (1, 0, 1) becomes (100, 0, 100, 1).
    const auto at = [](float x, float y, float z) {
        return Vec4(x * kSide, y * kSide, z * kSide, 1);
    };
    CollisionShape box;
    // The order of the corners decides which way a side faces. Here the first edge runs along +y
    // and the next along +x, and their cross product points to -z, out of the box at z = 0.
    box.AddQuad(at(0, 0, 0), at(0, 1, 0), at(1, 1, 0), at(1, 0, 0));
    box.AddQuad(at(0, 0, 1), at(1, 0, 1), at(1, 1, 1), at(0, 1, 1));
    box.AddQuad(at(0, 0, 0), at(0, 0, 1), at(0, 1, 1), at(0, 1, 0));
    box.AddQuad(at(1, 0, 0), at(1, 1, 0), at(1, 1, 1), at(1, 0, 1));
    box.AddQuad(at(0, 0, 0), at(1, 0, 0), at(1, 0, 1), at(0, 0, 1));
    box.AddQuad(at(0, 1, 0), at(0, 1, 1), at(1, 1, 1), at(1, 1, 0));
    return box;
}

/// Notes what the walker is told, as "enter <group>" and "exit <group>".
class Listener final : public SignalVolumeListener {
public:
    void OnEnter(Creature*, const Symbol& group) override
    {
        heard.push_back(std::string("enter ") + group.GetText());
    }
    void OnExit(Creature*, const Symbol& group) override
    {
        heard.push_back(std::string("exit ") + group.GetText());
    }

    // Hands over the notes and empties the list, so each expectation sees just what was heard
    // since the last call.
    std::vector<std::string> Take() { return std::exchange(heard, {}); }

    std::vector<std::string> heard;
};

/// The region "vault" has two overlapping boxes of the group "alarm", whose script counts what it
/// hears, and a box "quiet" whose group names no class, at x = 500.
class SignalVolumeTest : public testing::Test, public RegionFixture {
protected:
    SignalVolumeTest() : RegionFixture({GetGameNativeTypes()}) {}
    // The body of this destructor runs before the fixture's bases are torn down, so the static
    // volumes go while the fixture still stands, and the next test starts with none.
    ~SignalVolumeTest() override { SignalVolumes::RemoveAll(); }

    // Builds and loads the whole region. Classes that a test adds to the package "vault" must be
    // declared before this call, because the package is written into the bundle here.
    void Install(bool enabled = true, bool notify = true)
    {
        AsmClass& alarm = scripts.Package("vault").Class("alarm", "signalvolumescript");
        alarm.Member("enters", kInt).Member("exits", kInt);
        // These initial values are the two switches under test: the first silences the script and
        // the walker alike, the second just the walker.
        alarm.Body().Set("m_enabled", enabled).Set("m_notifywalker", notify);
        alarm.Event("onenter", {{"group", kSymbol}, {"creature", "creature"}}).Increment("enters");
        alarm.Event("onexit", {{"group", kSymbol}, {"creature", "creature"}}).Increment("exits");
        BundleWriter bundle;
        scripts.AddTo(bundle, "vault");

        CellGroupWriter cells("vault");
        CellSpec& hall = cells.AddCell("hall", Box3{{-1000, -1000, -1000}, {1000, 1000, 1000}});
        ModelSpec box{.collision = MakeBox()};
        box.attributes.Int("SignalVolume", 1).Name("GroupName", "alarm");
        const int32_t alarmModel = cells.AddModel(box);
        // The spec is used again for the second model, so the keywords of "alarm" are cleared
        // first; the collision box stays.
        box.attributes = {};
        box.attributes.Int("SignalVolume", 1).Name("GroupName", "quiet");
        const int32_t quietModel = cells.AddModel(box);
        // It has the same collision but no "SignalVolume" keyword, so it must not become a volume.
        const int32_t plainModel = cells.AddModel({.collision = MakeBox()});
        cells.AddInstance(hall, {"near", alarmModel, {0, 0, 0}});
        // Moved by half a side, so that the two boxes of "alarm" overlap from x = 50 to 100.
        cells.AddInstance(hall, {"far", alarmModel, {50, 0, 0}});
        cells.AddInstance(hall, {"lone", quietModel, {500, 0, 0}});
        cells.AddInstance(hall, {"crate", plainModel, {-500, 0, 0}});
        AddCellGroup(bundle, cells);
        RegionFixture::Install(RegionWriter("vault").Package("vault").CellGroup("vault"), bundle);
        region = LoadRegion("vault");
        ASSERT_NE(region, nullptr);
        // The volumes are made from the loaded region, so this comes last, after the check for
        // null.
        SignalVolumes::LoadRegion(*region);
    }

    // Keeps y and z at 50, the middle of each box, so that x alone decides which volumes hold the
    // walker. Each call is one update, and calls are compared with what the state remembers from
    // the one before.
    void MoveTo(float x)
    {
        walker.SetPosition({x, 50, 50, 1});
        SignalVolumes::UpdateCreature(state, &walker, listener);
    }

    // Reads a counter of the "alarm" script through the first volume, "near". Both boxes of the
    // group share that script, so the count covers both. It needs loaded volumes, so it cannot be
    // used after the region is unloaded.
    int CountOf(const char* member) const
    {
        const SignalVolumeScript* script = SignalVolumes::GetVolumes()[0]->GetScript();
        return Member<int>(*script, member);
    }

    RegionDBase* region = nullptr;
    Creature& walker = Birth();
    // Remembers which volumes the walker is in from one update to the next. It starts disabled, so
    // a test has to enable it before it hears anything.
    WalkerSignalVolumeState state;
    Listener listener;
};

TEST_F(SignalVolumeTest, MarkedModelsBecomeVolumesOfSixPlanesThatShareTheirGroupsScript)
{
    Install();
    // The volumes come in the order in which Install added their instances: near, far, lone.
    const std::span<SignalVolume* const> volumes = SignalVolumes::GetVolumes();
    ASSERT_EQ(volumes.size(), 3u) << "the unmarked crate is none";
    EXPECT_EQ(volumes[0]->GetInstanceName(), Symbol("near"));
    EXPECT_EQ(volumes[0]->GetGroupName(), Symbol("alarm"));
    // Each box has twelve triangles, but the two of a side lie in one plane.
    EXPECT_EQ(volumes[0]->GetPlanes().size(), 6u);
    EXPECT_NE(volumes[0]->GetScript(), nullptr);
    EXPECT_EQ(volumes[1]->GetScript(), volumes[0]->GetScript());
    EXPECT_EQ(volumes[2]->GetScript(), nullptr);

    // A point on a face counts as outside, as x = 0 and z = 100 show, while 99.9 is still inside.
    const struct {
        Vec4 point;
        bool inside;
    } cases[] = {{{50, 50, 50, 1}, true},
                 {{0, 50, 50, 1}, false},
                 {{50, 50, 100, 1}, false},
                 {{-1, 50, 50, 1}, false},
                 {{99.9f, 0.1f, 0.1f, 1}, true}};
    for (const auto& [point, inside] : cases) {
        EXPECT_EQ(volumes[0]->Contains(point), inside) << point.x << " " << point.z;
    }
}

TEST_F(SignalVolumeTest, AGroupIsEnteredOnceAndLeftWhenItsLastVolumeIs)
{
    // The path crosses both boxes: x = 25 is in "near" alone, 75 in both, 125 in "far" alone and
    // 200 in neither.
    Install();
    state.SetEnabled(true);
    MoveTo(25);
    EXPECT_THAT(listener.Take(), ElementsAre("enter alarm"));
    MoveTo(75);
    EXPECT_THAT(listener.Take(), ElementsAre()) << "in both";
    MoveTo(125);
    EXPECT_THAT(listener.Take(), ElementsAre()) << "still in the far one";
    // The state counts volumes, not groups: it was 2 at x = 75, and the exit is told when it falls
    // to 0.
    EXPECT_EQ(state.GetCount(Symbol("alarm")), 1);
    MoveTo(200);
    EXPECT_THAT(listener.Take(), ElementsAre("exit alarm"));
    EXPECT_EQ(CountOf("enters"), 1);
    EXPECT_EQ(CountOf("exits"), 1);

    MoveTo(550);
    EXPECT_THAT(listener.Take(), ElementsAre("enter quiet")) << "without a script the walker hears";
    // x = 0 lies on a face of "near" and so outside it, which is why no "enter alarm" follows the
    // exit.
    MoveTo(0);
    EXPECT_THAT(listener.Take(), ElementsAre("exit quiet"));
}

TEST_F(SignalVolumeTest, AWalkerThatTestsTheVolumesHearsOfThemInItsTicks)
{
    // The class goes into the package before Install writes it to the bundle, or the lookup by
    // name below would not find it.
    AsmClass& strider = scripts.Package("vault").Class("strider", "walkerscript");
    strider.Member("entered", kInt).Member("left", kInt);
    strider.Event("onsignalvolumeenter", {{"group", kSymbol}}).Increment("entered");
    strider.Event("onsignalvolumeleave", {{"group", kSymbol}}).Increment("left");
    Install();
    Creature& creature =
        Birth({.position = {25, 50, 50, 1},
               .scriptClass = ScriptManager::Get().FindClass("strider"_sym, "vault"_sym)});
    auto& script = static_cast<WalkerScript&>(*creature.GetScriptObject());
    script.Tick(kFrameTime);
    EXPECT_EQ(Member<int>(script, "entered"), 0) << "until it is switched on";

    script.EnableSignalVolumeCollision();
    EXPECT_TRUE(script.WantsTick());
    script.Tick(kFrameTime);
    // x = -100 lies between the crate's end at -400 and the start of "near" at 0, so the creature
    // is in no volume.
    creature.SetPosition({-100, 50, 50, 1});
    script.Tick(kFrameTime);
    EXPECT_EQ(Member<int>(script, "entered"), 1);
    EXPECT_EQ(Member<int>(script, "left"), 1);
    EXPECT_EQ(CountOf("enters"), 1) << "and the group's script too";

    script.DisableSignalVolumeCollision();
    // Back inside "near", where a script that still tested the volumes would count a second entry.
    creature.SetPosition({25, 50, 50, 1});
    script.Tick(kFrameTime);
    EXPECT_EQ(Member<int>(script, "entered"), 1);
}

TEST_F(SignalVolumeTest, ADisabledScriptIsSilent)
{
    // Notifying stays on, so the silence can come from the disabled script alone.
    Install(/*enabled=*/false, /*notify=*/true);
    state.SetEnabled(true);
    MoveTo(25);
    MoveTo(-100);
    EXPECT_THAT(listener.Take(), ElementsAre());
    EXPECT_EQ(CountOf("enters") + CountOf("exits"), 0);
}

TEST_F(SignalVolumeTest, AScriptThatDoesNotNotifyKeepsWhatItHearsToItself)
{
    Install(/*enabled=*/true, /*notify=*/false);
    state.SetEnabled(true);
    MoveTo(25);
    // Leaves the group again, so that both events reach the script while the listener hears
    // neither.
    MoveTo(-100);
    EXPECT_THAT(listener.Take(), ElementsAre());
    EXPECT_EQ(CountOf("enters"), 1);
    EXPECT_EQ(CountOf("exits"), 1);
}

TEST_F(SignalVolumeTest, ADisabledWalkerIsToldOfNothingUntilItIsEnabledAgain)
{
    Install();
    MoveTo(25);
    EXPECT_THAT(listener.Take(), ElementsAre()) << "a new state is disabled";
    state.SetEnabled(true);
    MoveTo(25);
    state.SetEnabled(false);
    // The walker has left the box, but a disabled state takes no notice and keeps its entry. That
    // is why the exit is told at the first update after it is enabled again, and is not lost.
    MoveTo(-100);
    EXPECT_THAT(listener.Take(), ElementsAre("enter alarm"));
    state.SetEnabled(true);
    MoveTo(-100);
    EXPECT_THAT(listener.Take(), ElementsAre("exit alarm"));
}

TEST_F(SignalVolumeTest, ADumpEmptiesTheEntriesOfItsVolumesQuietlyAndKeepsNoneInTheTree)
{
    Install();
    state.SetEnabled(true);
    // x = 75 lies in both boxes, so one "enter" goes with a count of 2.
    MoveTo(75);
    EXPECT_THAT(listener.Take(), ElementsAre("enter alarm"));
    EXPECT_EQ(state.GetCount(Symbol("alarm")), 2);

    // The volumes are taken out while the region still exists; the dump comes after.
    SignalVolumes::UnloadRegion(*region);
    DumpRegion("vault");
    EXPECT_TRUE(SignalVolumes::GetVolumes().empty());
    EXPECT_EQ(state.GetInside(Symbol("near")), nullptr);
    EXPECT_EQ(state.GetInside(Symbol("far")), nullptr);
    EXPECT_EQ(state.GetCount(Symbol("alarm")), 0);
    Array<SignalVolume*> found(AllocKind::Game);
    // Asks the tree itself, at a point that both boxes held before the dump.
    SignalVolumes::QueryPoint({75, 50, 50, 1}, found);
    EXPECT_TRUE(found.IsEmpty());

    MoveTo(300);
    EXPECT_THAT(listener.Take(), ElementsAre()) << "no exit for a volume that is gone";
}

/// A carrier holds a crate, a platform shakes, and the walker stands in two volumes, when the
/// region goes. The fixture's creatures stand in no cell, so the dump destroys the carrier and the
/// platform only as it destroys those of its cells: here by hand.
TEST_F(SignalVolumeTest, ADumpInTheMiddleOfTheLevelObjectsLeavesNothingDangling)
{
    Install();
    RegisterLevelBehaviors();
    AddClass("carrier", {.behavior = PlatformBehavior::kBehaviorName});
    AddClass("crate", {.behavior = AttachablePlatformBehavior::kBehaviorName});
    AddClass("slab", {.behavior = CrumblePlatformBehavior::kBehaviorName});
    Creature* carrier = &Birth("carrier", {.position = {0, 0, 10, 1}, .region = region});
    Creature* slab = &Birth("slab", {.region = region});
    // The crate is given no region, as it has to outlive the carrier.
    Creature& crate = Birth("crate");
    AttachablePlatformBehavior& holding = *AttachablePlatformBehavior::Of(&crate);
    // The crate rides 5 above the carrier, which stands at z = 10; this gives the z of 15 that is
    // checked at the end.
    holding.Attach(carrier, {0, 0, 5, 0}, {}, -1, false);
    CrumblePlatformBehavior::Of(slab)->StartCrumbling(1);
    state.SetEnabled(true);
    MoveTo(75);
    // One frame with everything in place, so that the crate has been carried and the slab is
    // shaking when the region goes.
    RunFrame();
    ASSERT_EQ(holding.GetCarrier(), carrier);

    SignalVolumes::UnloadRegion(*region);
    DumpRegion("vault");
    carrier->Destroy();
    slab->Destroy();
    // Several frames give the crate, the slab's behavior and the walker's state time to use
    // anything they still held.
    for (int frame = 0; frame < 5; ++frame) {
        MoveTo(300);
        RunFrame();
    }
    EXPECT_EQ(holding.GetCarrier(), nullptr) << "the crate let go";
    EXPECT_TRUE(Near(crate.GetPosition(), {0, 0, 15, 1})) << "where it was carried";
    EXPECT_THAT(listener.Take(), ElementsAre("enter alarm")) << "and never left what is gone";
}

}  // namespace
}  // namespace game
