/*
 * Drives a walking creature: falling and standing on the ground, walking steps, jumps, riding
 * along with the camera, and the events that report these to the script. In a tick, `Tick` first
 * reports motion and signal volumes, then lets the base class, a jump and the camera place the
 * creature; `PostTick` applies gravity with the frame time that `Tick` stored. Requested walks run
 * through task objects made here, which call back into the speed ramps and `MoveStep`. Those tasks
 * switch `s_gravityOn` off, so fall speed and height are handled either by `MoveStep` or by
 * `PostTick`. Script events may remove the creature, so the ground code fetches it again after
 * sending them.
 */
#include "game/planner/walkers/WalkerScript.h"

#include "collision/CollisionFlags.h"
#include "collision/CollisionQueries.h"
#include "core/math/Angle.h"
#include "game/app/camera/BaseCameraScript.h"
#include "game/app/math/CreatureQueries.h"
#include "game/app/math/GameMath.h"
#include "game/creatures/physics/CreaturePhysicsScript.h"
#include "game/planner/walkers/CameraTrackComponent.h"
#include "game/planner/walkers/Mover.h"
#include "game/planner/walkers/PolyWalkBase.h"
#include "game/planner/walkers/WalkerMoveTasks.h"
#include "scene/Creature.h"
#include "scene/CreatureMessage.h"

#include <cmath>
#include <optional>

namespace game {
namespace {

const Symbol kWalkerScript = "walkerscript"_sym;

constexpr float kOnSurfacePeriod = 0.25f;
constexpr float kOffSurfacePeriod = 0.1f;

/// Runs `speed` toward `goal` by `up` or `down`, not past it.
float RampToward(float speed, float goal, float up, float down)
{
    // The goal is reached exactly: from 230 toward 250 with a step of 50 the result is 250.
    // Callers rely on this when they compare a speed with 0.
    return speed < goal ? std::min(speed + up, goal) : std::max(speed - down, goal);
}

}  // namespace

WalkerScript::WalkerScript(ScriptClass* scriptClass) : ZubCreatureScript(scriptClass)
{
    m_subclassBytes[0] |= kWalkerBit;
}

WalkerScript::~WalkerScript()
{
    StopJumping();
}

// Null for no creature, for a creature without a script object, and for a script of another class,
// so the cast is only made on a real walker.
WalkerScript* WalkerScript::Of(const Creature* creature)
{
    BaseCreatureScript* script = creature ? creature->GetScriptObject() : nullptr;
    return script && IsOne(*script) ? static_cast<WalkerScript*>(script) : nullptr;
}

bool WalkerScript::IsOne(const ScriptObject& object)
{
    return object.IsA(kWalkerScript);
}

// Each feature that needs ticks has to be named here. Motion tracking and the surface monitor are
// not, so they run on ticks wanted for another reason.
bool WalkerScript::WantsTick() const
{
    const Creature* creature = GetCreature();
    return (m_signalVolumes && m_signalVolumes->IsEnabled()) || IsJumping() ||
           (creature && creature->GetComponent<CameraTrackComponent>()) ||
           ZubCreatureScript::WantsTick();
}

bool WalkerScript::Tick(float dt)
{
    // Handlers called during the tick may drop the last reference to this script; the pin keeps it
    // until the end.
    const GCPin self = this;
    // Comes first, so it compares the positions of two tick starts, with everything that moved the
    // creature in between.
    TrackMotion();
    m_frameTime = dt;
    if (m_signalVolumes) {
        SignalVolumes::UpdateCreature(*m_signalVolumes, GetCreature(), m_volumeListener);
    }
    if (m_surfaceMonitor) {
        m_surfaceMonitor->Update(dt);
    }
    ZubCreatureScript::Tick(dt);
    UpdateJump(dt);
    // Comes last, so a camera track overrides the position that a jump has just set.
    FollowCamera();
    return true;
}

void WalkerScript::UpdateJump(float dt)
{
    Creature* creature = GetCreature();
    if (!m_jumpFlight || !creature) {
        return;
    }
    // The anchor carries the position into the flight's step and the result back out. Reading it
    // afresh each tick keeps moves that others made to the creature meanwhile.
    m_jumpAnchor = creature->GetPosition();
    m_jumpFlight->Update(dt);
    creature->SetPosition(m_jumpAnchor);
    creature->UpdateWorldMatrix();
}

/// The offset is applied first, so that it is expressed in the camera's frame.
void WalkerScript::FollowCamera()
{
    Creature* creature = GetCreature();
    const auto* track = creature ? creature->GetComponent<CameraTrackComponent>() : nullptr;
    if (!track) {
        return;
    }
    // Without a camera the rig stands at the origin with zero angles, and the creature is placed
    // by the track's offset and angles alone.
    const BaseCameraScript* camera = GetCamera();
    Mat44 rig = EulerToMatrix(camera ? camera->GetCameraAngles() : g_vecZero);
    rig.SetTranslation(camera ? camera->GetCameraPosition() : kOrigin);
    Mat44 offset = EulerToMatrix(track->GetAngles());
    offset.SetTranslation(track->GetOffset());
    const Mat44 placed = MatrixMultiply(rig, offset);
    creature->SetPosition(placed.GetTranslation());
    creature->SetRotation(MatrixToEuler(placed));
    creature->UpdateWorldMatrix();
}

bool WalkerScript::HandleMessage(CreatureMessage& message)
{
    const GCPin self = this;
    // Contacts matter here only during a jump. The message goes on to the base class in either
    // case.
    if (const auto* collision = message.As<CollisionReportMessage>(); collision && IsJumping()) {
        ReportJumpContacts(collision->report);
    }
    return ZubCreatureScript::HandleMessage(message);
}

/// Handlers may end creatures, whose sides the collision system then blanks in the list.
void WalkerScript::ReportJumpContacts(const SolidContactReport& report)
{
    // The list and its count are read again on each pass, and the normal is copied before any
    // event is sent, because a handler can change the entries.
    for (uint32_t i = 0; report.contacts && i < report.contacts->GetCount(); ++i) {
        const ContactSide& other = (*report.contacts)[i].other;
        const Vec4 normal = other.normal;
        if (other.owner && other.owner->GetKind() == CollisionOwnerKind::Terrain) {
            // For a unit normal, z is the cosine of the slope: 1 on level ground, 0 on a vertical
            // wall.
            if (normal.z < kSteepNormalZ) {
                Send_onjumphitwall(*this, normal);
            } else {
                Send_onjumphitground(*this, normal);
            }
        } else {
            // A side without an owner ends up here too, as it is not terrain. The reference keeps
            // the creature alive through the handler.
            const RefPtr<Creature> creature = CollideableToCreature(other.owner);
            Send_onjumphitcreature(*this, normal, creature.Get());
        }
    }
}

PointMassSystem* WalkerScript::PrepareJump()
{
    Creature* creature = GetCreature();
    if (!creature) {
        return nullptr;
    }
    // The old flight was built on the body and the anchor, so it goes before either is touched.
    // The body itself is made once and used again by later jumps, until `StopJumping`.
    m_jumpFlight.reset();
    m_jumpAnchor = creature->GetPosition();
    if (!m_jumpBody) {
        m_jumpBody.reset(new (AllocKind::Game) PointMassSystem(m_jumpAnchor, 1, kJumpStep));
        m_jumpBody->GetMass(0).drag = 0;
    }
    return m_jumpBody.get();
}

void WalkerScript::JumpTo(const Vec4& target, float maxDistance, float gravity, bool flat,
                          float deflection)
{
    if (PointMassSystem* body = PrepareJump()) {
        auto lob = std::make_unique<LobFlightPath>(*body, m_jumpAnchor, m_jumpRestPoint);
        lob->Launch(target, maxDistance, gravity, flat, deflection);
        // The flight is stored only once it has been launched, so `UpdateJump` never steps one
        // that has not started.
        m_jumpFlight = std::move(lob);
    }
}

void WalkerScript::FlyTo(const Vec4& target, float speed, float deflection)
{
    if (PointMassSystem* body = PrepareJump()) {
        auto flight = std::make_unique<FlatFlightPath>(*body, m_jumpAnchor, m_jumpRestPoint);
        flight->Start(target, speed, deflection);
        m_jumpFlight = std::move(flight);
    }
}

// The flight goes before the body, which it was given by reference.
void WalkerScript::StopJumping()
{
    m_jumpFlight.reset();
    m_jumpBody.reset();
}

void WalkerScript::TrackCamera(const Vec4& offset, const Vec4& angles)
{
    if (Creature* creature = GetCreature()) {
        // The track lives on the creature as a component, where `WantsTick` and `FollowCamera`
        // look for it; setting a null component ends it.
        creature->SetComponent(MakeComponent<CameraTrackComponent>(AsPoint(offset), angles));
    }
}

void WalkerScript::StopCameraTrack()
{
    if (Creature* creature = GetCreature()) {
        creature->SetComponent<CameraTrackComponent>(nullptr);
    }
}

void WalkerScript::VolumeListener::OnEnter([[maybe_unused]] Creature* creature, const Symbol& group)
{
    // The script's event goes out before the C++ hook. `Tick` pins the script, so `m_script`
    // outlasts a handler that lets go of it.
    Send_onsignalvolumeenter(*m_script, group);
    m_script->OnSignalVolumeEnter(group);
}

void WalkerScript::VolumeListener::OnExit([[maybe_unused]] Creature* creature, const Symbol& group)
{
    Send_onsignalvolumeleave(*m_script, group);
    m_script->OnSignalVolumeExit(group);
}

void WalkerScript::EnableSignalVolumeCollision()
{
    if (!m_signalVolumes) {
        m_signalVolumes.reset(new (AllocKind::GameSensor) WalkerSignalVolumeState);
    }
    m_signalVolumes->SetEnabled(true);
    // `WantsTick` now has a reason to say yes, so the script's thread, if there is one, is started
    // at once.
    if (Thread* thread = GetThread()) {
        thread->Start(StartMode::Immediate);
    }
}

void WalkerScript::DisableSignalVolumeCollision()
{
    if (m_signalVolumes) {
        // The state is kept, and enabling again goes on with the same object.
        m_signalVolumes->SetEnabled(false);
    }
}

/// Fires the events when the creature starts or stops changing position.
void WalkerScript::TrackMotion()
{
    const Creature* creature = GetCreature();
    if (!creature) {
        return;
    }
    const Vec4 position = creature->GetPosition();
    const float moved = Distance(m_lastPosition, position);
    // Stored before the events, so a move made by their handlers counts in the next tick.
    m_lastPosition = position;
    // The threshold is a distance per tick, not a speed. A move of exactly that length changes
    // nothing, since both comparisons are strict.
    if (m_moving && moved < kMovingThreshold) {
        m_moving = false;
        Send_onmoveend(*this);
    } else if (!m_moving && moved > kMovingThreshold) {
        m_moving = true;
        Send_onmovestart(*this);
    }
}

void WalkerScript::PostTick()
{
    Creature* creature = GetCreature();
    if (!creature || (m_subclassBytes[0] & kGravityOffBit) || !s_gravityOn.Get(*this) ||
        m_subclassWord != 0 || IsJumping()) {
        // Also happens while a walking task holds gravity off, so the first ground hit afterwards
        // counts as a landing and reaches `OnCollision` again.
        m_grounded = false;
        return;
    }
    const float dt = m_frameTime;
    UpdateFallSpeed(dt);
    const Vec4 position = creature->GetPosition();
    const Vec4 from = position + Vec4{0, 0, kProbeRaise, 0};
    // The ray ends where this tick's fall would take the creature. From rest with a gravity of
    // 1000 and a dt of 0.1 the fall speed becomes -100, so it reaches 10 below the position;
    // without a hit that is the new height.
    Vec4 to = position + Vec4{0, 0, s_currFallSpeed.Get(*this) * dt, 0};
    float height = to.z;
    CollisionHit hit;
    if (ProbeGround(from, to, hit)) {
        AlignToTerrain(hit.normal, dt);
        StopFalling();
        const RefPtr<Creature> hold = creature;
        const GCPin self = this;
        // `OnCollision` is for the moment of landing; the probe event below is sent on every tick
        // with ground contact.
        if (!m_grounded) {
            OnCollision({.other = hit});
        }
        Send_ongravityprobehitsolid(*this);
        if (CreaturePhysicsScript* physics = GetPhysics()) {
            physics->BounceOffSurface(hit);
        }
        // Read from `to` again after the probe, which takes it by reference.
        height = to.z + kStandHeight;
        m_grounded = true;
    } else {
        m_grounded = false;
    }
    // Only the height: where the script's events have put the creature stands.
    if (Creature* still = GetCreature()) {
        still->SetPosition(WithZ(still->GetPosition(), height));
        still->UpdateWorldMatrix();
    }
}

bool WalkerScript::ProbeGround(const Vec4& from, Vec4& to, CollisionHit& hit) const
{
    const Creature* creature = GetCreature();
    return CollisionRayCast(from, to, creature ? creature->GetCollisionOwner() : nullptr, &hit,
                            kGroundMask, ProbeMode::kSolid);
}

void WalkerScript::PrepareStart([[maybe_unused]] int value)
{
    Creature* creature = GetCreature();
    // Starting from the present position keeps the first tick from taking the distance to a stale
    // one for movement.
    m_lastPosition = creature ? creature->GetPosition() : kOrigin;
    m_moving = false;
    m_grounded = false;
    // The old monitor is dropped even when there is no creature, as a monitor is bound to the
    // creature it was made with.
    m_surfaceMonitor.reset();
    if (creature) {
        m_surfaceMonitor =
            std::make_unique<SoftSurfaceMonitor>(*creature, kOnSurfacePeriod, kOffSurfacePeriod);
    }
}

int32_t WalkerScript::GetCurMoveType() const
{
    const Mover* mover = MoverOf(GetCreature());
    const PolyWalkBase* walker = mover ? mover->GetWalker() : nullptr;
    // 0 means that no planned walk is active; otherwise it is the walker's `MoveKind` as a number.
    return walker ? static_cast<int32_t>(walker->GetMoveKind()) : 0;
}

Vec4 WalkerScript::ProjectAlongXAxis(Creature* creature, float distance)
{
    if (!creature) {
        return {distance, 0, 0, 1};
    }
    return creature->GetPosition() + creature->GetWorldMatrix()[0] * distance;
}

void WalkerScript::UpdateFallSpeed(float dt)
{
    // Falling is negative. Nothing limits the speed here; it grows until `StopFalling` sets it
    // back to 0 on a ground hit.
    s_currFallSpeed.Set(*this, s_currFallSpeed.Get(*this) - s_gravity.Get(*this) * dt);
}

void WalkerScript::AlignToTerrain(const Vec4& normal, float dt)
{
    const float speed = s_terrainAlignSpeed.Get(*this);
    // An align speed of 0 or less switches the alignment off.
    if (Creature* creature = GetCreature(); creature && speed > 0.0f) {
        SteerAnglesTowards(*creature, normal, dt, kAlignBlend, speed);
    }
}

void WalkerScript::StopFalling()
{
    s_currFallSpeed.Set(*this, 0.0f);
}

void WalkerScript::StopTurning()
{
    s_currTurnSpeed.Set(*this, 0.0f);
}

void WalkerScript::UpdateTurnSpeed(float dt, float remaining)
{
    // The sine makes the turn ease out. With a goal of 180, half a turn left asks for 180, a
    // quarter turn for 127 and 0.1 radians for only 9.
    const float goal = s_goalTurnSpeed.Get(*this) * std::sin(std::fabs(remaining) * 0.5f);
    s_currTurnSpeed.Set(*this,
                        RampToward(s_currTurnSpeed.Get(*this), goal, s_turnAccel.Get(*this) * dt,
                                   s_turnDecel.Get(*this) * dt));
}

void WalkerScript::UpdateMoveSpeed(float dt)
{
    const float goalTurn = s_goalTurnSpeed.Get(*this);
    // Turning slows the walk: with a goal turn speed of 180 and a current one of 90, a goal move
    // speed of 400 becomes 200. The lower bound covers a goal turn speed that was reduced in
    // mid-turn, and the condition avoids a division by zero.
    const float factor =
        goalTurn > 0.0f ? std::max(0.0f, 1.0f - s_currTurnSpeed.Get(*this) / goalTurn) : 1.0f;
    const float goal = s_goalMoveSpeed.Get(*this) * factor;
    s_currMoveSpeed.Set(*this,
                        RampToward(s_currMoveSpeed.Get(*this), goal, s_moveAccel.Get(*this) * dt,
                                   s_moveDecel.Get(*this) * dt));
}

void WalkerScript::MoveStep(float dt, float step)
{
    Creature* creature = GetCreature();
    if (!creature) {
        return;
    }
    const Mat44& matrix = creature->GetWorldMatrix();
    Vec4 direction = matrix[0];
    direction.z = 0;
    direction.w = 0;
    // Stays empty when physics or a subclass looks after the height; the step then leaves it
    // alone, apart from the direction's own z, which is 0.
    std::optional<float> height;
    if (m_subclassWord == 0 && !s_physics.Get(*this).Get()) {
        UpdateFallSpeed(dt);
        const Vec4 position = creature->GetPosition();
        const Vec4 from = position + Vec4{0, 0, kProbeRaise, 0};
        Vec4 to = position + Vec4{0, 0, s_currFallSpeed.Get(*this) * dt, 0};
        height = to.z;
        CollisionHit hit;
        if (ProbeGround(from, to, hit)) {
            // The creature's side axis crossed with the ground normal gives forward along the
            // slope. For side (0, 1, 0) and normal (-0.6, 0, 0.8) that is (0.8, 0, 0.6), so a step
            // of 10 goes 8 forward and 6 up.
            direction = Cross(matrix[1], hit.normal);
            AlignToTerrain(hit.normal, dt);
            StopFalling();
            const RefPtr<Creature> hold = creature;
            Send_ongravityprobehitsolid(*this);
            height = to.z + kStandHeight;
        }
    }
    // From where the script's events have put the creature.
    if (Creature* still = GetCreature()) {
        const Vec4 position = still->GetPosition();
        // The cross product may have set w, which would distort both the normalized length and the
        // position's own w.
        direction.w = 0;
        still->SetPosition((height ? WithZ(position, *height) : position) +
                           Normalize(direction) * step);
        still->UpdateWorldMatrix();
    }
}

ScriptTask* WalkerScript::TurnToPos(const Vec4& target)
{
    Creature* creature = GetCreature();
    return creature ? new (AllocKind::ScriptInst) TurnToPosTask(*creature, target) : nullptr;
}

ScriptTask* WalkerScript::MoveToPos(const Vec4& target)
{
    Creature* creature = GetCreature();
    return creature ? new (AllocKind::ScriptInst) MoveToPosTask(*creature, target) : nullptr;
}

// The task may come back already finished, when the target is within 1 horizontally.
ScriptTask* WalkerScript::MoveTurnToPos(const Vec4& target)
{
    Creature* creature = GetCreature();
    return creature ? new (AllocKind::ScriptInst) MoveTurnToPosTask(*creature, target) : nullptr;
}

ScriptTask* WalkerScript::MoveToCreature(Creature* target)
{
    Creature* creature = GetCreature();
    return creature && target ? new (AllocKind::ScriptInst) MoveToCreatureTask(*creature, *target)
                              : nullptr;
}

// As with the other moving requests, gravity goes off as soon as the task is made, before its
// first step.
ScriptTask* WalkerScript::MoveAwayCreature(Creature* other, float distance)
{
    Creature* creature = GetCreature();
    return creature && other ? new (AllocKind::ScriptInst)
                                   MoveAwayCreatureTask(*creature, *other, distance)
                             : nullptr;
}

ScriptTask* WalkerScript::MoveToPredictPlayerPos(Creature* target, int32_t speedMode)
{
    Creature* creature = GetCreature();
    return creature && target ? new (AllocKind::ScriptInst)
                                    MoveToPredictPlayerPosTask(*creature, *target, speedMode)
                              : nullptr;
}

ScriptTask* WalkerScript::TurnToPredictPlayerPos(Creature* target, int32_t speedMode, float speed)
{
    Creature* creature = GetCreature();
    return creature && target ? new (AllocKind::ScriptInst)
                                    TurnToPredictPlayerPosTask(*creature, *target, speedMode, speed)
                              : nullptr;
}

// The yaw is absolute, in radians, and not relative to the present facing. An intercept velocity
// of (4, 3) gives 0.64. The result is also 0 when there is no creature, target or intercept. The
// speed comes from the turning table of `ChaseSpeed`, so in the modes with a spread, repeated
// calls can differ.
float WalkerScript::GetHeadingToPredictPlayerPos(Creature* target, int32_t speedMode,
                                                 float speed) const
{
    const Creature* creature = GetCreature();
    if (!creature || !target) {
        return 0.0f;
    }
    Vec4 from = creature->GetPosition();
    from.z = 0;
    Vec4 direction = target->GetPosition() - creature->GetPosition();
    direction.z = 0;
    Vec4 intercept;
    if (!InterceptVelocity(from, direction, HeroVelocity(), ChaseSpeed(speedMode, speed, true),
                           intercept)) {
        return 0.0f;
    }
    return std::atan2(intercept.y, intercept.x);
}

}  // namespace game
