/*
 * Builds and tears down the small game that the flow tests run in. The constructor assembles the
 * global and game-flow scripts, makes a bundle for each region and writes a new-game save from the
 * same scripts; then it sets up the flow, its level table, the global scripts and the save
 * manager, and starts the flow last. The flow script only records the events it gets, so a test
 * reads its members to see what was asked for. The destructor also resets state that would outlast
 * the test.
 */
#include "tests/game/app/FlowFixture.h"

#include "core/config/Settings.h"
#include "effects/EffectManager.h"
#include "game/app/UIBridge.h"
#include "game/app/input/GameInput.h"
#include "game/app/save/MemoryUnit.h"
#include "game/app/state/GameState.h"
#include "game/bindings/GameNativeTypes.h"
#include "natives/EngineNativeTypes.h"
#include "regions/NativeRegionScript.h"
#include "render/RenderMemory.h"
#include "render/view/View.h"
#include "script/ScriptArray.h"
#include "script/ScriptMap.h"
#include "tests/support/game/camera/CameraScript.h"
#include "world/map/LevelMapManager.h"

namespace game {
namespace {

using namespace support;

constexpr const char* kRegions[] = {"hall", "vault", "sewer", "corridor"};

void AssembleCamera(NativeWorld& scripts)
{
    // No presets are given, as these tests need the camera classes but not a particular camera.
    AssembleCameraScript(scripts, scripts, {});
}

void AssembleGlobals(ScriptAssembler& scripts)
{
    scripts.Package(kGlobalPackage);
    // The new game starts with 3 coins. Being persistent, the count is part of what a save holds.
    scripts.Class("playerglobalscript", "baseplayerglobalscript").Persistent("coins", kInt, 3);
    scripts.Class("optionsglobalscript", "baseoptionsglobalscript");
    scripts.Class("atriumglobalscript", "baselevelglobalscript");
    scripts.Class("wasteglobalscript", "baselevelglobalscript");
}

/// It notes what it is told.
void AssembleFlow(ScriptAssembler& scripts)
{
    AsmClass& flow = scripts.Package(kGameFlowPackage).Class("testflow", "gameflowbase");
    flow.Member("events", kInt).Member("kind", kSymbol).Member("name", kSymbol);
    flow.Member("index", kInt).Member("place", "position").Member("detail", kSymbol);

    const auto note = [&](const char* event, const char* kind, AsmClass::Variables parameters) {
        AsmCode& code = flow.Event(event, parameters);
        // The code is returned so that the caller can store further parameters after the common
        // ones. For a death, b goes to "index" and c to "place", while d is accepted but not kept.
        return &code.Increment("events").Set("kind", kind).Get("a").Set("name");
    };
    note("onlevelrequest", "level", {{"a", kSymbol}});
    note("onlevelneededforplayerdeath", "death",
         {{"a", kSymbol}, {"b", kInt}, {"c", "position"}, {"d", "rotation"}})
        ->Get("b")
        .Set("index")
        .Get("c")
        .Set("place");
    note("onlevelneededforplayerteleport", "teleport",
         {{"a", kSymbol}, {"b", kSymbol}, {"c", kSymbol}})
        ->Get("c")
        .Set("detail");
}

}  // namespace

FlowTest::FlowTest() : world({GetGameNativeTypes()}, /*streamCells=*/false, AssembleCamera)
{
    EffectManager::Start();
    LevelMapManager::Create();
    CreateGameInputDevice();
    CreateGameInput();

    AssembleGlobals(world.scripts);
    AssembleFlow(world.scripts);
    // Leaves the assembler in the default package, so that classes added later do not land in the
    // game-flow one.
    world.scripts.Package(ScriptAssembler::kDefaultPackage);
    world.scripts.Load();
    newGame = SaveWriter(world.scripts);
    newGame.Level("Atrium", /*mapBytes=*/4).regionIndex = 1;
    for (const char* region : kRegions) {
        // Apart from the world's scripts, so that the package comes and goes with the region.
        ScriptAssembler scripts;
        // Named, not temporary, so that it lasts through the iteration; the region script below
        // derives from a native class.
        const NativePackages natives(scripts, {GetEngineNativeTypes()});
        scripts.Package(region)
            .Class("regionscript", "nativeregionscript")
            .Persistent("visits", kInt);
        BundleWriter bundle;
        scripts.AddTo(bundle, region);
        world.Install(RegionWriter(region).Package(region, {"regionscript"}), bundle);
        newGame.Region(scripts, region);
    }
    // The bytes are taken after the loop, when every region has been written into the save.
    world.AddDiscFile("newgame.dat", newGame.GetBytes());

    // The flow must be in place before the levels are added, because AddLevel writes into its
    // table.
    SetGameFlow(GameFlowBase::New("testflow"_sym));
    AddLevel("Atrium", "east", {"hall", "vault"});
    AddLevel("waste", "below", {"sewer"});
    AddLevel("transitions", "", {"corridor"});
    CreateGlobalScripts();
    CreateSaveManager();
    // The template can be read only now: it needs the save manager and the disc file added above.
    EXPECT_TRUE(Saves().LoadNewGameTemplate());
    Flow().StartObject();
}

FlowTest::~FlowTest()
{
    MemoryUnit::SetInGameCallbacks();
    MemoryUnit::SetDefaultSlot(MemoryUnit::kNoSlot);
    GameState::ReleaseMission();
    GameState::RemoveAllCombatants();
    SetGameFlow(nullptr);
    ReleaseUIManager();
    DestroyGlobalScripts();
    DestroySaveManager();
    DestroyMainView();
    // The owners have been let go above, so this frees what they held, cameras with their input
    // handlers among it, before the input is destroyed.
    GarbageCollector::Get().FullCollect();
    DestroyGameInput();
    DestroyGameInputDevice();
    LevelMapManager::Destroy();
    EffectManager::Stop();
    SetRenderHeapBypass(false);
}

void FlowTest::AddLevel(const char* name, const char* section, std::vector<const char*> regions)
{
    const auto level = LevelRecord::At(GameFlowBase::s_levels(Flow())->Insert(Symbol(name)));
    level[LevelRecord::facilityMapSection] = Symbol(section);
    for (const char* region : regions) {
        // A named local, because Push takes the address of the element.
        const Symbol element(region);
        level[LevelRecord::regions]->Push(&element);
    }
}

void FlowTest::Configure(const std::string& settings)
{
    // The braces are added here, so callers pass just the lines between them.
    Settings::Get().LoadText(("{" + settings + "}").c_str());
}

int& FlowTest::Visits(const char* region)
{
    // The reference points into the region's script object. Take it anew after the region has been
    // dumped.
    return Member<int>(*RegionFixture::LoadRegion(region)->GetRegionScript(), "visits");
}

void FlowTest::DumpRegion(const char* region)
{
    world.DumpRegion(region);
    world.ReleaseLeftovers();
}

void FlowTest::RunFrames(int count)
{
    for (int frame = 0; frame < count; ++frame) {
        RegionFixture::RunFrame();
    }
}

}  // namespace game
