/*
 * Keeps the hero fixed to a bone of the turret while the turret's script has the player's control.
 * Init hands that control over and points the camera at the turret, each update copies the bone's
 * world pose onto the hero, and OnExit gives control back. All of them go by the weak pointer
 * taken in Init, so a turret that vanishes ends the behaviour at the next update. HandleHit starts
 * a timer that UpdateBehavior counts down.
 */
#include "game/player/turret/PlayerTurretBehavior.h"

#include "game/app/camera/BaseCameraScript.h"
#include "game/app/camera/CameraManager.h"
#include "game/app/math/CreatureQueries.h"
#include "game/player/Player.h"
#include "game/player/PlayerBehaviorSelector.h"
#include "game/player/PlayerInput.h"
#include "game/player/behaviors/PlayerMoveBehavior.h"
#include "game/player/combat/PlayerHit.h"
#include "game/player/turret/PlayerTurret.h"

namespace game {
namespace {

struct TurretCameraNote {
    enum : int32_t { kStart = 30, kEnd = 31 };
};

}  // namespace

void PlayerTurretBehavior::Init(const TuningData* birthValue)
{
    Bind(AsTransition(birthValue), kNoBlock, kNoBlock, 0);
    Player& player = GetPlayer();
    // Cleared as it is taken up; left set, it would still stand after the hero gets off.
    player.GetRequests().turret = false;
    NotifyCamera(TurretCameraNote::kStart);
    player.GetBodyMass()->velocity = g_vecZero;
    Creature* turret = player.GetTurretCreature();
    m_turret = WeakPtr<Creature>(turret);
    m_attachBone = player.GetTurretAttachBone();
    if (BaseCameraScript* camera = GetCameraScript();
        camera && BaseCameraScript::s_cameraTarget.IsBound()) {
        BaseCameraScript::s_cameraTarget.Set(*camera, WeakPtr<Creature>(turret));
    }
    if (PlayerTurret* script = PlayerTurret::Of(turret)) {
        script->SetPlayerControlled(true);
    }
    m_hitTimer = 0;
    m_hitStarted = false;
    m_hitOver = false;
}

void PlayerTurretBehavior::UpdateBehavior(float& time)
{
    Player& player = GetPlayer();
    const Creature* turret = m_turret.Get();
    if (!turret) {
        // The turret has gone from under the hero.
        Finish();
        return;
    }
    // Read anew in each update, since the bone moves as the turret turns. The hero's world matrix
    // is then rebuilt from the new position and rotation.
    const Mat44 attach = BoneOffsetToWorldMatrix(*turret, m_attachBone, g_vecZero);
    Creature& hero = *GetCreature();
    hero.SetPosition(AsPoint(attach.GetTranslation()));
    hero.SetRotation(MatrixToEuler(attach));
    hero.UpdateWorldMatrix();

    if (m_hitTimer > 0) {
        m_hitTimer -= time;
        if (m_hitTimer <= 0) {
            m_hitTimer = 0;
            m_hitOver = true;
        }
    }
    AdvanceAnim(player, time);
    if (IsPlayerActionHeld(PlayerInput::JumpButtonId)) {
        Finish();
    }
    m_hitStarted = false;
    m_hitOver = false;
}

/// The hero stays at the turret: a hit, whose damage the `Player` has already taken, shields it for
/// a while; one that comes through within that while would squish it.
bool PlayerTurretBehavior::HandleHit(PlayerHit& hit)
{
    // The first hit sets the timer to 5. A hit 2 seconds later finds 3 left and gets GetSquished,
    // with its damage kept and the timer not restarted.
    if (m_hitTimer > 0) {
        hit.SetReaction(static_cast<int32_t>(HitReaction::GetSquished));
        return true;
    }
    hit.SetReaction(static_cast<int32_t>(HitReaction::KnockDown));
    if (const HitRecord record = hit.GetRecord()) {
        record[HitRecord::damage] = 0;
    }
    m_hitStarted = true;
    m_hitTimer = kHitTime;
    GetPlayer().GetState().hitCooldown = kHitTime;
    return true;
}

void PlayerTurretBehavior::PostUpdate(float) {}

void PlayerTurretBehavior::OnExit()
{
    Player& player = GetPlayer();
    Creature& hero = *GetCreature();
    Vec4 rotation = hero.GetRotation();
    // The updates copied the bone's tilt into the hero's rotation. Only z is kept, so that the
    // hero does not leave the turret leaning.
    rotation.x = 0;
    rotation.y = 0;
    hero.SetRotation(rotation);
    NotifyCamera(TurretCameraNote::kEnd);
    if (PlayerTurret* script = PlayerTurret::Of(m_turret.Get())) {
        script->SetPlayerControlled(false);
    }
    m_turret = {};
    player.SetTurretCreature(nullptr);
}

}  // namespace game
