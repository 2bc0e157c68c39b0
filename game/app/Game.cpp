#include "game/app/Game.h"

#include "anim/AnimManager.h"
#include "anim/cinematic/CinematicManager.h"
#include "core/app/PS2Platform.h"
#include "core/config/Settings.h"
#include "core/debug/DebugSystem.h"
#include "core/input/PadWarningLogDevice.h"
#include "core/log/Log.h"
#include "core/memory/Heap.h"
#include "core/object/GarbageCollector.h"
#include "core/object/WeakHandleTable.h"
#include "core/tasks/Scheduler.h"
#include "effects/EffectManager.h"
#include "effects/ParticleManager.h"
#include "files/FileSystem.h"
#include "files/disc/IopFile.h"
#include "files/loaders/StringTable.h"
#include "files/streams/ResourcePathManager.h"
#include "files/streams/StreamManager.h"
#include "files/tuning/TuningDataLoader.h"
#include "game/app/GameAnimFunctionTable.h"
#include "game/app/UIBridge.h"
#include "game/app/camera/CameraManager.h"
#include "game/app/flow/GameFlowBase.h"
#include "game/app/input/GameInput.h"
#include "game/app/input/RumbleManager.h"
#include "game/app/input/UIInput.h"
#include "game/app/save/SaveManager.h"
#include "game/app/state/DoorRegistry.h"
#include "game/app/state/GameState.h"
#include "game/app/state/GlobalScripts.h"
#include "game/bindings/GameNativeTypes.h"
#include "game/bindings/values/SoundController.h"
#include "natives/EngineNativeTypes.h"
#include "natives/sound/SoundSensorManager.h"
#include "qelSound/SoundManager.h"
#include "qelSound/types/ScriptedSound.h"
#include "render/RenderMemory.h"
#include "render/device/PS2RenderDevice.h"
#include "render/movie/MoviePlayer.h"
#include "render/movie/TempDataHeap.h"
#include "render/pixmap/Font.h"
#include "render/view/RenderWorld.h"
#include "scene/CreatureManager.h"
#include "scene/behavior/CreatureBehavior.h"
#include "scene/behavior/LevelKeeper.h"
#include "scene/classes/CreatureFactory.h"
#include "scene/collision/CollisionSystem.h"
#include "script/ScriptManager.h"
#include "world/cells/CellManager.h"
#include "world/cells/CellRoute.h"
#include "world/cells/visibility/FogFader.h"
#include "world/map/LevelMapManager.h"
#include "world/models/ModelManager.h"
#include "world/regions/RegionLoader.h"
#include "world/regions/RegionRequests.h"
#include "world/regions/RegionWaiterManager.h"
#include "world/regions/ScriptStreamEventForwarder.h"
#include "world/regions/WorldStreaming.h"
#include "world/splines/SplineManager.h"

namespace game {
namespace {

constexpr uint32_t kWeakHandleCount = 8192;
constexpr Microseconds kUpdateBudget = 19'000;
constexpr Microseconds kPostUpdateBudget = 25'000;
constexpr int32_t kParticleBudget = 500;
constexpr uint32_t kReportedStackSize = 0x11000;

}  // namespace

void Game::Run()
{
    Init();
    MainLoop();
    Destroy();
}

void Game::Deactivate()
{
    if (!IsBackgroundMode()) {
        Application::Deactivate();
    }
}

bool Game::Init()
{
    // A weak reference taken any earlier would have made a table of half the size.
    WeakHandleTable::Init(kWeakHandleCount);
    assert(WeakHandleTable::GetEntryCount() == kWeakHandleCount);
    PS2Platform::Get().InitDevices();
    FileSystem::Create();
    RegisterMemoryTags();
    m_tempDataHeap = CreateTempDataHeap();
    ReadConfiguration();
    OpenLogFile();
    CreateCreatureList();
    GarbageCollector::Create();
    StartScheduler();
    StreamManager::Create();
    ConfigureScheduler();
    CreateRenderWorld();
    ConfigureResourcePaths();
    CreateScriptManager();
    FogFader::Create();
    PixmapManager::Create(true);
    DoorRegistry::Create();
    RegionWaiterManager::Create();
    ScriptStreamEventForwarder::Create();
    FontManager::Create();
    PS2RenderDevice::Create();
    ModelManager::Create();
    CollisionSystem::Start();
    StartAnimation();
    CreateEffectSystem();
    StringTableManager::Create();
    CreateMovieSystem();
    CreateTimeGroups();
    CreateCellManager(Settings::Get().GetInt("streamcells"_sym, 1) != 0);
    WorldStreaming::Create();
    CreateSoundSystem();
    SplineManager::Create();
    CreateInputSystems();
    CreateWarningPrompt();
    LevelMapManager::Create();
    StartEtpDataLoader();
    StartTuningDataLoader();
    StartDefIntroTuneDataLoader();
    RegionLoader::Create();
    AddStreamEventListener(this);
    InitCreatureMessageTable();
    CreateSoundSensorManager();
    CreatureManager::Get().ClearQueues();
    StartCinematics();
    OpenArchive();
    IopFile::Init();
    LoadScriptPackages();
    InstallRenderHeap();
    LoadRumbleDataBase();
    CreateCameraManager();
    FindAndApplyLevelKeeperData();
    // TODO(ui): acquire the map camera's script.
    // TODO(creatures): acquire the surface script.
    CreateSaveManager();
    GetSaveManager()->LoadNewGameTemplate();
    ApplyOptions();
    if (GameFlowBase* flow = GetGameFlow()) {
        flow->StartObject();
    }

    PrintMemorySummary();
    ReadFramePeriod();
    CreateFrameJobs();
    return true;
}

void Game::Destroy()
{
    GameState::ReleaseMission();
    StopRegionRequests();
    WorldStreaming::Destroy();
    RegionLoader::Destroy();
    ReleaseScriptPackages();
    DestroyGameFlowScript();
    GameState::RemoveAllCombatants();
    DestroyGlobalScripts();
    DestroySaveManager();
    // TODO(ui): release the map camera's script.
    // TODO(creatures): release the surface script.
    RemoveCreatures();
    RemoveStreamEventListener(this);
    DestroyAllRegions();
    ScriptStreamEventForwarder::Destroy();
    RegionWaiterManager::Destroy();
    DoorRegistry::Destroy();
    MoviePlayer::Destroy();
    ReleaseUIManager();
    DestroyMainView();
    CinematicManager::Stop();
    IopFile::Close();
    UIInput::Destroy();
    EffectManager::Get().StopAll();
    SoundManager::Get().Flush();
    DestroyRumbleManager();
    Scheduler::Get().StopAll();
    GarbageCollector::Get().FullCollect();
    DestroyGameInput();
    ForgetLevelKeeperData();
    RemoveCreatureFactories();
    SoundManager::Get().Flush();
    GarbageCollector::Get().FullCollect();

    DestroySoundSensorManager();
    StopDefIntroTuneDataLoader();
    StopTuningDataLoader();
    StopEtpDataLoader();
    LevelMapManager::Destroy();
    AnimManager::Stop();
    ParticleManager::Stop();
    EffectManager::Stop();
    SoundController::DestroyFrontEndListener();
    DestroySoundManager();
    GarbageCollector::Get().FullCollect();
    ScriptManager::Destroy();
    GarbageCollector::Get().FullCollect();
    // They stay while scripts still hold effects, and scripts have only gone now.
    ParticleManager::Stop();
    EffectManager::Stop();
    DestroyCellManager();
    CollisionSystem::Stop();
    ModelManager::Destroy();
    SplineManager::Destroy();
    DestroyWarningPrompt();
    DestroyGameInputDevice();
    DestroyRenderWorld();
    PS2RenderDevice::Destroy();
    // Not before the device has freed what it holds of the heap.
    DestroyRenderHeap();
    PixmapManager::Destroy();
    FontManager::Destroy();
    FogFader::Destroy();
    StringTableManager::Destroy();
    StreamManager::Destroy();
    ResourcePathManager::Destroy();
    DestroyTimeGroups();
    StopScheduler();
    GarbageCollector::Destroy();
    CreatureManager::Destroy();
    DebugSystem::Shutdown();
    FileSystem::Destroy();
}

void Game::ConfigureScheduler()
{
    Scheduler& scheduler = Scheduler::Get();
    scheduler.EnableBudget(true);
    scheduler.SetUpdateBudget(kUpdateBudget);
    scheduler.SetPostUpdateBudget(kPostUpdateBudget);
}

void Game::CreateCreatureList()
{
    DebugSystem::Init();
    CreatureManager::Create();
    m_creatureTable.reset(new (AllocKind::Debug) CreatureDebugTable);
}

void Game::RemoveCreatures()
{
    m_creatureTable.reset();
    RemoveAllCreatures();
    while (ReleasePendingCreatureFactory()) {
    }
    GarbageCollector::Get().FullCollect();
}

void Game::CreateScriptManager()
{
    ScriptManager::Create();
    ScriptManager::Get().SetFlag(0);
    RegisterEngineNativeTypes();
    RegisterGameNativeTypes();
}

void Game::OnLoaded(RegionDBase&)
{
    // TODO(player): add the region's scurry, rail and wind splines to the spline registry.
    // TODO(creatures): then build its signal volumes.
}

void Game::OnDumpStarted(RegionDBase&)
{
    // TODO(player): take the region's splines out of the spline registry.
    // TODO(creatures): then drop its signal volumes.
}

void Game::CreateEffectSystem()
{
    EffectManager::Start();
    ParticleManager::Start();
    // TODO(effects): hand the game's module registry to ParticleManager::SetModuleRegistry.
    EffectManager::Get().SetParticleBudget(kParticleBudget);
}

void Game::CreateMovieSystem()
{
    CreateMoviePlayer();
    if (m_tempDataHeap) {
        MoviePlayer::Get().SetHeap(*m_tempDataHeap);
    }
}

/// Between movies, "TempData" holds the render data of whoever lifts the bypass.
void Game::InstallRenderHeap()
{
    if (m_tempDataHeap) {
        SetRenderHeap(m_tempDataHeap);
        SetRenderHeapBypass(true);
    }
}

void Game::DestroyRenderHeap()
{
    SetRenderHeap(nullptr);
    DestroyTempDataHeap();
    m_tempDataHeap = nullptr;
}

void Game::CreateSoundSystem()
{
    CreateSoundManager(CreateSoundPathDistance);
    SoundManager::Get().RegisterType(MakeRef<ScriptedSoundType>(AllocKind::Sound));
}

void Game::CreateInputSystems()
{
    CreateGameInputDevice();
    CreateGameInput();
    // TODO(player): create the player's input object.
    UIInput::Create();
}

void Game::CreateWarningPrompt()
{
    if (!IsBackgroundMode()) {
        m_previousWarningDevice = GetWarningDevice();
        m_warningDevice.reset(new (AllocKind::Debug)
                                  PadWarningLogDevice(&RenderDevice::Get(), GetGamePad()));
        SetWarningDevice(m_warningDevice.get());
    }
}

void Game::DestroyWarningPrompt()
{
    if (m_warningDevice) {
        SetWarningDevice(m_previousWarningDevice);
        m_warningDevice.reset();
    }
}

void Game::StartCinematics()
{
    CinematicManager::Start();
    CinematicManager::Get().SetEffectStartedHook(AttachCinematicEffectOwner);
    // TODO(ui): RegisterGameCinematicCommands, which also needs the heroes' chain.
}

void Game::AttachCinematicEffectOwner([[maybe_unused]] EffectInst& effect,
                                      [[maybe_unused]] ActorTrack& actor)
{
    // TODO(effects): the effect is a GameEffectInst; make actor.GetDouble(), or null, its owner.
}

void Game::PrintMemorySummary()
{
    const uint32_t heapSize = GetMainHeap().GetTotalSize();
    const uint32_t codeSize = AddressToWord(GetMainHeap().GetEnd()) - heapSize;
    const String rule(63, '#');
    ConsolePrintf("%s\n", rule.CStr());
    ConsolePrintf("Memory Summary: Code: %uK, Heap: %uK, Stack: %uK\n", codeSize / 1024,
                  heapSize / 1024, kReportedStackSize / 1024);
    ConsolePrintf("%s\n", rule.CStr());
}

void Game::ReadFramePeriod()
{
    if (const int32_t maxFps = Settings::Get().GetInt("maxfps"_sym, 0); maxFps > 0) {
        m_framePeriod = MicrosecondsToTicks(SecondsToMicroseconds(1.0f / maxFps));
    }
}

}  // namespace game
