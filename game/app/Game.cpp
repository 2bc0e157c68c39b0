#include "game/app/Game.h"

#include "game/app/UIBridge.h"

#include <ranges>

namespace game {

Game::Game(const GameExtensions& extensions)
    : m_creatureResetHook(extensions.resetSignals), m_extensions(extensions)
{
    SetInterfaceHooks(extensions.interface);
    SetHeroHooks(extensions.hero);
}

namespace {

HeroHooks s_heroHooks;

}  // namespace

void SetHeroHooks(const HeroHooks& hooks)
{
    s_heroHooks = hooks;
}

const HeroHooks& GetHeroHooks()
{
    return s_heroHooks;
}

void Game::Run()
{
    Init();
    MainLoop();
    Destroy();
}

/// Start-up runs down the table, and each phase, and each step within it, uses what the earlier
/// ones have made. Shutdown runs up it: whatever plays goes first, then the scripts, and only then
/// the services they held parts of. Shutdown is not the reverse of start-up step for step, so a row
/// may do only one of the two.
constinit const Game::Phase Game::kPhases[] = {
    {&Game::StartPlatform, nullptr},
    {&Game::StartCore, &Game::StopCore},
    {&Game::StartRenderingAndRegistries, &Game::StopDevices},
    {&Game::StartSimulation, nullptr},
    {&Game::StartWorldServices, &Game::StopWorldServices},
    {nullptr, &Game::StopScriptsAndTheirServices},
    {&Game::CreateInputSystems, nullptr},
    {&Game::CreateWarningPrompt, nullptr},
    {&Game::StartLevelLoaders, &Game::StopLevelLoaders},
    {nullptr, &Game::StopTasks},
    {&Game::StartGameplayServices, &Game::ShutdownSubsystems},
    {&Game::LoadGameData, nullptr},
    {nullptr, &Game::EmptyWorld},
    {&Game::StartGameFlow, &Game::StopGameFlow},
    {&Game::PrintMemorySummary, nullptr},
    {&Game::ReadFramePeriod, nullptr},
    {&Game::CreateFrameJobs, nullptr},
};

bool Game::Init()
{
    for (const Phase& phase : kPhases) {
        if (phase.start) {
            (this->*phase.start)();
        }
    }
    return true;
}

void Game::Destroy()
{
    for (const Phase& phase : std::views::reverse(kPhases)) {
        if (phase.stop) {
            (this->*phase.stop)();
        }
    }
}

void Game::Deactivate()
{
    if (!IsBackgroundMode()) {
        Application::Deactivate();
    }
}

void Game::OnLoaded(RegionDBase& region)
{
    if (m_extensions.loadRegionSplines) {
        m_extensions.loadRegionSplines(region);
    }
    if (m_extensions.loadRegionVolumes) {
        m_extensions.loadRegionVolumes(region);
    }
}

void Game::OnDumpStarted(RegionDBase& region)
{
    if (m_extensions.unloadRegionSplines) {
        m_extensions.unloadRegionSplines(region);
    }
    if (m_extensions.unloadRegionVolumes) {
        m_extensions.unloadRegionVolumes(region);
    }
}

}  // namespace game
