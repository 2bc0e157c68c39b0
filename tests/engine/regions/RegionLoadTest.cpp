/*
 * Runs whole loads, resets and dumps of regions from bundles on a test disc, stepping the engine
 * by hand. A test describes the region with RegionWriter and puts its classes, scripts and cells
 * into a BundleWriter; once both are on the disc, a load or dump request returns a thread, and the
 * test steps or runs frames until that thread stops. The outcome is read from two logs: events
 * tells of the regions, and creatureLog holds the lines of the reporter creatures. Take empties a
 * log, so each check sees only what came after the previous one.
 */
#include "collision/PlannerService.h"
#include "core/memory/Heap.h"
#include "platform/kernel/Console.h"
#include "regions/CreatureReset.h"
#include "regions/NativeRegionScript.h"
#include "regions/PersistentDataProvider.h"
#include "regions/RegionBigfile.h"
#include "regions/RegionLoader.h"
#include "script/PersistentData.h"
#include "tests/engine/regions/RegionTest.h"
#include "tests/support/core/LeakCheck.h"
#include "world/cells/CellScheduler.h"

#include <ranges>

namespace qelScene {
namespace {

// Has data for the vault alone. It is the current provider for as long as it lives: once it is
// destroyed, PersistentDataProvider::Get gives null.
class SaveGame final : public PersistentDataProvider {
public:
    explicit SaveGame(Bytes block) : m_block(std::move(block))
    {
        // Attach gets the address of the member's bytes. The parameter has been moved from by now
        // and must not be used here.
        m_data.Attach(m_block.data(), m_block.size());
    }

    PersistentData* GetData(const Symbol& region) override
    {
        return region == "vault"_sym ? &m_data : nullptr;
    }
    bool HasData(const ScriptPackage&) override { return readable; }
    bool IsReady() override { return writable; }

    // When false, a script starts from its declared values, whatever the block holds.
    bool readable = true;
    // When false, a dump leaves the block as it was, and the script's last values are lost.
    bool writable = true;

private:
    Bytes m_block;
    PersistentData m_data;
};

class RegionLoadTest : public RegionTest {
protected:
    /// The region's script has a persistent "alarms", and counts "ticks" for as long as it lives.
    void AddRegionScript()
    {
        AsmClass& script = scripts.Package("vault").Class("regionscript", "nativeregionscript");
        script.Persistent("alarms", kInt, 1).Member("ticks", kInt);
        // An endless loop that counts once and then yields. Without the yield, the script would
        // never give control back to the engine.
        script.Body().Label("again").Increment("ticks").Yield().Jump("again");
        scripts.AddTo(bundle, "vault");
        vault.Package("vault");
    }

    // Holds what goes beside the region, such as classes and cells. The region itself is described
    // by vault, and Install or AddTo brings the two together.
    BundleWriter bundle;
    RegionWriter vault{"vault"};
};

// Creatures start by the number of their class, early with 1 before boss with 2, and by name
// within a class. So b comes before c, although c was written first, and a comes last. The change
// lines follow in the order a, b, c, after the last start and before the region is reported as
// loaded.
TEST_F(RegionLoadTest, StartsCreaturesInOrderOnceAllAreBornAndThenTellsOfIt)
{
    AddReporterClass(bundle, "early", 1);
    AddReporterClass(bundle, "boss", 2);
    vault.Actor("boss", "a", {1, 2, 3});
    vault.Actor("early", "c");
    vault.Actor("early", "b");
    vault.Actor("unknown", "unborn");
    Install(vault, bundle);

    // Runs at each line. All three creatures exist before the first one starts, and b is flagged
    // as running only when the change lines begin, not right after its own start.
    creatureLog.onLine = [&](const std::string& line) {
        EXPECT_EQ(CreatureManager::Get().GetAwake().size(), 3u);
        EXPECT_EQ(Find("b")->HasFlag(CreatureFlag::kRunning), line.starts_with("change")) << line;
        events.Note(line);
    };
    // No bundle has the class "unknown", so that actor is not born, but the load still ends with
    // Ok.
    const host::ConsoleCapture missingClass;
    // Case does not matter in region names: this one is requested as "VAULT", reported as "vault"
    // and found as "Vault".
    const auto thread = RequestRegionLoad("VAULT");
    RunUntilStopped(thread);

    EXPECT_THAT(events.Take(), ElementsAre("loading vault", "start b", "start c", "start a",
                                           "change a", "change b", "change c", "loaded vault"));
    EXPECT_EQ(thread->GetResult(), Result::Ok);
    EXPECT_EQ(Find("a")->GetHomeRegion(), FindLoadedRegion("Vault"));
    EXPECT_EQ(Find("a")->GetPosition(), (Vec4{1, 2, 3, 1}));

    RunUntilStopped(RequestRegionLoad("vault"));
    EXPECT_THAT(events.Take(), IsEmpty()) << "it is loaded already";
}

// Births have to go by class and name together. By name alone, both twins would come from the same
// factory.
TEST_F(RegionLoadTest, BirthsEachOfTwoActorsThatShareAName)
{
    for (const char* className : {"cat", "rat"}) {
        AddReporterClass(bundle, className);
        vault.Actor(className, "twin");
    }
    Install(vault, bundle);
    const Array<WeakPtr<Creature>> twins = LoadRegion("vault")->GetPlacedCreatures();
    ASSERT_EQ(twins.GetCount(), 2u);
    EXPECT_NE(twins[0]->GetFactory(), twins[1]->GetFactory());
}

TEST_F(RegionLoadTest, HoldsBackEarlyHibernationsAndSkipsTheDead)
{
    InstallPlain("vault", {"a", "b", "c", "d"});
    creatureLog.onLine = [](const std::string& line) {
        // While a starts, it queues d for hibernation and destroys b. The sleep is held back, so d
        // still starts awake. It is asleep by the end and logs no change, while b logs nothing at
        // all.
        if (line == "start a") {
            QueueHibernate(Find("d"));
            Find("b")->Destroy();
        } else if (line == "start d") {
            EXPECT_FALSE(Find("d")->HasFlag(CreatureFlag::kHibernated));
        }
    };
    const auto thread = RequestRegionLoad("vault");
    StepUntil([&] { return !thread->IsRunning(); });

    EXPECT_THAT(creatureLog.Take(),
                ElementsAre("start a", "start c", "start d", "change a", "change c"));
    EXPECT_TRUE(Find("d")->HasFlag(CreatureFlag::kHibernated));
}

TEST_F(RegionLoadTest, MarkersLendTheirModelsToActorsAndCanBeLookedUp)
{
    CellGroupWriter cells("vault");
    CellSpec& hall = cells.AddCell("hall", GetRoomBox(0));
    const int32_t model =
        cells.AddModel({.render = ModelWriter().Add({.mesh = Mesh::Sphere(5)})}, false);
    cells.AddMarker(hall, {.name = "lever", .value = 3});
    // Two markers are called "lever", and only this one is findable, so the lookup must give 4 and
    // not 3.
    cells.AddMarker(hall, {.name = "lever", .flags = MarkerInstance::kFindable, .value = 4});
    for (const char* name : {"door", "gate"}) {
        cells.AddMarker(
            hall, {.name = name, .model = model, .flags = MarkerInstance::kLendsModel, .value = 9});
        // True for the door and false for the gate. Both markers lend the model, but only an actor
        // that is at its marker takes it.
        vault.Actor("rat", name).atMarker = name[0] == 'd';
    }
    AddCellGroup(bundle, cells);
    AddReporterClass(bundle, "rat");
    Install(vault.CellGroup("vault"), bundle);

    const RegionDBase& region = *LoadRegion("vault");
    const Model* lent = region.GetCellGroups()[0].group->GetModel(model).model;
    EXPECT_EQ(Find("door")->GetModelInst().GetPart(0), lent);
    EXPECT_NE(Find("gate")->GetModelInst().GetPart(0), lent);
    EXPECT_EQ(region.FindMarker("lever"_sym)->GetValue(), 4);
    EXPECT_EQ(region.FindMarker("door"_sym), nullptr);
    // FindMarker passes over a marker that is not findable, but its value can still be asked for.
    EXPECT_EQ(region.GetMarkerValue("door"_sym), 9);
    EXPECT_EQ(FindRegionOfCell("hall"_sym), &region);
}

// A failed load must leave no region, no class and nothing waiting in the loader, so that a good
// bundle under the same name loads afterwards.
TEST_F(RegionLoadTest, ABadBundleFailsTheLoadAndLeavesNothingBehind)
{
    AddReporterClass(bundle, "rat");
    vault.Actor("rat");
    // The copies are made while the bundle holds just the class "rat", so each variant can add its
    // own region or go without.
    BundleWriter whole = bundle, groupless = bundle, damaged = bundle;
    vault.AddTo(whole);
    AddReporterClass(whole, "cat");
    Bytes truncated = whole.GetBytes();
    // The class "cat" was added last, so the 8 missing bytes are taken from it and not from the
    // region.
    truncated.resize(truncated.size() - 8);
    RegionWriter(vault).CellGroup("absent").AddTo(groupless);
    damaged.Add(RegionLoader::kTag, "vault", ChunkWriter().U32(1));

    const host::ConsoleCapture complaints;
    // In turn: no file at all, a bundle without the region, a region whose cell group is nowhere,
    // a region made of a single number, and 40 bytes that are no bundle.
    const std::optional<Bytes> files[] = {std::nullopt, bundle.GetBytes(), groupless.GetBytes(),
                                          damaged.GetBytes(), Bytes(40, 7)};
    for (const std::optional<Bytes>& file : files) {
        // Puts the position in the array, from 0 to 4, into the failure message.
        SCOPED_TRACE(&file - files);
        if (file) {
            AddDiscFile(vault.GetBundlePath(), *file);
        }
        const auto thread = RequestRegionLoad("vault");
        RunUntilStopped(thread);
        EXPECT_EQ(thread->GetResult(), Result::Failed);
        EXPECT_THAT(events.Take(), ElementsAre("loading vault"));
        // The name stays queued after a failure. Only the successful load further down takes it
        // off.
        EXPECT_EQ(GetQueuedRegions(), NameSet{"vault"});
        EXPECT_FALSE(FindLoadedRegion("vault") || RegionLoader::Get().Take("vault") ||
                     EtpDataLoader::Get().Find("rat"_sym));
    }

    AddDiscFile(vault.GetBundlePath(), whole.GetBytes());
    EXPECT_NE(LoadRegion("vault"), nullptr);
    EXPECT_THAT(GetQueuedRegions(), IsEmpty());

    // A bundle cut short in its last resource ends there, and what came before it is whole.
    DumpRegion("vault");
    AddDiscFile(vault.GetBundlePath(), truncated);
    EXPECT_NE(LoadRegion("vault"), nullptr);
}

// The bundle holds rat, the region, 2 MiB of filler and then cat. Reads fail from 100,000 bytes
// before the end, which falls inside the filler, so the region and rat are already in and only cat
// is lost.
TEST_F(RegionLoadTest, ABundleThatBreaksAfterTheRegionCostsOnlyWhatComesLater)
{
    constexpr size_t kFillerSize = 2 << 20;
    constexpr size_t kBreakBeforeEnd = 100'000;
    AddReporterClass(bundle, "rat");
    vault.Actor("rat", "rat");
    vault.Actor("cat", "cat");
    vault.AddTo(bundle);
    bundle.Add("filler", "filler", ChunkWriter().Raw(Bytes(kFillerSize)));
    AddReporterClass(bundle, "cat");
    const Bytes bytes = bundle.GetBytes();
    AddDiscFile(vault.GetBundlePath(), bytes);

    const host::ConsoleCapture complaints;
    Faults().failReadsFrom = static_cast<int32_t>(bytes.size() - kBreakBeforeEnd);
    EXPECT_NE(LoadRegion("vault"), nullptr);
    Faults() = {};
    EXPECT_TRUE(complaints.Contains("Unable to read file"));
    EXPECT_THAT(GetQueuedRegions(), IsEmpty());
    EXPECT_NE(Find("rat"), nullptr);
    EXPECT_EQ(Find("cat"), nullptr);
}

TEST_F(RegionLoadTest, ANameCannotLeadOffTheDisc)
{
    const std::string name = "../../host/vault";
    RegionWriter(name).AddTo(bundle);
    const Bytes bytes = bundle.GetBytes();
    // The file really exists where the name leads, so a null result means that the path was
    // refused and not that nothing was there.
    WriteFile(GetHostFolder() / "vault.bg2", std::string(bytes.begin(), bytes.end()));
    AddDiscFile("levels/other.bg2", bytes);
    EXPECT_EQ(LoadRegion(name.c_str()), nullptr);
}

// While a bigfile is open, regions come from it alone: "vault" loads although it has no bundle of
// its own, and "loose" does not although it has one.
TEST_F(RegionLoadTest, RegionsLoadFromTheHeldBundleWhileOneIsOpen)
{
    InstallPlain("loose");
    AddReporterClass(bundle, "cat");
    vault.AddTo(bundle);
    AddDiscFile("code.bg2", bundle.GetBytes());
    AddDiscFile("crate.mdl", "");
    AddDiscFile("game.ini", "");

    OpenRegionBigfile("Code");
    EXPECT_NE(LoadRegion("vault"), nullptr);
    EXPECT_EQ(LoadRegion("loose"), nullptr);
    EXPECT_NE(EtpDataLoader::Get().Find("cat"_sym), nullptr);

    CloseRegionBigfile();
    // The class came with the held bundle and goes when that is closed.
    EXPECT_EQ(EtpDataLoader::Get().Find("cat"_sym), nullptr);
    EXPECT_FALSE(GetDisc().Exists("crate.mdl"));
    EXPECT_TRUE(GetDisc().Exists("game.ini"));

    const host::ConsoleCapture log;
    OpenRegionBigfile("Absent");
    EXPECT_TRUE(log.Contains("Cannot find bigfile 'Absent.bg2'\n"));
    // A bigfile that cannot be found leaves none open, so single bundles load again.
    EXPECT_NE(LoadRegion("loose"), nullptr);
}

TEST_F(RegionLoadTest, PersistentDataSurviveADumpWhileTheProviderAllows)
{
    AddRegionScript();
    Install(vault, bundle);
    // Optional, so that the test can destroy the provider halfway and go on without one.
    std::optional<SaveGame> save(scripts.WritePersistentData("vault"));
    // Makes one whole visit: loads the region, swaps the script's alarms for a new value, dumps
    // the region and returns the value it found.
    const auto visit = [](int alarmsOnLeaving) {
        const NativeRegionScript& script = *LoadRegion("vault")->GetRegionScript();
        EXPECT_EQ(script.GetRegion(), FindLoadedRegion("vault"));
        // A count of 1 shows a new script that has run once, not the old one carried on.
        EXPECT_EQ(Member<int>(script, "ticks"), 1);
        const int found = std::exchange(Member<int>(script, "alarms"), alarmsOnLeaving);
        DumpRegion("vault");
        return found;
    };

    // The first visit finds the declared 1 and leaves 5, and the second finds 5 and leaves 6. With
    // writing off, 7 is never saved, so 6 is found twice. With reading off, the script is back at
    // 1.
    EXPECT_EQ(visit(5), 1);
    EXPECT_EQ(visit(6), 5) << "the old script has not been collected yet";
    // Removes the old scripts, so the 6 found next can only come from the saved block.
    GarbageCollector::Get().FullCollect();
    save->writable = false;
    EXPECT_EQ(visit(7), 6);
    EXPECT_EQ(visit(8), 6);
    save->readable = false;
    EXPECT_EQ(visit(9), 1);
    save.reset();
    EXPECT_EQ(PersistentDataProvider::Get(), nullptr);
    EXPECT_EQ(visit(0), 1);
}

TEST_F(RegionLoadTest, ThePlannerGetsBackWhatItGaveForTheRegion)
{
    struct Planner final : PlannerService {
        RegionPlanningInfo* OnRegionLoaded(RegionDBase&) override
        {
            // Any address but null will do, because the planner never looks behind the pointer and
            // only compares it when it comes back.
            return held = reinterpret_cast<RegionPlanningInfo*>(this);
        }
        void OnRegionUnloaded(RegionPlanningInfo* info) override
        {
            // Clears held while comparing, so giving the same info back twice would fail the
            // check.
            EXPECT_EQ(info, std::exchange(held, nullptr));
        }
        void Update() override {}
        void DebugDraw() override {}

        RegionPlanningInfo* held = nullptr;
    };
    // Install takes over the ownership. This plain pointer is good only until the planner is
    // replaced at the end, so held has to be read before that.
    auto* planner = new Planner;
    PlannerService::Install(std::unique_ptr<Planner>(planner));
    InstallPlain("vault");

    EXPECT_NE(LoadRegion("vault")->GetPlanningInfo(), nullptr);
    DumpRegion("vault");
    EXPECT_EQ(planner->held, nullptr);
    PlannerService::Install(nullptr);
}

// Births go by the region's actors and not by who is still alive, so b returns although it was
// destroyed beforehand. The visitor goes because it is in the region, and the stranger, which is
// in none, stays.
TEST_F(RegionLoadTest, AResetBirthsTheActorsAnewAndRemovesTheVisitors)
{
    InstallPlain("vault", {"a", "b"});
    RegionDBase* region = LoadRegion("vault");
    const WeakPtr<Creature> old = Find("a");
    Find("b")->Destroy();
    Birth({.name = "visitor"}).SetCurrentRegion(region);
    Birth({.name = "stranger"});
    // Drops the lines of the first load, which would otherwise stand before those of the reset.
    creatureLog.Take();
    // Both creatures have to be there again before either of them starts.
    creatureLog.onLine = [](const std::string&) { EXPECT_TRUE(Find("a") && Find("b")); };

    ResetAllCreatures();
    EXPECT_THAT(creatureLog.Take(), ElementsAre("start a", "start b"));
    EXPECT_FALSE(old || Find("visitor"));
    EXPECT_NE(Find("stranger"), nullptr);
}

// The creatures cover the ways to belong to a region: at home and present, asleep, at home but
// away in the yard, visiting from the yard, and arriving when the dump has already begun.
TEST_F(RegionLoadTest, ADumpTakesTheCreaturesThatAreInTheRegion)
{
    InstallPlain("vault", {"stayer", "sleeper", "leaver"});
    InstallPlain("yard", {"visitor", "latecomer"}, 1);
    RegionDBase* region = LoadRegion("vault");
    RegionDBase* yard = LoadRegion("yard");
    Find("leaver")->SetCurrentRegion(yard);
    Find("visitor")->SetCurrentRegion(region);
    QueueHibernate(Find("sleeper"));
    RunFrame();
    // The names take in the leaver, which only has its home here, the visitor, which is only here
    // for now, and the sleeper, although it hibernates.
    EXPECT_EQ(GetLoadedRegionCreatureNames()[0].names,
              (NameSet{"leaver", "sleeper", "stayer", "visitor"}));
    events.Take();
    creatureLog.Take();

    const auto thread = RequestRegionDump("vault");
    // After one step the region is no longer registered, but its creatures are still alive. The
    // changes below fall into that gap, and the dump has to cope with a creature that dies and one
    // that enters.
    RunOneStep();
    EXPECT_THAT(events.Take(), ElementsAre("dumping vault"));
    EXPECT_EQ(FindLoadedRegion("vault"), nullptr);
    Find("stayer")->Destroy();
    Find("latecomer")->SetCurrentRegion(region);
    QueueHibernate(Find("latecomer"));
    RunUntilStopped(thread);

    EXPECT_THAT(events.Take(), ElementsAre("dumped vault"));
    EXPECT_THAT(creatureLog.Take(), ElementsAre("change leaver"));
    EXPECT_FALSE(Find("sleeper") || Find("visitor"));
    // The leaver lives on in the yard, but without a home.
    EXPECT_EQ(Find("leaver")->GetHomeRegion(), nullptr);
    EXPECT_EQ(Find("leaver")->GetCurrentRegion(), yard);
    // The latecomer is not taken along. It merely loses its current region, which is gone.
    EXPECT_EQ(Find("latecomer")->GetCurrentRegion(), nullptr);
}

TEST_F(RegionLoadTest, ADumpFreesOneCellInEachStepAfterTheDatabase)
{
    CellGroupWriter cells("vault");
    for (int i = 0; i < 3; ++i) {
        cells.AddRoom(std::to_string(i), GetRoomBox(i));
    }
    AddCellGroup(bundle, cells);
    Install(vault.CellGroup("vault"), bundle);
    const WeakPtr<RegionDBase> region = LoadRegion("vault");
    const std::vector<WeakPtr<Cell>> watched = {&GetCell("0"), &GetCell("1"), &GetCell("2")};

    const auto thread = RequestRegionDump("vault");
    // The weak pointer turns null when the region itself is destroyed. All three cells must still
    // be there at that point.
    StepUntil([&] { return !region; });
    // Each further step frees exactly one cell, from the last to the first.
    for (const WeakPtr<Cell>& cell : watched | std::views::reverse) {
        EXPECT_TRUE(cell);
        RunOneStep();
        EXPECT_FALSE(cell);
    }
}

TEST_F(RegionLoadTest, SpreadsItsWorkOverFramesWithinTheBudget)
{
    std::vector<std::string> actors(300);
    InstallPlain("vault", actors);
    // The dump works on what the load has just brought in, so the order of the two requests
    // matters.
    for (const auto request : {RequestRegionLoad, RequestRegionDump}) {
        const auto thread = request("vault", false);
        // A frame without any budget must not even report that the work has begun.
        RunFrameWithBudget(kZeroTicks);
        EXPECT_THAT(events.Take(), IsEmpty());

        const Ticks budget = MicrosecondsToTicks(100);
        int fullFrames = 0;
        while (thread->IsRunning()) {
            RunFrameWithBudget(budget);
            // Counts the frames that used up their whole budget. More than one of them shows that
            // the work really was spread out.
            fullFrames += CellScheduler::Get().GetBudget() == kZeroTicks;
        }
        EXPECT_GT(fullFrames, 1);
        EXPECT_EQ(events.Take().size(), 2u);
    }
}

// The region has a script, a cell, a spline, a navigation set and an actor with properties, so a
// leftover from any of them would add up over the cycles.
TEST_F(RegionLoadTest, TwoHundredCyclesLeaveTheHeapAsTheFirstDid)
{
    AddRegionScript();
    CellGroupWriter cells("vault");
    cells.AddRoom("hall", GetRoomBox(0), RoomStyle::Plain({1, 1, 1, 1}));
    cells.AddSpline(SplineSpec::Through("rail", {{0, 0, 0}, {100, 0, 0}}));
    AddCellGroup(bundle, cells);
    AddReporterClass(bundle, "rat");
    vault.CellGroup("vault").NavSet({"patrol", false, {{}}});
    vault.Actor("rat", "", {10, 10, 10}).properties.Block().U32(1);
    vault.Actor("rat");
    Install(vault, bundle);

    const auto cycle = [&] {
        RunUntilStopped(RequestRegionLoad("vault"));
        // A failed ASSERT leaves only this lambda: the dump of that cycle is skipped, and the loop
        // outside goes on.
        ASSERT_EQ(CreatureManager::Get().GetAwake().size(), 2u);
        RunUntilStopped(RequestRegionDump("vault"));
        // Emptied in each cycle, since the logs would otherwise keep growing.
        events.Take();
        creatureLog.Take();
        ReleaseLeftovers();
    };
    cycle();
    // Measured after one full cycle, so that what is set up once and then kept does not count as a
    // leak.
    const uint32_t bytesInUse = GetMainHeap().GetBytesInUse();
    const LeakCheck leaks;
    // Starts at 1 because one cycle has already run: 1 + 199 = 200.
    for (int i = 1; i < 200; ++i) {
        cycle();
    }
    EXPECT_EQ(GetMainHeap().GetBytesInUse(), bytesInUse);
}

}  // namespace
}  // namespace qelScene
