/*
 * Runs region loads and cell streaming against each other and checks that neither blocks, corrupts
 * or outlives the other. Tests hold a thread or a cell at a chosen stage by stepping it by hand,
 * then let the other side go on and look at the cells, models or collision that result. LookAt
 * names the visible cell and RunUntilIdle runs frames until the streaming has nothing left to do.
 * The last test mixes both at random, twice over, to find what is left behind.
 */
#include "collision/CollisionQueries.h"
#include "regions/WorldStreaming.h"
#include "tests/engine/regions/RegionTest.h"
#include "tests/support/core/LeakCheck.h"
#include "world/cells/CellScheduler.h"
#include "world/cells/loading/TerrainModelRegistry.h"

#include <random>

namespace qelScene {
namespace {

/// Regions and cells stream side by side, through one buffer and while the game goes on.
class RegionsAndCellsTest : public RegionTest {
protected:
    RegionsAndCellsTest() : RegionTest(true)
    {
        InstallPlain("hall", {"rat"}, 0);
        InstallPlain("vault", {}, 1);
    }

    static void LookAt(const std::string& region)
    {
        // InstallPlain names a region's room "<name>_room", and this relies on that.
        const Array<CellRef> visible{CellRef(Symbol((region + "_room").c_str()))};
        CellScheduler::Get().SetVisibleCells(&visible);
    }

    static void RunUntilIdle()
    {
        for (int frame = 0; WorldStreaming::Get().IsBusy(); ++frame) {
            ASSERT_LT(frame, 1000);
            RunFrame();
        }
    }
};

TEST_F(RegionsAndCellsTest, ABlockingLoadGetsPastACellThatHasTakenTheBuffer)
{
    LoadRegion("hall");
    events.Take();
    const auto thread = RequestRegionLoad("vault");
    // Take() empties the log, so this stops at the first event, "loading vault", and discards it.
    StepUntil([&] { return !events.Take().empty(); });
    RunOneStep();  // Opens the bundle.

    Cell& room = GetCell("hall_room");
    room.RequestLoad();
    room.Stream();
    // The first result above is ignored. The cell is then streamed until it reports true, which
    // leaves it holding the buffer that the vault load needs.
    while (!room.Stream()) {
    }

    EXPECT_NE(thread->Complete(), nullptr);
    // Settling the room afterwards shows that its own load survived being pushed along by the
    // blocking one: it still ends with something to draw.
    Settle(room);
    EXPECT_NE(room.GetInstances()[0]->GetRenderObject(), nullptr);
}

TEST_F(RegionsAndCellsTest, AGroupCanBeLoadedAgainBeforeItsOldCellsAreFreed)
{
    BundleWriter bundle;
    // "night" brings a cell group and a room with the same names as hall's, so the two sets of
    // cells can only be told apart by address.
    CellGroupWriter cells("hall");
    cells.AddRoom("hall_room", GetRoomBox(0));
    cells.AddGroupTo(bundle);
    Install(RegionWriter("night").CellGroup("hall"), bundle);

    const WeakPtr<RegionDBase> hall = LoadRegion("hall");
    const auto dump = RequestRegionDump("hall");
    // The region object goes before its dump thread has finished, and "night" is loaded in that
    // gap.
    StepUntil([&] { return !hall; });
    const RegionDBase& night = *LoadRegion("night");
    dump->Complete();
    // The lookup by name must give night's cell, even after the rest of the old dump has run.
    EXPECT_EQ(CellManager::Get().FindCell("hall_room"_sym),
              night.GetCellGroups()[0].group->GetCell(0));
}

TEST_F(RegionsAndCellsTest, ARegionsLoadDoesNotReadOnForACellWhoseGroupHasGone)
{
    const WeakPtr<RegionDBase> hall = LoadRegion("hall");
    // Begins a read for the room and then dumps its region, so the read has no owner left when
    // "vault" starts to load. No terrain model may be parked for it afterwards.
    GetCell("hall_room").RequestLoad();
    GetCell("hall_room").Stream();
    RequestRegionDump("hall");
    StepUntil([&] { return !hall; });
    LoadRegion("vault");
    EXPECT_EQ(TerrainModelRegistry::Get().FindParked("hall"_sym, 0), nullptr);
}

TEST_F(RegionsAndCellsTest, AStaticCreatureThatIsBornDuringALoadStaysSolidAfterTheDump)
{
    const CollisionShape floor = CollisionShape().AddFloor({-9, -9, 0}, {9, 9, 0});
    AddModel("slab", {.collision = floor});
    AddClass("slab", {.parts = {{"slab"}}, .flags = {EtpFlag::Static}});

    std::vector<Vec4> places;
    // One slab is born per step, so each stage of the load gets a creature born during it. The
    // slabs lie at y -100, clear of the vault's room.
    for (const auto load = RequestRegionLoad("vault"); load->IsRunning(); RunOneStep()) {
        // A slab is 18 wide and they stand 20 apart: the first covers x -9 to 9, the second 11 to
        // 29. No slab can therefore answer for its neighbour in the ray casts below.
        places.push_back({20.0f * places.size(), -100, 0, 1});
        Birth("slab", {.position = places.back()});
    }
    DumpRegion("vault");
    for (const Vec4& place : places) {
        // The ray runs from one unit above the slab to one below, so it hits only if that slab is
        // still solid.
        Vec4 below = place - kAxisZ;
        EXPECT_TRUE(
            CollisionRayCast(place + kAxisZ, below, nullptr, nullptr, ~0u, ProbeMode::kSolid))
            << place.x;
    }
}

TEST_F(RegionsAndCellsTest, AllActorsThatWearOneModelComeAndGoWithItsCell)
{
    CellGroupWriter cells("yard");
    RegionWriter yard("yard");
    CellSpec& shed = cells.AddCell("shed", GetRoomBox(2));
    // One model serves both markers, so the cell's coming and going has to reach two borrowers,
    // not just the first.
    const int32_t door = cells.AddModel({.render = ModelWriter().Add({.mesh = Mesh::Sphere(5)})});
    for (const char* name : {"left", "right"}) {
        cells.AddMarker(shed, {.name = name, .model = door, .flags = MarkerInstance::kLendsModel});
        yard.Actor("rat", name).atMarker = true;
    }
    BundleWriter bundle;
    AddCellGroup(bundle, cells);
    AddReporterClass(bundle, "rat");
    Install(yard.CellGroup("yard"), bundle);
    LoadRegion("yard");

    // The third round shows that the actors get the model back after having lost it.
    for (const bool resident : {true, false, true}) {
        (resident ? MakeResident : MakeAbsent)(GetCell("shed"));
        for (const char* name : {"left", "right"}) {
            EXPECT_EQ(Find(name)->GetModelInst().GetRenderObject(0) != nullptr, resident) << name;
        }
    }
}

TEST_F(RegionsAndCellsTest, RandomViewsAndRequestsEndConsistentAndLeaveNothingBehind)
{
    InstallPlain("yard", {}, 2);
    const char* const names[] = {"hall", "vault", "yard"};
    WorldStreaming::Get().Enable();
    Faults().discDelay = 3;

    std::minstd_rand random;
    // Leaves the world as it found it, with no region loaded and the logs empty, so that it can
    // run twice and be compared.
    const auto wander = [&] {
        for (int move = 0; move < 400; ++move) {
            const char* name = names[random() % 3];
            // Of eight values, 0 to 2 move the view, 3 to 5 load, 6 dumps and 7 does nothing.
            // Loads outnumber dumps because the prediction also dumps by itself.
            const uint32_t choice = random() % 8;
            if (choice < 3) {
                LookAt(name);
            } else if (choice < 7) {
                const auto thread = choice < 6 ? RequestRegionLoad(name) : RequestRegionDump(name);
                if (random() % 3 == 0) {
                    thread->Complete();
                }
            }
            for (int frames = random() % 12; frames > 0; --frames) {
                // Budgets of a single tick or 20 microseconds cut the streaming into small pieces,
                // so requests arrive between many different stages.
                RunFrameWithBudget(random() % 2 ? 1 : MicrosecondsToTicks(20));
            }
        }

        // Hall alone is requested and in view. With all three regions then loaded, the prediction
        // has to dump vault and yard, which leaves one region and one cell.
        WorldStreaming::Get().AddRequest("hall", RegionPrediction::Mode::Load);
        LookAt("hall");
        for (const char* name : names) {
            RequestRegionLoad(name)->Complete();
        }
        RunUntilIdle();
        ASSERT_EQ(GetLoadedRegions().size(), 1u);
        EXPECT_EQ(CellManager::Get().GetCells().size(), 1u);
        EXPECT_NE(GetCell("hall_room").GetInstances()[0]->GetRenderObject(), nullptr);

        // The request has to go before the dump, otherwise hall would still be wanted and would be
        // loaded again.
        WorldStreaming::Get().ClearRequests();
        DumpRegion("hall");
        RunUntilIdle();
        events.Take();
        creatureLog.Take();
        ReleaseLeftovers();
    };
    // The first run makes the allocations that happen once and stay. The leak check starts after
    // it and so measures only what the second run adds.
    wander();
    const LeakCheck leaks;
    wander();
    for (const char* name : names) {
        EXPECT_EQ(TerrainModelRegistry::Get().FindParked(Symbol(name), 0), nullptr);
    }
}

}  // namespace
}  // namespace qelScene
