/*
 * Checks which regions the streaming wants and how it gets there by loading and dumping. Wishes
 * come from requests, from the visible cells and from links between cells and regions. GetWanted
 * takes one step and reads the resulting list, while Settle runs frames until the streaming is no
 * longer busy and returns the events of those frames. The last two tests go through scripts:
 * overlays that a region asks for, and waiters registered with a manager.
 */
#include "regions/WorldStreaming.h"
#include "core/config/Settings.h"
#include "regions/CellRegionLinks.h"
#include "regions/NativeRegionScript.h"
#include "regions/RegionWaiter.h"
#include "regions/RegionWaiterManager.h"
#include "tests/engine/regions/RegionTest.h"
#include "world/cells/CellScheduler.h"

namespace qelScene {
namespace {

using Mode = RegionPrediction::Mode;

class WorldStreamingTest : public RegionTest {
protected:
    WorldStreamingTest() : RegionTest(true)
    {
        InstallPlain("hall", {"rat"}, 0);
        InstallPlain("vault", {}, 1);
        InstallPlain("yard", {}, 2);
        Predictor().Enable();
    }
    // Links belong to no region and would stay for the next test.
    ~WorldStreamingTest() override { ClearCellRegionLinks("hall_room"_sym); }

    static WorldStreaming& Predictor() { return WorldStreaming::Get(); }

    static void LookAt(const char* cell)
    {
        const Array<CellRef> visible{CellRef(Symbol(cell))};
        CellScheduler::Get().SetVisibleCells(&visible);
    }

    static std::vector<std::string> GetWanted()
    {
        // The list is worked out in a step, so without this one it would not reflect the latest
        // requests or view.
        Predictor().Step();
        std::vector<std::string> names;
        for (const String& name : Predictor().GetWantedRegions()) {
            names.emplace_back(name.View());
        }
        return names;
    }

    /// Returns the events meanwhile.
    StreamEventLog::Lines Settle()
    {
        // Lines from before the call are dropped, so a load that was begun earlier may show only
        // its "loaded" line in the result.
        events.Take();
        for (int frame = 0; frame < 1000 && Predictor().IsBusy(); ++frame) {
            RunFrame();
        }
        EXPECT_FALSE(Predictor().IsBusy());
        return events.Take();
    }
};

TEST_F(WorldStreamingTest, TheBudgetIsAShareOfTheLastTenFrames)
{
    const auto measure = [](float frameTime, int frames) {
        for (int i = 0; i < frames; ++i) {
            RunFrame(frameTime);
        }
        return TicksToMicroseconds(CellScheduler::Get().GetBudget());
    };
    // At 60 frames a second a frame lasts 16,667 microseconds, and 18% of that is 3000. One frame
    // three times as long raises the average of the two to 33,333, which gives 6000. After nine
    // more short frames the ten average 20,000, which gives 3600.
    EXPECT_NEAR(measure(1.0f / 60, 1), 3000, 5);
    EXPECT_NEAR(measure(3.0f / 60, 1), 6000, 5);
    EXPECT_NEAR(measure(1.0f / 60, 9), 3600, 5);
    Predictor().SetPriorityMode(true);
    // One more frame pushes the long one out of the ten. The average is back at 16,667, and
    // priority mode takes 90% of it.
    EXPECT_NEAR(measure(1.0f / 60, 1), 15'000, 10);
}

TEST_F(WorldStreamingTest, WantsRequestsNewestFirstAndThenWhatIsVisibleOrLinked)
{
    LoadRegion("hall");
    LookAt("hall_room");
    AddCellRegionLink("hall_room"_sym, "Roof");
    AddCellRegionLink("hall_room"_sym, "yard");
    // The visible cell's own region comes first, then its links in the order they were added.
    // "Roof" is listed in lower case although no such region is installed.
    EXPECT_THAT(GetWanted(), ElementsAre("hall", "roof", "yard"));

    Predictor().AddRequest("yard", Mode::Load);
    Predictor().AddRequest("Vault", Mode::Load);
    Predictor().AddRequest("hall", Mode::Dump);
    // The dump request takes hall off the list although its room is in view. Vault precedes yard
    // as the newer request, and yard appears once although it is also linked.
    EXPECT_THAT(GetWanted(), ElementsAre("vault", "yard", "roof"));

    Predictor().AddRequest("yard", Mode::Load);
    Predictor().RemoveRequest("hall");
    // Asking again moves yard to the front. Without the dump request hall returns, but as a
    // visible region and so behind the requested ones.
    EXPECT_THAT(GetWanted(), ElementsAre("yard", "vault", "hall", "roof"));
}

TEST_F(WorldStreamingTest, FollowsTheViewWithCellsFirstThenDumpsThenLoads)
{
    LoadRegion("hall");
    LoadRegion("yard");
    EXPECT_THAT(Settle(), IsEmpty()) << "an empty prediction dumps nothing";

    LookAt("hall_room");
    // "absent" is not installed. Its load is announced and fails, and must not keep vault from
    // being loaded after it.
    AddCellRegionLink("hall_room"_sym, "absent");
    AddCellRegionLink("hall_room"_sym, "vault");
    // The visible room has to be resident before the first region event, which is how the test
    // proves that cells go first.
    events.onLine = [](const std::string&) {
        EXPECT_EQ(GetCell("hall_room").GetState(), CellState::Resident);
    };
    EXPECT_THAT(Settle(), ElementsAre("dumping yard", "dumped yard", "loading absent",
                                      "loading vault", "loaded vault"));
    events.onLine = nullptr;

    LookAt("vault_room");
    LockRegion("hall");
    // Hall is no longer wanted, but the lock keeps it. The streaming must count as idle meanwhile,
    // and the dump follows as soon as the lock goes.
    EXPECT_THAT(Settle(), IsEmpty());
    UnlockRegion("hall");
    EXPECT_THAT(Settle(), ElementsAre("dumping hall", "dumped hall"));
}

TEST_F(WorldStreamingTest, TurnsARequestRoundWhenWishesChange)
{
    Predictor().AddRequest("hall", Mode::Load);
    // With the rat born the load is past cancelling, so it must finish before hall can be dumped.
    StepUntil([] { return Find("rat") != nullptr; });
    Predictor().ClearRequests();
    EXPECT_THAT(Settle(), ElementsAre("loaded hall", "dumping hall", "dumped hall"));

    LoadRegion("hall");
    Predictor().AddRequest("yard", Mode::Load);
    // Hall stops being found before its dump ends, so the new request for it arrives in the middle
    // of the dump.
    StepUntil([] { return !FindLoadedRegion("hall"); });
    Predictor().AddRequest("hall", Mode::Load);
    Predictor().Disable();
    EXPECT_THAT(Settle(), ElementsAre("dumped hall")) << "it only sees its request to the end";

    Predictor().Enable();
    // Both requests were kept while the streaming was disabled. Hall goes first because it was
    // asked for last.
    EXPECT_THAT(Settle(),
                ElementsAre("loading hall", "loaded hall", "loading yard", "loaded yard"));
}

TEST_F(WorldStreamingTest, ASettingTurnsPredictionOff)
{
    // The streaming is created anew so that it starts out with the setting at 0. Enable() and a
    // request must then have no effect.
    WorldStreaming::Destroy();
    Settings::Get().SetInt("predictregions"_sym, 0);
    WorldStreaming::Create();
    Predictor().Enable();
    Predictor().AddRequest("hall", Mode::Load);
    EXPECT_THAT(Settle(), IsEmpty());
}

TEST_F(WorldStreamingTest, AnOverlayComesAndGoesWithTheRegionThatAskedForIt)
{
    AsmClass& script = scripts.Package("base").Class("regionscript", "nativeregionscript");
    // The second call replaces the first, so yard is never loaded.
    script.Body().Call("loadoverlayregion", {"yard"}).Call("loadoverlayregion", {"Vault"});
    BundleWriter bundle;
    scripts.AddTo(bundle, "base");
    Install(RegionWriter("base").Package("base"), bundle);

    // Base is loaded with a lock because the prediction wants only the overlay and would dump base
    // otherwise. The dump below has to pass true for the same reason.
    RegionDBase* base = RequestRegionLoad("base", true)->Complete();
    EXPECT_THAT(Settle(), ElementsAre("loading vault", "loaded vault"));
    EXPECT_EQ(FindLoadedRegion("vault")->GetBaseRegion(), base);
    EXPECT_FALSE(IsStreamEventListener(base->GetRegionScript()));

    // Kept for its address alone, as the collection below may free the script.
    const StreamEventListener* listener = base->GetRegionScript();
    // This region cannot load, so the script is still waiting for it when base is dumped. The dump
    // has to withdraw that request, and the listener has to be gone after the collection.
    base->GetRegionScript()->LoadOverlayRegion("absent"_sym);
    RequestRegionDump("base", true)->Complete();
    EXPECT_THAT(GetWanted(), IsEmpty());
    EXPECT_EQ(FindLoadedRegion("vault")->GetBaseRegion(), nullptr);
    GarbageCollector::Get().FullCollect();
    EXPECT_FALSE(IsStreamEventListener(listener));
}

TEST_F(WorldStreamingTest, WaitersReplaceEachOtherAndGoWithTheRegionThatTheyAreIn)
{
    scripts.Package("posts").Class("post", "regionwaiter");
    BundleWriter bundle;
    scripts.AddTo(bundle, "posts");
    AddCreatureClass(bundle, "post", {.scriptClass = "posts/post"});
    RegionWriter posts("posts");
    posts.Actor("post", "first");
    posts.Actor("post", "second");
    Install(posts, bundle);
    LoadRegion("posts");

    const RegionWaiterManager& manager = RegionWaiterManager::Get();
    auto* first = static_cast<RegionWaiter*>(Find("first")->GetScriptObject());
    auto* second = static_cast<RegionWaiter*>(Find("second")->GetScriptObject());
    first->RegisterWaiter("old"_sym);
    first->RegisterWaiter("north"_sym);
    // A waiter holds one name at a time: registering as "north" gave up "old".
    EXPECT_EQ(manager.Find("old"_sym), nullptr);
    EXPECT_TRUE(Find("first")->HasFlag(CreatureFlag::kNeverSkipped));
    EXPECT_EQ(Find("first")->GetUpdateInterval(), 0.1f);

    second->RegisterWaiter("north"_sym);
    // "north" now belongs to `second`, so the earlier holder's leaving must not remove it.
    first->UnregisterWaiter();
    EXPECT_EQ(manager.Find("north"_sym), second);

    first->RegisterWaiter("south"_sym);
    // Moved to yard, the second creature survives the dump of "posts", which takes away only the
    // first one's entry.
    Find("second")->SetCurrentRegion(LoadRegion("yard"));
    DumpRegion("posts");
    EXPECT_EQ(manager.Find("south"_sym), nullptr);

    Find("second")->Destroy();
    GarbageCollector::Get().FullCollect();
    // Destroying the creature leaves its script object behind. The manager's reference holds that
    // through a collection, so `second` may still be compared here.
    EXPECT_EQ(manager.Find("north"_sym), second) << "the manager keeps it alive";
    // Any region's dump will do: it also clears out waiters that have no creature.
    LoadRegion("vault");
    DumpRegion("vault");
    EXPECT_EQ(manager.Find("north"_sym), nullptr) << "it has no creature";
}

}  // namespace
}  // namespace qelScene
