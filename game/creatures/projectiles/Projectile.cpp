/*
 * Flies a creature along a path chosen by a launch call and answers its collisions. PrepareStart
 * builds the body that the launches need; each launch then installs a new path, which sets the
 * body's velocity. Tick copies the creature's position into the anchor, lets the path move it,
 * writes it back and reports when the body has slowed to a stop. A collision report puts the
 * creature at the contact point and corrects the velocity, which Bounce can then reflect. The fly
 * calls of ProjectileScript work apart from this body and hand back tasks instead.
 */
#include "game/creatures/projectiles/Projectile.h"

#include "collision/CollisionQueries.h"
#include "game/creatures/motion/MotionTasks.h"
#include "scene/CreatureManager.h"
#include "scene/CreatureMessage.h"

namespace game {
namespace {

/// How far the gunk probes reach down to the surface.
constexpr float kGunkProbeDepth = 5.0f;

}  // namespace

Projectile::Projectile(ScriptClass* scriptClass) : ZubCreatureScript(scriptClass) {}

// Builds the new path on the current body and returns it for the caller to launch. Returns null
// before there is a body, which is why the launches test the result.
template <class Path, class... Arguments>
Path* Projectile::ReplacePath(Arguments&&... arguments)
{
    if (!m_body) {
        return nullptr;
    }
    // The first launch that an event handler makes during Update finds the running path in m_path.
    // The assignment below would destroy it in the middle of its own method, so it is set aside
    // until Tick has come back from the call.
    if (m_updatingPath && m_path) {
        m_retiredPath = std::move(m_path);
    }
    auto path = std::make_unique<Path>(*m_body, m_anchor, m_restPoint,
                                       std::forward<Arguments>(arguments)...);
    Path* made = path.get();
    m_path = std::move(path);
    return made;
}

void Projectile::PrepareStart(int value)
{
    ZubCreatureScript::PrepareStart(value);
    Creature* creature = GetCreature();
    if (!creature) {
        return;
    }
    creature->SetUpdateInterval(0);
    m_anchor = creature->GetPosition();
    // The path holds a plain pointer to the old body, so it has to go before that body is
    // replaced.
    m_path.reset();
    m_body = std::make_unique<PointMassSystem>(m_anchor, 2, kBodyStep);
    m_body->GetMass(0).drag = 0;
}

bool Projectile::Tick(float dt)
{
    // Events sent below may drop the last reference to this script, so it is pinned until the end
    // of the tick.
    const GCPin self = this;
    Creature* creature = GetCreature();
    if (m_path && m_body && creature) {
        // Read afresh on each tick, so that a move made by something else since the last one is
        // kept and not undone.
        m_anchor = creature->GetPosition();
        m_updatingPath = true;
        m_path->Update(dt);
        m_updatingPath = false;
        m_retiredPath.reset();
        // Looked up again because an event sent by the path may have ended the creature.
        if (Creature* still = GetCreature()) {
            still->SetPosition(m_anchor);
        }
        CheckStop();
    }
    ScriptObject::Update(dt);
    return false;
}

void Projectile::CheckStop()
{
    if (m_stopped || !m_body) {
        return;
    }
    const PointMass& mass = m_body->GetMass(0);
    const float speed = Length(mass.velocity);
    // Being slow is not enough: a body that gathers speed from near rest is faster than its saved
    // velocity and does not count as stopped.
    if (speed <= Length(mass.GetSavedVelocity()) && speed < kStopSpeed) {
        // Set before the event, so that a handler that leads back here does not send it a second
        // time.
        m_stopped = true;
        Send_onstop(*this);
    }
}

bool Projectile::HandleMessage(CreatureMessage& message)
{
    const GCPin self = this;
    if (const auto* collision = message.As<CollisionReportMessage>(); collision && m_body) {
        m_restPoint = collision->report.matrix.GetTranslation();
        // Must run before the anchor is moved to the contact, because it measures the last step by
        // where the anchor ended up.
        BlendVelocityAtContact();
        if (Creature* creature = GetCreature()) {
            creature->SetPosition(m_restPoint);
            // Read back from the creature, so that the anchor matches the position the creature
            // really holds.
            m_anchor = creature->GetPosition();
        }
        const ContactList* contacts = collision->report.contacts;
        if (contacts && !contacts->IsEmpty()) {
            // Only the first contact's creature is told. It receives the blended velocity, that
            // is, the speed at the contact.
            if (const RefPtr<Creature> hit = CollideableToCreature((*contacts)[0].other.owner)) {
                if (ScriptObject* script = hit->GetScriptObject()) {
                    const GCPin pin(script);
                    CreatureScript::Send_onhitbyprojectile(*script, m_body->GetMass(0).velocity);
                }
            }
        }
    }
    return ZubCreatureScript::HandleMessage(message);
}

void Projectile::BlendVelocityAtContact()
{
    const Vec4& before = m_body->GetLastPosition();
    const float travelled = Distance(m_anchor, before);
    if (travelled == 0) {
        return;
    }
    // The share of the last step that was flown before the contact. If the step covered 4 units
    // and the contact lies 1 unit along, f is 0.25; with a saved fall speed of 2 and a present one
    // of 6, the blend is 6 * 0.25 + 2 * 0.75 = 3. The clamp covers a contact point that lies
    // farther off than the step went.
    const float f = std::clamp(Distance(m_restPoint, before) / travelled, 0.0f, 1.0f);
    PointMass& mass = m_body->GetMass(0);
    mass.velocity = AsDirection(mass.velocity * f + mass.GetSavedVelocity() * (1 - f));
}

Vec4 Projectile::GetForward() const
{
    const Creature* creature = GetCreature();
    return creature ? Normalize(creature->GetWorldMatrix()[0]) : g_vecZero;
}

void Projectile::LaunchBoomerang(Creature* thrower, const Vec4& returnOffset, Creature* target,
                                 const Vec4& outgoingOffset, float yawDegrees, float launchSpeed,
                                 float outgoingSpeed, float turnDegrees, float acceleration,
                                 bool flat, float catchTime)
{
    // The path's constructor reads both creatures' positions, so both must exist. Leaving here
    // also keeps the current path flying.
    if (!thrower || !target) {
        return;
    }
    ReplacePath<BoomerangFlightPath>(BoomerangFlightPath::Launch{
        thrower, AsDirection(returnOffset), target, AsDirection(outgoingOffset), yawDegrees,
        launchSpeed, outgoingSpeed, turnDegrees, acceleration, flat, catchTime});
}

void Projectile::LaunchFlat(const Vec4& target, float speed, float deflectDegrees)
{
    if (auto* path = ReplacePath<FlatFlightPath>()) {
        path->Start(target, speed, DegreesToRadians(deflectDegrees));
    }
}

void Projectile::LaunchForwardFlat(float speed, float deflectDegrees)
{
    if (auto* path = ReplacePath<FlatFlightPath>()) {
        path->StartAlong(GetForward(), speed, DegreesToRadians(deflectDegrees));
    }
}

void Projectile::LaunchLobAtWorldPosGivenMaxDist(const Vec4& target, float maxDistance,
                                                 float gravity, bool flat, float deflectDegrees)
{
    if (auto* path = ReplacePath<LobFlightPath>()) {
        path->Launch(target, maxDistance, gravity, flat, DegreesToRadians(deflectDegrees));
    }
}

void Projectile::LaunchLobAtForwardDistGivenMaxDist(float distance, float maxDistance,
                                                    float gravity, bool flat, float deflectDegrees)
{
    // Counted from the anchor along the full forward axis, pitch included: with forward (0.8, 0,
    // 0.6) and a distance of 10, the target lies 8 ahead and 6 up.
    const Vec4 target = m_anchor + GetForward() * distance;
    LaunchLobAtWorldPosGivenMaxDist(target, maxDistance, gravity, flat, deflectDegrees);
}

void Projectile::LaunchLobAtWorldPosGivenPitch(const Vec4& target, float pitch,
                                               float fallbackDistance, float gravity,
                                               float deflectDegrees)
{
    if (auto* path = ReplacePath<LobFlightPath>()) {
        // The pitch is handed on in radians as it came; only the deflection is converted from
        // degrees.
        path->LaunchGivenPitch(target, pitch, fallbackDistance, gravity,
                               DegreesToRadians(deflectDegrees));
    }
}

void Projectile::LaunchLobAtForwardDistGivenPitch(float distance, float pitch,
                                                  float fallbackDistance, float gravity,
                                                  float deflectDegrees)
{
    const Vec4 target = m_anchor + GetForward() * distance;
    LaunchLobAtWorldPosGivenPitch(target, pitch, fallbackDistance, gravity, deflectDegrees);
}

void Projectile::LaunchLobForward(float distance, float gravity, float deflectDegrees)
{
    if (auto* path = ReplacePath<LobFlightPath>()) {
        path->LaunchAlong(GetForward(), distance, gravity, DegreesToRadians(deflectDegrees));
    }
}

// Splits the velocity into a part along the normal, which is reversed and scaled by `restitution`,
// and a part along the surface, of which `friction` is the share that is kept. With normal (0, 0,
// 1), velocity (3, 0, -4), restitution 0.5 and friction 0.9, the result is (2.7, 0, 2). The normal
// must have unit length, or the split is scaled wrongly.
void Projectile::Bounce(const Vec4& normal, float restitution, float friction)
{
    if (!m_body) {
        return;
    }
    PointMass& mass = m_body->GetMass(0);
    const Vec4 n = AsDirection(normal);
    const Vec4 v = mass.velocity;
    const Vec4 along = n * Dot(v, n);
    Vec4 back = -along * restitution;
    Vec4 slide = (v - along) * friction;
    // Each part is cut to zero on its own, so that a body can stop hopping and still slide.
    // Without the cutoff the bounces would shrink without quite ending, and a lob would be slow to
    // settle at its rest point.
    if (Length(back) < kBounceCutoff) {
        back = g_vecZero;
    }
    if (Length(slide) < kBounceCutoff) {
        slide = g_vecZero;
    }
    mass.velocity = AsDirection(back + slide);
}

void Projectile::Die()
{
    qelScene::KillCreature(GetCreature());
}

// Tells whether a patch reaching `halfSize` each way fits on the surface at the anchor: the slope
// must be within the limit, the ground must carry the centre and all four corners, and nothing may
// stand between them.
bool Projectile::CanCreateGunk(const Vec4& normal, float halfSize, float maxSlopeDegrees) const
{
    const Creature* creature = GetCreature();
    // For a unit normal, the arc cosine of z is the slope: z = 1 is level ground, and z = 0.5 is
    // 60 degrees, refused under a limit of 45.
    if (!creature || SafeAcos(normal.z) > DegreesToRadians(maxSlopeDegrees)) {
        return false;
    }
    const Vec4 n = AsDirection(normal);
    // Lifted off the surface by the normal, so that the probes do not start in the ground.
    const Vec4 centre = AsPoint(m_anchor + n);
    const Vec4 down = Normalize(n) * -kGunkProbeDepth;
    // Each pair of corners is tilted by its own component of the normal, so that the offsets run
    // along the slope and not into it.
    const float pitch = n.x == 0 ? 0 : std::atan2(n.x, n.z);
    const float roll = n.y == 0 ? 0 : -std::atan2(n.y, n.z);
    Vec4 corners[4] = {
        {halfSize, 0, 0, 0}, {-halfSize, 0, 0, 0}, {0, halfSize, 0, 0}, {0, -halfSize, 0, 0}};
    VectorRotateY(corners[0], pitch);
    VectorRotateY(corners[1], pitch);
    VectorRotateX(corners[2], roll);
    VectorRotateX(corners[3], roll);

    std::array<SweepProbe, 9> probes;
    const auto aim = [&](SweepProbe& probe, const Vec4& start, const Vec4& displacement) {
        probe.start = start;
        probe.displacement = displacement;
        probe.ignored = creature->GetCollisionOwner();
        probe.mask = CollisionFlag::kAll;
    };
    // Probe 0 drops from the centre, probes 1 to 4 run from the centre out to the corners, and
    // probes 5 to 8 drop from the corners.
    aim(probes[0], centre, down);
    for (int i = 0; i < 4; ++i) {
        aim(probes[1 + i], centre, corners[i]);
        aim(probes[5 + i], centre + corners[i], down);
    }
    CollisionSweepBatch(probes);
    const auto hits = [&](int first, int count) {
        return std::all_of(&probes[first], &probes[first + count],
                           [](const SweepProbe& probe) { return probe.hasHit; });
    };
    const auto misses = [&](int first, int count) {
        return std::none_of(&probes[first], &probes[first + count],
                            [](const SweepProbe& probe) { return probe.hasHit; });
    };
    // A hit on the way out means an obstacle, and a miss on the way down means an edge or a hole;
    // either one refuses the patch.
    return hits(0, 1) && misses(1, 4) && hits(5, 4);
}

NTRotation Projectile::ComputeGunkSpawnEuler(const Vec4& normal)
{
    // The second angle tilts the up axis by the slope, and the third turns the tilt to the
    // normal's heading. A normal of (0, 0.6, 0.8) gives about 36.9 and 90 degrees, in radians; a
    // level one gives zeros.
    return Vec4{0, std::atan2(std::sqrt(normal.x * normal.x + normal.y * normal.y), normal.z),
                std::atan2(normal.y, normal.x), 0};
}

ScriptTask* ProjectileScript::FlyTowardsCreature(Creature* target, float speed, float turnRate,
                                                 bool keepPitch)
{
    Creature* creature = GetCreature();
    if (!creature) {
        return nullptr;
    }
    // With nothing to steer for, it flies on without a target.
    if (!target) {
        return Fly(speed);
    }
    return new (AllocKind::ScriptInst)
        FlyTowardsCreatureTask(*creature, *target, keepPitch, speed, turnRate);
}

ScriptTask* ProjectileScript::Fly(float speed)
{
    Creature* creature = GetCreature();
    return creature ? new (AllocKind::ScriptInst) FlyTask(*creature, speed) : nullptr;
}

ScriptTask* ProjectileScript::FlyToPos(const Vec4& target, float speed)
{
    Creature* creature = GetCreature();
    return creature ? new (AllocKind::ScriptInst) FlyToPosTask(*creature, target, speed) : nullptr;
}

Creature* ProjectileScript::GetClosestPlayerOtherThen(Creature*) const
{
    const Creature* creature = GetCreature();
    if (!creature) {
        return nullptr;
    }
    const Creature* const except[] = {creature};
    return FindClosestCreatureExcept(creature->GetPosition(), except);
}

// Squared distances order the creatures just as true ones would and need no roots. On a tie the
// first one found stays, and the result is null when no awake creature is left after the
// exceptions.
Creature* FindClosestCreatureExcept(const Vec4& position, std::span<const Creature* const> except)
{
    Creature* closest = nullptr;
    float closestSquared = kFloatMax;
    for (Creature* creature : CreatureManager::Get().GetAwake()) {
        if (std::find(except.begin(), except.end(), creature) != except.end()) {
            continue;
        }
        if (const float squared = DistanceSquared(creature->GetPosition(), position);
            squared < closestSquared) {
            closest = creature;
            closestSquared = squared;
        }
    }
    return closest;
}

}  // namespace game
