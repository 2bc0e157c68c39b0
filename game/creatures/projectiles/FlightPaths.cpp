/*
 * Sets the velocity of a body's first mass at launch, then adjusts it on each update before the
 * body steps and moves the anchor. After the launch a flat path leaves the velocity alone, a lob
 * adds gravity, and a boomerang steers toward an aim point. A boomerang goes from outbound to
 * returning to locked and never back: the return aims at the thrower, and the lock lifts the turn
 * limit and tells the thrower's script.
 */
#include "game/creatures/projectiles/FlightPaths.h"

#include "core/object/GCPtr.h"
#include "game/app/math/GameMath.h"
#include "game/creatures/trajectory/LobSolver.h"
#include "scene/SceneObject.h"
#include "scene/script/CreatureScript.h"

namespace game {
namespace {

/// The creature's position plus `offset` turned with the creature's heading.
Vec4 AimPointOf(const Creature& creature, Vec4 offset)
{
    // Only the heading turns the offset; the creature's pitch and roll leave it as it is.
    VectorRotateZ(offset, creature.GetRotation().z);
    return AsPoint(creature.GetPosition() + offset);
}

}  // namespace

void FlatFlightPath::Start(const Vec4& target, float speed, float deflection)
{
    StartAlong(target - GetAnchor(), speed, deflection);
}

void FlatFlightPath::StartAlong(const Vec4& direction, float speed, float deflection)
{
    GetMass().velocity = AsDirection(RandomDeflect(Normalize(direction) * speed, deflection));
}

void LobFlightPath::Launch(const Vec4& target, float maxDistance, float gravity, bool flat,
                           float deflection)
{
    m_gravity = gravity;
    Vec4 velocity;
    LobSolver(GetAnchor(), target, gravity).SolveGivenMaxDist(flat, velocity, maxDistance);
    SetVelocity(velocity, deflection);
}

void LobFlightPath::LaunchGivenPitch(const Vec4& target, float pitch, float fallbackDistance,
                                     float gravity, float deflection)
{
    m_gravity = gravity;
    Vec4 velocity;
    LobSolver(GetAnchor(), target, gravity).SolveGivenPitch(velocity, pitch, fallbackDistance);
    SetVelocity(velocity, deflection);
}

void LobFlightPath::LaunchAlong(const Vec4& direction, float distance, float gravity,
                                float deflection)
{
    m_gravity = gravity;
    // The speed fits a 45-degree shot, so other pitches fall short on level ground: with distance
    // 10, a direction 15 degrees up lands at about 5.
    SetVelocity(Normalize(direction) * LobSolver::SpeedForDistance(distance, gravity), deflection);
}

void LobFlightPath::SetVelocity(const Vec4& velocity, float deflection) const
{
    GetMass().velocity = AsDirection(RandomDeflect(velocity, deflection));
}

void LobFlightPath::Update(float dt)
{
    const Vec4& anchor = GetAnchor();
    const Vec4& rest = GetRestPoint();
    // The comparison is exact, so any shift from the rest point brings gravity back. Without this
    // test a settled body would be pulled into the ground again.
    const bool resting = anchor.x == rest.x && anchor.y == rest.y && anchor.z == rest.z &&
                         VectorIsNearZero(GetMass().velocity);
    if (!resting) {
        GetMass().acceleration += Vec4{0, 0, -m_gravity, 0};
    }
    StepBody(dt);
}

BoomerangFlightPath::BoomerangFlightPath(PointMassSystem& body, Vec4& anchor, const Vec4& restPoint,
                                         const Launch& launch)
    : FlightPath(body, anchor, restPoint),
      m_thrower(launch.thrower),
      m_returnOffset(launch.returnOffset),
      m_target(launch.target),
      m_outgoingOffset(launch.outgoingOffset),
      m_launchSpeed(launch.launchSpeed),
      m_outgoingSpeed(launch.outgoingSpeed),
      m_turnRate(DegreesToRadians(launch.turnDegreesPerSecond)),
      m_acceleration(launch.acceleration),
      m_flat(launch.flat),
      m_catchTime(launch.catchTime)
{
    // Where it flies on to should the target be gone before the first update.
    m_aimPoint = AimPointOf(*launch.target, m_outgoingOffset);
    Vec4 toward = AsDirection(launch.target->GetPosition() - launch.thrower->GetPosition());
    if (!m_flat) {
        VectorRotateY(toward, SafeAsin(SafeDivide(toward.z, Length(toward))));
    }
    VectorRotateZ(toward, DegreesToRadians(launch.yawDegrees));
    GetMass().velocity = Normalize(toward) * m_launchSpeed;
}

void BoomerangFlightPath::Update(float dt)
{
    Vec4 velocity = GetMass().velocity;
    if (m_flat) {
        velocity.z = 0;
    }
    const Creature* thrower = m_thrower.Get();
    if (thrower) {
        const Vec4& at = GetAnchor();
        // The return begins once the flight no longer leads away from the thrower. With the
        // thrower at the origin and the body at (10, 0), velocity (5, 0) gives -50 and stays
        // outbound, while (-3, 4) gives -30 * -1 = 30 and returns.
        if (!m_returning && Dot(thrower->GetPosition() - at, velocity) >= 0) {
            m_returning = true;
        }
        if (m_returning) {
            m_aimPoint = AimPointOf(*thrower, m_returnOffset);
        } else if (const Creature* target = m_target.Get()) {
            m_aimPoint = AimPointOf(*target, m_outgoingOffset);
        }
        m_targetSpeed = m_returning ? m_launchSpeed : m_outgoingSpeed;
        float speed = Length(velocity);
        const float change = m_acceleration * dt;
        // The speed moves toward its goal by at most `change`: from 10 toward 20 with acceleration
        // 30 and a dt of 0.1, it becomes 13.
        speed += std::clamp(m_targetSpeed - speed, -change, change);
        velocity = Normalize(velocity) * speed;
        Steer(velocity, dt);
    }
    // Stored before the event, so that a velocity set by the listener is not overwritten.
    GetMass().velocity = AsDirection(velocity);
    if (thrower) {
        const RefPtr<Creature> keep = m_thrower.Get();
        CheckCatch(*keep, velocity);
    }
    StepBody(dt);
}

void BoomerangFlightPath::Steer(Vec4& velocity, float dt) const
{
    const Vec4& at = GetAnchor();
    const float limit = m_turnRate * dt;
    if (m_flat) {
        float turn = std::atan2(m_aimPoint.y - at.y, m_aimPoint.x - at.x) -
                     std::atan2(velocity.y, velocity.x);
        // Takes the short way round: from heading -170 to 170 degrees the difference of 340
        // becomes -20.
        WrapAnglePi(turn);
        if (!m_locked) {
            turn = std::clamp(turn, -limit, limit);
        }
        VectorRotateZ(velocity, turn);
        return;
    }
    const Vec4 toAim = AsDirection(m_aimPoint - at);
    if (VectorIsNearZero(velocity) || VectorIsNearZero(toAim)) {
        return;
    }
    const Vec4 wanted = Normalize(toAim) * Length(velocity);
    const float angle = AngleBetweenVectors(velocity, wanted);
    // Taking the smaller angle keeps the turn from overshooting the aim; once locked, the whole
    // angle is taken at once.
    velocity = AngleHelper(velocity, wanted, m_locked ? angle : std::min(angle, limit));
}

void BoomerangFlightPath::CheckCatch(const Creature& thrower, const Vec4& velocity)
{
    if (!m_returning || m_locked) {
        return;
    }
    const Vec4 toAim = AsDirection(m_aimPoint - GetAnchor());
    // This is the part of the velocity that points at the aim point. At 6 units away and closing
    // at 12, the catch is 0.5 seconds off.
    const float closing = Dot(velocity, Normalize(toAim));
    if (closing == 0 || Length(toAim) / closing >= m_catchTime) {
        return;
    }
    // Set before sending and tested above, so the script hears of the return once per path.
    m_locked = true;
    if (ScriptObject* script = thrower.GetScriptObject()) {
        const GCPin pin(script);
        CreatureScript::Send_onboomerangreturn(*script, GetAnchor(), velocity);
    }
}

}  // namespace game
