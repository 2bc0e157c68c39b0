/*
 * Turns a turret creature by yaw and pitch, fires it, and sends events to its own script and to
 * the scripts of the hero and the rabbit. PrepareStart resets the state and resolves the bones
 * that the tick relies on. In a tick, either the stick or the stored aim proposes new angles,
 * SetYaw and SetPitch hold them to the limits and raise flags, and the later steps turn flags,
 * speeds and timers into events. The aim is set directly or refreshed from a tracked creature.
 * Both ways of steering share the two turning speeds, so a change of control carries on from the
 * current speed.
 */
#include "game/player/turret/PlayerTurret.h"

#include "anim/AnimationInst.h"
#include "core/math/Angle.h"
#include "core/math/Mat44.h"
#include "game/app/math/GameMath.h"
#include "game/creatures/trajectory/LobSolver.h"
#include "game/player/Player.h"
#include "game/player/PlayerInput.h"
#include "game/player/PlayerMoveInput.h"
#include "natives/creature/BoneNatives.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

namespace game {
namespace {

const Symbol kPlayerTurret = "playerturret"_sym;

/// Without a side limit, the limit tests see one this wide.
constexpr float kUnlimited = 1e9f;
/// A planned turn shorter than this (seconds) lands at once.
constexpr float kShortestTurn = 0.01f;
/// A pitch that moves less than this (radians) does not count as turning.
constexpr float kPitchMoveEpsilon = 0.001f;
/// The bone modifier's mask: the two turned bones by this value, the others by the default.
constexpr int kMaskTurned = 1;
constexpr int kMaskOthers = 0;

/// The smallest non-negative root of a T² + b T + c = 0.
std::optional<float> SmallestNonNegativeRoot(float a, float b, float c)
{
    // PlanTurn gets here with zero acceleration; the equation is then linear, and without b it has
    // no single root to give.
    if (a == 0) {
        if (b == 0) {
            return std::nullopt;
        }
        const float t = -c / b;
        return t >= 0 ? std::optional(t) : std::nullopt;
    }
    const float discriminant = b * b - 4 * a * c;
    if (discriminant < 0) {
        return std::nullopt;
    }
    const float root = SafeSqrt(discriminant);
    float first = (-b - root) / (2 * a);
    float second = (-b + root) / (2 * a);
    // A negative `a` reverses the order of the two roots. For a = -1, b = 1, c = 2 they come out
    // as 2 and -1; after the swap the negative one is passed over and 2 is returned.
    if (first > second) {
        std::swap(first, second);
    }
    if (first >= 0) {
        return first;
    }
    return second >= 0 ? std::optional(second) : std::nullopt;
}

// The angle and the turning speed at the end of one step, in radians and radians per second.
struct Turn {
    float angle;
    float speed;
};

/// One step of the turn from angle `from` at `speed` to `to`, ending at rest, along the cubic
/// whose duration keeps the acceleration at each end within `accel`.
Turn PlanTurn(float from, float speed, float to, float accel, float dt)
{
    constexpr float kEndSpeed = 0;
    const float distance = to - from;
    float duration = 0;
    // The cubic's acceleration is linear in time, so its extremes lie at the ends. Each end is
    // solved for the duration at which it equals +accel or -accel, and the longest duration wins.
    // From rest over distance 1 with accel 6, the start reaches +6 and the end -6 at a duration of
    // 1.
    for (const float a : {accel, -accel}) {
        const auto start = SmallestNonNegativeRoot(a, 2 * (2 * speed + kEndSpeed), -6 * distance);
        const auto end = SmallestNonNegativeRoot(a, -2 * (speed + 2 * kEndSpeed), 6 * distance);
        duration = std::max({duration, start.value_or(0), end.value_or(0)});
    }
    // Also taken when no equation has a root, as with zero speed and zero acceleration; it keeps
    // the divisions below away from a zero duration.
    if (duration <= kShortestTurn) {
        return {to, kEndSpeed};
    }
    // A step longer than the rest of the turn stops at its end, since the cubic would run back
    // past `to`.
    const float t = std::min(dt, duration);
    // With distance 1, duration 1 and no starting speed, k2 is 3 and k3 is -2: at t = 0.5 the
    // angle has moved 0.5 at speed 1.5, and at t = 1 it has arrived with speed 0.
    const float k2 = (3 * distance / duration - (2 * speed + kEndSpeed)) / duration;
    const float k3 = (-2 * distance / duration + (speed + kEndSpeed)) / (duration * duration);
    return {from + speed * t + k2 * t * t + k3 * t * t * t, speed + 2 * k2 * t + 3 * k3 * t * t};
}

/// The pitch of a direction: positive aims downward.
float PitchOf(const Vec4& direction)
{
    return -std::atan2(direction.z, Length(Horizontal(direction)));
}

// The angle about Z, zero along +x and growing toward +y, in atan2's range, so differences of
// headings must be wrapped before use.
float HeadingOf(const Vec4& direction)
{
    return std::atan2(direction.y, direction.x);
}

/// True on the frame a flag rises.
bool Rose(bool before, bool now)
{
    return now && !before;
}

}  // namespace

PlayerTurret::PlayerTurret(ScriptClass* scriptClass) : ZubCreatureScript(scriptClass) {}

// The modifier belongs to the creature, which may already be gone; then there is nothing to remove
// it from.
PlayerTurret::~PlayerTurret()
{
    if (Creature* creature = GetCreature(); creature && m_boneModifier) {
        KillBoneModifier(*creature, m_boneModifier);
    }
}

// The class test comes before the cast, so null, a creature without a script and a script of
// another class all give null.
PlayerTurret* PlayerTurret::Of(const Creature* creature)
{
    BaseCreatureScript* script = creature ? creature->GetScriptObject() : nullptr;
    return script && script->IsA(kPlayerTurret) ? static_cast<PlayerTurret*>(script) : nullptr;
}

// An unbound member reads as 0, which for a limit or a speed means no movement.
float PlayerTurret::Value(const ScriptMember<float>& member) const
{
    return member.IsBound() ? member.Get(*this) : 0;
}

// The member holds degrees; the result is in radians, as are all angles and turning speeds kept
// here.
float PlayerTurret::Degrees(const ScriptMember<float>& member) const
{
    return DegreesToRadians(Value(member));
}

float PlayerTurret::SideLimit() const
{
    const bool limited = s_sideAngleLimited.IsBound() && s_sideAngleLimited.Get(*this);
    return limited ? Degrees(s_maxSideAngle) : kUnlimited;
}

// The rotation at this moment becomes the base that side limits are measured from. The shot timer
// starts at 0, so the player's first shot also waits for the reload time. Bones are resolved
// before MakeBoneModifier, which needs the yaw and pitch bones.
void PlayerTurret::PrepareStart(int value)
{
    ZubCreatureScript::PrepareStart(value);
    const Creature* creature = GetCreature();
    m_baseYaw = creature ? GameMath::WrapAnglePi(creature->GetRotation().z) : 0;
    m_pitchSpeed = m_yawSpeed = m_pitch = 0;
    m_previous = m_current = {};
    m_fireRequested = m_scriptFire = m_postFireSent = false;
    m_timeSinceShot = 0;
    m_rawTarget = m_aim = g_vecZero;
    StopTracking();
    m_lobDistance = kDefaultLobDistance;
    m_lobGravity = kDefaultLobGravity;
    m_lobLow = true;
    m_moveDirection = MoveDirection::Idle;
    m_yawBone = ResolveBone(s_boneYaw);
    m_pitchBone = ResolveBone(s_bonePitch);
    m_heroAttachBone = ResolveBone(s_boneDorskAttach);
    m_spawnBone = ResolveBone(s_boneProjectileSpawn);
    m_rabbitAttachBone = ResolveBone(s_bonePelloryAttach);
    MakeBoneModifier();
}

// Expects a bone id in the member and replaces it with the bits of the found bone's reference,
// while native code keeps the returned id. A bone that isn't found leaves -1 in both; an unbound
// member or missing data gives -1 and writes nothing.
int PlayerTurret::ResolveBone(const ScriptMember<int32_t>& member)
{
    if (!member.IsBound() || !GetData()) {
        return -1;
    }
    const Creature* creature = GetCreature();
    const AnimationInst* animation = creature ? creature->GetAnimInst() : nullptr;
    const int id = member.Get(*this);
    const BoneRef bone = animation ? animation->FindBone(id) : BoneRef{};
    if (!bone.IsValid()) {
        member.Set(*this, -1);
        return -1;
    }
    // Later readers of the member take the reference that it now holds.
    int32_t word = 0;
    static_assert(sizeof word == sizeof bone);
    std::memcpy(&word, &bone, sizeof word);
    member.Set(*this, word);
    return id;
}

void PlayerTurret::MakeBoneModifier()
{
    Creature* creature = GetCreature();
    if (!creature) {
        return;
    }
    // A repeated start would otherwise leave the earlier modifier on the creature beside the new
    // one.
    if (m_boneModifier) {
        KillBoneModifier(*creature, m_boneModifier);
        m_boneModifier = 0;
    }
    const int32_t bones[] = {m_yawBone, m_pitchBone};
    m_boneModifier = CreateBoneModifier(*creature, kBoneLayer, bones, kMaskTurned, kMaskOthers);
}

// Does nothing when the state doesn't change, so start and end events alternate. Giving up control
// also drops tracking, but a stored aim remains and the turret steers toward it again.
void PlayerTurret::SetPlayerControlled(bool on)
{
    if (on == m_playerControlled) {
        return;
    }
    m_playerControlled = on;
    if (!on) {
        StopTracking();
        Send_onplayercontrolend(*this);
        return;
    }
    // UpdateMoveDirection reports only changes, so the heroes need the current direction once when
    // control begins.
    SendToHeroes(Send_onturretmovedirchanged, static_cast<int>(m_moveDirection));
    Send_onplayercontrolstart(*this);
}

void PlayerTurret::SendToHeroes(const ScriptEvent<void(int)>& event, int value) const
{
    for (const Creature* hero : {GetPlayerHeroCreature(), GetRabbitCreature()}) {
        if (ScriptObject* script = hero ? hero->GetScriptObject() : nullptr) {
            event(*script, value);
        }
    }
}

// Aiming.

Vec4 PlayerTurret::GetSpawnPoint() const
{
    const Creature* creature = GetCreature();
    if (!creature) {
        return g_vecZero;
    }
    // Without a spawn bone, shots start from the creature's own position.
    return m_spawnBone >= 0 ? creature->GetBonePosition(m_spawnBone) : creature->GetPosition();
}

float PlayerTurret::GetSpawnBonePitch() const
{
    const Creature* creature = GetCreature();
    if (!creature || m_spawnBone < 0) {
        return 0;
    }
    // The first row of the bone's matrix is taken as its forward direction.
    const Mat44 bone = creature->GetBoneMatrix(m_spawnBone);
    return PitchOf(AsDirection(bone[0]));
}

/// Turns the world point into the turret's frame: its heading from the base, and its pitch, each
/// held to the turret's limits, at the point's distance.
Vec4 PlayerTurret::NormalizeTarget(const Vec4& target) const
{
    const Creature* creature = GetCreature();
    if (!creature) {
        return g_vecZero;
    }
    const Vec4 offset = AsDirection(target - creature->GetPosition());
    const float side = SideLimit();
    // With a base of 90 degrees and a target heading of 120, the yaw is 30, or 20 under a side
    // limit of 20. The unlimited width never clamps a wrapped angle.
    const float yaw = ClampFloat(GameMath::WrapAnglePi(HeadingOf(offset) - m_baseYaw), -side, side);
    const float pitch =
        ClampFloat(PitchOf(offset), -Degrees(s_maxUpAngle), Degrees(s_maxDownAngle));
    const float distance = Length(offset);
    return Vec4{std::cos(pitch) * std::cos(yaw), std::cos(pitch) * std::sin(yaw), -std::sin(pitch),
                0} *
               distance +
           kOrigin;
}

/// Aims from where the spawn bone will be once the turret faces the target.
void PlayerTurret::AimFlatAt(const Vec4& target)
{
    m_rawTarget = target;
    const Creature* creature = GetCreature();
    if (!creature) {
        return;
    }
    const Vec4 pivot = creature->GetPosition();
    Vec4 arm = AsDirection(GetSpawnPoint() - pivot);
    // For a turret at the origin facing +x with its spawn point 1 ahead and a target at (0, 10),
    // the arm turns by 90 degrees to (0, 1) and the aim becomes (0, 9). Only the heading is
    // predicted; the arm keeps the height that the present pitch gives it.
    const float turn = HeadingOf(AsDirection(target - pivot)) - creature->GetRotation().z;
    VectorRotateZ(arm, turn);
    m_aim = AsDirection(target - (pivot + arm));
}

// Solves from the creature's position rather than from the spawn bone, unlike the flat aim.
// Steering uses only the direction of the launch vector.
void PlayerTurret::AimLobAt(const Vec4& target, float maxDistance, float gravity, bool low)
{
    m_rawTarget = target;
    const Creature* creature = GetCreature();
    if (!creature) {
        return;
    }
    Vec4 launch;
    LobSolver(creature->GetPosition(), target, gravity).SolveGivenMaxDist(low, launch, maxDistance);
    m_aim = AsDirection(launch);
}

// Only stores the target, weakly; SteerTowardsAim recomputes the aim from its position on each
// tick without player control.
void PlayerTurret::TrackCreatureFlat(Creature* target)
{
    m_tracked = WeakPtr<Creature>(target);
    m_tracking = Tracking::Flat;
}

void PlayerTurret::TrackCreatureLob(Creature* target, float maxDistance, float gravity, bool low)
{
    m_tracked = WeakPtr<Creature>(target);
    m_tracking = Tracking::Lob;
    m_lobDistance = maxDistance;
    m_lobGravity = gravity;
    m_lobLow = low;
}

// Leaves m_aim alone, so the turret finishes turning toward the last aim.
void PlayerTurret::StopTracking()
{
    m_tracked = WeakPtr<Creature>();
    m_tracking = Tracking::None;
}

bool PlayerTurret::IsTrackWithinConstraints() const
{
    const Creature* tracked = m_tracked.Get();
    const Creature* creature = GetCreature();
    if (!tracked || !creature) {
        return false;
    }
    // Measures the real, unclamped direction. With 30 degrees up and 10 down allowed, the pitch
    // must lie from -30 to 10, because up is negative.
    const Vec4 offset = AsDirection(tracked->GetPosition() - creature->GetPosition());
    const float heading = GameMath::WrapAnglePi(HeadingOf(offset) - m_baseYaw);
    const float pitch = PitchOf(offset);
    const float distance = Length(offset);
    return std::fabs(heading) <= SideLimit() && pitch >= -Degrees(s_maxUpAngle) &&
           pitch <= Degrees(s_maxDownAngle) && distance >= Value(s_minRange) &&
           distance <= Value(s_maxRange);
}

// The tick.

bool PlayerTurret::Tick(float dt)
{
    Creature* creature = GetCreature();
    if (creature && GetData()) {
        // The setters only raise flags, so these must start cleared. The order below matters:
        // events need the flags from both setters, the post-fire event sends the direction just
        // updated, and m_previous is replaced last so that rises and falls can still be seen.
        m_current = {};
        m_timeSinceShot += dt;
        float yaw = creature->GetRotation().z;
        float pitch = m_pitch;
        if (m_playerControlled) {
            SteerFromStick(dt, yaw, pitch);
        } else {
            SteerTowardsAim(dt, yaw, pitch);
        }
        SetYaw(yaw);
        SetPitch(pitch);
        SendFlagEvents();
        UpdateFiring();
        UpdateMoveDirection();
        UpdatePostFire();
        UpdateTrackConstraints();
        m_previous = m_current;
    }
    return ZubCreatureScript::Tick(dt);
}

/// The stick drives the turning speeds, each ramped at its acceleration.
void PlayerTurret::SteerFromStick(float dt, float& yaw, float& pitch)
{
    const Player* player = game::GetPlayer();
    const PlayerMoveInput* stick = player ? player->GetMoveInput() : nullptr;
    const float x = stick ? stick->GetX() : 0;
    const float y = stick ? stick->GetY() : 0;
    // Tells that the stick is in use, even when a limit keeps the turret from moving.
    m_current.input = stick && !stick->IsCentred();

    const Ramp side =
        MoveTowards(m_yawSpeed, -x * Degrees(s_maxSideSpeed), Degrees(s_sideAccel), dt);
    m_yawSpeed = side.value;
    yaw += side.distance;

    // The stick, not the current motion, picks the pair of settings. A released stick counts as
    // down, so even an upward tilt is braked with s_downAccel.
    const bool down = y >= 0;
    const Ramp tilt = MoveTowards(m_pitchSpeed, y * Degrees(down ? s_maxDownSpeed : s_maxUpSpeed),
                                  Degrees(down ? s_downAccel : s_upAccel), dt);
    m_pitchSpeed = tilt.value;
    pitch += tilt.distance;
}

/// Follows the tracked creature, if any, and turns toward the aim along planned curves.
void PlayerTurret::SteerTowardsAim(float dt, float& yaw, float& pitch)
{
    // If the tracked creature is gone, the last aim stays in force.
    if (const Creature* tracked = m_tracked.Get()) {
        if (m_tracking == Tracking::Lob) {
            AimLobAt(tracked->GetPosition(), m_lobDistance, m_lobGravity, m_lobLow);
        } else if (m_tracking != Tracking::None) {
            AimFlatAt(tracked->GetPosition());
        }
    }
    if (VectorIsNearZero(m_aim)) {
        return;
    }
    // s_upAccel plans the tilt in both directions here.
    const Turn tilt = PlanTurn(m_pitch, m_pitchSpeed, PitchOf(m_aim), Degrees(s_upAccel), dt);
    m_pitchSpeed = tilt.speed;
    pitch = tilt.angle;
    // Places the target within half a turn of the present yaw, so the shorter way is taken: from
    // 170 degrees to an aim of -170 the target is 190, a turn of 20.
    const float target = yaw + GameMath::WrapAnglePi(HeadingOf(m_aim) - yaw);
    const Turn side = PlanTurn(yaw, m_yawSpeed, target, Degrees(s_sideAccel), dt);
    m_yawSpeed = side.speed;
    yaw = side.angle;
}

// Yaw turns the whole creature. Like SetPitch, it needs a creature, which Tick has checked.
void PlayerTurret::SetYaw(float yaw)
{
    Creature& creature = *GetCreature();
    Vec4 rotation = creature.GetRotation();
    const float limit = SideLimit();
    float next = 0;
    if (limit < kUnlimited) {
        const float offset = GameMath::WrapAnglePi(yaw - m_baseYaw);
        const float held = ClampFloat(offset, -limit, limit);
        if (held != offset) {
            // Without this the speed would keep building against the limit and delay the turn
            // back.
            m_yawSpeed = 0;
            m_current.yawLimit = true;
        }
        next = m_baseYaw + held;
    } else {
        // Adds the wrapped difference to the current rotation, so the angle stays continuous
        // across half a turn.
        next = rotation.z + GameMath::WrapAnglePi(yaw - rotation.z);
    }
    if (next != rotation.z) {
        m_current.moved = true;
    }
    rotation.z = next;
    creature.SetRotation(rotation);
}

void PlayerTurret::SetPitch(float pitch)
{
    const float held = ClampFloat(pitch, -Degrees(s_maxUpAngle), Degrees(s_maxDownAngle));
    if (held != pitch) {
        m_pitchSpeed = 0;
        m_current.pitchLimit = true;
    }
    if (std::fabs(held - m_pitch) > kPitchMoveEpsilon) {
        m_current.moved = true;
    }
    // Stored even when the change is too small to count as movement, so slow tilting still adds
    // up.
    m_pitch = held;
    // Pitch turns only the pitch bone, through the modifier, and leaves the creature's rotation
    // alone.
    if (BoneModifier* modifier = FindBoneModifier(*GetCreature(), m_boneModifier);
        modifier && m_pitchBone >= 0) {
        modifier->SetRotation(m_pitchBone, {0, m_pitch, 0, 0});
    }
}

void PlayerTurret::SendFlagEvents()
{
    if (Rose(m_previous.moved, m_current.moved)) {
        // Swapping the arguments of Rose detects a falling flag, here and for the input below.
        Send_onmovestart(*this);
    } else if (Rose(m_current.moved, m_previous.moved)) {
        Send_onmoveend(*this);
    }
    // Pitch and yaw are tested apart, so reaching both limits in one tick sends the event twice.
    // Pushing on against a limit sends nothing more until the flag has dropped.
    if (Rose(m_previous.pitchLimit, m_current.pitchLimit)) {
        Send_onhitconstraint(*this);
    }
    if (Rose(m_previous.yawLimit, m_current.yawLimit)) {
        Send_onhitconstraint(*this);
    }
    if (Rose(m_previous.input, m_current.input)) {
        Send_oninputsstart(*this);
    } else if (Rose(m_current.input, m_previous.input)) {
        Send_oninputsend(*this);
    }
}

void PlayerTurret::UpdateFiring()
{
    const bool smash = IsPlayerActionHeld(PlayerInput::SmashButtonId);
    // Held buttons are read again after each reload, so holding one fires repeatedly. A script's
    // request doesn't wait for the reload time.
    if (m_playerControlled && m_timeSinceShot >= Value(s_reloadTime)) {
        m_fireRequested = smash || IsPlayerActionHeld(PlayerInput::WhipButtonId);
    }
    if (!m_fireRequested && !m_scriptFire) {
        return;
    }
    // A script's request takes precedence over a held button. With the target no farther than
    // s_minRange, Send_onfire is left out, but the request is still used up and the timer
    // restarts.
    if (m_scriptFire) {
        const Vec4 offset = AsDirection(m_rawTarget - GetCreature()->GetPosition());
        if (Length(offset) > Value(s_minRange)) {
            Send_onfire(*this, static_cast<int>(FireSource::Script));
        }
    } else {
        Send_onfire(*this, static_cast<int>(smash ? FireSource::Smash : FireSource::Whip));
    }
    if (m_playerControlled) {
        for (const Creature* hero : {GetPlayerHeroCreature(), GetRabbitCreature()}) {
            if (ScriptObject* script = hero ? hero->GetScriptObject() : nullptr) {
                Send_onturretfire(*script);
            }
        }
    }
    m_fireRequested = m_scriptFire = m_postFireSent = false;
    m_timeSinceShot = 0;
}

void PlayerTurret::UpdateMoveDirection()
{
    const float idle = Degrees(s_maxIdleSpeed);
    MoveDirection direction = MoveDirection::Idle;
    // Compares the combined speed with the idle threshold in squares, which spares a root. The
    // faster axis then names the direction, and a tie goes to yaw: pitch 0.2 with yaw -0.5 gives
    // Right.
    if (m_pitchSpeed * m_pitchSpeed + m_yawSpeed * m_yawSpeed >= idle * idle) {
        if (std::fabs(m_yawSpeed) < std::fabs(m_pitchSpeed)) {
            direction = m_pitchSpeed > 0 ? MoveDirection::Down : MoveDirection::Up;
        } else {
            direction = m_yawSpeed > 0 ? MoveDirection::Left : MoveDirection::Right;
        }
    }
    if (direction == m_moveDirection) {
        return;
    }
    m_moveDirection = direction;
    if (m_playerControlled) {
        SendToHeroes(Send_onturretmovedirchanged, static_cast<int>(direction));
    }
}

// Runs once per shot, after s_postFireTime. A new shot restarts the timer, so in a burst with
// shorter gaps only the last shot gets here. The shot is marked as done without player control
// too, though the heroes are then told nothing.
void PlayerTurret::UpdatePostFire()
{
    if (m_postFireSent || m_timeSinceShot < Value(s_postFireTime)) {
        return;
    }
    if (m_playerControlled) {
        SendToHeroes(Send_onturretpostfire, static_cast<int>(m_moveDirection));
    }
    m_postFireSent = true;
}

void PlayerTurret::UpdateTrackConstraints()
{
    // Losing or dropping the tracked creature counts as outside, so it sends the outside event if
    // the creature was within before.
    const bool within = IsTrackWithinConstraints();
    if (within == m_trackWithinConstraints) {
        return;
    }
    m_trackWithinConstraints = within;
    if (within) {
        Send_ontrackedcreaturewithinconstraints(*this);
    } else {
        Send_ontrackedcreatureoutsideconstraints(*this);
    }
}

}  // namespace game
