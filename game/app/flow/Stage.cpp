/*
 * Makes, places and removes the player's creature, resets the camera and winds a level down before
 * the front end. The functions keep no state here and act on the player and on the managers of the
 * camera, sound, effects and cells. Placing the player ends a jump with a camera update, and
 * SendPlayerToRegionWaiter makes the cells at the target visible before it places the player
 * there.
 */
#include "game/app/flow/Stage.h"

#include "effects/EffectManager.h"
#include "game/app/GameExtensions.h"
#include "game/app/camera/BaseCameraScript.h"
#include "game/app/camera/CameraManager.h"
#include "game/app/input/RumbleManager.h"
#include "game/app/state/GameState.h"
#include "qelSound/SoundManager.h"
#include "regions/RegionWaiter.h"
#include "regions/RegionWaiterManager.h"
#include "render/RenderDevice.h"
#include "render/movie/MoviePlayer.h"
#include "scene/Creature.h"
#include "scene/CreatureManager.h"
#include "scene/classes/CreatureFactory.h"
#include "world/cells/CellScheduler.h"
#include "world/cells/visibility/CellRenderer.h"
#include "world/map/LevelMapManager.h"

namespace game {
namespace {

/// By the scripts' numbers.
constexpr CameraManager::Mode kCameraModes[] = {CameraManager::kChase, CameraManager::kParkedFree,
                                                CameraManager::kFree};

/// Enough for the device to let go of all that the level's last frame used.
constexpr int kEmptyFrameCount = 5;

/// A frame without cells takes no fog, as the cell renderer's do: the scene's clear would
/// otherwise show the device's default fog colour, a full blue, before the front end.
void DrawEmptyFrame(RenderDevice& device)
{
    SceneParams scene{.mode = SceneMode::Clear};
    device.SetFog({});
    ResetViewCounter();
    device.BeginFrame();
    device.DrawScene(scene);
    device.EndScene();
    device.EndFrame();
}

}  // namespace

void MakeNewPlayer(bool keep)
{
    if (keep && GetPlayerCreature()) {
        return;
    }
    DestroyPlayer();
    SetPlayerCreature(BirthCreature("dorsk", {.name = "spawned dorsk"}));
}

void DestroyPlayer()
{
    SetPlayerCreature(nullptr);
}

void PlacePlayer(const Vec4& position, const Vec4& rotation)
{
    const RefPtr<Creature> player = GetPlayerCreature();
    if (!player) {
        return;
    }
    // Taken before the move, since SetTransform replaces the old position. A player at x = 10 sent
    // to x = 15 gives the hook an offset of 5 along x.
    const Vec4 offset = AsDirection(position - player->GetPosition());
    player->SetTransform(position, rotation);
    if (const auto follow = GetHeroHooks().followPlacedHero) {
        follow(offset, rotation);
    }
    if (BaseCameraScript* camera = GetCameraScript()) {
        camera->PopAllPresets();
    }
    UpdateCamera();
    player->UpdateWorldMatrix();
    // Stored after the move, so that the previous position is the new place too and the jump
    // leaves no distance between them.
    player->StorePreviousPosition();
}

RegionWaiter* SendPlayerToRegionWaiter(const Symbol& region)
{
    const GCRootPtr<RegionWaiter> waiter = RegionWaiterManager::Get().Find(region);
    // A waiter without a creature moves nobody and gets no event, yet it is still returned.
    if (const Creature* marker = waiter ? waiter->GetCreature() : nullptr) {
        CellScheduler::Get().SetVisibleCellsAt(marker->GetPosition());
        PlacePlayer(marker->GetPosition(), marker->GetRotation());
        RegionWaiter::Send_ongotcritter(*waiter, GetPlayerCreature());
    }
    return waiter;
}

void DoneWaitingForLoad()
{
    RunExtension(GetHeroHooks().regionReady);
}

void SetCameraMode(int scriptMode)
{
    CameraManager* cameras = CameraManager::Get();
    // Mode 2 picks the last entry of the table; -1 and 3 are both out of range and change nothing.
    if (cameras && scriptMode >= 0 && scriptMode < std::ssize(kCameraModes)) {
        cameras->SetMode(kCameraModes[scriptMode]);
    }
}

void UpdateCamera()
{
    if (BaseCameraScript* camera = GetCameraScript()) {
        // The blend is cancelled first; the update by zero seconds then refreshes the camera
        // without letting time pass.
        camera->CancelCameraBlend();
        camera->Update(0.0f);
    }
}

void PlayMovie(const Symbol& name)
{
    MoviePlayer::Get().Play(SymbolConcatAfter("movies/", name));
}

void PreloadFrontEndCleanup()
{
    GameState::ReleaseMission();
    if (BaseCameraScript* camera = GetCameraScript()) {
        camera->StopAllJitter();
        camera->PopAllPresets();
    }
    LevelMapManager::Get().Clear();
    SoundManager::Get().Flush();
    if (RumbleManager* rumble = GetRumbleManager()) {
        rumble->StopAll();
    }
    EffectManager::Get().StopAll();
    for (int frame = 0; frame < kEmptyFrameCount; ++frame) {
        DrawEmptyFrame(RenderDevice::Get());
    }
    // The player goes only after the empty frames, when the device has let go of what the last
    // frame drew.
    DestroyPlayer();
}

}  // namespace game
