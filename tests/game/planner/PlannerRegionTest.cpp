/*
 * Builds one-room bundles in memory, loads them as a region and checks what planning data the
 * region ends up with. InstallVault writes and installs the bundle, LoadRegion brings the region
 * in, and PlanOf and CountUsed read the outcome back. The fixture's constructor installs the
 * planner manager and its destructor clears the service, so the installation lasts for one test.
 * The last test writes a bundle of its own, because it sends planning messages straight to the
 * creatures instead of looking at the node database.
 */
#include "game/planner/PlanDBaseLoader.h"
#include "game/planner/PlanPath.h"
#include "game/planner/PlannerBehaviors.h"
#include "game/planner/PlannerManager.h"
#include "game/planner/PlannerMessages.h"
#include "regions/RegionDBase.h"
#include "scene/Creature.h"
#include "scene/CreatureManager.h"
#include "tests/support/planner/PlanWriter.h"
#include "tests/support/regions/RegionFixture.h"

#include <gtest/gtest.h>

namespace game {
namespace {

using namespace support;

// The floor is 576 square, so its centre is (288, 288), where the tests place their box helpers.
constexpr Box3 kRoom = {{0, 0, 0, 1}, {576, 576, 200, 1}};

/// A region of one room, with a planning file and a planning creature that asks for a grid.
class PlannerRegionTest : public testing::Test, public RegionFixture {
protected:
    PlannerRegionTest() { PlannerManager::Install(); }
    ~PlannerRegionTest() override { PlannerService::Install(nullptr); }

    // Two nodes 300 apart with one link between them. The first, at (100, 100), serves as a mark:
    // a nearest node at that very spot shows that the file's nodes came in, and one more than 1
    // away shows that they did not.
    static PlanWriter MakePlan()
    {
        PlanWriter plan;
        const int a = plan.Node(100, 100, 0);
        const int b = plan.Node(400, 100, 0);
        plan.Link(a, b).Cell(0, 0, 0, 180);
        return plan;
    }

    // A null planFile leaves the "planinfo" entry out, which gives a region without a file. The
    // creature class goes into the bundle in either case, so `helper` decides only whether an
    // actor of that class stands in the region.
    void InstallVault(const Bytes* planFile, bool helper)
    {
        BundleWriter bundle;
        CellGroupWriter cells("vault");
        cells.AddRoom("vault_room", kRoom, RoomStyle::Plain({1, 1, 1, 1}));
        AddCellGroup(bundle, cells);
        AddCreatureClass(bundle, "planhelper", {.behavior = "planhelper"});
        if (planFile) {
            bundle.Add("planinfo", "vault.pln", PlainPayload(*planFile));
        }
        RegionWriter region("vault");
        region.CellGroup("vault");
        if (helper) {
            ActorRecordWriter& actor = region.Actor("planhelper", "helper", {288, 288, 0});
            // Sizes along x, y and z, then the spacing. The sizes are full lengths that get
            // halved: 400 reaches 200 to each side of 288, from 88 to 488, and so stays inside the
            // room's 576.
            actor.properties.Block().Float(400).Float(400).Float(100).Float(120);
        }
        Install(region, bundle);
    }

    /// Bytes as a payload without symbols.
    static ChunkWriter PlainPayload(const Bytes& bytes)
    {
        ChunkWriter payload;
        payload.Raw(bytes);
        return payload;
    }

    // A region that failed to load gives null just as one without planning does. A test that
    // expects null must therefore assert the region first, or it would pass for the wrong reason.
    static RegionPlanData* PlanOf(RegionDBase* region)
    {
        return region ? RegionPlanData::From(region->GetPlanningInfo()) : nullptr;
    }

    // Counts by visiting the nodes in use, so the result does not depend on how the database
    // numbers or stores them.
    static int CountUsed(const PlanNodeDBase& database)
    {
        int count = 0;
        database.ForEachUsedNode([&count](int) { ++count; });
        return count;
    }
};

TEST_F(PlannerRegionTest, ARegionGetsItsFileCompletedByItsPlanningCreatures)
{
    const Bytes file = MakePlan().Write().GetBytes();
    InstallVault(&file, true);
    RegionDBase* vault = LoadRegion("vault");
    ASSERT_TRUE(vault);
    RegionPlanData* plan = PlanOf(vault);
    ASSERT_TRUE(plan);
    EXPECT_TRUE(plan->IsGenerated());
    EXPECT_TRUE(IsPlanningOn());
    // A 400 x 400 box at spacing 120 lowers the four cells of the room; 2 x 2 nodes in each of
    // them, less those that fall on the walls or too near them, joined to the file's two.
    const PlanNodeDBase& database = *plan->GetDatabase();
    // The grid offers at most 4 x 4 = 16 nodes. Asking for more than 8 of them, besides the file's
    // 2, leaves room for those dropped near the walls.
    EXPECT_GT(CountUsed(database), 2 + 8);
    // The file gives this node a single link, so a second one can only come from joining it to the
    // grid.
    EXPECT_GT(database.CountLinks(database.FindNearestNode({100, 100, 0, 1})), 1);
    DumpRegion("vault");
}

TEST_F(PlannerRegionTest, ADamagedFileStillLetsTheRegionPlanByItsPlanningCreatures)
{
    const Bytes whole = MakePlan().Write().GetBytes();
    // The first half of the bytes alone, so that reading runs out of data before the plan is
    // complete.
    const Bytes truncated(whole.begin(), whole.begin() + whole.size() / 2);
    Bytes flipped = whole;
    // The offset adds up to byte 56 and follows the layout that PlanWriter produces. If that
    // layout changes, this has to move with it, or the flip would hit some other value.
    flipped[16 + 16 + 8 + 4 + 12] ^= 0x80;  // The first node's first link, far out of range.
    for (const Bytes* file : std::initializer_list<const Bytes*>{&truncated, &flipped}) {
        InstallVault(file, true);
        RegionDBase* vault = LoadRegion("vault");
        ASSERT_TRUE(vault);
        RegionPlanData* plan = PlanOf(vault);
        ASSERT_TRUE(plan);
        EXPECT_TRUE(plan->IsGenerated());
        // The helper's grid, without the file's two nodes.
        const PlanNodeDBase& database = *plan->GetDatabase();
        EXPECT_GT(CountUsed(database), 8);
        // Had the file's node at (100, 100) been kept, this distance would be 0. More than 1 means
        // that the nearest node belongs to the grid.
        EXPECT_GT(Distance(database.GetNodePosition(database.FindNearestNode({100, 100, 0, 1})),
                           {100, 100, 0, 1}),
                  1.0f);
        // The next round installs another bundle under the same region name, so the region of this
        // round has to be gone before that.
        RunFrame();
        DumpRegion("vault");
        ReleaseLeftovers();
    }
}

TEST_F(PlannerRegionTest, ARegionWithoutAFileHasNoPlanning)
{
    // The helper is there on purpose: it shows that a planning creature completes a file's plan
    // but does not give a region planning by itself.
    InstallVault(nullptr, true);
    RegionDBase* vault = LoadRegion("vault");
    ASSERT_TRUE(vault);
    EXPECT_EQ(PlanOf(vault), nullptr);
    RunFrame();
    DumpRegion("vault");
}

TEST_F(PlannerRegionTest, PlanningCreaturesAnswerFromTheirBirthAndClassData)
{
    BundleWriter bundle;
    CellGroupWriter cells("vault");
    cells.AddRoom("vault_room", kRoom, RoomStyle::Plain({1, 1, 1, 1}));
    AddCellGroup(bundle, cells);
    AddCreatureClass(bundle, "planhelper", {.behavior = "planhelper"});
    AddCreatureClass(bundle, "planhelperline", {.behavior = "planhelperline"});
    TuningWriter classData;
    // The same order as in the birth data: three sizes, then the spacing.
    classData.Block().Float(300).Float(400).Float(500).Float(90);
    bundle.Add("tunedata", "planhelper", classData.GetPayload());
    RegionWriter region("vault");
    region.CellGroup("vault");
    // Sizes of 0 and below, and no spacing: the class data's, halved for the sizes.
    region.Actor("planhelper", "box", {288, 288, 0})
        .properties.Block()
        .Float(0)
        .Float(-5)
        .Float(100)
        .Float(0);
    region.Actor("planhelperline", "line", {100, 200, 0});
    Install(region, bundle);
    ASSERT_TRUE(LoadRegion("vault"));

    Creature* box = FindCreatureByName("box");
    ASSERT_TRUE(box);
    PlanPointValueMessage value;
    ASSERT_TRUE(box->SendMessage(value));
    // Each value is chosen by itself. The sizes 0 and -5 give way to the class data's 300 and 400,
    // halved to 150 and 200; the birth size of 100 stands and gives 50; the spacing of 0 gives way
    // to 90.
    EXPECT_EQ(value.halfExtents, (Vec4{150, 200, 50, 0}));
    EXPECT_EQ(value.value, 90);
    // The two kinds answer different messages: a box gives its extents and value but refuses
    // links, while a line takes links and refuses the point value.
    EXPECT_FALSE(box->SendMessage(PlanLinkMessage{}));

    Creature* line = FindCreatureByName("line");
    ASSERT_TRUE(line);
    PlanHelperQueryMessage query;
    ASSERT_TRUE(line->SendMessage(query));
    // This actor has neither birth data nor class data, and what it reports then is one point, its
    // own position.
    ASSERT_EQ(query.count, 1u);
    EXPECT_EQ(query.points[0], line->GetPosition());
    EXPECT_TRUE(line->SendMessage(PlanPointListMessage{}));
    PlanLinkMessage links;
    ASSERT_TRUE(line->SendMessage(links));
    EXPECT_EQ(links.count, 1u);
    EXPECT_FALSE(line->SendMessage(PlanPointValueMessage{}));
    DumpRegion("vault");
}

}  // namespace
}  // namespace game
