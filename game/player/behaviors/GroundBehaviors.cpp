/*
 * Drives the hero on the ground, along scurry splines and on ladders. Init binds a behaviour's
 * motion and animation blocks from the tune data and sets up the shared PlayerState;
 * UpdateBehavior adds forces to the body's acceleration, turns the hero and advances the
 * animation. PostUpdate then settles the position, through RunGroundPostUpdate for most behaviours
 * and by pinning the hero to the spline for the scurry. OnExit puts back the tilt, timers and
 * offsets that would otherwise leak into the next behaviour, and closes the camera notes and
 * script events that Init opened.
 */
#include "game/player/behaviors/GroundBehaviors.h"

#include "core/math/Angle.h"
#include "core/math/Mat44.h"
#include "game/app/math/CreatureQueries.h"
#include "game/app/math/GameMath.h"
#include "game/player/Player.h"
#include "game/player/PlayerBehaviorSelector.h"
#include "game/player/PlayerMoveInput.h"
#include "game/player/behaviors/BehaviorTune.h"
#include "game/player/behaviors/HeroAnimStates.h"
#include "game/player/behaviors/PlayerMoveBehavior.h"
#include "game/player/combat/PlayerHit.h"
#include "game/player/motion/SplineRegistry.h"
#include "game/player/movement/HeroScriptEvents.h"

#include <cmath>

namespace game {

namespace {

// Tune data: the ground move's angles.
constexpr uint32_t kTuneSlidePushAngle = 0x4;
constexpr uint32_t kTuneSteepAngle = 0x8;
// Run.
constexpr uint32_t kTuneRunMotion = 0x8b0;
constexpr uint32_t kTuneRunAnim = 0x8d8;
constexpr uint32_t kTuneRunHysteresis = 0x8ac;
constexpr uint32_t kTuneRunThresholds = 0x8e8;
constexpr uint32_t kTuneRunThresholdCount = 0x8ec;
// Duck.
constexpr uint32_t kTuneDuckSpeed = 0x374;
constexpr uint32_t kTuneDuckSprintSpeed = 0x378;
constexpr uint32_t kTuneDuckSprintDelay = 0x37c;
constexpr uint32_t kTuneDuckSettleTime = 0x380;
constexpr uint32_t kTuneDuckHysteresis = 0x384;
constexpr uint32_t kTuneDuckMotion = 0x388;
constexpr uint32_t kTuneDuckSprintMotion = 0x3b0;
constexpr uint32_t kTuneDuckAnim = 0x3d8;
// Slide.
constexpr uint32_t kTuneSlideTiltRate = 0x6c4;
constexpr uint32_t kTuneSlideTiltLimit = 0x6c8;
constexpr uint32_t kTuneSlideHeadingCone = 0x6cc;
constexpr uint32_t kTuneSlideDownhillTurn = 0x6d0;
constexpr uint32_t kTuneSlideMotion = 0x6e0;
constexpr uint32_t kTuneSlideAnim = 0x708;
// Tumble.
constexpr uint32_t kTuneTumbleStopSpeed = 0x86c;
constexpr uint32_t kTuneTumbleDeceleration = 0x870;
constexpr uint32_t kTuneTumbleMotion = 0x878;
// Scurry.
constexpr uint32_t kTuneScurryCone = 0x68c;
constexpr uint32_t kTuneScurryMotion = 0x69c;
// Climb.
constexpr uint32_t kTuneClimbTurnRate = 0x33c;
constexpr uint32_t kTuneClimbHeight = 0x340;
constexpr uint32_t kTuneClimbHitTime = 0x348;
constexpr uint32_t kTuneClimbMotion = 0x34c;

/// The run animation ladder reads its thresholds only from a table of this many.
constexpr int32_t kRunThresholdCount = 4;
constexpr uint32_t kRunLadderEntries = 5;
/// The run ladder's speeds are in units of this many per second.
constexpr float kRunSpeedUnit = 300;
constexpr float kDuckSprintStick = 0.9f;
/// The slide turns downhill only on ground tilted more than this (radians, 10 degrees).
constexpr float kSlideDownhillTilt = 0.1745f;
constexpr float kScurryJumpGrace = 0.1f;
constexpr float kClimbFacingBlend = 100;

float HorizontalSpeed(Player& player)
{
    return Length(Horizontal(Body(player).velocity));
}

float StickY(const Player& player)
{
    const PlayerMoveInput* stick = player.GetMoveInput();
    return stick ? stick->GetY() : 0;
}

float StickX(const Player& player)
{
    const PlayerMoveInput* stick = player.GetMoveInput();
    return stick ? stick->GetX() : 0;
}

// A missing move input counts as centred, in step with StickX and StickY reading 0 for it, so
// callers need no null check.
bool StickCentred(const Player& player)
{
    const PlayerMoveInput* stick = player.GetMoveInput();
    return !stick || stick->IsCentred();
}

}  // namespace

String GetPlayerBehaviorDisplayName(PlayerBehaviorKind kind)
{
    // The names are literals, so their ends are the ends of C strings.
    return String(GetPlayerBehaviorName(kind).data());
}

void RunGroundPostUpdate(Player& player)
{
    Vec4 position = player.GetCreature()->GetPosition();
    player.MoveGround(position, Tune(player, kTuneSlidePushAngle), Tune(player, kTuneSteepAngle));
}

// Run.

void PlayerRunBehavior::Init(const TuningData* birthValue)
{
    Bind(AsTransition(birthValue), kTuneRunMotion, kTuneRunAnim, kDefaultGravity);
    Player& player = GetPlayer();
    player.GetState().jumpGraceTimer = 0;
    player.GetState().doubleJump = false;
    // Cleared before ChooseRunAnimation, which may send the moving note straight away when the
    // hero enters the run at speed.
    m_movingNotified = false;
    ChooseRunAnimation();
}

void PlayerRunBehavior::UpdateBehavior(float& time)
{
    Player& player = GetPlayer();
    // When SelectLandingMotion reports a choice, the run's blocks must not be bound over it.
    // Binding again on the other frames gives the run its own blocks back once that choice has
    // lapsed.
    if (!SelectLandingMotion()) {
        BindBlocks(kTuneRunMotion, kTuneRunAnim);
    }
    PointMass& body = Body(player);
    body.acceleration += SteeringForce();
    TurnTowardsMove(time);
    body.acceleration += SlopePush();
    VelocityRedirect();
    SoftTerrainCheck();
    ChooseRunAnimation();
    AdvanceAnim(player, time);
}

void PlayerRunBehavior::PostUpdate(float)
{
    RunGroundPostUpdate(GetPlayer());
}

void PlayerRunBehavior::OnExit()
{
    ZeroTilt(*GetCreature());
}

void PlayerRunBehavior::PlayIdle()
{
    // The flag pairs the two camera notes: going from jog to run to sprint sends one moving note,
    // and only a hero that was reported moving is reported stopped.
    if (m_movingNotified) {
        NotifyCamera(CameraNote::kStopped);
        m_movingNotified = false;
    }
    PlayAnim(GetPlayer(), HeroAnim::kIdle);
}

void PlayerRunBehavior::PlayMoving(int32_t state)
{
    if (!m_movingNotified) {
        NotifyCamera(CameraNote::kMoving);
        m_movingNotified = true;
    }
    PlayAnim(GetPlayer(), state);
}

/// Idle while the stick is centred or the hero moves backward; else by speed, with hysteresis.
void PlayerRunBehavior::ChooseRunAnimation()
{
    Player& player = GetPlayer();
    const int32_t current = GetCurrentAnim(player);
    // The alternate idle counts as idle here, so a hero standing still is not switched out of it.
    const bool idle = current == HeroAnim::kIdle || current == HeroAnim::kIdleAlternate;
    const Vec4 velocity = Body(player).velocity;
    const Vec4 rotation = GetCreature()->GetRotation();
    // Roll is left out of the rotation and the hero's forward axis is x, so a negative dot product
    // with the velocity means that it travels backward.
    const Vec4 facing =
        MatrixTransformDirection(EulerToMatrix({0, rotation.y, rotation.z, 0}), kAxisX);
    if (StickCentred(player) || Dot(facing, velocity) < 0) {
        if (!idle) {
            PlayIdle();
        }
        return;
    }
    const PlayerTune& tune = player.GetTune();
    // Without a usable threshold table the current animation simply stays; the idle case above
    // still works, as it needs no tune data.
    if (tune.IsEmpty() || tune.GetInt(kTuneRunThresholdCount) != kRunThresholdCount) {
        return;
    }
    // The ladder reads entries 0, 2 and 4 of a table of four thresholds: five floats, all of which
    // must lie inside the tune block.
    const std::span<const float> table = tune.GetData()->GetArray(
        Ptr32<float>::FromWord(static_cast<uint32_t>(tune.GetInt(kTuneRunThresholds))),
        kRunLadderEntries);
    if (table.size() < kRunLadderEntries) {
        return;
    }
    const float s = Length(velocity) / kRunSpeedUnit;
    const float h = tune.GetFloat(kTuneRunHysteresis);
    const float t0 = table[0];
    const float t2 = table[2];
    const float t4 = table[4];
    // Each rung has a dead band around its threshold, so a speed near it does not flicker between
    // two animations. With t0 at 0.5 and h at 0.1, the jog starts at 0.6, which is 180 units per
    // second, and falls back to idle below 0.4, or 120. A call climbs at most one rung, so a
    // sudden burst of speed passes through jog and run first.
    switch (current) {
    case HeroAnim::kIdle:
        if (s >= t0 + h) {
            PlayMoving(HeroAnim::kJog);
        }
        break;
    case HeroAnim::kJog:
        if (s < t0 - h) {
            PlayIdle();
        } else if (s >= t2 + h) {
            PlayMoving(HeroAnim::kRun);
        }
        break;
    case HeroAnim::kRun:
        if (s < t2 - h) {
            PlayMoving(HeroAnim::kJog);
        } else if (s >= t4 + h) {
            PlayMoving(HeroAnim::kSprint);
        }
        break;
    case HeroAnim::kSprint:
        if (s < t4 - h) {
            PlayMoving(HeroAnim::kRun);
        }
        break;
    default:
        // Coming from a state outside the ladder there is no rung to hold on to, so the speed
        // picks one directly, without hysteresis.
        if (s < t0) {
            PlayIdle();
        } else {
            PlayMoving(s < t2 ? HeroAnim::kJog : s < t4 ? HeroAnim::kRun : HeroAnim::kSprint);
        }
        break;
    }
}

// Trudge.

void PlayerTrudgeBehavior::Init(const TuningData* birthValue)
{
    PlayerRunBehavior::Init(birthValue);
    // The run's Init has just chosen an animation by speed; playing the trudge afterwards replaces
    // it.
    PlayAnim(GetPlayer(), HeroAnim::kTrudge);
}

String PlayerTrudgeBehavior::GetName() const
{
    return GetPlayerBehaviorDisplayName(PlayerBehaviorKind::Trudge);
}

// Duck.

void PlayerDuckBehavior::Init(const TuningData* birthValue)
{
    Bind(AsTransition(birthValue), kTuneDuckMotion, kTuneDuckAnim, kDefaultGravity);
    NotifyCamera(CameraNote::kDuckStart);
    GetPlayer().GetState().doubleJump = true;
    BroadcastBehaviorCode(HeroBehaviorCode::kDucked);
    m_subStateTimer = 0;
    m_subState = SubState::Crouched;
    SendToRabbitThenPlayer(HeroEvent::StartDuck);
    // A step of zero time plays the crouch animation at once. It can also change the sub-state: a
    // hero that ducks at speed with the stick pushed past 0.9 goes straight to Sprint.
    StepSubState(0);
}

void PlayerDuckBehavior::UpdateBehavior(float& time)
{
    Player& player = GetPlayer();
    if (!SelectLandingMotion()) {
        // Settling keeps the sprint's motion block, so the hero coasts down under the same tuning
        // until it is Crouched.
        const bool sprinting = m_subState == SubState::Settling || m_subState == SubState::Sprint;
        BindBlocks(sprinting ? kTuneDuckSprintMotion : kTuneDuckMotion, kTuneDuckAnim);
    }
    StepSubState(time);
    PointMass& body = Body(player);
    body.acceleration += SteeringForce();
    body.acceleration += SlopePush();
    VelocityRedirect();
    SoftTerrainCheck();
    TurnTowardsMove(time);
    AdvanceAnim(player, time);
}

void PlayerDuckBehavior::Enter(SubState subState)
{
    m_subState = subState;
    m_subStateTimer = 0;
}

/// Steps the crouch by the speed and the stick, and plays its animation.
void PlayerDuckBehavior::StepSubState(float dt)
{
    Player& player = GetPlayer();
    m_subStateTimer += dt;
    const float v = HorizontalSpeed(player);
    const float h = Tune(player, kTuneDuckHysteresis);
    const float walk = Tune(player, kTuneDuckSpeed);
    const float y = StickY(player);
    switch (m_subState) {
    case SubState::Crouched:
        // The stick test comes first, since both branches need the same speed. With a walk speed
        // of 200 and a hysteresis of 20, the crouch is left above 220 and entered again below 180.
        if (y > kDuckSprintStick && v > walk + h) {
            Enter(SubState::Sprint);
        } else if (v > walk + h) {
            Enter(SubState::CrouchWalk);
        }
        break;
    case SubState::CrouchWalk:
        if (v < walk - h) {
            Enter(SubState::Crouched);
        }
        // Sprinting from the walk takes both the speed and a minimum time in the sub-state. Enter
        // zeroes that timer, so each new walk waits out the delay again.
        if (v > Tune(player, kTuneDuckSprintSpeed) + h &&
            m_subStateTimer > Tune(player, kTuneDuckSprintDelay)) {
            Enter(SubState::Sprint);
        }
        break;
    case SubState::Settling:
        // Any vertical stick, backward included, returns to the sprint; only a stick left released
        // for the settle time ends in the crouch.
        if (y != 0) {
            Enter(SubState::Sprint);
        } else if (m_subStateTimer > Tune(player, kTuneDuckSettleTime)) {
            Enter(SubState::Crouched);
        }
        break;
    case SubState::Sprint:
        if (y == 0) {
            Enter(SubState::Settling);
        }
        break;
    }
    // Indexed by the numeric value of SubState, so the order here must follow that enum.
    constexpr int32_t kAnimations[] = {HeroAnim::kCrouch, HeroAnim::kDuckWalk,
                                       HeroAnim::kDuckSettle, HeroAnim::kDuckSprint};
    const int32_t animation = kAnimations[static_cast<int32_t>(m_subState)];
    if (GetCurrentAnim(player) != animation) {
        PlayAnim(player, animation);
    }
}

void PlayerDuckBehavior::PostUpdate(float)
{
    RunGroundPostUpdate(GetPlayer());
}

void PlayerDuckBehavior::OnExit()
{
    SendToPlayerThenRabbit(HeroEvent::EndDuck);
    NotifyCamera(CameraNote::kDuckEnd);
}

// Slide.

void PlayerSlideBehavior::Init(const TuningData* birthValue)
{
    Bind(AsTransition(birthValue), kTuneSlideMotion, kTuneSlideAnim, kDefaultGravity);
    ZeroTilt(*GetCreature());
    NotifyCamera(CameraNote::kSlideStart);
    SendToRabbitThenPlayer(HeroEvent::SlideStart);
}

void PlayerSlideBehavior::UpdateBehavior(float& time)
{
    Player& player = GetPlayer();
    const PlayerState& state = player.GetState();
    PointMass& body = Body(player);
    body.acceleration += AsDirection(state.groundNormal);
    if (!StickCentred(player)) {
        body.acceleration += SteeringForce();
        TurnTowardsMove(time);
    }
    SteerHeading(time);
    SteerAnglesTowards(*GetCreature(), state.floorNormal, time, Tune(player, kTuneSlideTiltRate),
                       Tune(player, kTuneSlideTiltLimit));
    // Velocity is redirected only while the ground gives no slide direction.
    if (VectorIsNearZero(state.slideDirection)) {
        VelocityRedirect();
    }
    SoftTerrainCheck();
    AdvanceAnim(player, time);
}

/// Keeps the heading near the slide's direction and, with the stick released, turns it downhill.
void PlayerSlideBehavior::SteerHeading(float dt)
{
    Player& player = GetPlayer();
    const PlayerState& state = player.GetState();
    Creature& creature = *GetCreature();
    Vec4 rotation = creature.GetRotation();
    if (!VectorIsNearZero(state.slideDirection)) {
        const float along = std::atan2(state.slideDirection.y, state.slideDirection.x);
        const float cone = DegreesToRadians(Tune(player, kTuneSlideHeadingCone));
        // The difference is wrapped before it is clamped, so headings on either side of the half
        // turn compare correctly. With the slide at 90 degrees, a cone of 30 and a heading of 170,
        // the difference of 80 is cut to 30 and the hero faces 120.
        rotation.z = along + ClampFloat(GameMath::WrapAnglePi(rotation.z - along), -cone, cone);
        creature.SetRotation(rotation);
    }
    const Vec4 n = state.groundNormal;
    const float tilt = std::atan2(n.z, Length(Horizontal(AsDirection(n))));
    // Ground without a horizontal lean has no downhill.
    if (StickX(player) != 0 || std::fabs(tilt) <= kSlideDownhillTilt ||
        VectorIsNearZero(Horizontal(AsDirection(n)))) {
        return;
    }
    const float speed = HorizontalSpeed(player);
    // The turn is capped at half a revolution per second and slows as the hero speeds up. With a
    // tuned value of 300, a speed of 600 halves the rate to 90 degrees per second, while a speed
    // of 150 would double it and meets the cap. At zero speed the division is skipped.
    float step = kPi * dt;
    if (speed > 0) {
        step = std::min(step, Tune(player, kTuneSlideDownhillTurn) * kPi / speed * dt);
    }
    // The horizontal part of a ground normal leans downhill, so its angle is the heading to turn
    // to.
    TurnYawTowards(creature, std::atan2(n.y, n.x), step);
}

void PlayerSlideBehavior::PostUpdate(float)
{
    RunGroundPostUpdate(GetPlayer());
}

void PlayerSlideBehavior::OnExit()
{
    NotifyCamera(CameraNote::kSlideEnd);
    SendToRabbitThenPlayer(HeroEvent::SlideEnd);
}

// Tumble.

void PlayerTumbleBehavior::Init(const TuningData* birthValue)
{
    Bind(AsTransition(birthValue), kTuneTumbleMotion, kNoBlock, kDefaultGravity);
    Player& player = GetPlayer();
    m_loops = 0;
    PlayAnim(player, HeroAnim::kTumble);
    const Vec4 velocity = Body(player).velocity;
    m_entrySpeed = Length(velocity);
    Creature& creature = *GetCreature();
    Vec4 rotation = creature.GetRotation();
    rotation.z = std::atan2(velocity.y, velocity.x);
    creature.SetRotation(rotation);
}

void PlayerTumbleBehavior::UpdateBehavior(float& time)
{
    Player& player = GetPlayer();
    PointMass& body = Body(player);
    const Vec4 horizontal = Horizontal(body.velocity);
    // Braking acts on the horizontal velocity only, and not in the air. The loss is capped at the
    // speed, so the hero can stop but not be pushed backward: at 500 with a deceleration of 300, a
    // frame of 0.1 s takes off 30 and leaves 470.
    if (LengthSquared(horizontal) > 1 && !player.GetState().airborne) {
        const float speed = Length(horizontal);
        const float loss = std::min(Tune(player, kTuneTumbleDeceleration) * time, speed);
        body.velocity -= horizontal * (loss / speed);
    }
    const float speed = Length(body.velocity);
    // At least one whole loop plays however slow the hero is, and kMaxLoops ends a tumble that
    // never slows down. The loop is counted after this test, so its effect shows on the next
    // update.
    if ((m_loops >= 1 && speed <= Tune(player, kTuneTumbleStopSpeed)) || m_loops >= kMaxLoops) {
        Finish();
    }
    if (HasAnimEnded(AdvanceAnim(player, time))) {
        ++m_loops;
    }
}

void PlayerTumbleBehavior::PostUpdate(float)
{
    RunGroundPostUpdate(GetPlayer());
}

// Land.

void PlayerLandBehavior::Init(const TuningData* birthValue)
{
    Bind(AsTransition(birthValue), kNoBlock, kNoBlock, kDefaultGravity);
    Player& player = GetPlayer();
    PlayerState& state = player.GetState();
    state.glideBlocked = false;
    state.doubleJump = false;
    SendToPlayer(HeroEvent::Landed);
    // Takes out the part of the fall that runs into the floor and keeps the motion along it. On
    // flat ground (300, 0, -400) becomes (300, 0, 0).
    RemoveComponentAlong(Body(player).velocity, state.floorNormal);
}

void PlayerLandBehavior::UpdateBehavior(float& time)
{
    AdvanceAnim(GetPlayer(), time);
}

void PlayerLandBehavior::PostUpdate(float)
{
    RunGroundPostUpdate(GetPlayer());
}

// Scurry.

void PlayerScurryBehavior::Init(const TuningData* birthValue)
{
    Bind(AsTransition(birthValue), kTuneDuckMotion, kTuneDuckAnim, kDefaultGravity);
    Player& player = GetPlayer();
    PlayerState& state = player.GetState();
    NotifyCamera(CameraNote::kScurryStart);
    state.airborne = false;
    state.doubleJump = true;
    m_spline = nullptr;
    const Vec4 position = GetCreature()->GetPosition();
    if (const SplineRegistry* registry = SplineRegistry::Find()) {
        // The spline may stay null when there is no registry or nothing near. Then the point,
        // tangent and length are not set here, the first update finishes the behaviour, and
        // PostUpdate leaves the hero where it is.
        m_spline = registry->FindNearestScurry(position).spline;
    }
    if (m_spline) {
        // Settled before the nearest point, distance and length are taken, so that all of them are
        // measured on the same subdivision.
        if (m_spline->GetSubdivisions() != kSubdivisions) {
            m_spline->SetSubdivisions(kSubdivisions);
        }
        const SplineNearest nearest = m_spline->FindNearest(position);
        m_point = nearest.position;
        m_tangent = Normalize(AsDirection(nearest.direction));
        m_distance = m_spline->DistanceAt(nearest.segment, nearest.segmentFraction);
        m_length = m_spline->GetLength();
    }
    SendToRabbitThenPlayer(HeroEvent::ScurryStart);
    ChooseAnimation(true, false, false);
    state.steepGround = false;
}

/// Steers only where the stick points along the spline, within the tune's cone.
bool PlayerScurryBehavior::ApplyScurryMove()
{
    const Vec4 force = SteeringForce();
    const Vec4 horizontal = Horizontal(force);
    const float length = Length(horizontal);
    if (length <= 0) {
        return false;
    }
    // The absolute value lets the stick point either way along the spline. With a cone of 60
    // degrees the limit is 0.5: a force 45 degrees off gives 0.71 and steers, one 70 degrees off
    // gives 0.34 and is ignored. The zero-length test above keeps the division valid.
    const float cone = std::cos(DegreesToRadians(Tune(GetPlayer(), kTuneScurryCone)));
    if (std::fabs(Dot(horizontal, m_tangent)) / length <= cone) {
        return false;
    }
    Body(GetPlayer()).acceleration += force;
    return true;
}

void PlayerScurryBehavior::UpdateBehavior(float& time)
{
    Player& player = GetPlayer();
    if (!SelectLandingMotion()) {
        BindBlocks(kTuneScurryMotion, kTuneDuckAnim);
    }
    const bool moved = ApplyScurryMove();
    if (m_spline) {
        // The distance follows the velocity's share along the tangent and shrinks when the hero
        // goes backward: -200 along it for 0.05 s takes off 10. The behaviour ends once that
        // distance passes either end by more than kOverrun.
        m_distance += Dot(m_tangent, Body(player).velocity) * time;
        const SplinePoint point = m_spline->PointAtDistance(m_distance);
        m_point = point.position;
        m_tangent = Normalize(AsDirection(point.direction));
        if (m_distance > m_length + kOverrun || m_distance < -kOverrun) {
            Finish();
        }
    } else {
        Finish();
    }
    ChooseAnimation(false, HasAnimEnded(AdvanceAnim(player, time)), moved);
}

void PlayerScurryBehavior::ChooseAnimation(bool started, bool ended, bool moved)
{
    Player& player = GetPlayer();
    const bool moving = StickY(player) != 0 && moved;
    const int32_t current = GetCurrentAnim(player);
    int32_t next = current;
    if (started || ended) {
        next = moving ? HeroAnim::kScurryMove : HeroAnim::kScurryIdle;
    } else if (current == HeroAnim::kScurryIdle && moving) {
        next = HeroAnim::kScurryMove;
    } else if (current == HeroAnim::kScurryMove && !moving) {
        next = HeroAnim::kScurryIdle;
    }
    // An animation that has ended is played again even when the state is unchanged, which keeps it
    // looping; the scripts hear the matching event each time.
    if (next != current || started || ended) {
        PlayAnim(player, next, false);
        SendToRabbitThenPlayer(next == HeroAnim::kScurryMove ? HeroEvent::ScurryMove
                                                             : HeroEvent::ScurryIdle);
    }
}

/// Holds the hero on the spline, moving along it only.
void PlayerScurryBehavior::PostUpdate(float)
{
    if (!m_spline) {
        return;
    }
    Player& player = GetPlayer();
    Creature& creature = *GetCreature();
    PointMass& body = Body(player);
    creature.SetPosition(AsPoint(m_point));
    // The tangent is flipped to point the way the hero travels, so that heading and pitch follow
    // the motion. With a tangent of (1, 0, 0) and a velocity of (-200, 50, 0) it becomes (-1, 0,
    // 0), and the velocity keeps only (-200, 0, 0).
    const Vec4 tangent = Dot(m_tangent, body.velocity) < 0 ? -m_tangent : m_tangent;
    body.velocity = tangent * Dot(tangent, body.velocity);
    const Vec4 horizontal = Horizontal(body.velocity);
    // A hero at rest keeps its last heading, as no direction can be read from a zero velocity.
    // Going uphill gives a negative pitch: a tangent of (0.8, 0, 0.6) tilts it by about -37
    // degrees.
    if (!VectorIsNearZero(horizontal)) {
        Vec4 rotation = creature.GetRotation();
        rotation.z = std::atan2(horizontal.y, horizontal.x);
        rotation.y = -std::atan2(tangent.z, Length(Horizontal(tangent)));
        creature.SetRotation(rotation);
    }
    creature.UpdateWorldMatrix();
}

void PlayerScurryBehavior::OnExit()
{
    Player& player = GetPlayer();
    ZeroTilt(*GetCreature());
    player.GetState().jumpGraceTimer = kScurryJumpGrace;
    SendToPlayerThenRabbit(HeroEvent::ScurryEnd);
    player.GetSelector().SetTimeSinceScurry(0);
    NotifyCamera(CameraNote::kScurryEnd);
}

// Climb.

void PlayerClimbBehavior::Init(const TuningData* birthValue)
{
    Bind(AsTransition(birthValue), kTuneClimbMotion, kNoBlock, 0);
    Player& player = GetPlayer();
    PlayerState& state = player.GetState();
    state.jumpGraceTimer = 0;
    Body(player).velocity = g_vecZero;
    const float height = Tune(player, kTuneClimbHeight);
    Creature& creature = *GetCreature();
    // The hero is raised onto the ladder and the camera's focus offset lowered by the same height,
    // so the focus does not jump: 30 up and -30 cancel out. OnExit has to clear the offset.
    creature.SetPosition(creature.GetPosition() + Vec4(0, 0, height, 0));
    state.cameraFocusOffset.z = -height;
    NotifyCamera(CameraNote::kClimbStart);
    SendToRabbitThenPlayer(HeroEvent::StartClimb);
    StepClimbState(true);
    m_hitTimer = 0;
    m_climbState = ClimbState::Idle;
    m_hitStarted = false;
    m_hitOver = false;
}

void PlayerClimbBehavior::UpdateBehavior(float& time)
{
    Player& player = GetPlayer();
    PlayerState& state = player.GetState();
    state.timeSinceClimb = 0;
    // m_hitOver is raised for the single update in which the timer runs out. StepClimbState must
    // read both hit flags before they are cleared below; a hit that arrives between updates keeps
    // m_hitStarted set until then.
    if (m_hitTimer > 0) {
        m_hitTimer -= time;
        if (m_hitTimer <= 0) {
            m_hitTimer = 0;
            m_hitOver = true;
        }
    }
    // Points against the ladder's normal, into the ladder, so the hero turns to face it: a normal
    // along +x gives a heading along -x.
    const Vec4 away = -Horizontal(AsDirection(state.ladderNormal));
    const float turnRate = Tune(player, kTuneClimbTurnRate);
    Creature& creature = *GetCreature();
    SteerAnglesTowards(creature, away, time, kClimbFacingBlend, turnRate);
    TurnYawTowards(creature, std::atan2(away.y, away.x), DegreesToRadians(turnRate) * time);
    VelocityRedirect();
    SoftTerrainCheck();
    const uint8_t status = AdvanceAnim(player, time);
    StepClimbState(HasAnimEnded(status));
    m_hitStarted = false;
    m_hitOver = false;
    player.CheckLadder();
}

bool PlayerClimbBehavior::ClimbMove()
{
    Player& player = GetPlayer();
    // An active jump button lets the steering through even with the stick centred, while a running
    // hit timer blocks it altogether.
    if ((StickCentred(player) && !player.GetState().jumpButtonActive) || m_hitTimer != 0) {
        return false;
    }
    Body(player).acceleration += SteeringForce();
    return true;
}

void PlayerClimbBehavior::SetClimbState(ClimbState state)
{
    m_climbState = state;
    switch (state) {
    case ClimbState::Hit:
        SendToPlayerThenRabbit(HeroEvent::ClimbHit);
        break;
    case ClimbState::Moving:
        SendToRabbitThenPlayer(HeroEvent::ClimbMove);
        break;
    case ClimbState::Idle:
        SendToPlayerThenRabbit(HeroEvent::ClimbIdle);
        break;
    }
}

/// `ended`: the climb animation has come to the end of its sequence.
void PlayerClimbBehavior::StepClimbState(bool ended)
{
    // Called before any early return, because ClimbMove is also what applies the steering force.
    // Sideways stick still steers, but only vertical stick counts as climbing for the state.
    const bool moving = ClimbMove();
    const bool climbing = StickY(GetPlayer()) != 0 && moving;
    if (ended) {
        // At the end of a sequence the state is entered again even if unchanged, so its event is
        // sent once more; while the hit timer runs, that state is Hit.
        if (m_hitTimer != 0) {
            SetClimbState(ClimbState::Hit);
            return;
        }
    } else {
        if (m_hitStarted) {
            SetClimbState(ClimbState::Hit);
            return;
        }
        // In mid-sequence only a real change gets through: Idle to Moving when climbing starts,
        // Moving to Idle when it stops. Hit holds until the timer runs out, and m_hitOver then
        // skips this switch so that the stick picks the next state.
        if (!m_hitOver) {
            switch (m_climbState) {
            case ClimbState::Hit:
                return;
            case ClimbState::Idle:
                if (climbing) {
                    SetClimbState(ClimbState::Moving);
                }
                return;
            case ClimbState::Moving:
                if (climbing) {
                    return;
                }
                break;
            }
        }
    }
    SetClimbState(climbing ? ClimbState::Moving : ClimbState::Idle);
}

bool PlayerClimbBehavior::HandleHit(PlayerHit& hit)
{
    // A second hit during the first gets another reaction and does not restart the timer. With a
    // hit time of 0.5 s, a hit at 0 and another at 0.3, the hero is still free to move again at
    // 0.5.
    if (m_hitTimer > 0) {
        hit.SetReaction(static_cast<int32_t>(HitReaction::GetSquished));
        return true;
    }
    hit.SetReaction(static_cast<int32_t>(HitReaction::KnockDown));
    m_hitStarted = true;
    m_hitTimer = Tune(GetPlayer(), kTuneClimbHitTime);
    return true;
}

void PlayerClimbBehavior::PostUpdate(float)
{
    RunGroundPostUpdate(GetPlayer());
}

void PlayerClimbBehavior::OnExit()
{
    Player& player = GetPlayer();
    PlayerState& state = player.GetState();
    ZeroTilt(*GetCreature());
    state.cameraFocusOffset.z = 0;
    state.ladderNormal = {0, 0, 0, 1};
    state.doubleJump = false;
    NotifyCamera(CameraNote::kClimbEnd);
    SendToPlayerThenRabbit(HeroEvent::EndClimb);
}

}  // namespace game
