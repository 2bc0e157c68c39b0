/*
 * Takes the game down in stages, with one Game method for each: the flow and its scripts, the
 * creatures and regions, the interface, the tasks, the level loaders, the script manager, the
 * world services, the devices and the core. Several stages run a full garbage collection between
 * letting objects go and destroying a manager, so the place of those collections matters. Much of
 * the order is that of start-up reversed. What Game itself holds, such as the warning device and
 * the temporary heap, is cleared along the way.
 */
#include "game/app/Game.h"

#include "anim/AnimManager.h"
#include "cinematic/CinematicManager.h"
#include "collision/CollisionSystem.h"
#include "collision/PlannerService.h"
#include "core/debug/DebugSystem.h"
#include "core/log/Log.h"
#include "core/object/GarbageCollector.h"
#include "core/tasks/Scheduler.h"
#include "effects/EffectManager.h"
#include "effects/ParticleManager.h"
#include "files/FileSystem.h"
#include "files/disc/IopFile.h"
#include "files/loaders/StringTable.h"
#include "files/streams/ResourcePathManager.h"
#include "files/streams/StreamManager.h"
#include "files/tuning/TuningDataLoader.h"
#include "game/app/UIBridge.h"
#include "game/app/camera/CameraManager.h"
#include "game/app/input/GameInput.h"
#include "game/app/input/RumbleManager.h"
#include "game/app/input/UIInput.h"
#include "game/app/save/SaveManager.h"
#include "game/app/sound/SoundController.h"
#include "game/app/state/DoorRegistry.h"
#include "game/app/state/GameState.h"
#include "game/app/state/GlobalScripts.h"
#include "natives/sound/SoundSensorManager.h"
#include "qelSound/SoundManager.h"
#include "regions/RegionLoader.h"
#include "regions/RegionRequests.h"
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
#include "scene/behavior/LevelKeeper.h"
#include "scene/classes/CreatureFactory.h"
#include "scene/lighting/GlowLights.h"
#include "script/ScriptManager.h"
#include "world/cells/CellManager.h"
#include "world/cells/visibility/FogFader.h"
#include "world/map/LevelMapManager.h"
#include "world/models/ModelManager.h"
#include "world/splines/SplineManager.h"

namespace game {

void Game::StopGameFlow()
{
    GameState::ReleaseMission();
    StopRegionRequests();
    WorldStreaming::Destroy();
    RegionLoader::Destroy();
    // Drops Game's own references, so that they no longer hold classes and packages when the flow
    // script is destroyed.
    ReleaseScriptPackages();
    DestroyGameFlowScript();
    GameState::RemoveAllCombatants();
    DestroyGlobalScripts();
    DestroySaveManager();
    ReleaseMapCamera();
    ResetOverlays();
    RunExtension(m_extensions.releaseSurfaceScript);
}

void Game::EmptyWorld()
{
    m_creatureTable.reset();
    RemoveAllCreatures();
    // The work is in the condition: it repeats until a call reports that nothing was left to
    // release.
    while (ReleasePendingCreatureFactory()) {
    }
    // What the removed creatures leave behind is collected while the regions are still loaded.
    GarbageCollector::Get().FullCollect();
    // The game stops listening first, so that tearing down the regions sends it no stream events.
    RemoveStreamEventListener(this);
    DestroyAllRegions();
    // Nothing else ends the forwarder and the door registry: they go here, with the world, because
    // their weak holds on scripts would keep the collector from closing.
    ScriptStreamEventForwarder::Destroy();
    RegionWaiterManager::Destroy();
    DoorRegistry::Destroy();
}

void Game::ShutdownSubsystems()
{
    NTLighting::RemoveAllGlowLights();
    RunExtension(m_extensions.removeAllVolumes);
    MoviePlayer::Destroy();
    RunExtension(m_extensions.destroySignals);
    RunExtension(m_extensions.stopCreatureServices);
    RunExtension(m_extensions.destroySplineRegistry);
    // Repeating this after DestroyGameFlowScript does no harm, as it merely clears a reference.
    ReleaseUIManager();
    StopInterface();
    DestroyMainView();
    CinematicManager::Stop();
    IopFile::Close();
}

void Game::StopTasks()
{
    // Input goes in the reverse of the order in which CreateInputSystems made it; the device
    // beneath it stays until StopDevices.
    UIInput::Destroy();
    RunExtension(m_extensions.hero.destroyInput);
    EffectManager::Get().StopAll();
    SoundManager::Get().Flush();
    DestroyRumbleManager();
    Scheduler::Get().StopAll();
    // Sweeps up the tasks that StopAll has just ended, while the game input still exists.
    GarbageCollector::Get().FullCollect();
    PlannerService::Install(nullptr);
    DestroyGameInput();
}

void Game::StopLevelLoaders()
{
    ForgetLevelKeeperData();
    RemoveCreatureFactories();
    SoundManager::Get().Flush();
    GarbageCollector::Get().FullCollect();
    // Not before the last sound has ended, as each may announce itself to the sensors.
    DestroySoundSensorManager();
    // These stop in the reverse of the order in StartLevelLoaders, and the map manager, created
    // first there, goes last.
    StopDefIntroTuneDataLoader();
    StopTuningDataLoader();
    StopEtpDataLoader();
    LevelMapManager::Destroy();
}

void Game::StopScriptsAndTheirServices()
{
    AnimManager::Stop();
    ParticleManager::Stop();
    EffectManager::Stop();
    SoundController::DestroyFrontEndListener();
    DestroySoundManager();
    // This collection runs while the script manager still exists; the one after it sweeps up what
    // the manager alone was keeping alive.
    GarbageCollector::Get().FullCollect();
    ScriptManager::Destroy();
    GarbageCollector::Get().FullCollect();
    // They stay while scripts still hold effects, and scripts have only gone now.
    ParticleManager::Stop();
    EffectManager::Stop();
}

void Game::StopWorldServices()
{
    DestroyCellManager();
    CollisionSystem::Stop();
    ModelManager::Destroy();
    SplineManager::Destroy();
}

void Game::StopDevices()
{
    // In background mode CreateWarningPrompt makes no device, and there is nothing to put back.
    // The previous device is restored before this one is deleted, so that the logger is not left
    // with a dead pointer. It also has to go before the render device, whose address it was given.
    if (m_warningDevice) {
        SetWarningDevice(m_previousWarningDevice);
        m_warningDevice.reset();
    }
    DestroyGameInputDevice();
    DestroyRenderWorld();
    PS2RenderDevice::Destroy();
    // "TempData" goes only now that the device has freed what it held there.
    SetRenderHeap(nullptr);
    DestroyTempDataHeap();
    // Start-up code takes a null pointer to mean that there is no such heap, so a stale one must
    // not remain.
    m_tempDataHeap = nullptr;
    PixmapManager::Destroy();
    FontManager::Destroy();
    FogFader::Destroy();
}

void Game::StopCore()
{
    // Strings, streams and resource paths go while the file system still exists, which is why that
    // is destroyed last. The collector, the creature manager and the debug system go in the
    // reverse of their order in StartCore.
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

}  // namespace game
