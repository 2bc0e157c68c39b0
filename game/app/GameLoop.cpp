#include "game/app/Game.h"

#include "anim/AnimManager.h"
#include "core/app/LauncherArguments.h"
#include "core/app/PS2Platform.h"
#include "core/tasks/Scheduler.h"
#include "core/tasks/TimeGroup.h"
#include "core/time/FrameNumber.h"
#include "game/app/input/GameInput.h"
#include "qelSound/SoundManager.h"
#include "render/RenderDevice.h"
#include "scene/collision/CollisionSystem.h"

namespace game {
namespace {

/// Also the length of the first frame, before anything has been measured.
constexpr float kLongestFrameTime = 0.1f;

/// Collision counts in frames, not in seconds.
constexpr float kCollisionStep = 1.0f;

float ToFps(float frameTime)
{
    if (frameTime > 1000.0f) {
        return 0.001f;
    }
    return frameTime < 0.0001f ? 10000.0f : 1.0f / frameTime;
}

}  // namespace

void Game::MainLoop()
{
    m_frameTimer.Start();
    m_frameStart = ReadCycleCounter();

    float dt = kLongestFrameTime;
    while (IsRunning()) {
        if (IsActive()) {
            if (dt > 0.0f) {
                Update(dt);
            }
            if (RenderDevice::Exists()) {
                Render();
                UpdateFrameStats();
            }
            dt = FinishFrame();
            UpdateIdleTime(dt);
        }
        PS2Platform::Get().Update();
    }
}

void Game::Update(float dt)
{
    UpdateInput(dt);
    if (dt * TimeGroups::Get().GetGame().GetEffectiveScale() > 0) {
        AnimManager::Get().Update(dt);
    }
    UpdateWorld(dt);
}

void Game::UpdateInput(float dt)
{
    UpdateGameInputDevice(dt);
    GameInput::Get().Dispatch();
}

void Game::UpdateWorld(float dt)
{
    Scheduler::Get().Update(dt);
    CollisionSystem::Get().Step(kCollisionStep);
    Scheduler::Get().PostUpdate();
}

/// Waits out the frame period, and returns the time step of the next frame.
float Game::FinishFrame()
{
    m_frameStart = WaitUntilElapsed(m_frameStart, m_framePeriod);
    const float frameTime = MicrosecondsToSeconds(m_frameTimer.Restart());
    m_fps = ToFps(frameTime);
    ++g_frameNumber;
    return std::min(frameTime, kLongestFrameTime);
}

void Game::UpdateIdleTime(float dt)
{
    m_idleTime += dt;

    LauncherArguments& launcher = GetLauncherArguments();
    if (launcher.inactivityTimeout != 0 && m_idleTime > launcher.inactivityTimeout) {
        SoundManager::Get().Flush();
        launcher.exitCode = ExitCode::IdleTimeout;
        PS2Platform::Get().Exec({}, {});
    }
    // TODO(app): while the game flow can pause, reset only on input, and watch for the soft reset.
    m_idleTime = 0.0f;
}

}  // namespace game
