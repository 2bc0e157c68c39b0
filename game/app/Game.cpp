#include "game/app/Game.h"

#include "game/app/UIBridge.h"

namespace game {

Game::Game(const GameExtensions& extensions)
    : m_creatureResetHook(extensions.resetSignals), m_extensions(extensions)
{
    SetInterfaceHooks(extensions.interface);
}

void Game::Run()
{
    Init();
    MainLoop();
    Destroy();
}

/// Each phase, and each step within it, uses what the earlier ones have made.
bool Game::Init()
{
    StartPlatform();
    StartCore();
    StartRenderingAndRegistries();
    StartSimulation();
    StartWorldServices();
    CreateInputSystems();
    CreateWarningPrompt();
    StartLevelLoaders();
    StartGameplayServices();
    LoadGameData();
    StartGameFlow();

    PrintMemorySummary();
    ReadFramePeriod();
    CreateFrameJobs();
    return true;
}

/// Whatever plays goes first, then the scripts, and only then the services they held parts of.
void Game::Destroy()
{
    StopGameFlow();
    EmptyWorld();
    ShutdownSubsystems();
    StopTasks();
    StopLevelLoaders();
    StopScriptsAndTheirServices();
    StopWorldServices();
    StopDevices();
    StopCore();
}

void Game::Deactivate()
{
    if (!IsBackgroundMode()) {
        Application::Deactivate();
    }
}

void Game::OnLoaded(RegionDBase& region)
{
    // TODO(player): add the region's scurry, rail and wind splines to the spline registry.
    if (m_extensions.loadRegionVolumes) {
        m_extensions.loadRegionVolumes(region);
    }
}

void Game::OnDumpStarted(RegionDBase& region)
{
    // TODO(player): take the region's splines out of the spline registry.
    if (m_extensions.unloadRegionVolumes) {
        m_extensions.unloadRegionVolumes(region);
    }
}

}  // namespace game
