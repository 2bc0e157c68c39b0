/*
 * Runs the chase camera: each frame it follows a target with a lagging focus, turns its yaw
 * towards the target's heading, and eases height, distance and tilt before the view is placed.
 * Update fixes the order: movement and focus come first because the later steps are computed from
 * them, and UpdateOrbit turns the results into the orbit that is placed, probed and presented. The
 * yaw is either held by hand, centring on request or swinging by itself, and the stick takes over
 * from the last two. m_state passes from one chase camera to the next, so new settings go on from
 * where the old camera stood.
 */
#include "game/app/camera/ChaseCamSeq.h"

#include "game/app/camera/BaseCameraScript.h"
#include "game/app/math/GameMath.h"
#include "game/app/state/GlobalScripts.h"
#include "scene/Creature.h"

namespace game {
namespace {

/// A target that moves further in a frame has been put somewhere else.
constexpr float kTeleportDistanceSquared = 691200.0f;

/// No swing this close to straight behind the target, or to straight in front of it.
constexpr float kSwingDeadAngle = 0.05f;
constexpr float kSmallAngle = 0.01f;
constexpr float kSmallCosine = 0.01f;
constexpr float kSmallDistance = 1.0f;

/// The share of the way to a zoomed value that is gone in each frame.
constexpr float kZoomEase = 1.0f / 16.0f;

}  // namespace

ChaseCamSeq::ChaseCamSeq(BaseCameraScript& script, const ChaseCamSettings& settings)
    : FollowCamSeq(script, CamMode::Chase, settings.blendOutTime, settings.blendInTime),
      m_settings(settings),
      m_releaseTimer(settings.releaseDelay)
{
    m_target = FindCreatureOrPlayer(settings.target);
    m_yawRate = settings.yawRate;
}

ChaseCamSeq::ChaseCamSeq(BaseCameraScript& script, const ChaseCamSettings& settings,
                         bool keepHeading)
    : ChaseCamSeq(script, settings)
{
    StartBlend(GetBlendInTime());
    // A full share puts the focus on the target at once and sets the heading, which the yaw below
    // needs. Without a target the focus stays at the origin and the heading at 0.
    TrackTarget(/*lag=*/1.0f);
    m_state.previousFocus = m_state.focus;
    m_state.distance = settings.distance;
    m_state.height = settings.height;
    m_state.holdsYaw = keepHeading;
    m_yaw = keepHeading ? GetViewHeading() : m_state.heading + settings.yawOffset;
    UpdateOrbit();
}

ChaseCamSeq::ChaseCamSeq(BaseCameraScript& script, const ChaseCamSettings& settings,
                         const ChaseCamSeq& previous)
    : ChaseCamSeq(script, settings)
{
    m_state = previous.m_state;
    m_orbit = previous.m_orbit;
    // An offset sets the yaw afresh from the carried heading; otherwise the old yaw stays. This
    // must come before ApplyStartFlags, where centring measures its gap from m_yaw.
    m_yaw = settings.yawOffset != 0.0f ? m_state.heading + settings.yawOffset : previous.m_yaw;
    ApplyStartFlags();
    if (settings.detached) {
        StartBlend(GetBlendInTime());
    }
    // The class is final, so this virtual call reaches the override below even from a constructor.
    // It does nothing for a detached camera, which has started its blend instead.
    TakeOver(previous);
}

void ChaseCamSeq::ApplyStartFlags()
{
    // startHolding wins over startReleased. A centring that starts below then lets go of the hold.
    m_state.holdsYaw = m_settings.startHolding || (m_state.holdsYaw && !m_settings.startReleased);
    if (m_settings.startCentring) {
        StartCentring();
    }
    if (m_settings.resetZoom) {
        ResetZoom();
    }
    // Comes after the reset, so both flags together start with zoom engaged at its middle value.
    m_state.zoomEngaged |= m_settings.startZoomed;
}

void ChaseCamSeq::TakeOver(const FollowCamSeq& previous)
{
    if (!m_settings.detached) {
        FollowCamSeq::TakeOver(previous);
    }
}

void ChaseCamSeq::Update(float dt)
{
    UpdateMovement();
    TrackTarget(m_settings.focusLag * dt);
    ReadInput();
    UpdateYaw(dt);
    m_yaw = GameMath::WrapAnglePi(m_yaw);
    UpdateHeight(dt);
    UpdateDistance(dt);
    UpdateTilt(dt);
    UpdateOrbit();

    const Vec4 probePoint = m_orbit.focus + kAxisZ * m_settings.probeHeight;
    Place(dt);
    if (!m_settings.detached && Probe(probePoint, m_settings.probeRadius)) {
        // Tilt is eased, so after a hit it grows back from level instead of jumping to its old
        // value.
        m_orbit.tilt = 0.0f;
        EndCentring();
    }
    PresentOrbit(dt);
}

void ChaseCamSeq::ReadInput()
{
    if (!m_settings.stickControl) {
        return;
    }
    FollowCamSeq::ReadInput();
    m_stick.leftRight *= GetInvertLookX() ? -1.0f : 1.0f;
    m_stick.upDown *= GetInvertLookY() ? -1.0f : 1.0f;
    if (m_input.TakePress(FollowCamInput::CenterCameraButton)) {
        StartCentring();
    }
}

void ChaseCamSeq::UpdateMovement()
{
    using enum MovementNotice;
    const MovementNotice notice = GetScript().GetLastNotice();
    switch (notice) {
    case Still:
        m_state.movement = Movement::Still;
        break;
    case Climbing:
        m_state.movement = Movement::Climbing;
        break;
    case Falling:
        m_state.movement = Movement::Falling;
        break;
    case Gliding:
        m_state.movement = Movement::Gliding;
        break;
    case Jumping:
        m_state.movement = Movement::Jumping;
        m_state.holdsHeight = true;
        break;
    default:
        // Falling and gliding leave the height hold alone, so it lasts through a jump that turns
        // into either. The end of the jump clears it here.
        m_state.holdsHeight &= notice != EndOf(Jumping);
        // Relies on the order of the enum: a start up to Spin counts as moving, except for the
        // moves named here. Those, and later values, leave the movement as it was.
        if (const MovementNotice move = StartOf(notice); move != EdgeGrab && move != PullUp &&
                                                         move != Grappling && move != Zipline &&
                                                         move != Sliding && move <= Spin) {
            m_state.movement = Movement::Moving;
        }
    }
}

/// Closes the share `lag` of the gap between the focus and the target.
void ChaseCamSeq::TrackTarget(float lag)
{
    m_state.previousFocus = m_state.focus;
    const Creature* target = m_target;
    if (!target) {
        return;
    }
    const CameraHero* hero = target == CameraHero::FindCreature() ? CameraHero::Get() : nullptr;
    const Vec4 point = AsPoint(hero ? hero->GetCameraPoint() : target->GetPosition());
    m_state.heading = GameMath::WrapAnglePi(hero ? hero->GetHeading() : target->GetRotation().z);

    // Measured from the lagging focus, not from the target's last place, with a limit of about 831
    // units. The min stops a long frame from overshooting: focusLag 30 and dt 0.05 give 1.5, which
    // is cut to 1.
    const bool teleported = DistanceSquared(m_state.focus, point) >= kTeleportDistanceSquared;
    m_state.focus = teleported ? point : Lerp(m_state.focus, point, std::min(lag, 1.0f));
}

/// The turn that would put the camera where it belongs.
float ChaseCamSeq::GetYawGap() const
{
    // Wrapping picks the short way round. With no offset, heading 3 and yaw -3 differ by 6, which
    // becomes about -0.28.
    return GameMath::WrapAnglePi(m_state.heading + m_settings.yawOffset - m_yaw);
}

/// Over the ground, in this frame.
float ChaseCamSeq::GetFocusTravel() const
{
    return Length(Horizontal(m_state.focus - m_state.previousFocus));
}

void ChaseCamSeq::UpdateYaw(float dt)
{
    if (m_stick.leftRight != 0.0f) {
        EndCentring();
        // Set again in each frame of stick input, so the delay counts from when the stick is let
        // go.
        m_releaseTimer = m_settings.releaseDelay;
        // The first frame of a turn only takes hold.
        if (std::exchange(m_state.holdsYaw, true)) {
            UpdateManualYaw(dt);
        }
        return;
    }
    if (m_state.holdsYaw && m_settings.autoRelease) {
        m_releaseTimer -= dt;
        m_state.holdsYaw = m_releaseTimer > 0.0f;
    }
    if (!m_state.holdsYaw) {
        m_state.centring ? Centre(dt) : Swing(dt);
    }
}

/// Fastest at the slow-down angle, and ever slower towards straight behind and straight in front.
void ChaseCamSeq::Swing(float dt)
{
    float rate = m_settings.yawRate;
    // A standing target gets no swing unless the camera has an offset. In the air, the swing needs
    // the focus to travel more than one unit in the frame.
    if (m_state.movement == Movement::Still) {
        rate = m_settings.yawOffset != 0.0f ? m_settings.swingRate : 0.0f;
    } else if (m_state.movement != Movement::Moving && m_state.movement != Movement::Climbing) {
        rate = GetFocusTravel() > kSmallDistance ? rate : 0.0f;
    }

    const float gap = GetYawGap();
    const float size = std::abs(gap);
    if (size <= kSwingDeadAngle || size >= kPi - kSwingDeadAngle) {
        return;
    }
    const float slowDown = m_settings.slowDownAngle;
    // Neither division can be by zero: the first needs slowDown to exceed a size that is above the
    // dead angle, and the second is reached only when slowDown is at most a size below pi.
    const float share = size < slowDown ? size / slowDown : (kPi - size) / (kPi - slowDown);
    m_yaw += dt * rate * std::copysign(share, gap);
}

void ChaseCamSeq::StartCentring()
{
    if (m_state.centring) {
        return;
    }
    m_state.holdsYaw = false;
    ResetZoom();
    const float halfGap = GetYawGap() / 2;
    // Below this the hold and the zoom are already reset, but no centring starts. The check also
    // keeps halfGap away from zero, as Centre divides by it.
    if (std::abs(halfGap) > kSmallAngle) {
        m_state.centring = {
            halfGap, GameMath::WrapAnglePi(m_state.heading + m_settings.yawOffset + halfGap)};
        // Only the player's heading is locked. EndCentring undoes it, so a centring must always be
        // ended there and not by clearing the field.
        if (m_target.Get() == CameraHero::FindCreature()) {
            SetHeadingLock(true);
        }
    }
}

void ChaseCamSeq::Centre(float dt)
{
    const auto [halfGap, targetYaw] = *m_state.centring;
    const float lead = GameMath::WrapAnglePi(targetYaw - m_state.heading + m_settings.yawOffset);
    // At least one radian per second, so centring can't stall when the other term comes near zero.
    const float step = std::max(dt, std::abs(lead / halfGap * m_settings.swingRate * dt));
    const float gap = GetYawGap();
    m_yaw += std::clamp(gap, -step, step);
    // The clamp has then landed exactly on the goal: with a step of 0.02, a gap of 0.015 is closed
    // whole and centring ends.
    if (std::abs(gap) <= step) {
        EndCentring();
    }
}

void ChaseCamSeq::EndCentring()
{
    // This runs in every frame of stick input, so the lock is touched only when a centring was
    // really under way.
    if (std::exchange(m_state.centring, std::nullopt)) {
        SetHeadingLock(false);
    }
}

void ChaseCamSeq::ResetZoom()
{
    m_state.zoomEngaged = false;
    m_state.zoom = kMiddleZoom;
}

void ChaseCamSeq::UpdateHeight(float dt)
{
    float& height = m_state.height;
    m_state.zoomEngaged |= m_stick.upDown != 0.0f;
    if (m_state.zoomEngaged) {
        // One second of full stick covers the whole range, so from the middle either end is half a
        // second away.
        m_state.zoom = ClampFloat(m_state.zoom - m_stick.upDown * dt, 0.0f, 1.0f);
        const float factor =
            Lerp(m_settings.heightZoomLow, m_settings.heightZoomHigh, m_state.zoom);
        height = Lerp(height, m_settings.height * factor, kZoomEase);
    }
    if (m_state.holdsHeight) {
        // Takes back the focus's own rise or fall. If the focus climbs from 100 to 110, the height
        // drops by 10 and the camera stays level in the world.
        height += m_state.previousFocus.z - m_state.focus.z;
    }
    if (m_state.holdsHeight || !m_state.zoomEngaged) {
        const float share =
            dt * (height < m_settings.height ? m_settings.riseRate : m_settings.fallRate);
        height = Lerp(height, m_settings.height, std::min(share, 1.0f));
        // A share above 1 has closed the whole gap, so there is nothing left to hold.
        m_state.holdsHeight &= share <= 1.0f;
    }
}

void ChaseCamSeq::UpdateDistance(float dt)
{
    const ChaseCamSettings& settings = m_settings;
    float& distance = m_state.distance;
    if (m_state.zoomEngaged) {
        const float factor =
            Lerp(settings.distanceZoomLow, settings.distanceZoomHigh, m_state.zoom);
        distance = Lerp(distance, settings.distance * factor, kZoomEase);
    } else if (m_state.movement != Movement::Still) {
        // With no offset this is 1 when the target walks straight away from the camera, -1 when it
        // walks towards it, and near 0 when it crosses the view, where the distance is left alone.
        const float away = std::cos(GetYawGap());
        if (away > kSmallCosine) {
            distance = std::min(distance + settings.retreatRate * away * GetFocusTravel(),
                                settings.maxDistance);
        } else if (away < -kSmallCosine) {
            // The cosine is negative here, so a positive approachRate shortens the distance.
            distance = std::max(distance + settings.approachRate * away * GetFocusTravel(),
                                settings.minDistance);
        }
    } else if (const float gap = distance - settings.distance; std::abs(gap) > kSmallDistance) {
        const float range =
            (gap > 0.0f ? settings.maxDistance : settings.minDistance) - settings.distance;
        // The root keeps the return brisk until it is close. Halfway to the limit it still runs at
        // about 0.71 of returnRate, and the min below stops it from passing the normal distance.
        const float step = settings.returnRate * dt * SafeSqrt(std::abs(SafeDivide(gap, range)));
        distance -= std::copysign(std::min(step, std::abs(gap)), gap);
    }
}

void ChaseCamSeq::UpdateTilt(float dt)
{
    // Without zoom the factor is 0, so the tilt eases back to level.
    const float factor = m_state.zoomEngaged
                             ? Lerp(m_settings.lookZoomLow, m_settings.lookZoomHigh, m_state.zoom)
                             : 0.0f;
    const float gap = Atan2(-m_settings.lookHeight * factor, m_state.distance) - m_orbit.tilt;
    if (std::abs(gap) > kSmallAngle) {
        m_orbit.tilt =
            GameMath::WrapAnglePi(m_orbit.tilt + dt * m_settings.tiltRate * gap / kHalfPi);
    }
}

void ChaseCamSeq::UpdateOrbit()
{
    // Turns height and horizontal distance into an angle and a straight length. A height of 450
    // with lookHeight 150 and distance 400 gives a rise of 300 and an orbit distance of 500.
    const float rise = m_state.height - m_settings.lookHeight;
    m_orbit.focus = m_state.focus + kAxisZ * m_settings.lookHeight;
    m_orbit.elevation = Atan2(rise, m_state.distance);
    m_orbit.distance = std::hypot(rise, m_state.distance);
}

}  // namespace game
