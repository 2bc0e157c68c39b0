#include "game/app/Game.h"

#include "anim/AnimManager.h"
#include "collision/CollisionSystem.h"
#include "core/app/LauncherArguments.h"
#include "core/app/PS2Platform.h"
#include "core/tasks/Scheduler.h"
#include "core/tasks/TimeGroup.h"
#include "core/time/FrameNumber.h"
#include "game/app/UIBridge.h"
#include "game/app/flow/GameFlowBase.h"
#include "game/app/input/GameInput.h"
#include "natives/script/SystemNatives.h"
#include "qelSound/SoundManager.h"
#include "render/RenderDevice.h"

namespace game {
namespace {

/// Also the length of the first frame, before anything has been measured.
constexpr float kLongestFrameTime = 0.1f;

/// Collision counts in frames, not in seconds.
constexpr float kCollisionStep = 1.0f;

/// A stick that is pushed no further than this is taken to be at rest.
constexpr float kIdleStickLimit = 0.3f;

float ToFps(float frameTime)
{
    if (frameTime > 1000.0f) {
        return 0.001f;
    }
    return frameTime < 0.0001f ? 10000.0f : 1.0f / frameTime;
}

bool IsHeld(const PadState& pad, PadButton button)
{
    return pad.GetButtonState(button) == ButtonState::Held;
}

bool IsInUse(const PadState& pad)
{
    for (int button = 0; button < kPadButtonCount; ++button) {
        if (IsHeld(pad, static_cast<PadButton>(button))) {
            return true;
        }
    }
    for (int axis = 0; axis < kPadAxisCount; ++axis) {
        if (std::abs(pad.GetAxis(static_cast<PadAxis>(axis))) > kIdleStickLimit) {
            return true;
        }
    }
    return false;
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
        if (!GetGamePad() || !GetGamePad()->IsReady()) {
            HandleControllerMissing();
        }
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

    // The player can be idle, or reset the game, only while it may be paused.
    const GameFlowBase* flow = GetGameFlow();
    if (!flow || !flow->CanPause()) {
        m_idleTime = 0.0f;
    } else if (const PS2Controller* controller = GetGamePad()) {
        const PadState& pad = controller->GetPadState();
        if (IsInUse(pad)) {
            m_idleTime = 0.0f;
        }
        if (IsHeld(pad, PadButton::Start) && IsHeld(pad, PadButton::Select)) {
            NTSystem::Restart(/*quit=*/false);
        }
    }
}

}  // namespace game
