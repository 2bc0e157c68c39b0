/*
 * Brings the game up in stages, from the platform and file system through core services,
 * rendering, simulation, input and level loading to the start of the game flow script. Later
 * stages use what earlier ones create: the scheduler has to exist before its budgets are set, and
 * the warning prompt needs the render device and the game pad. Optional features join in through
 * the hooks in m_extensions, which run at fixed points between the built-in steps. The temporary
 * heap made in the first stage is later shared by movies and render data.
 */
#include "game/app/Game.h"

#include "cinematic/CinematicManager.h"
#include "cinematic/tracks/ActorTrack.h"
#include "collision/CollisionSystem.h"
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
#include "game/app/state/GlobalScripts.h"
#include "natives/EngineNativeTypes.h"
#include "natives/sound/SoundSensorManager.h"
#include "qelSound/SoundManager.h"
#include "qelSound/types/ScriptedSound.h"
#include "regions/RegionLoader.h"
#include "regions/RegionWaiterManager.h"
#include "regions/ScriptStreamEventForwarder.h"
#include "regions/WorldStreaming.h"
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
#include "script/ScriptManager.h"
#include "world/cells/CellManager.h"
#include "world/cells/CellRoute.h"
#include "world/cells/visibility/FogFader.h"
#include "world/map/LevelMapManager.h"
#include "world/models/ModelManager.h"
#include "world/splines/SplineManager.h"

namespace game {
namespace {

// StartPlatform asserts that this size really took effect.
constexpr uint32_t kWeakHandleCount = 8192;
// Both budgets are in microseconds: 19 ms for the update and 25 ms for the post-update.
constexpr Microseconds kUpdateBudget = 19'000;
constexpr Microseconds kPostUpdateBudget = 25'000;
constexpr int32_t kParticleBudget = 500;
// 0x11000 bytes are 69,632, which the memory summary prints as 68K. The figure is for that
// printout; it neither sets nor measures the stack.
constexpr uint32_t kReportedStackSize = 0x11000;
/// The value the game gives the script manager's flag, which the runtime never reads.
constexpr int kScriptManagerFlag = 0;
/// The pixmap manager keeps its debug table of loaded pixmaps.
constexpr bool kWithPixmapTable = true;

}  // namespace

void Game::StartPlatform()
{
    // A weak reference taken any earlier would have made a table of half the size.
    WeakHandleTable::Init(kWeakHandleCount);
    assert(WeakHandleTable::GetEntryCount() == kWeakHandleCount);
    PS2Platform::Get().InitDevices();
    FileSystem::Create();
    RegisterMemoryTags();
    m_tempDataHeap = CreateTempDataHeap();
    // Later stages look up settings such as streamcells and maxfps, so the configuration is read
    // this early.
    ReadConfiguration();
    OpenLogFile();
}

void Game::StartCore()
{
    CreateCreatureList();
    GarbageCollector::Create();
    StartScheduler();
    StreamManager::Create();
    ConfigureScheduler();
    CreateRenderWorld();
    ConfigureResourcePaths();
    CreateScriptManager();
}

void Game::CreateCreatureList()
{
    DebugSystem::Init();
    CreatureManager::Create();
    m_creatureTable.reset(new (AllocKind::Debug) CreatureDebugTable);
}

void Game::ConfigureScheduler()
{
    Scheduler& scheduler = Scheduler::Get();
    scheduler.EnableBudget(true);
    scheduler.SetUpdateBudget(kUpdateBudget);
    scheduler.SetPostUpdateBudget(kPostUpdateBudget);
}

void Game::CreateScriptManager()
{
    ScriptManager::Create();
    ScriptManager::Get().SetFlag(kScriptManagerFlag);
    // Types and behaviours are registered as soon as the manager exists and well before
    // LoadScriptPackages, so that the scripts can find the native types they build on.
    RegisterEngineNativeTypes();
    RunExtension(m_extensions.registerNativeTypes);
    RunExtension(m_extensions.registerBehaviors);
}

void Game::StartRenderingAndRegistries()
{
    FogFader::Create();
    PixmapManager::Create(kWithPixmapTable);
    DoorRegistry::Create();
    RegionWaiterManager::Create();
    ScriptStreamEventForwarder::Create();
    FontManager::Create();
    PS2RenderDevice::Create();
    ModelManager::Create();
}

void Game::StartSimulation()
{
    CollisionSystem::Start();
    StartAnimation();
    CreateEffectSystem();
    StringTableManager::Create();
    CreateMoviePlayer();
    if (m_tempDataHeap) {
        MoviePlayer::Get().SetHeap(*m_tempDataHeap);
    }
}

void Game::CreateEffectSystem()
{
    // Both managers have to be running before the extension installs its effect modules.
    EffectManager::Start();
    ParticleManager::Start();
    RunExtension(Get().GetExtensions().installEffectModules);
    EffectManager::Get().SetParticleBudget(kParticleBudget);
}

void Game::StartWorldServices()
{
    CreateTimeGroups();
    // Passes true unless the streamcells setting is 0; with no setting the default of 1 applies.
    CreateCellManager(Settings::Get().GetInt("streamcells"_sym, 1) != 0);
    WorldStreaming::Create();
    CreateSoundSystem();
    SplineManager::Create();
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
    RunExtension(m_extensions.hero.createInput);
    UIInput::Create();
}

void Game::CreateWarningPrompt()
{
    // In background mode m_warningDevice stays null, which StopDevices takes to mean that nothing
    // was replaced. Otherwise the current device is remembered before the new one takes its place.
    if (!IsBackgroundMode()) {
        m_previousWarningDevice = GetWarningDevice();
        m_warningDevice.reset(new (AllocKind::Debug)
                                  PadWarningLogDevice(&RenderDevice::Get(), GetGamePad()));
        SetWarningDevice(m_warningDevice.get());
    }
}

void Game::StartLevelLoaders()
{
    LevelMapManager::Create();
    StartEtpDataLoader();
    StartTuningDataLoader();
    StartDefIntroTuneDataLoader();
    RegionLoader::Create();
    // From here on the game hears stream events, until EmptyWorld takes it off the list again.
    AddStreamEventListener(this);
}

void Game::StartGameplayServices()
{
    RunExtension(m_extensions.installPlanner);
    InitCreatureMessageTable();
    RunExtension(m_extensions.createSplineRegistry);
    RunExtension(m_extensions.createSignals);
    CreateSoundSensorManager();
    RunExtension(m_extensions.startCreatureServices);
    CreatureManager::Get().ClearQueues();
    StartInterface();
    CinematicManager::Start();
    // The hook can be set now that Start has made the manager.
    CinematicManager::Get().SetEffectStartedHook(AttachCinematicEffectOwner);
    RunExtension(m_extensions.hero.registerCinematicCommands);
}

void Game::AttachCinematicEffectOwner(EffectInst& effect, ActorTrack& actor)
{
    // The cinematic manager gets this as a plain function without a Game, so the extensions are
    // reached through Get(). With no setEffectOwner installed, the effect's owner is left as it
    // is.
    if (const auto setOwner = Get().GetExtensions().setEffectOwner) {
        setOwner(effect, actor.GetDouble());
    }
}

void Game::LoadGameData()
{
    // Archive and disc access are set up before the first script package is asked for.
    OpenArchive();
    IopFile::Init();
    LoadScriptPackages();
    // Between movies, "TempData" holds the render data of whoever lifts the bypass.
    if (m_tempDataHeap) {
        SetRenderHeap(m_tempDataHeap);
        SetRenderHeapBypass(true);
    }
    // By now LoadScriptPackages has demand-loaded the data named kRumbleDataBaseName and holds it.
    LoadRumbleDataBase();
}

void Game::StartGameFlow()
{
    CreateCameraManager();
    FindAndApplyLevelKeeperData();
    AcquireMapCamera();
    RunExtension(m_extensions.acquireSurfaceScript);
    CreateSaveManager();
    // The template is loaded and the options are applied before the flow starts, so its script
    // begins with both in place.
    GetSaveManager()->LoadNewGameTemplate();
    ApplyOptions();
    // CreateGameFlowScript made the flow without starting it. The start waits until cameras, the
    // save manager and the options are ready; if no flow was made, nothing starts.
    if (GameFlowBase* flow = GetGameFlow()) {
        flow->StartObject();
    }
}

void Game::PrintMemorySummary()
{
    const uint32_t heapSize = GetMainHeap().GetTotalSize();
    // The heap's end address less its size is its start address, and everything below that counts
    // as code, static data included. A heap of 24 MB that ends at address 32 MB starts at 8 MB, so
    // the line reads Code: 8192K, Heap: 24576K.
    const uint32_t codeSize = AddressToWord(GetMainHeap().GetEnd()) - heapSize;
    const String rule(63, '#');
    ConsolePrintf("%s\n", rule.CStr());
    ConsolePrintf("Memory Summary: Code: %uK, Heap: %uK, Stack: %uK\n", codeSize / 1024,
                  heapSize / 1024, kReportedStackSize / 1024);
    ConsolePrintf("%s\n", rule.CStr());
}

void Game::ReadFramePeriod()
{
    // Zero, a negative number or no setting at all leaves the frame period as it was. With maxfps
    // at 30 the period is 1/30 s, about 33,333 microseconds, converted to ticks. Dividing 1.0f
    // rather than 1 matters, as whole numbers would give 0 for 30.
    if (const int32_t maxFps = Settings::Get().GetInt("maxfps"_sym, 0); maxFps > 0) {
        m_framePeriod = MicrosecondsToTicks(SecondsToMicroseconds(1.0f / maxFps));
    }
}

}  // namespace game
