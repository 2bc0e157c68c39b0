/*
 * Moves or turns a creature a little on each update: falling with bounces, flying straight, flying
 * to a point, chasing another creature, or spinning about one axis. The moving tasks look their
 * creature up each time and stop running once it is gone. Collisions are found by casting a ray
 * along the coming step, so a task reacts to what lies between two positions.
 */
#include "game/creatures/motion/MotionTasks.h"

#include "collision/CollisionOwner.h"
#include "collision/CollisionQueries.h"
#include "core/math/Quat.h"
#include "game/app/math/GameMath.h"
#include "scene/script/BaseCreatureScript.h"

namespace game {
namespace {

/// Whether the step from `from` to `to` runs into anything, the creature's own bodies aside.
bool HitsOnTheWay(const Creature& creature, const Vec4& from, const Vec4& to)
{
    // The cast writes to its end point, so it gets a copy.
    Vec4 end = to;
    return CollisionRayCast(from, end, creature.GetCollisionOwner(), nullptr, CollisionFlag::kAll,
                            ProbeMode::kSolid);
}

}  // namespace

Vec4 FacingOf(const Creature& creature)
{
    // The x angle plays no part, as a turn about x leaves the x axis where it is.
    Vec4 facing = kAxisX;
    VectorRotateY(facing, creature.GetRotation().y);
    VectorRotateZ(facing, creature.GetRotation().z);
    return facing;
}

GravityTask::GravityTask(Creature& creature, float gravity, float speed, float bounce)
    : m_gravity(gravity),
      m_bounce(bounce),
      m_creature(&creature),
      m_velocity(FacingOf(creature) * speed)
{
}

void GravityTask::Update(float dt)
{
    Creature* creature = m_creature.Get();
    if (!creature) {
        m_running = false;
        return;
    }
    if (!m_running) {
        return;
    }
    // The pull is added before the step is taken: from rest, with gravity 10 and dt 0.1, the speed
    // is -1 and the step -0.1. The member keeps its old value, since a bounce splits the pull
    // itself.
    const Vec4 velocity = m_velocity + Vec4{0, 0, -m_gravity * dt, 0};
    const Vec4 step = velocity * dt;
    const Vec4 position = creature->GetPosition();
    Vec4 point = position + step;
    CollisionHit hit;
    // Only terrain makes it bounce. The cast may have moved `point` to some other hit, so the free
    // path below sets the position from `step`.
    const bool hitWorld = CollisionRayCast(position, point, creature->GetCollisionOwner(), &hit,
                                           CollisionFlag::kSolid, ProbeMode::kSolid) &&
                          hit.owner && hit.owner->GetKind() == CollisionOwnerKind::Terrain;
    if (!hitWorld) {
        m_velocity = velocity;
        creature->SetPosition(position + step);
        return;
    }
    // The share of the step made before the hit: 0.03 of 0.1 is 0.3. The cap absorbs rounding.
    const float fraction = std::min(1.0f, SafeDivide(Distance(position, point), Length(step)));
    Bounce(*creature, point, hit.normal, fraction, dt);
}

void GravityTask::Bounce(Creature& creature, const Vec4& point, const Vec4& normal, float fraction,
                         float dt)
{
    const float pull = m_gravity * dt;
    // Only the pull gathered up to the hit is applied before the speed is mirrored.
    m_velocity.z -= pull * fraction;
    // A small gap off the surface, so that the next cast does not start on it.
    const Vec4 rest = point + normal * 0.1f;
    creature.SetPosition(rest);
    // The bounce factor scales the whole velocity, sideways motion included. On flat ground
    // (3,0,-4) is mirrored to (3,0,4), and a factor of 0.5 leaves (1.5,0,2).
    m_velocity = (m_velocity + normal * 2 * std::abs(Dot(m_velocity, normal))) * m_bounce;
    // The rest of the pull is applied only if it does not turn the rise into a fall: with 0.7
    // left, a speed of 2 drops to 1.3, but 0.5 stays.
    if (pull * (1 - fraction) <= m_velocity.z) {
        m_velocity.z -= pull * (1 - fraction);
    }
    // Only the vertical speed is judged, so the task can end while sideways speed remains.
    if (std::abs(m_velocity.z) < kRestSpeed) {
        m_running = false;
        return;
    }
    creature.SetPosition(rest + m_velocity * (dt * (1 - fraction)));
}

FlyTask::FlyTask(Creature& creature, float speed)
    : m_speed(speed), m_creature(&creature), m_heading(FacingOf(creature))
{
    // The heading was taken before the rotation is replaced here and must not be read back from
    // it: pitch is now measured from +z, so a level heading gives 90 degrees.
    float pitch = SafeAcos(m_heading.z);
    WrapAnglePi(pitch);
    float yaw = SafeAcos(m_heading.x);
    if (m_heading.y < 0) {
        yaw = -yaw;
    }
    WrapAnglePi(yaw);
    creature.SetRotation({0, pitch, yaw, 0});
}

void FlyTask::Update(float dt)
{
    Creature* creature = m_creature.Get();
    if (!creature) {
        m_running = false;
        return;
    }
    const Vec4 from = creature->GetPosition();
    const Vec4 to = from + m_heading * (m_speed * dt);
    if (HitsOnTheWay(*creature, from, to)) {
        m_running = false;
    }
    // The full step is taken even on the update that hits something.
    creature->SetPosition(to);
}

FlyToPosTask::FlyToPosTask(Creature& creature, const Vec4& target, float speed)
    : m_creature(&creature),
      m_start(creature.GetPosition()),
      m_offset(AsDirection(target - creature.GetPosition()))
{
    // Without a positive speed the task ends before it starts, and the creature stays put.
    if (speed <= 0) {
        m_duration = kEndlessSeconds;
        m_running = false;
    } else {
        // A distance of 10 at speed 4 takes 2.5 seconds.
        m_duration = Length(m_offset) / speed;
    }
}

void FlyToPosTask::Update(float dt)
{
    Creature* creature = m_creature.Get();
    if (!creature) {
        m_running = false;
        return;
    }
    if (!m_running) {
        return;
    }
    m_elapsed += dt;
    // A target at the start gives a duration of 0; it counts as reached at once instead of
    // dividing by it.
    const float t = m_duration > 0 ? m_elapsed / m_duration : 1.0f;
    // Computed from the start each time, so rounding does not add up and the clamp ends the flight
    // on the target.
    creature->SetPosition(m_start + m_offset * std::clamp(t, 0.0f, 1.0f));
    if (t >= 1.0f) {
        m_running = false;
    }
}

FlyTowardsCreatureTask::FlyTowardsCreatureTask(Creature& creature, Creature& target, bool keepPitch,
                                               float speed, float turnRate)
    : m_speed(speed),
      m_turnRate(turnRate),
      m_creature(&creature),
      m_target(&target),
      m_heading(FacingOf(creature)),
      m_keepPitch(keepPitch)
{
}

void FlyTowardsCreatureTask::Update(float dt)
{
    Creature* creature = m_creature.Get();
    if (!creature) {
        m_running = false;
        return;
    }
    if (dt == 0) {
        return;
    }
    // Once the target is gone the creature flies on along its last heading.
    if (const Creature* target = m_target.Get()) {
        Steer(*creature, target->GetPosition() + Vec4{0, 0, kAimHeight, 0}, dt);
    }
    const Vec4 from = creature->GetPosition();
    const Vec4 to = from + m_heading * (m_speed * dt);
    if (HitsOnTheWay(*creature, from, to)) {
        m_running = false;
    }
    creature->SetPosition(to);
    Orient(*creature);
}

void FlyTowardsCreatureTask::Steer(const Creature& creature, const Vec4& aim, float dt)
{
    Vec4 wanted = aim - creature.GetPosition();
    // Close to the aim point it turns straight down instead of towards it.
    wanted = Length(wanted) <= kDiveDistance ? Vec4{0, 0, -1, 0} : Normalize(wanted);
    // Rounding can push the product just past 1, where the arc cosine has no value.
    const float cosine = std::clamp(Dot(m_heading, wanted), -1.0f, 1.0f);
    const float angle = std::acos(cosine);
    const float degrees = RadiansToDegrees(angle);
    // Turning eases off as the heading closes in, and the 0.1 keeps it from stalling. At 30
    // degrees the factor is 0.6, so a rate of 90 with dt 0.1 turns 5.4 degrees.
    const float factor = degrees < 90 ? std::min(std::sin(angle) + 0.1f, 1.0f) : 1.0f;
    const float step = m_turnRate * dt * factor;
    if (degrees <= step) {
        m_heading = wanted;
        return;
    }
    Vec4 axis = kAxisZ;
    // Nearly parallel directions give no usable cross product. If they agree the heading is kept;
    // if they are opposed it turns about z.
    if (std::abs(cosine) >= 0.999f) {
        if (cosine >= 0) {
            return;
        }
    } else {
        axis = Normalize(Cross(m_heading, wanted));
    }
    m_heading = MatrixTransformDirection(
        QuatToMatrix(AxisAngleToQuat(axis, DegreesToRadians(step))), m_heading);
}

void FlyTowardsCreatureTask::Orient(Creature& creature)
{
    // Repeated small turns let the length drift, so it is restored here.
    m_heading = Normalize(m_heading);
    Vec4 side = Cross(m_heading, kAxisY);
    // A heading along y has no cross product with it, hence the substitute.
    side = VectorIsNearZero(side) ? kAxisZ : Normalize(side);
    Vec4 angles = EulerFromDirection(m_heading, side);
    angles.x = 0;
    // This affects only the rotation shown; the flight path still climbs and dives.
    if (!m_keepPitch) {
        angles.y = 0;
    }
    creature.SetRotation(angles);
}

RotateTask::RotateTask(ScriptObject& owner, int32_t axis, float degreesPerSecond)
    : m_owner(&owner), m_rate(DegreesToRadians(degreesPerSecond)), m_axis(axis)
{
}

void RotateTask::Update(float dt)
{
    const bool wraps = ++s_updates >= kWrapPeriod;
    if (wraps) {
        s_updates = 0;
    }
    ScriptObject* owner = m_owner.Get();
    Creature* creature = owner ? GetCreatureOf(*owner) : nullptr;
    // The axis indexes the angles below, so a value outside x to z does nothing.
    if (!creature || m_axis < kX || m_axis > kZ) {
        return;
    }
    Vec4 angles = creature->GetRotation();
    angles[m_axis] += m_rate * dt;
    // The angle is folded back only now and then, which stops it growing without limit; between
    // folds it may pass pi.
    if (wraps) {
        angles[m_axis] = GameMath::WrapAnglePi(angles[m_axis]);
    }
    creature->SetRotation(angles);
}

}  // namespace game
