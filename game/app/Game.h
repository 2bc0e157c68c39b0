#pragma once

#include "core/app/Application.h"
#include "core/containers/Array.h"
#include "core/log/LogDevice.h"
#include "core/object/RefPtr.h"
#include "core/text/Symbol.h"
#include "core/time/CycleTimer.h"
#include "game/app/CreatureDebugTable.h"
#include "game/app/FrameStats.h"
#include "game/app/GameCreatureResetHook.h"
#include "game/app/GameExtensions.h"
#include "regions/StreamEventListener.h"

#include <memory>

namespace qelSys {
class HeapAllocator;
}
namespace qelRender {
class EffectInst;
}
namespace qelScene {
class ActorTrack;
}

namespace game {

/// The application: builds every system in a fixed order, runs the frames, and takes the systems
/// down again. `main` owns it.
class Game final : public Application, public StreamEventListener {
public:
    /// Also installs the interface's hooks.
    explicit Game(const GameExtensions& extensions);

    static Game& Get() { return static_cast<Game&>(Application::Get()); }
    const GameExtensions& GetExtensions() const { return m_extensions; }

    void Run() override;
    /// Has no effect in background mode.
    void Deactivate() override;

    bool Init();
    void MainLoop();
    void Destroy();

    /// In background mode there is no warning prompt, and the game never goes inactive.
    static bool IsBackgroundMode();

    float GetFps() const { return m_fps; }
    const FrameStats& GetFrameStats() const { return m_frameStats; }

private:
    void OnLoaded(RegionDBase& region) override;
    void OnDumpStarted(RegionDBase& region) override;

    /// A row of the start-up and shutdown table: what it makes, and what undoes its part. Either
    /// may be null.
    struct Phase {
        void (Game::*start)();
        void (Game::*stop)();
    };
    static const Phase kPhases[];

    // The phases of `Init`, and their steps: GameStartup.cpp.
    void StartPlatform();
    void StartCore();
    void CreateCreatureList();
    static void ConfigureScheduler();
    void CreateScriptManager();
    void StartRenderingAndRegistries();
    void StartSimulation();
    static void CreateEffectSystem();
    void StartWorldServices();
    static void CreateSoundSystem();
    void CreateInputSystems();
    void CreateWarningPrompt();
    void StartLevelLoaders();
    void StartGameplayServices();
    static void AttachCinematicEffectOwner(EffectInst& effect, ActorTrack& actor);
    void LoadGameData();
    void StartGameFlow();
    void PrintMemorySummary();
    void ReadFramePeriod();

    // The phases of `Destroy`: GameShutdown.cpp.
    void StopGameFlow();
    void EmptyWorld();
    void ShutdownSubsystems();
    void StopTasks();
    void StopLevelLoaders();
    void StopScriptsAndTheirServices();
    void StopWorldServices();
    void StopDevices();
    void StopCore();

    // GameConfiguration.cpp.
    static void RegisterMemoryTags();
    static void ReadConfiguration();
    static void OpenLogFile();
    static void ConfigureResourcePaths();
    static void OpenArchive();

    // GameScripts.cpp.
    void LoadScriptPackages();
    void KeepPackage(const Symbol& name, std::initializer_list<Symbol> classNames = {});
    void ReleaseScriptPackages();
    static void CreateGameFlowScript();
    static void DestroyGameFlowScript();

    // FrameJobs.cpp.
    void CreateFrameJobs();

    // GameRender.cpp.
    static void Render();

    // The frame: GameLoop.cpp.
    static void Update(float dt);
    static void UpdateInput(float dt);
    static void UpdateWorld(float dt);
    void UpdateFrameStats() { m_frameStats.AddFrame(m_fps); }
    float FinishFrame();
    void UpdateIdleTime(float dt);

    std::unique_ptr<LogDevice> m_warningDevice;
    LogDevice* m_previousWarningDevice = nullptr;

    std::unique_ptr<CreatureDebugTable> m_creatureTable;
    HeapAllocator* m_tempDataHeap = nullptr;

    GameCreatureResetHook m_creatureResetHook;

    // What stays loaded for the whole run.
    Array<RefPtr<RefCounted>> m_keptPackages{AllocKind::Game};
    Array<RefPtr<RefCounted>> m_keptClasses{AllocKind::Game};
    Array<RefPtr<RefCounted>> m_keptResources{AllocKind::Game};

    GameExtensions m_extensions;
    float m_fps = 0.0f;
    /// How long a frame lasts at least.
    Ticks m_framePeriod = kZeroTicks;
    Ticks m_frameStart = kZeroTicks;
    CycleTimer m_frameTimer;
    FrameStats m_frameStats;
    /// Seconds since the player last did anything.
    float m_idleTime = 0.0f;
};

}  // namespace game
