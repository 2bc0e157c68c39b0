/*
 * Moves a creature as a body of three point masses, from a kick or a carrier until it comes to
 * rest. ApplyVel and the attach methods build the body through Start; Tick then adds gravity,
 * follows the ground, drives the carrier masses, steps the body and, after a step, turns, rolls
 * and tests for rest. Collision reports arrive as messages and bounce, slide or land the main
 * mass. The body moves m_anchor, so code that places the creature copies the new position there as
 * well. Events can end the body, so m_body is tested again after them.
 */
#include "game/creatures/physics/CreaturePhysicsScript.h"

#include "collision/Collideable.h"
#include "collision/CollisionQueries.h"
#include "core/log/Log.h"
#include "core/math/Quat.h"
#include "core/math/Random.h"
#include "game/app/math/CreatureQueries.h"
#include "game/app/math/GameMath.h"
#include "game/creatures/BodyEvents.h"
#include "game/creatures/HitInfo.h"
#include "game/creatures/motion/SurfaceAttachments.h"
#include "scene/CreatureFlags.h"
#include "scene/CreatureManager.h"
#include "scene/CreatureMessage.h"
#include "scene/script/BaseCreatureScript.h"

namespace game {
namespace {

/// The masses of the body: its own motion, and the conveyor's and the platform's that carry it.
constexpr int kMainMass = 0;
constexpr int kConveyorMass = 1;
constexpr int kPlatformMass = 2;
constexpr int kMassCount = 3;

/// An upward speed that lifts a grounded body off.
constexpr float kLiftOffSpeed = 1.0f;
/// A body falls when its upward speed is below this part of gravity's.
constexpr float kFallingPart = 0.1f;
/// The ground probe starts this far above the creature.
constexpr float kProbeLift = 2.0f;
/// A pending force above this squared length keeps the body from resting.
constexpr float kRestForceSquared = 1.0f;
/// A spin or wiggle faster than this, in radians per second, keeps it from resting.
constexpr float kRestTurnRate = 0.08f;
/// A contact whose normal rises more than this is a floor.
constexpr float kFloorNormalZ = 0.25f;
/// A near-zero velocity after a bounce on ground this level is a landing.
constexpr float kLevelNormalZ = 0.9f;
/// Bounces faster than this (squared) add an impact's spin and wiggle.
constexpr float kImpactSpeedSquared = 900.0f;
/// Steering to the terrain: the time, the blend and the turn rate of one alignment.
constexpr float kAlignTime = 1.0f;
constexpr float kAlignBlendPercent = 100.0f;
constexpr float kAlignDegreesPerSecond = 180.0f;
/// A stored normal must rise this much before the creature leans to it.
constexpr float kAlignMinNormalZ = 0.5f;
/// A roll's upright test allows this much lean.
constexpr float kUprightTolerance = DegreesToRadians(10);

/// Small rolls are damped, each below its limit.
struct RollDamping {
    float below;
    float factor;
};
constexpr RollDamping kTinyRoll{DegreesToRadians(2), 0.25f};
constexpr RollDamping kSmallRoll{DegreesToRadians(5), 0.75f};
constexpr RollDamping kModestRoll{DegreesToRadians(10), 0.9f};

/// Adds an angle and brings it back into [-pi, pi] with one whole turn at most.
float AddWrapped(float angle, float delta)
{
    // For example 3.0 + 0.5 gives 3.5, which is above pi and becomes about -2.78.
    angle += delta;
    if (angle > kPi) {
        angle -= kTwoPi;
    } else if (angle < -kPi) {
        angle += kTwoPi;
    }
    return angle;
}

/// Moves a rate toward 0 by `decay`, not past it.
float Decay(float rate, float decay)
{
    // A rate of -0.5 with a decay of 0.2 becomes -0.3; with a decay of 0.7 it becomes 0 and does
    // not change sign.
    return rate > 0 ? std::max(0.0f, rate - decay) : std::min(0.0f, rate + decay);
}

/// A random impact: the rate at about `hitRate`, either way, within the limit. All radians.
float AddImpact(float rate, float hitRate, float limit)
{
    // A hit rate of 0 switches this turning off: the rate comes back as it was, not even clamped.
    if (hitRate == 0) {
        return rate;
    }
    const float size = 0.75f + g_random.NextUnit() * 0.5f;
    const float side = std::min(100.0f, std::floor(g_random.NextUnit() * 101)) < 50 ? -1.0f : 1.0f;
    // The hit adds to the present rate, so it can slow a turn as well as speed it up. With a rate
    // of 0.5, a hit rate of 2, a size of 1.1 and the negative side, the sum is -1.7, which a limit
    // of 1.5 cuts to -1.5.
    rate += side * size * hitRate;
    return std::clamp(rate, -std::abs(limit), std::abs(limit));
}

/// Half the height of the creature's first body as it stands upright, in its own frame: how far its
/// middle lies above its lowest point. It does not change as the body turns.
float CollisionRadiusOf(const Creature& creature)
{
    const Collideable* body = creature.GetFirstCollideable();
    if (!body) {
        return 0;
    }
    const Box3 bounds = body->GetModel().GetWorldBounds(MatrixIdentity());
    return std::max(0.0f, (bounds.max.z - bounds.min.z) / 2);
}

}  // namespace

CreaturePhysicsScript::CreaturePhysicsScript(ScriptClass* scriptClass) : BaseScript(scriptClass) {}

CreaturePhysicsScript::~CreaturePhysicsScript()
{
    // Start links the creature's thread to this script's thread when it builds the body, so the
    // link is undone here only while a body is left.
    if (Thread* thread = GetThread(); thread && m_body) {
        if (Creature* creature = GetLiveCreature()) {
            creature->GetThread().Unlink(*thread);
        }
    }
}

bool CreaturePhysicsScript::WantsTick() const
{
    return m_body && GetLiveCreature();
}

Creature* CreaturePhysicsScript::GetLiveCreature() const
{
    // A dying creature counts as gone, although the weak pointer may still reach it.
    Creature* creature = m_creature.Get();
    return creature && !creature->HasFlag(CreatureFlag::kDying) ? creature : nullptr;
}

ScriptObject* CreaturePhysicsScript::GetCreatureScript() const
{
    Creature* creature = GetLiveCreature();
    return creature ? creature->GetScriptObject() : nullptr;
}

float CreaturePhysicsScript::GetStep() const
{
    const float step = s_simTickSeconds.Get(*this);
    return step > 0 ? step : kFallbackStep;
}

void CreaturePhysicsScript::Start()
{
    Creature* creature = GetLiveCreature();
    // A running body is kept, so a second kick or an attachment does not reset its masses, turning
    // or timers.
    if (m_body && creature) {
        return;
    }
    if (!creature) {
        StopPhysics();
        return;
    }
    m_anchor = creature->GetPosition();
    DestroyBody();
    // The body comes before the attachments, because each of them holds the address of one of its
    // masses.
    m_body = std::make_unique<PointMassSystem>(m_anchor, kMassCount, GetStep());
    m_conveyorAttachment.Reset(new (AllocKind::Game)
                                   ConveyorAttachment(*m_body, kConveyorMass, *creature));
    m_platformAttachment.Reset(new (AllocKind::Game)
                                   PlatformAttachment(*m_body, kPlatformMass, *creature));
    PointMass& mass = GetMainMass();
    const float limit = s_maxSpeed.Get(*this);
    mass.maxRiseSpeed = mass.maxFallSpeed = mass.maxHorizontalSpeed = limit;
    mass.verticalDrag = true;

    m_elapsed = 0;
    m_spin = {};
    m_wiggleX = {0, s_wiggleXFrequency.Get(*this)};
    m_wiggleY = {0, s_wiggleYFrequency.Get(*this)};
    // A new body starts out grounded on level ground. This needs m_body in place, or the ground
    // drag would not be set. A kick upward leaves the ground at the first step, in FollowGround.
    Land(kAxisZ);
    // Until this timer runs out StoppedMoving answers false, so a body that has only just been
    // started is not put to rest at once.
    m_hitTimer = kHitTime;

    const int32_t sphere = s_rollAroundSphereId.Get(*this);
    Vec4 centre;
    if (sphere < 0) {
        // The offset is negative: the lowest point lies this far below the middle. Recentre
        // measures its height changes from it.
        m_bottomOffset = -CollisionRadiusOf(*creature);
    } else if (const CollisionSphere* part = creature->GetCollisionPart(sphere, centre)) {
        m_bottomOffset = -part->radius;
    }

    Thread& own = creature->GetThread();
    if (Thread* thread = GetThread()) {
        own.Link(*thread);
        thread->Start(StartMode::NextFrame);
    }
    own.Start(StartMode::NextFrame);
}

void CreaturePhysicsScript::DestroyBody()
{
    // A creature that is gone took its links with it.
    if (m_creature.Get()) {
        for (SurfaceAttachment* attachment :
             {static_cast<SurfaceAttachment*>(m_conveyorAttachment.Get()),
              static_cast<SurfaceAttachment*>(m_platformAttachment.Get())}) {
            if (attachment) {
                attachment->LetGo();
            }
        }
    }
    // The attachments go before the body, whose masses they point into.
    m_conveyorAttachment.Reset();
    m_platformAttachment.Reset();
    m_body.reset();
}

void CreaturePhysicsScript::Land(const Vec4& normal)
{
    m_flags |= kGrounded;
    if (m_body) {
        GetMainMass().drag = s_groundResistance.Get(*this);
    }
    // AlignToTerrain blends the normal into the stored one; without it the contact's normal is
    // stored unchanged and the creature does not lean.
    if (s_rotateToTerrain.Get(*this)) {
        AlignToTerrain(normal);
    } else {
        m_groundNormal = normal;
    }
}

void CreaturePhysicsScript::LeaveGround()
{
    m_flags &= ~kGrounded;
    if (m_body) {
        GetMainMass().drag = s_airResistance.Get(*this);
    }
}

void CreaturePhysicsScript::AlignToTerrain(const Vec4& normal)
{
    if (normal.x != m_groundNormal.x || normal.y != m_groundNormal.y ||
        normal.z != m_groundNormal.z) {
        const float f = s_rotateToTerrainFactor.Get(*this);
        // With a factor of 0.5, a stored normal of (0, 0, 1) and a new one of (0.6, 0, 0.8), the
        // blend is (0.3, 0, 0.9), about (0.32, 0, 0.95) once normalized. Opposite normals can
        // cancel out, and then the new one is taken whole.
        const Vec4 blend = m_groundNormal * (1 - f) + normal * f;
        m_groundNormal = VectorIsNearZero(blend) ? AsDirection(normal) : Normalize(blend);
    }
    Creature* creature = GetLiveCreature();
    // This runs for an unchanged normal too, so repeated calls go on turning the creature toward
    // the same slope.
    if (m_groundNormal.z > kAlignMinNormalZ && creature) {
        SteerAnglesTowards(*creature, m_groundNormal, kAlignTime, kAlignBlendPercent,
                           kAlignDegreesPerSecond);
        creature->UpdateWorldMatrix();
    }
}

void CreaturePhysicsScript::CancelGravityAlong(const Vec4& normal, const Vec4& gravity)
{
    // Takes away only the part of gravity that presses into the ground. With gravity (0, 0, -100)
    // and the unit normal (0.6, 0, 0.8) the dot product is -80, so (48, 0, 64) is added and (48,
    // 0, -36) is left, which pulls down the slope. On level ground nothing is left.
    GetMainMass().acceleration -= AsDirection(normal) * Dot(gravity, normal);
}

bool CreaturePhysicsScript::Tick(float dt)
{
    // StopPhysics sends an event to the creature's script, which may drop the last reference to
    // this object; the pin holds it until the tick returns.
    const GCPin self = this;
    if (m_hitTimer > 0) {
        m_hitTimer -= dt;
    }
    const RefPtr<Creature> creature = GetLiveCreature();
    if (!m_body || !creature) {
        ScriptObject::Update(dt);
        return false;
    }
    const Vec4 gravity = AsDirection(s_gravityAccel.Get(*this));
    // The creature may have been moved by others since the last tick, so the body starts from
    // where it stands now.
    m_anchor = creature->GetPosition();
    GetMainMass().acceleration += gravity;
    m_elapsed += dt;
    // The ground is looked at only when the body is about to step, and after gravity was added,
    // since a grounded body cancels part of it.
    if (GetMainMass().WillStep(dt)) {
        FollowGround(*creature, gravity, dt);
    }
    // A carrier that is gone, or was swapped for the other kind, carries the body no further.
    if (m_conveyor) {
        m_conveyorAttachment->Update(dt);
    } else {
        m_conveyorAttachment->LetGo();
    }
    if (m_platform) {
        m_platformAttachment->Update(dt);
    } else {
        m_platformAttachment->LetGo();
    }

    PointMass& mass = GetMainMass();
    mass.limitRise = mass.limitFall = mass.limitHorizontal = true;
    const bool stepped = m_body->Update(dt);
    creature->SetPosition(m_anchor);
    // Turning, rolling and the rest test wait for a real step. Until then m_elapsed gathers the
    // time, and UpdateTurning uses the whole sum.
    if (!stepped) {
        ScriptObject::Update(dt);
        return false;
    }
    if (m_flags & kPrintCreatureVelocity) {
        const Vec4& v = GetMainMass().velocity;
        LogChannel(Channel::Game)
            .Printf("physics: %s moves at (%.1f, %.1f, %.1f)\n", creature->GetName().GetText(), v.x,
                    v.y, v.z);
    }
    UpdateTurning(*creature, dt);
    // False means that Roll has brought the body to rest and destroyed it, so nothing below may
    // use it.
    if (s_rolls.Get(*this) && !Roll(*creature)) {
        return false;
    }
    if (IsGrounded()) {
        if (StoppedMoving()) {
            if (s_uprightAtEnd.Get(*this)) {
                Upright(*creature);
            }
            if (m_flags & kPrintAirGroundInfo) {
                const Vec4& p = creature->GetPosition();
                LogChannel(Channel::Game)
                    .Printf("physics: %s rests at (%.1f, %.1f, %.1f)\n",
                            creature->GetName().GetText(), p.x, p.y, p.z);
            }
            StopPhysics();
            creature->UpdateWorldMatrix();
            return false;
        }
        // Ground contact holds for one step only. A body that is not at rest has to be landed
        // again, by the probe in FollowGround or by a collision report.
        LeaveGround();
    }
    creature->UpdateWorldMatrix();
    m_elapsed = 0;
    ScriptObject::Update(dt);
    return false;
}

void CreaturePhysicsScript::FollowGround(Creature& creature, const Vec4& gravity, float)
{
    PointMass& mass = GetMainMass();
    if (IsGrounded()) {
        // A body that rises this fast keeps its full gravity from here on, as it is no longer
        // resting on anything.
        if (mass.velocity.z > kLiftOffSpeed) {
            LeaveGround();
        } else {
            CancelGravityAlong(m_groundNormal, gravity);
        }
        return;
    }
    // With a gravity of -100 the limit is -10: a body that rises, or sinks more slowly than that,
    // is not pulled to the ground.
    if (mass.velocity.z >= kFallingPart * gravity.z) {
        return;
    }
    const Vec4 from = creature.GetPosition() + Vec4{0, 0, kProbeLift, 0};
    Vec4 to = creature.GetPosition() - Vec4{0, 0, s_grabGroundDistance.Get(*this), 0};
    CollisionHit hit;
    if (!CollisionRayCast(from, to, creature.GetCollisionOwner(), &hit, CollisionFlag::kAll,
                          ProbeMode::kSolid)) {
        return;
    }
    // The ray cast has moved the end point to where it hit, so the creature is set down right on
    // the surface.
    creature.SetPosition(to);
    m_anchor = creature.GetPosition();
    creature.UpdateWorldMatrix();
    if (m_flags & kPrintAirGroundInfo) {
        LogChannel(Channel::Game)
            .Printf("physics: %s lands at (%.1f, %.1f, %.1f)\n", creature.GetName().GetText(), to.x,
                    to.y, to.z);
    }
    Land(hit.normal);
    CancelGravityAlong(hit.normal, gravity);
}

void CreaturePhysicsScript::UpdateTurning(Creature& creature, float dt)
{
    Vec4 angles = creature.GetRotation();
    if (m_spin.rate != 0) {
        // The rate decays first and the reduced rate turns the creature. At 2 radians per second,
        // a decay of 1 per second and 0.05 seconds elapsed, the rate falls to 1.95 and the angle
        // moves by 0.0975.
        m_spin.rate = Decay(m_spin.rate, DegreesToRadians(s_spinDecayRate.Get(*this)) * m_elapsed);
        angles.z = AddWrapped(angles.z, m_spin.rate * m_elapsed);
    }
    const auto wiggle = [&](Turning& turning, float& angle, const ScriptMember<float>& decay,
                            const ScriptMember<float>& limit,
                            const ScriptMember<float>& frequency) {
        if (turning.rate == 0) {
            return;
        }
        const float most = DegreesToRadians(limit.Get(*this));
        turning.rate =
            std::clamp(Decay(turning.rate, DegreesToRadians(decay.Get(*this)) * m_elapsed),
                       -std::abs(most), std::abs(most));
        angle = AddWrapped(angle, turning.rate * m_elapsed);
        turning.timer -= dt;
        // The creature rocks because the rate changes sign each time the timer runs out. The
        // frequency member is used as the number of seconds between two reversals, so a larger
        // value rocks more slowly.
        if (turning.timer <= 0) {
            turning.rate = -turning.rate;
            turning.timer = frequency.Get(*this);
        }
    };
    wiggle(m_wiggleX, angles.x, s_wiggleXDecayRate, s_maxXWiggleRate, s_wiggleXFrequency);
    wiggle(m_wiggleY, angles.y, s_wiggleYDecayRate, s_maxYWiggleRate, s_wiggleYFrequency);
    creature.SetRotation(angles);
}

bool CreaturePhysicsScript::Roll(Creature& creature)
{
    // The sum takes in the carrier masses, so a body carried along by a conveyor rolls too.
    const Vec4 velocity = m_body->SumVelocities();
    const float speed = Length(velocity);
    // The axis lies level, across the direction of travel. Motion straight up or down has no such
    // axis, and the test for a zero axis below then skips the turn.
    const Vec4 axis = Normalize(Cross(Normalize(velocity), kAxisZ));
    // Distance covered in one step over the radius gives the angle in radians: at speed 60, a step
    // of 0.05 and a radius of 15 it is 0.2.
    float roll = SafeDivide(speed * GetStep(), s_rollRadius.Get(*this));
    if (roll < kTinyRoll.below) {
        roll *= kTinyRoll.factor;
    }
    // The tiny damping is followed by this one: 1 degree becomes 0.25 and then about 0.19. A roll
    // of 3 degrees becomes 2.25, one of 7 becomes 6.3, and from 10 degrees up nothing is damped.
    if (roll < kSmallRoll.below) {
        roll *= kSmallRoll.factor;
    } else if (roll < kModestRoll.below) {
        roll *= kModestRoll.factor;
    }
    Vec4 angles = creature.GetRotation();
    if (axis != g_vecZero) {
        const Vec4 up = RotateEulerAnglesWithUp(angles, AxisAngleToMatrix(axis, -roll));
        creature.SetRotation(angles);
        if (s_rollAroundCenter.Get(*this)) {
            // The more the creature leans, the smaller the height from its origin to its middle:
            // up.z is 1 when upright and 0 when lying on its side.
            Recentre(creature, -std::abs(up.z) * CollisionRadiusOf(creature));
        } else if (Vec4 centre; s_rollAroundSphereId.Get(*this) >= 0) {
            if (const CollisionSphere* part =
                    creature.GetCollisionPart(s_rollAroundSphereId.Get(*this), centre)) {
                Recentre(creature, -std::abs(up.z) * part->radius);
            }
        }
    }
    if (!IsGrounded() || speed >= s_minRollSpeed.Get(*this)) {
        return true;
    }
    angles = creature.GetRotation();
    // Wrapping lets the level test see a lean of 355 degrees as -5.
    WrapAnglePi(angles.x);
    WrapAnglePi(angles.y);
    creature.SetRotation(angles);
    const bool level =
        std::abs(angles.x) < kUprightTolerance && std::abs(angles.y) < kUprightTolerance;
    // A slow body that still leans too far goes on rolling, so that Upright has at most a small
    // lean to remove.
    if (s_uprightAtEnd.Get(*this) && !level) {
        return true;
    }
    Upright(creature);
    // Read before StopPhysics, which leaves a held body running. Roll then answers true and the
    // tick goes on with that body.
    const bool held = IsHeldByCarrier();
    StopPhysics();
    creature.UpdateWorldMatrix();
    return held;
}

void CreaturePhysicsScript::Recentre(Creature& creature, float newOffset)
{
    Vec4 position = creature.GetPosition();
    // Keeps the middle at its height while the origin shifts. Going from an offset of -10 to -6
    // raises the origin by 10 - 6 = 4.
    position.z += -m_bottomOffset + newOffset;
    m_bottomOffset = newOffset;
    creature.SetPosition(position);
    // Without this the next body update would start from the old height and undo the shift.
    m_anchor = creature.GetPosition();
}

void CreaturePhysicsScript::Upright(Creature& creature)
{
    if (s_rolls.Get(*this)) {
        Vec4 angles = creature.GetRotation();
        angles.x = angles.y = 0;
        creature.SetRotation(angles);
        if (s_rollAroundCenter.Get(*this)) {
            Recentre(creature, -CollisionRadiusOf(creature));
        } else if (Vec4 centre; s_rollAroundSphereId.Get(*this) >= 0) {
            if (const CollisionSphere* part =
                    creature.GetCollisionPart(s_rollAroundSphereId.Get(*this), centre)) {
                Recentre(creature, -part->radius);
            }
        }
    }
    // Passing the stored normal leaves it unchanged, so this call only steers the angles toward
    // it.
    AlignToTerrain(m_groundNormal);
}

bool CreaturePhysicsScript::StoppedMoving() const
{
    if (!m_body || !GetLiveCreature()) {
        return true;
    }
    if (m_hitTimer > 0) {
        return false;
    }
    // Any turning that is still visible keeps the body awake, even if it no longer travels.
    for (const Turning* turning : {&m_spin, &m_wiggleX, &m_wiggleY}) {
        if (std::abs(turning->rate) > kRestTurnRate) {
            return false;
        }
    }
    if (!IsGrounded()) {
        return false;
    }
    const PointMass& mass = GetMainMass();
    const float gravityZ = s_gravityAccel.Get(*this).z;
    const float stop = s_stopSpeed.Get(*this);
    // Both a fall and a sideways slide prevent rest. With a stop speed of 10, a horizontal
    // velocity of (6, 7) has a squared length of 85, which is under 100 and slow enough.
    if (mass.velocity.z < kFallingPart * gravityZ ||
        LengthSquared(Horizontal(mass.velocity)) > stop * stop) {
        return false;
    }
    return LengthSquared(mass.acceleration) <= kRestForceSquared;
}

void CreaturePhysicsScript::StopPhysics()
{
    // A carrier needs the body to move its rider, so a held body stays until Detach or until the
    // carrier is gone.
    if (IsHeldByCarrier()) {
        return;
    }
    const GCPin self = this;
    // Remembered because the event goes out only when a body really ended; stopping twice does not
    // report twice.
    const bool hadBody = m_body != nullptr;
    DestroyBody();
    Creature* creature = GetLiveCreature();
    if (creature) {
        if (Thread* thread = GetThread()) {
            creature->GetThread().Unlink(*thread);
        }
    }
    if (hadBody) {
        // The body is already gone when the event is sent, so a handler that calls ApplyVel gets a
        // new one from Start.
        if (ScriptObject* script = GetCreatureScript()) {
            const GCPin pin(script);
            BodyEvents::Send_onstoppedmoving(*script);
        }
    }
}

void CreaturePhysicsScript::ApplyVel(const Vec4& velocity)
{
    Vec4 v = AsDirection(velocity);
    if (s_restrictXY.Get(*this)) {
        v.x = v.y = 0;
    }
    // A kick of nearly nothing is ignored; it neither starts a body nor stops one that moves. With
    // restricted x and y this also covers a purely sideways kick.
    if (VectorIsNearZero(v)) {
        return;
    }
    Start();
    if (!m_body) {
        return;
    }
    // The kick replaces the velocity and does not add to it.
    GetMainMass().velocity = v;
    if (m_flags & kPrintAppliedVelocity) {
        LogChannel(Channel::Game)
            .Printf("physics: %s is kicked at (%.1f, %.1f, %.1f)\n",
                    GetLiveCreature()->GetName().GetText(), v.x, v.y, v.z);
    }
    AddImpactTurning();
}

void CreaturePhysicsScript::AddImpactTurning()
{
    m_spin.rate = AddImpact(m_spin.rate, DegreesToRadians(s_spinHitRate.Get(*this)),
                            DegreesToRadians(s_maxSpinRate.Get(*this)));
    m_wiggleX.rate = AddImpact(m_wiggleX.rate, DegreesToRadians(s_wiggleXHitRate.Get(*this)),
                               DegreesToRadians(s_maxXWiggleRate.Get(*this)));
    m_wiggleY.rate = AddImpact(m_wiggleY.rate, DegreesToRadians(s_wiggleYHitRate.Get(*this)),
                               DegreesToRadians(s_maxYWiggleRate.Get(*this)));
}

Vec4 CreaturePhysicsScript::GetVel() const
{
    if (!m_body || !GetLiveCreature()) {
        return g_vecZero;
    }
    // Only the body's own motion counts here; what the carriers add is left out.
    return GetMainMass().velocity * s_inertiaFactor.Get(*this);
}

Vec4 CreaturePhysicsScript::GetPlayerPosition()
{
    const std::span<Creature* const> players = CreatureManager::Get().GetPlayers();
    return players.empty() ? g_vecZero : players.front()->GetPosition();
}

void CreaturePhysicsScript::AttachToConveyor(Creature* conveyor)
{
    if (!conveyor || !GetLiveCreature()) {
        return;
    }
    // A body has one carrier at a time, so taking a conveyor gives up the platform.
    m_conveyor = conveyor;
    m_platform = nullptr;
    Start();
    if (m_body) {
        m_platformAttachment->LetGo();
        // Comes after Start, which creates the attachments. Forcing the carrier saves it from
        // having to be found by the probe.
        m_conveyorAttachment->ForceCarrier(conveyor);
    }
}

void CreaturePhysicsScript::AttachToPlatform(Creature* platform)
{
    if (!platform || !GetLiveCreature()) {
        return;
    }
    m_platform = platform;
    m_conveyor = nullptr;
    Start();
    if (m_body) {
        m_conveyorAttachment->LetGo();
        m_platformAttachment->ForceCarrier(platform);
    }
}

void CreaturePhysicsScript::Detach()
{
    // Both are cleared first, because StopPhysics returns at once while a carrier holds the body.
    m_conveyor = nullptr;
    m_platform = nullptr;
    StopPhysics();
}

bool CreaturePhysicsScript::HandleMessage(CreatureMessage& message)
{
    const auto* collision = message.As<CollisionReportMessage>();
    return collision && HandleCollisionReport(collision->report);
}

bool CreaturePhysicsScript::HandleCollisionReport(const SolidContactReport& report)
{
    const GCPin self = this;
    const RefPtr<Creature> creature = GetLiveCreature();
    if (!m_body || !creature) {
        // Without a body there is nothing to bounce, but the creature's script still hears of each
        // contact. The result is false, so the report does not count as handled.
        if (!report.contacts || !creature) {
            return false;
        }
        // The collision step keeps the list while it delivers; it clears what events destroy.
        const ContactList& contacts = *report.contacts;
        for (uint32_t i = 0; i < contacts.GetCount(); ++i) {
            const CollisionContact& contact = contacts[i];
            // Fetched anew for each contact, since the event before may have ended the creature.
            ScriptObject* script = GetCreatureScript();
            if (!script) {
                break;
            }
            const GCPin pin(script);
            if (Creature* other = CollideableToCreature(contact.other.owner)) {
                BodyEvents::Send_oncreaturecollide(*script, other, contact.other.normal);
            } else {
                BodyEvents::Send_onterraincollide(*script, contact.other.normal);
            }
        }
        return false;
    }
    if (RespondToCollision(*creature, report) == Response::Landed && report.contacts &&
        !report.contacts->IsEmpty()) {
        Land((*report.contacts)[0].other.normal);
    }
    return true;
}

CreaturePhysicsScript::Response
CreaturePhysicsScript::RespondToCollision(Creature& creature, const SolidContactReport& report)
{
    Vec4 position, angles, scale;
    DecomposeMatrix(report.matrix, scale, angles, position);
    // The report holds the place that the collision step worked out; the creature and the anchor
    // take it over before any contact is answered.
    creature.SetTransform(position, angles);
    m_anchor = creature.GetPosition();
    if (!report.contacts) {
        return Response::None;
    }
    // Events may end the body or the creature. The collision step keeps the list while it
    // delivers, and clears the owners whose bodies events destroy.
    const ContactList& contacts = *report.contacts;
    const Vec4 gravity = AsDirection(s_gravityAccel.Get(*this));
    for (uint32_t i = 0; i < contacts.GetCount(); ++i) {
        const CollisionContact& contact = contacts[i];
        if (!m_body) {
            return Response::None;
        }
        Vec4 v = GetMainMass().velocity;
        const Vec4 n = AsDirection(contact.other.normal);
        // The body already moves away from this surface or along it. The first contact it moves
        // into is answered and ends the loop.
        if (Dot(v, n) >= 0) {
            continue;
        }
        // Holds the other creature through the events below, which may destroy it.
        const RefPtr<Creature> other = CollideableToCreature(contact.other.owner);
        ScriptObject* script = GetCreatureScript();
        const GCPin pin(script);
        const bool falling = v.z < kFallingPart * gravity.z;
        // A body that is not falling slides over a floor and does not bounce. With a normal of
        // (0.6, 0, 0.8), a velocity of (0, 0, -5) becomes (3, 0, -1); on level ground the downward
        // speed becomes 0.
        if (n.z > kFloorNormalZ && !falling && !other) {
            if (script) {
                BodyEvents::Send_onterraincollide(*script, n);
            }
            // The event may have stopped the physics, and then there is no mass left to write to.
            if (!m_body) {
                return Response::None;
            }
            v.x -= v.z * n.x;
            v.y -= v.z * n.y;
            if (n.z >= 0 && v.z <= 0) {
                v.z *= 1 - n.z;
            }
            if (s_restrictXY.Get(*this)) {
                v.x = v.y = 0;
            }
            GetMainMass().velocity = v;
            return Response::Landed;
        }
        v *= s_bounceReduction.Get(*this);
        const bool landed = VectorIsNearZero(v) && n.z > kLevelNormalZ;
        // With creature collisions disabled the body is slowed but flies on in its direction,
        // without events or damage.
        if (other && s_disableCreatureCollide.Get(*this)) {
            GetMainMass().velocity = v;
            return landed ? Response::Landed : Response::Bounced;
        }
        // Mirrors the velocity in the surface. With a bounce factor of 0.5, (20, 0, -40) was
        // scaled to (10, 0, -20); on level ground the dot product is -20, and the result is (10,
        // 0, 20).
        v -= n * (2 * Dot(v, n));
        if (s_restrictXY.Get(*this)) {
            v.x = v.y = 0;
        }
        // Stored before the events go out, so a handler that kicks the body again has the last
        // word.
        GetMainMass().velocity = v;
        if (LengthSquared(v) > kImpactSpeedSquared) {
            AddImpactTurning();
        }
        if (m_flags & kPrintAirGroundInfo) {
            LogChannel(Channel::Game)
                .Printf("physics: %s bounces at (%.1f, %.1f, %.1f)\n", creature.GetName().GetText(),
                        creature.GetPosition().x, creature.GetPosition().y,
                        creature.GetPosition().z);
        }
        if (script) {
            if (other) {
                BodyEvents::Send_oncreaturecollide(*script, other.Get(), n);
                BodyEvents::Send_oncollide(*script);
                // Comes after the events, so a handler that ends the body also prevents the
                // damage.
                DealImpactDamage(*other);
            } else {
                BodyEvents::Send_onterraincollide(*script, n);
                BodyEvents::Send_oncollide(*script);
            }
        }
        return landed ? Response::Landed : Response::Bounced;
    }
    return Response::None;
}

void CreaturePhysicsScript::DealImpactDamage(Creature& other)
{
    if (!m_body || !GetLiveCreature() || IsPlayerCreature(&other)) {
        return;
    }
    const float least = s_minDamageSpeed.Get(*this);
    // The speed is measured after the bounce has scaled it: a body that strikes at 60 with a
    // factor of 0.5 counts as 30, plus whatever its carrier adds.
    if (LengthSquared(m_body->SumVelocities()) < least * least) {
        return;
    }
    HitInfo hit;
    hit.m_hitData = Call_gethitdata(*this);
    hit.m_attackerScript = this;
    SendHitToCreature(other, hit);
}

void CreaturePhysicsScript::BounceOffSurface(const ContactSide& hit)
{
    const GCPin self = this;
    if (!m_body || !GetLiveCreature()) {
        return;
    }
    const Vec4 n = AsDirection(hit.normal);
    // Scales and mirrors as RespondToCollision does, but for one given surface, and neither lands
    // the body nor adds spin or wiggle.
    Vec4 v = GetMainMass().velocity * s_bounceReduction.Get(*this);
    v -= n * (2 * Dot(v, n));
    if (s_restrictXY.Get(*this)) {
        v.x = v.y = 0;
    }
    GetMainMass().velocity = v;
    if (ScriptObject* script = GetCreatureScript()) {
        const GCPin pin(script);
        BodyEvents::Send_onterraincollide(*script, n);
        BodyEvents::Send_oncollide(*script);
    }
}

}  // namespace game
