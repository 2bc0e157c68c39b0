/*
 * Carries out a walker script's requests to turn or walk straight at something, one tick at a
 * time. `Update` checks that creature and script still exist and hands over to the request's
 * `Step`, which measures the way left, ramps the script's turn and move speeds, tests for an end,
 * and only then turns and walks. The speeds live on the script, so a new request starts with
 * whatever the last one left there. `End` merely records the outcome; `Abort` is what gives
 * gravity back and fires the finish event. The prediction requests get their direction from
 * `InterceptVelocity`, with a speed drawn by `ChaseSpeed`.
 */
#include "game/planner/walkers/WalkerMoveTasks.h"

#include "collision/CollisionQueries.h"
#include "core/math/Random.h"
#include "game/app/math/GameMath.h"
#include "game/creatures/physics/CreaturePhysicsScript.h"
#include "game/planner/walkers/WalkerScript.h"
#include "scene/Creature.h"

#include <cmath>

namespace game {
namespace {

constexpr float kTwoPi = 6.2831853f;
constexpr float kDegreesToRadians = 0.017453292f;
/// The prediction turn's tolerance: one degree.
constexpr float kPredictTolerance = 0.017453292f;

enum class TurnRule : int32_t { Positive = 0, Negative = 1, Shorter = 2 };

float YawOf(const Vec4& direction)
{
    return std::atan2(direction.y, direction.x);
}

// The signed yaw left to turn, in radians. Wrapping the difference picks the shorter way: facing
// 3.0 with a direction at -3.0 gives -6.0, which wraps to 0.283. Only x and y of `direction`
// count, so its length does not matter.
float RemainingAngle(const Creature& creature, const Vec4& direction)
{
    return GameMath::WrapAnglePi(YawOf(direction) -
                                 GameMath::WrapAnglePi(creature.GetRotation().z));
}

/// Turns the facing by at most the current turn rate toward `angle` left, beyond `tolerance`.
void TurnStep(WalkerScript& script, Creature& creature, float angle, float tolerance, float dt)
{
    const float rate = WalkerScript::s_currTurnSpeed.Get(script) * kDegreesToRadians;
    Vec4 angles = creature.GetRotation();
    // The turn speed is in degrees per second and the angles are in radians. At 90 and a dt of 0.1
    // the step is at most 0.157, so a remaining 0.1 is closed exactly and not overshot.
    if (angle > tolerance) {
        angles.z += std::min(angle, rate * dt);
    } else if (angle < -tolerance) {
        angles.z += std::max(angle, -rate * dt);
    } else {
        return;
    }
    angles.z = GameMath::WrapAnglePi(angles.z);
    creature.SetRotation(angles);
    // The walk goes along the matrix's forward axis.
    creature.UpdateWorldMatrix();
}

Vec4 Flat(const Vec4& v)
{
    return {v.x, v.y, 0, 0};
}

}  // namespace

Vec4 HeroVelocity()
{
    const ZubCreatureScript* script = ZubCreatureScript::Of(ZubCreatureScript::GetPlayer());
    return script ? script->GetVelocity() : Vec4{0, 0, 0, 0};
}

// A moving request switches the script's gravity off for as long as it lasts, because `MoveStep`
// does its own falling and ground probe; with both at work, `PostTick` would add to the fall speed
// a second time. `m_finish` is kept as a reference, so the event passed in must outlive the
// request.
WalkerMoveTask::WalkerMoveTask(Creature& creature, const FinishEvent& finish, bool moves)
    : m_creature(&creature), m_owner(WalkerScript::Of(&creature)), m_finish(finish), m_moves(moves)
{
    EnableMarkReferences();
    if (m_owner && moves) {
        WalkerScript::s_gravityOn.Set(*m_owner, false);
    }
}

void WalkerMoveTask::MarkReferences()
{
    Grey(m_owner);
}

// Still does its work after `End`, since the owner is set until here. Owner and active flag are
// cleared before the event goes out, so a handler that aborts this request again gets no second
// event.
void WalkerMoveTask::Abort()
{
    if (!m_owner && !m_active) {
        return;
    }
    m_active = false;
    m_creature = nullptr;
    // Holds the script while its handler runs, now that the member has let go of it.
    const GCRootPtr<WalkerScript> script = m_owner.Get();
    m_owner = nullptr;
    if (script) {
        if (m_moves) {
            // Must come before the event: a handler may start the next moving request, which
            // switches gravity off again, and that has to stand.
            WalkerScript::s_gravityOn.Set(*script, true);
        }
        m_finish(*script, m_result);
    }
}

void WalkerMoveTask::Update(float dt)
{
    if (!m_active || dt <= 0.0f) {
        return;
    }
    Creature* creature = m_creature.Get();
    WalkerScript* script = m_owner.Get();
    if (!creature || !script) {
        End(false);
        return;
    }
    Step(*script, *creature, dt);
}

void WalkerMoveTask::End(bool result)
{
    m_active = false;
    m_result = result;
}

// `remaining` may be negative, as when a creature moving away is already beyond its distance; that
// counts as arrived.
bool WalkerMoveTask::EndOnArrival(float remaining)
{
    if (remaining < kArrivalDistance) {
        End(true);
        return true;
    }
    return false;
}

bool WalkerMoveTask::EndWhenStuck(const WalkerScript& script)
{
    // The exact comparison with 0 works because the speed ramp lands on its goal and does not
    // creep toward it. Callers must ramp the speed first, or a request starting from rest would
    // fail in its first step.
    if (script.HadSteepContactThisTick() || WalkerScript::s_currMoveSpeed.Get(script) == 0.0f) {
        End(false);
        return true;
    }
    return false;
}

void WalkerMoveTask::WalkOn(WalkerScript& script, float dt, float remaining)
{
    script.MoveStep(dt, std::min(WalkerScript::s_currMoveSpeed.Get(script) * dt, remaining));
}

// The turn speed is ramped before the move speed, because the goal of the move speed shrinks with
// the current turn speed. Both ends are tested before anything moves, so the last step leaves the
// creature where it is.
void WalkerMoveTask::MoveToward(WalkerScript& script, Creature& creature, const Vec4& direction,
                                float dt, float remaining)
{
    const float angle = RemainingAngle(creature, direction);
    script.UpdateTurnSpeed(dt, angle);
    script.UpdateMoveSpeed(dt);
    if (EndOnArrival(remaining) || EndWhenStuck(script)) {
        return;
    }
    if (std::fabs(angle) <= kTolerance) {
        script.StopTurning();
    } else {
        TurnStep(script, creature, angle, kTolerance, dt);
    }
    WalkOn(script, dt, remaining);
}

bool WalkerMoveTask::TurnByRule(WalkerScript& script, Creature& creature, const Vec4& target,
                                float dt)
{
    float angle = RemainingAngle(creature, target - creature.GetPosition());
    // The rule below may replace the angle a by the other way round, 2π - a, but the ramp uses
    // sin(a / 2), which is the same for both: 0.5 and 5.78 each give 0.247.
    script.UpdateTurnSpeed(dt, angle);
    switch (static_cast<TurnRule>(WalkerScript::s_dirOfTurn.Get(script))) {
    case TurnRule::Positive:
        // Forces a left turn: a target at -0.5 is treated as 5.78 to the left.
        if (angle < 0) {
            angle += kTwoPi;
        }
        if (angle <= kTolerance) {
            return false;
        }
        break;
    case TurnRule::Negative:
        if (angle > 0) {
            angle -= kTwoPi;
        }
        if (angle >= -kTolerance) {
            return false;
        }
        break;
    case TurnRule::Shorter:
        if (std::fabs(angle) <= kTolerance) {
            return false;
        }
        break;
    default:
        return true;  // Other rules neither turn nor finish.
    }
    TurnStep(script, creature, angle, kTolerance, dt);
    return true;
}

void WalkerCreatureTask::Step(WalkerScript& script, Creature& creature, float dt)
{
    if (Creature* other = m_other.Get()) {
        StepBy(script, creature, *other, dt);
    } else {
        End(false);
    }
}

TurnToPosTask::TurnToPosTask(Creature& creature, const Vec4& target)
    : WalkerPointTask(creature, WalkerScript::Send_onturntoposfinish, false, target)
{
}

void TurnToPosTask::Step(WalkerScript& script, Creature& creature, float dt)
{
    if (!TurnByRule(script, creature, m_target, dt)) {
        // There is no return here: the terrain alignment below still runs in the step that ends
        // the turn.
        End(true);
    }
    if (WalkerScript::s_terrainAlignSpeed.Get(script) > 0.0f && !script.HasSubclassWord()) {
        const Vec4 from = creature.GetPosition() + Vec4{0, 0, WalkerScript::kProbeRaise, 0};
        Vec4 to = creature.GetPosition() - Vec4{0, 0, WalkerScript::kProbeDrop, 0};
        CollisionHit hit;
        if (CollisionRayCast(from, to, creature.GetCollisionOwner(), &hit,
                             WalkerScript::kGroundMask, ProbeMode::kSolid)) {
            // With physics attached the hit goes to the physics; the alignment and the probe event
            // belong to scripts without it.
            if (CreaturePhysicsScript* physics = script.GetPhysics()) {
                physics->BounceOffSurface(hit);
            } else {
                script.AlignToTerrain(hit.normal, dt);
                WalkerScript::Send_ongravityprobehitsolid(script);
            }
        }
    }
}

MoveToPosTask::MoveToPosTask(Creature& creature, const Vec4& target)
    : WalkerPointTask(creature, WalkerScript::Send_onmovetoposfinish, true, target)
{
}

void MoveToPosTask::Step(WalkerScript& script, Creature& creature, float dt)
{
    // The distance includes height, and is taken before the step that it limits.
    const float remaining = Distance(m_target, creature.GetPosition());
    script.UpdateMoveSpeed(dt);
    if (EndOnArrival(remaining) || EndWhenStuck(script)) {
        return;
    }
    WalkOn(script, dt, remaining);
}

MoveTurnToPosTask::MoveTurnToPosTask(Creature& creature, const Vec4& target)
    : WalkerPointTask(creature, WalkerScript::Send_onmoveturntoposfinish, true, target)
{
    const Vec4 flat = Flat(target - creature.GetPosition());
    // Too close for a reliable direction. The request is then inactive from the start, `Step`
    // never runs and the plane stays zero, yet `Abort` still reports the success.
    if (LengthSquared(flat) < 1.0f) {
        End(true);
        return;
    }
    m_planeNormal = Normalize(flat);
    m_planeOffset = Dot(m_planeNormal, target);
}

/// It has arrived once it is past the plane through the target that faced it at the start.
void MoveTurnToPosTask::Step(WalkerScript& script, Creature& creature, float dt)
{
    if (!TurnByRule(script, creature, m_target, dt)) {
        // A leftover turn speed would go on holding down the walking speed.
        script.StopTurning();
    }
    // The speed must rise here too, or the request could never start walking.
    script.UpdateMoveSpeed(dt);
    const float remaining = Distance(m_target, creature.GetPosition());
    // The normal has no z, so height plays no part. From (0, 0) to (10, 0) the normal is (1, 0)
    // and the offset 10; at (10.5, 3) the result is 0.5, which is past the plane and ends the walk
    // although the target is still 3 away.
    const bool passed = Dot(m_planeNormal, creature.GetPosition()) - m_planeOffset > 0.0f;
    if (EndOnArrival(passed ? 0.0f : remaining) || EndWhenStuck(script)) {
        return;
    }
    WalkOn(script, dt, remaining);
}

MoveToCreatureTask::MoveToCreatureTask(Creature& creature, Creature& target)
    : WalkerCreatureTask(creature, target, WalkerScript::Send_onmovetocreaturefinish, true)
{
}

void MoveToCreatureTask::StepBy(WalkerScript& script, Creature& creature, Creature& target,
                                float dt)
{
    const Vec4 d = target.GetPosition() - creature.GetPosition();
    MoveToward(script, creature, d, dt, Length(d));
}

MoveAwayCreatureTask::MoveAwayCreatureTask(Creature& creature, Creature& other, float distance)
    : WalkerCreatureTask(creature, other, WalkerScript::Send_onmoveawaycreaturefinish, true),
      m_distance(distance)
{
}

void MoveAwayCreatureTask::StepBy(WalkerScript& script, Creature& creature, Creature& other,
                                  float dt)
{
    const Vec4 d = creature.GetPosition() - other.GetPosition();
    // What is left is the gap still missing: 500 wanted and 320 reached leaves 180. The direction
    // is taken anew each step, so it follows the other creature's movements.
    MoveToward(script, creature, d, dt, m_distance - Length(d));
}

MoveToPredictPlayerPosTask::MoveToPredictPlayerPosTask(Creature& creature, Creature& target,
                                                       int32_t speedMode)
    : WalkerCreatureTask(creature, target, WalkerScript::Send_onmovetopredictplayerposfinish, true),
      m_speedMode(speedMode)
{
}

void MoveToPredictPlayerPosTask::StepBy(WalkerScript& script, Creature& creature, Creature& target,
                                        float dt)
{
    const Vec4 d = target.GetPosition() - creature.GetPosition();
    const float speed = ChaseSpeed(m_speedMode, WalkerScript::s_currMoveSpeed.Get(script), false);
    Vec4 velocity;
    Vec4 aim = d;
    // Without an intercept the creature heads straight for the target. Only the yaw of `aim` is
    // used; arrival goes by the real distance.
    if (InterceptVelocity(Flat(creature.GetPosition()), d, HeroVelocity(), speed, velocity)) {
        aim = Normalize(velocity) * Length(d);
    }
    MoveToward(script, creature, aim, dt, Length(d));
}

TurnToPredictPlayerPosTask::TurnToPredictPlayerPosTask(Creature& creature, Creature& target,
                                                       int32_t speedMode, float speed)
    : WalkerCreatureTask(creature, target, WalkerScript::Send_onturntopredictplayerposfinish,
                         false),
      m_aim(target.GetPosition() - creature.GetPosition()),
      m_speedMode(speedMode),
      m_baseSpeed(speed)
{
}

void TurnToPredictPlayerPosTask::StepBy(WalkerScript& script, Creature& creature, Creature& target,
                                        float dt)
{
    WalkerScript::Send_onturntopredictplayerposupdate(script, &target);
    // The handler of the update event may have ended either creature or aborted this request,
    // which clears `m_creature`. So both are looked up again before `target` and `creature` are
    // used.
    if (!GetOther() || !m_creature.Get()) {
        End(false);
        return;
    }
    const Vec4 d = Flat(target.GetPosition() - creature.GetPosition());
    const float speed = ChaseSpeed(m_speedMode, m_baseSpeed, true);
    Vec4 velocity;
    // When there is no intercept the last aim stays, at first the direction to the target at the
    // making of the request.
    if (InterceptVelocity(Flat(creature.GetPosition()), d, HeroVelocity(), speed, velocity)) {
        m_aim = velocity;
    }
    const float angle = RemainingAngle(creature, m_aim);
    script.UpdateTurnSpeed(dt, angle);
    TurnStep(script, creature, angle, kPredictTolerance, dt);
}

float ChaseSpeed(int32_t mode, float base, bool turning)
{
    // {lowest share, spread} of the base speed, by mode.
    struct Share {
        float low;
        float spread;
    };
    constexpr Share kMove[] = {{0.25f, 1.5f}, {0.75f, 0.5f}, {1.0f, 0.0f}};
    constexpr Share kTurn[] = {{0.1f, 1.8f}, {0.25f, 1.5f}, {1.0f, 0.0f}};
    if (mode < 0 || mode > 2) {
        return 0.0f;
    }
    // The middle of each range is the base speed itself. With a base of 400, moving in mode 1, u =
    // 0.2 gives 400 * (0.75 + 0.1) = 340. An unknown mode gives 0 and draws no random number.
    const Share& share = (turning ? kTurn : kMove)[mode];
    const float u = g_random.NextUnit();
    return base * (share.low + share.spread * u);
}

bool InterceptVelocity(const Vec4& from, const Vec4& direction, const Vec4& targetVelocity,
                       float speed, Vec4& velocity)
{
    // The wanted velocity is the target's velocity plus some amount along the line to the target,
    // and its length must be `speed`. That is where a ray from `from` leaves a sphere of radius
    // `speed` around `from - targetVelocity`. For direction (1, 0), target velocity (0, 3) and
    // speed 5 the result is (4, 3): its sideways part matches the target and the remaining 4
    // closes the gap.
    const Vec4 centre = Flat(from - targetVelocity) + Vec4{0, 0, 0, 1};
    Vec4 point;
    if (!RaySphereIntersect(from, Normalize(Flat(direction)), centre, speed * speed, point)) {
        return false;
    }
    velocity = Flat(point - centre);
    return true;
}

}  // namespace game
