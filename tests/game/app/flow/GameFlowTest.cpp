/*
 * Drives the game flow object through its script natives and its request methods, against a
 * simulated world of regions, levels and disc files. Requests made on the flow are delivered as
 * script events in a later frame, and the test script notes what it was told in members that the
 * tests read back. Latent natives suspend the script, so the tests run frames until it goes on.
 * Region loads, level maps, the player, the camera and the interface are then checked through
 * their own managers.
 */
#include "tests/game/app/FlowFixture.h"

#include "game/app/UIBridge.h"
#include "game/app/camera/BaseCameraScript.h"
#include "game/app/camera/CameraManager.h"
#include "game/app/flow/FlowJobs.h"
#include "natives/EngineNativeTypes.h"
#include "natives/world/RegionNatives.h"
#include "regions/RegionWaiter.h"
#include "regions/ScriptStreamEventForwarder.h"
#include "regions/WorldStreaming.h"
#include "tests/support/world/LevelMapWriter.h"
#include "world/map/LevelMapManager.h"

namespace game {
namespace {

using namespace support;

// Noted and CountEvents read the members in which the flow's script records its last event and the
// number of events so far, so a test must run frames between a request and the reading of them.
class GameFlowTest : public FlowTest {
protected:
    static Symbol Noted(const char* member) { return Member<Symbol>(Flow(), member); }
    static int CountEvents() { return Member<int>(Flow(), "events"); }

    /// Calls a latent native, and runs frames until the script goes on.
    void Await(const char* native, const auto&... arguments)
    {
        // The limit turns a native that never finishes into a failure. ASSERT_LT leaves only this
        // helper, so the calling test still runs on after it.
        constexpr int kPatience = 1000;
        flow.Call(native, arguments...);
        for (int frame = 0; flow.IsWaiting(); ++frame) {
            ASSERT_LT(frame, kPatience) << native;
            RunFrames(1);
        }
    }

    // Initialised after the base class, whose world and flow it needs.
    Probe flow = world.scripts.Object(Flow());
};

TEST_F(GameFlowTest, KnowsItsLevelsAndTheSaveGamesRegions)
{
    const struct {
        const char *native, *argument, *answer;
    } cases[] = {
        {"regiontolevel", "vault", "Atrium"},
        {"regiontolevel", "nowhere", ""},
        {"leveltofacilitymapsection", "waste", "below"},
        {"leveltofacilitymapsection", "nowhere", ""},
        {"facilitymapsectiontolevel", "east", "Atrium"},
        {"facilitymapsectiontolevel", "nowhere", ""},
    };
    // An unknown name answers with empty text and is no error. The answers are compared as text,
    // so the case of their letters counts.
    for (const auto& [native, argument, answer] : cases) {
        EXPECT_STREQ(flow.Call<Symbol>(native, argument).GetText(), answer) << native;
    }
    EXPECT_EQ(flow.Call<int>("regiontoindex", "sewer"), 2);
    EXPECT_EQ(flow.Call<Symbol>("indextoregion", 2), "sewer"_sym);
}

TEST_F(GameFlowTest, TakesItsStartRegionFromTheSettings)
{
    Configure(R"(symbol level = "Atrium/Hall";)");
    EXPECT_EQ(GameFlowBase::New({})->GetArgsStartRegion(), "atrium/hall"_sym);
    // A class that exists but is no game flow is refused in the same way as a class that does not
    // exist.
    EXPECT_EQ(GameFlowBase::New("basescript"_sym), nullptr);
    EXPECT_EQ(GameFlowBase::New("missing"_sym), nullptr);
}

TEST_F(GameFlowTest, DeliversTheLastRequestOnceEvenWhilePaused)
{
    RunFrames(5);
    TimeGroups::Get().SetPaused(true);
    // Both requests come before the next frame, so the second replaces the first and one event
    // arrives instead of two. Nothing is delivered within the call itself, hence the count of 0
    // before the frames run, and the pause does not hold the delivery back.
    Flow().RequestPlayerDeathLevel(0, {}, {});
    Flow().RequestLevel("waste"_sym);
    EXPECT_EQ(CountEvents(), 0);
    RunFrames(5);
    EXPECT_EQ(CountEvents(), 1);
    EXPECT_EQ(Noted("kind"), "level"_sym);
    EXPECT_EQ(Noted("name"), "waste"_sym);

    // Index 1 is answered with the level's name, and the index and the place reach the script
    // unchanged.
    Flow().RequestPlayerDeathLevel(1, {1, 2, 3, 1}, {});
    RunFrames(5);
    EXPECT_EQ(Noted("kind"), "death"_sym);
    EXPECT_EQ(Noted("name"), "Atrium"_sym);
    EXPECT_EQ(Member<int>(Flow(), "index"), 1);
    EXPECT_EQ(Member<Vec4>(Flow(), "place").z, 3);

    // A negative index names no level, and the script gets this fixed name in its place.
    Flow().RequestPlayerDeathLevel(-1, {}, {});
    RunFrames(5);
    EXPECT_EQ(Noted("name"), "finddorskspawner"_sym);

    Flow().RequestPlayerTeleportLevel("sewer"_sym, "pad"_sym, "north"_sym);
    RunFrames(5);
    EXPECT_EQ(Noted("kind"), "teleport"_sym);
    EXPECT_EQ(Noted("name"), "sewer"_sym);
    EXPECT_EQ(Noted("detail"), "north"_sym);
    // One plain level, two deaths and one teleport make 4. The five frames after each request have
    // repeated none of them.
    EXPECT_EQ(CountEvents(), 4);
}

TEST_F(GameFlowTest, LeavesAtTheSetVisitToTheFrontEnd)
{
    // Only requests for the front end count: the first is visit 1, "waste" adds nothing, and the
    // second is visit 2, which ends the process. EXPECT_EXIT runs that statement in a child
    // process, so the test program itself goes on.
    Configure(R"(int32 "LevelExitCountBeforeSoftReset" = 2;)");
    Flow().RequestLevel("frontend"_sym);
    Flow().RequestLevel("waste"_sym);
    EXPECT_EXIT(Flow().RequestLevel("frontend"_sym), testing::ExitedWithCode(5), "");
}

TEST_F(GameFlowTest, TheLevelAndItsMapFollowTheRegionsThatLoad)
{
    // Each level needs a map file on the disc before its first region loads, because the level's
    // map is loaded along with it.
    for (const char* level : {"Atrium", "waste"}) {
        LevelMapWriter map(level);
        map.Add({.name = "room"});
        world.AddDiscFile(map.GetPath(), map.GetBytes());
    }
    world.LoadRegion("hall");
    world.LoadRegion("corridor");
    // A region that belongs to no level leaves the current level and its map as they were.
    world.LoadRegion("unlisted");
    EXPECT_EQ(flow.Call<Symbol>("getcurrentlevelname"), "Atrium"_sym);
    EXPECT_TRUE(LevelMapManager::Get().Find("Atrium"_sym));

    // The first region of another level changes the current level, and the old level's map is
    // dropped as the new one comes in.
    world.LoadRegion("sewer");
    EXPECT_EQ(flow.Call<Symbol>("getcurrentlevelname"), "waste"_sym);
    EXPECT_FALSE(LevelMapManager::Get().Find("Atrium"_sym));
    EXPECT_TRUE(LevelMapManager::Get().Find("waste"_sym));

    // A script may change the maps by itself.
    Await("loadmap", "Atrium");
    Await("dumpmap", "waste");
    EXPECT_TRUE(LevelMapManager::Get().Find("Atrium"_sym));
    EXPECT_FALSE(LevelMapManager::Get().Find("waste"_sym));
}

TEST_F(GameFlowTest, WaitsForARegionOnlyWhenThereIsWorkToDo)
{
    const NTRegion hall("hall"_sym);
    const Probe value = world.scripts.Value("region", NativeName("hall"));
    // A null result means that there is no job to wait for: here the region is not loaded, and
    // further down it is loaded and locked already.
    EXPECT_EQ(UnloadRegion("hall", true), nullptr);
    Await("loadregion", hall, true);
    EXPECT_TRUE(value.Call<bool>("isloaded") && IsRegionLocked("hall"));
    EXPECT_EQ(LoadRegion("hall", true), nullptr);

    // Without the flag a locked region stays loaded, although the call finishes normally. With the
    // flag set, the lock does not keep it.
    Await("unloadregion", hall, false);
    EXPECT_TRUE(value.Call<bool>("isloaded"));
    Await("unloadregion", hall, true);
    EXPECT_TRUE(value.Call<bool>("isdumped"));

    // No frame runs between this call and the check, so the blocking form must have finished the
    // load and set the lock when it returns.
    flow.Call("blockloadregion", "hall", true);
    EXPECT_TRUE(value.Call<bool>("isloaded") && IsRegionLocked("hall"));
    value.Call("unlockregion");
    EXPECT_FALSE(IsRegionLocked("hall"));
}

TEST_F(GameFlowTest, StartsStopsAndEmptiesThePrediction)
{
    // The requests are queued before the prediction starts, and the start lets the script go on
    // only when both regions are in.
    for (const char* region : {"hall", "vault"}) {
        WorldStreaming::Get().AddRequest(region, RegionPrediction::Mode::Load);
    }
    Await("startprediction");
    EXPECT_EQ(GetLoadedRegions().size(), 2u);

    Await("stopprediction");
    EXPECT_FALSE(WorldStreaming::Get().IsEnabled());
    // This region was loaded by hand and not by prediction, so emptying the prediction must take
    // the other two and leave this one.
    world.LoadRegion("sewer");
    Await("dumpprediction");
    EXPECT_EQ(GetLoadedRegions().size(), 1u);
    EXPECT_TRUE(FindLoadedRegion("sewer"));
}

TEST_F(GameFlowTest, TheDeathRegionStaysAndKeepsTheHerosClass)
{
    // Without a region in the settings the call does nothing.
    flow.Call("loaddeathregion");
    EXPECT_TRUE(GetLoadedRegions().empty());

    world.AddClass("dorsk");
    Configure(R"(symbol "DeathRegion" = sewer;)");
    flow.Call("loaddeathregion");
    ASSERT_TRUE(FindLoadedRegion("sewer") && IsRegionLocked("sewer"));
    // The hero's creature factory is appended to the region's own resources, so the class lives as
    // long as the locked region does.
    const auto kept = FindLoadedRegion("sewer")->GetResources();
    EXPECT_EQ(kept.back().Get(), FindCreatureFactory("dorsk"));
}

TEST_F(GameFlowTest, MakesPlacesAndDestroysThePlayer)
{
    world.AddClass("dorsk");
    flow.Call("placeplayer", Vec4{1, 2, 3}, NTRotation());
    flow.Call("makenewplayer", true);
    // The weak pointer does not keep the creature alive, and so it shows below whether the
    // creature was really destroyed.
    const WeakPtr<Creature> first = GetPlayerCreature();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->GetName(), "spawned dorsk"_sym);
    // With true an existing player is kept, and the same creature is found again. With false the
    // old one is destroyed.
    flow.Call("makenewplayer", true);
    EXPECT_EQ(GetPlayerCreature(), first.Get());
    flow.Call("makenewplayer", false);
    EXPECT_FALSE(first);

    // The script class extends the waiter and stores the creature it is handed, which proves that
    // the event was raised with the player.
    world.scripts.Package("creatures")
        .Class("doorman", "regionwaiter")
        .Member("guest", "creature")
        .Event("ongotcritter", {{"who", "creature"}})
        .Get("who")
        .Set("guest");
    world.AddClass("doorman", {.scriptClass = "doorman"});
    Creature& doorman = world.Birth("doorman", {.position = {5, 6, 7, 1}, .rotation = {0, 0, 1}});
    // The cast holds because the creature's script class derives from regionwaiter.
    auto& waiter = static_cast<RegionWaiter&>(*doorman.GetScriptObject());
    waiter.RegisterWaiter("hall"_sym);

    // The waiter is registered for "hall" alone, so "vault" finds nobody and gives a null
    // reference.
    EXPECT_FALSE(flow.Call<ScriptRef<ScriptObject>>("sendplayertoregionwaiter", "vault"));
    EXPECT_EQ(flow.Call<ScriptRef<ScriptObject>>("sendplayertoregionwaiter", "hall").Get(),
              &waiter);
    EXPECT_EQ(GetPlayerCreature()->GetWorldMatrix().GetTranslation().y, 6);
    // The previous position moves along with the current one, so the jump does not look like a
    // distance travelled.
    EXPECT_EQ(GetPlayerCreature()->GetPreviousPosition().y, 6);
    EXPECT_EQ(GetPlayerCreature()->GetRotation().z, 1);
    EXPECT_EQ(Member<WeakPtr<Creature>>(waiter, "guest").Get(), GetPlayerCreature());

    flow.Call("preloadfrontendcleanup");
    EXPECT_FALSE(GetPlayerCreature());
}

TEST_F(GameFlowTest, SwitchesTheCameraByTheScriptsNumbers)
{
    CreateCameraManager();
    EXPECT_EQ(flow.Call<ScriptRef<ScriptObject>>("getcamera").Get(), GetCameraScript());
    for (const auto& [number, mode] : {std::pair(0, CameraManager::kChase),
                                       {1, CameraManager::kParkedFree},
                                       {2, CameraManager::kFree},
                                       {3, CameraManager::kFree},
                                       {-1, CameraManager::kFree}}) {
        // The mode is read only after the camera update that follows the switch. Numbers outside 0
        // to 2 end in the free camera.
        flow.Call("setcameramode", number);
        flow.Call("updatecamera");
        EXPECT_EQ(CameraManager::Get()->GetManagerMode(), mode) << number;
    }
}

TEST_F(GameFlowTest, LoadsAnInterfaceUnlessItIsTheOneThatIsLoaded)
{
    // Both packages define a class of the same name, and the default value of "origin" tells which
    // of them the manager came from.
    for (const std::string name : {"menus", "hud"}) {
        ScriptAssembler scripts;
        const NativePackages natives(scripts, {GetEngineNativeTypes()});
        scripts.Package(name).Class("uimanagerscript", "basescript");
        scripts.Class("manager", "uimanagerscript").Member("origin", kSymbol, name);
        BundleWriter bundle;
        scripts.AddTo(bundle, name);
        world.AddDiscFile(ResourcePathManager::Get().GetRoot().CStr() + name + ".bg2",
                          bundle.GetBytes());
    }
    // The name of the manager class has to be set before the load, which creates an object of it.
    GameFlowBase::s_uiManagerName(Flow()) = "manager"_sym;

    Await("loadui", "menus");
    const GCHandle<BaseScript> first = GetUIManager();
    ASSERT_TRUE(first);
    Await("loadui", "menus");
    EXPECT_EQ(GetUIManager(), first.Get());

    Await("loadui", "hud");
    // The handle became empty, so the first manager is gone and not merely replaced.
    EXPECT_FALSE(first);
    EXPECT_EQ(Member<Symbol>(*GetUIManager(), "origin"), "hud"_sym);
}

TEST_F(GameFlowTest, AnInterfaceThatCannotLoadLeavesTheGamePlayingWithoutOne)
{
    ScriptAssembler scripts;
    const NativePackages natives(scripts, {GetEngineNativeTypes()});
    scripts.Package("hud").Class("uimanagerscript", "basescript");
    scripts.Class("manager", "uimanagerscript");
    BundleWriter bundle;
    scripts.AddTo(bundle, "hud");
    // Half a bundle makes the load fail after the file has been found.
    Bytes cut = bundle.GetBytes();
    cut.resize(cut.size() / 2);
    world.AddDiscFile(ResourcePathManager::Get().GetRoot().CStr() + std::string("hud.bg2"), cut);
    GameFlowBase::s_uiManagerName(Flow()) = "manager"_sym;

    Await("loadui", "hud");
    EXPECT_EQ(GetUIManager(), nullptr);
    // The count is taken after the failed load, so that the one further event can only come from
    // the request below.
    const int before = Member<int>(Flow(), "events");
    Flow().RequestLevel("waste"_sym);
    RunFrames(2);
    EXPECT_EQ(Member<int>(Flow(), "events"), before + 1) << "the game goes on";
}

TEST_F(GameFlowTest, ScriptsHearOfLoadsAtTheFlushAndOfDumpsAtOnce)
{
    ScriptStreamEventForwarder::Create();
    ScriptStreamEventForwarder& forwarder = ScriptStreamEventForwarder::Get();
    world.scripts.Class("ear", "basescript")
        .Member("heard", kInt)
        .Member("last", kSymbol)
        .Member("lastkind", kInt)
        .Event("onstreamingevent", {{"region", kSymbol}, {"kind", kInt}})
        .Increment("heard")
        .Get("region")
        .Set("last")
        .Get("kind")
        .Set("lastkind");
    auto& ear = static_cast<BaseScript&>(world.scripts.Start("ear"));
    const auto expectHeard = [&](int count, const char* region, int kind) {
        EXPECT_EQ(Member<int>(ear, "heard"), count);
        EXPECT_STREQ(Member<Symbol>(ear, "last").GetText(), region);
        EXPECT_EQ(Member<int>(ear, "lastkind"), kind);
    };
    forwarder.RegisterForStreamEvents(ear);
    forwarder.RegisterForStreamEvents(ear);
    // Nothing here holds this third listener, so the collection that follows may take it, and the
    // events after that must still reach the first one.
    forwarder.RegisterForStreamEvents(*static_cast<BaseScript*>(ear.GetClass()->CreateObject()));
    GarbageCollector::Get().FullCollect();

    world.LoadRegion("vault");
    world.LoadRegion("sewer");
    world.LoadRegion("hall");
    // This region goes before its load has been told, so neither its load nor its dump is
    // reported. The flush then tells of "vault" and "hall": 2 events, although the listener is
    // registered twice, and the second flush has nothing left.
    world.DumpRegion("sewer");
    expectHeard(0, "", 0);
    forwarder.FlushLoaded();
    forwarder.FlushLoaded();
    expectHeard(2, "hall", 0);
    // A dump does not wait for a flush, and it carries kind 1 where a load carries 0.
    world.DumpRegion("vault");
    expectHeard(3, "vault", 1);

    forwarder.UnregisterForStreamEvents(ear);
    world.DumpRegion("hall");
    expectHeard(3, "vault", 1);
    ScriptStreamEventForwarder::Destroy();
}

}  // namespace
}  // namespace game
