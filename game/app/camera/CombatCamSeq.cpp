/*
 * Frames a fight by working out, each frame, a focus between the framed creature and its enemies,
 * a distance that fits them and a yaw that faces them. Update writes these into the base class's
 * orbit, which Place, Probe and PresentOrbit, in that order, turn into a view. A missing enemy and
 * the exit button both lead to OnTargetLost, which moves m_loss on by one step; once it has left
 * None, Update does nothing else.
 */
#include "game/app/camera/CombatCamSeq.h"

#include "game/app/camera/BaseCameraScript.h"
#include "game/app/math/GameMath.h"
#include "game/app/state/GameState.h"
#include "render/view/Camera.h"
#include "scene/Creature.h"

namespace game {
namespace {

constexpr float kViewMargin = 20.0f;
constexpr float kLowestElevation = 0.1f;
/// With this much room to spare, squared, the camera may close in again.
constexpr float kComfortableRoom = 2500.0f;

// The focus follows a jump more slowly than a small move.
constexpr float kFocusJumpSquared = 576.0f;
constexpr float kJumpEase = 0.25f;
constexpr float kMoveEase = 0.75f;

}  // namespace

// Distance and height become a polar pair: 400 and 300 give a base distance of 500 and an
// elevation of about 0.64 radians.
CombatCamSeq::CombatCamSeq(BaseCameraScript& script, const CombatCamSettings& settings)
    : FollowCamSeq(script, CamMode::Combat, settings.blendOutTime, settings.blendInTime),
      m_settings(settings),
      m_fixedEnemy(FindCreature(settings.fixedEnemy)),
      m_baseDistance(std::hypot(settings.distance, settings.height)),
      m_elevation(Atan2(settings.height, settings.distance)),
      m_framingFactor(std::tan(GetMainCamera().GetFov() / 2))
{
    SetHeadingLock(false);
    m_target = FindCreatureOrPlayer(settings.framed);
    m_yawRate = settings.yawRate;
    m_yaw = GetViewHeading();
    m_orbit.elevation = m_elevation;
    m_orbit.distance = m_baseDistance * settings.initialScale;
    // Gives the first Update a focus to ease from, which would otherwise be the origin.
    if (const Creature* framed = m_target) {
        UpdateFocus(*framed);
    }
    StartBlend(GetBlendInTime());
}

void CombatCamSeq::Update(float dt)
{
    if (m_loss != Loss::None) {
        OnTargetLost();
        return;
    }
    const Creature* framed = m_target;
    if (!framed) {
        return;
    }
    ReadInput();
    // The exit button has just set the loss. Going on could reach OnTargetLost a second time and
    // pop the preset within this frame.
    if (m_loss != Loss::None) {
        return;
    }
    const Vec4 lastFocus = m_orbit.focus;
    if (!UpdateFocus(*framed)) {
        OnTargetLost();
        return;
    }

    m_orbit.elevation = m_elevation;
    UpdateZoom(*framed, dt);
    UpdateManualYaw(dt);
    // Place mixes the focus itself during a take-over. Otherwise a move of 10 units covers 7.5 in
    // this frame, while one of 40, past the limit of 24, covers 10.
    if (!IsTakingOver()) {
        const bool jumped = DistanceSquared(lastFocus, m_orbit.focus) > kFocusJumpSquared;
        m_orbit.focus = Lerp(lastFocus, m_orbit.focus, jumped ? kJumpEase : kMoveEase);
    }
    Place(dt, /*mixesElevation=*/false);
    Probe(m_orbit.focus, m_settings.probeRadius);
    PresentOrbit(dt);
}

void CombatCamSeq::GatherEnemies(const Creature& framed)
{
    m_enemyCount = 0;
    // A fixed enemy that is gone leaves the count at zero, which ends the camera; other combatants
    // do not stand in for it.
    if (m_settings.fixedEnemy) {
        if (const Creature* enemy = m_fixedEnemy) {
            m_enemies[m_enemyCount++] = enemy->GetPosition();
        }
        return;
    }
    for (const Creature* enemy : GameState::GetCombatants()) {
        if (enemy && m_enemyCount < kMaxEnemies &&
            Distance(enemy->GetPosition(), framed.GetPosition()) <= m_settings.gatherDistance) {
            m_enemies[m_enemyCount++] = enemy->GetPosition();
        }
    }
}

bool CombatCamSeq::UpdateFocus(const Creature& framed)
{
    GatherEnemies(framed);
    if (m_enemyCount == 0) {
        return false;
    }
    Vec4 sum;
    for (const Vec4& enemy : GetEnemies()) {
        sum += enemy;
    }
    const Vec4 mean = sum / static_cast<float>(m_enemyCount);
    m_orbit.focus = AsPoint(Lerp(mean, framed.GetPosition(), m_settings.framedWeight)) +
                    kAxisZ * m_settings.focusHeight;
    return true;
}

/// Backs off until everyone is comfortably in view, and otherwise closes in.
void CombatCamSeq::UpdateZoom(const Creature& framed, float dt)
{
    // Room is what remains of the squared reach. At distance 500 with a factor of 0.5 the reach is
    // 230, squared 52900; an enemy 200 from the focus, at a spread of 1.5, takes 60000, so the
    // room is -7100 and the camera backs off.
    const float reachSquared = Square(m_orbit.distance * m_framingFactor - kViewMargin);
    const float spread = 2 * std::tan(std::max(m_elevation, kLowestElevation));
    const auto roomAround = [&](const Vec4& point) {
        return reachSquared - DistanceSquared(point, m_orbit.focus) * spread;
    };

    float leastRoom = kFloatMax;
    for (const Vec4& enemy : GetEnemies()) {
        leastRoom = std::min(leastRoom, roomAround(enemy + kAxisZ * m_settings.enemyHeight));
    }
    // Between zero and the comfortable room the previous direction holds, so the camera does not
    // flip between backing off and closing in at a single threshold.
    m_zoomingOut &= leastRoom <= kComfortableRoom;
    m_zoomingOut |= leastRoom < 0.0f || roomAround(framed.GetPosition()) < 0.0f;

    const float step = m_baseDistance * m_settings.zoomRate * dt;
    m_orbit.distance =
        m_zoomingOut ? std::min(m_orbit.distance + step, m_baseDistance * m_settings.maxScale)
                     : std::max(m_orbit.distance - step, m_baseDistance * m_settings.minScale);
}

/// Left alone, the camera turns to look from the framed creature towards the enemies.
void CombatCamSeq::UpdateManualYaw(float dt)
{
    FollowCamSeq::UpdateManualYaw(dt);
    m_manualTimer =
        m_stick.leftRight != 0.0f ? m_settings.manualHoldTime : std::max(m_manualTimer - dt, 0.0f);
    if (m_manualTimer == 0.0f && m_settings.autoTurnRate > 0.0f) {
        const Vec4 toFocus = m_orbit.focus - m_target->GetPosition();
        const float step = m_settings.autoTurnRate * dt;
        m_yaw +=
            std::clamp(GameMath::AngleDifference(m_yaw, Atan2(toFocus.y, toFocus.x)), -step, step);
        WrapAngleTwoPi(m_yaw);
    }
}

void CombatCamSeq::EndTakeOver()
{
    FollowCamSeq::EndTakeOver();
    // Place wrote the mixed tilt into the orbit, and nothing else here resets it, so a remainder
    // of the previous camera's tilt would stay.
    m_orbit.tilt = 0.0f;
}

/// The preset is popped once, a frame later.
void CombatCamSeq::OnTargetLost()
{
    if (m_loss == Loss::None) {
        m_loss = Loss::Noticed;
    } else if (std::exchange(m_loss, Loss::Reported) == Loss::Noticed) {
        BaseCameraScript::Send_poptoppreset(GetScript());
    }
}

}  // namespace game
