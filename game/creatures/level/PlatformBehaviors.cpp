/*
 * Moves platforms and works out where their riders end up, from the difference between a
 * platform's present transform and the one remembered in PostUpdate. Riders therefore have to be
 * carried, and velocities computed, after the platform has moved and before PostUpdate runs. The
 * attachable kind takes its transform from a carrier's bone, and the crumbling kind runs a timed
 * cycle that being carried sets off. The teetering kind gathers torque from its riders' CarryRider
 * calls and spends it in its next step.
 */
#include "game/creatures/level/PlatformBehaviors.h"

#include "collision/Collideable.h"
#include "collision/CollisionSystem.h"
#include "core/math/Angle.h"
#include "core/math/Mat44.h"
#include "core/math/Quat.h"
#include "core/math/Random.h"
#include "files/tuning/TuningData.h"
#include "game/creatures/senses/DetectorVisibility.h"
#include "qelSound/SoundDef.h"
#include "qelSound/SoundInst.h"
#include "qelSound/SoundManager.h"
#include "scene/Creature.h"
#include "scene/CreatureFlags.h"
#include "scene/script/BaseCreatureScript.h"

namespace game {
namespace {

/// Uniform in [-a, a), from the shared generator.
float RandomSpread(float amplitude)
{
    // A unit value of 0.25 with an amplitude of 2 gives -1; 0.5 gives 0.
    return amplitude * (2 * g_random.NextUnit() - 1);
}

/// The categories of an attachable platform's first body, and its mask.
struct CollisionState {
    uint32_t flags;
    uint32_t mask;
};
constexpr CollisionState kDetachedCollision{0x20002, 0x20000};
constexpr CollisionState kAttachedCollision{0x822, 0x20};

// Compares the address of the factory, which tells the exact class: a behaviour derived from T has
// its own Create and does not match. Null creatures and creatures without a behaviour give null.
template <class T>
T* BehaviorOf(const Creature* creature)
{
    Behavior* behavior = creature ? creature->GetBehavior() : nullptr;
    return behavior && behavior->GetFactory() == &T::Create ? static_cast<T*>(behavior) : nullptr;
}

}  // namespace

Behavior* PlatformBehavior::Create(Creature&)
{
    return new (AllocKind::Behaviors) PlatformBehavior;
}

// Because BehaviorOf matches exact classes only, each kind of platform is tried in turn. A new
// kind has to be added here too, or its riders will not find it.
PlatformBehavior* PlatformBehavior::Of(const Creature* creature)
{
    if (PlatformBehavior* platform = BehaviorOf<PlatformBehavior>(creature)) {
        return platform;
    }
    if (PlatformBehavior* attachable = BehaviorOf<AttachablePlatformBehavior>(creature)) {
        return attachable;
    }
    if (PlatformBehavior* crumble = BehaviorOf<CrumblePlatformBehavior>(creature)) {
        return crumble;
    }
    return BehaviorOf<TeeterPlatformBehavior>(creature);
}

void PlatformBehavior::Init(const TuningData*)
{
    Creature& creature = *GetCreature();
    creature.SetFlag(CreatureFlag::kEditModeSimulate, false);
    creature.SetFlag(CreatureFlag::kBehaviorPostUpdate, true);
    SetDetectorVisibility(&creature, DetectorVisibility::kPlatform);
    // Starts with the last transform equal to the present one, so that a rider carried before the
    // first PostUpdate is not moved by a stale difference.
    RememberTransform();
    m_linearVelocity = g_vecZero;
    m_angularVelocity = g_vecZero;
    RemakeCollideables();
}

void PlatformBehavior::RememberTransform()
{
    m_lastPosition = GetCreature()->GetPosition();
    m_lastRotation = GetCreature()->GetRotation();
}

void PlatformBehavior::RemakeCollideables()
{
    Creature& creature = *GetCreature();
    // The old bodies go first, so calling this again does not pile up duplicates. A creature
    // without a collision model ends up with none.
    DestroyCollideables(creature.GetCollisionOwner());
    if (const CollisionModel* model = creature.GetCollisionModel()) {
        CreateCollideablesRaw(creature.GetCollisionOwner(), model, kCollisionFlags, 0, Symbol());
    }
}

void PlatformBehavior::PostUpdate(float)
{
    // Closes the frame's movement: from here on CarryRider and ComputeVelocities see none until
    // the platform moves again.
    RememberTransform();
}

/// The rider turns with the platform about the platform's last position, and moves with it.
void PlatformBehavior::CarryRider(const Vec4& position, const Vec4& rotation, Vec4& carriedPosition,
                                  Vec4& carriedRotation)
{
    constexpr float kFactor = 1.0f;
    const Creature& creature = *GetCreature();
    const Mat44 turn = MatrixMultiply(EulerToMatrix(creature.GetRotation()),
                                      MatrixInverseRigid(EulerToMatrix(m_lastRotation)));
    carriedRotation = MatrixToEuler(MatrixMultiply(EulerToMatrix(rotation), turn));
    // The rider's offset from the old platform position is turned, then the platform's shift is
    // added. If the platform goes from (0,0,0) to (1,0,0) while making a half turn about z, a
    // rider at (2,0,0) is turned to (-2,0,0) and ends at (-1,0,0).
    const Vec4 turned = MatrixTransformDirection(turn, position - m_lastPosition);
    carriedPosition =
        AsPoint(m_lastPosition + turned + (creature.GetPosition() - m_lastPosition) * kFactor);
}

void PlatformBehavior::ComputeVelocities(float dt)
{
    // A step of no time has no speed, and the divisions below need a positive one.
    if (dt <= 0) {
        m_linearVelocity = g_vecZero;
        m_angularVelocity = g_vecZero;
        return;
    }
    const Creature& creature = *GetCreature();
    // Moving 0.5 units in 0.25 seconds gives 2 units per second. The result stays as it is until
    // the next call.
    m_linearVelocity = AsDirection(creature.GetPosition() - m_lastPosition) / dt;
    const Mat44 turn = MatrixMultiply(EulerToMatrix(creature.GetRotation()),
                                      MatrixInverseRigid(EulerToMatrix(m_lastRotation)));
    const AxisAngle rotation = MatrixToAxisAngle(turn);
    m_angularVelocity = AsDirection(rotation.axis) * (rotation.angle / dt);
}

Behavior* AttachablePlatformBehavior::Create(Creature&)
{
    return new (AllocKind::Behaviors) AttachablePlatformBehavior;
}

AttachablePlatformBehavior* AttachablePlatformBehavior::Of(const Creature* creature)
{
    return BehaviorOf<AttachablePlatformBehavior>(creature);
}

void AttachablePlatformBehavior::Init(const TuningData* birthValue)
{
    PlatformBehavior::Init(birthValue);
    m_attachedTo = nullptr;
    m_attachOffset = g_vecZero;
    m_attachRotation = g_vecZero;
    m_attachBone = -1;
    // Has to follow the base Init, which makes the bodies anew with the plain platform flags and
    // would undo this.
    SetCollisionState(/*detached=*/true);
}

void AttachablePlatformBehavior::SetCollisionState(bool detached)
{
    Collideable* body = GetCreature()->GetCollisionOwner()
                            ? GetCreature()->GetCollisionOwner()->GetFirstCollideable()
                            : nullptr;
    if (!body) {
        return;
    }
    const CollisionState state = detached ? kDetachedCollision : kAttachedCollision;
    body->SetFlags(state.flags, state.mask);
}

// If the linked creature is already gone there is no thread to reach through it, and only the
// pointer is cleared.
void AttachablePlatformBehavior::Unlink()
{
    if (Creature* linked = m_linked.Get()) {
        GetCreature()->GetThread().Unlink(linked->GetThread());
    }
    m_linked = nullptr;
}

void AttachablePlatformBehavior::Attach(Creature* carrier, const Vec4& offset, const Vec4& rotation,
                                        int32_t bone, bool detached)
{
    SetCollisionState(detached);
    // The old link is dropped before a new one is made, since m_linked can remember only one.
    Unlink();
    if (!carrier) {
        return;
    }
    m_attachedTo = carrier;
    m_attachOffset = offset;
    m_attachRotation = rotation;
    m_attachBone = bone;
    GetCreature()->GetThread().Link(carrier->GetThread());
    m_linked = carrier;
}

// Leaves the collision state as the last Attach set it, and the platform where it stands.
void AttachablePlatformBehavior::Release()
{
    Unlink();
    m_attachedTo = nullptr;
}

/// Runs after the carrier in the frame, so that it follows where the carrier is now.
void AttachablePlatformBehavior::Update(float)
{
    Creature* carrier = m_attachedTo.Get();
    if (!carrier) {
        m_attachedTo = nullptr;
        m_linked = nullptr;
        return;
    }
    carrier->GetThread().Sync();
    // A missing bone gives the carrier's own matrix, and the origin.
    const Mat44 bone = carrier->GetBoneMatrix(m_attachBone);
    const Vec4 boneOrigin = carrier->GetBonePosition(m_attachBone, BoneSpace::Model);
    // The offset is added before the bone's matrix is applied, so it swings round with the bone
    // instead of keeping to the world's axes.
    const Vec4 point = MatrixTransformPoint(bone, AsPoint(boneOrigin + m_attachOffset));
    Creature& platform = *GetCreature();
    platform.SetMatrix(MatrixMultiply(bone, EulerToMatrix(m_attachRotation)));
    // Comes after SetMatrix, so that this point replaces the position that the matrix brought
    // along.
    platform.SetPosition(point);
}

Behavior* CrumblePlatformBehavior::Create(Creature&)
{
    return new (AllocKind::Behaviors) CrumblePlatformBehavior;
}

CrumblePlatformBehavior* CrumblePlatformBehavior::Of(const Creature* creature)
{
    return BehaviorOf<CrumblePlatformBehavior>(creature);
}

/// A class without data, or with too little, shakes for no time and stays gone.
void CrumblePlatformBehavior::InitFromClass(const TuningData*, const TuningData* classData)
{
    GetCreature()->SetFlag(CreatureFlag::kEditModeSimulate, false);
    if (const Tuning* tuning = classData ? classData->GetAs<Tuning>() : nullptr) {
        m_tuning = *tuning;
    }
    // Shaking is measured from this place and regeneration returns to it, so a platform moved
    // elsewhere later snaps back here once it shakes.
    m_homePosition = GetCreature()->GetPosition();
}

void CrumblePlatformBehavior::SendToScript(const ScriptEvent<void()>& event) const
{
    if (BaseCreatureScript* script = GetCreature()->GetScriptObject()) {
        // The script object is pinned for the length of the call, because the handler runs script
        // code and a collection may happen meanwhile.
        const GCPin pin(script);
        event(*script);
    }
}

void CrumblePlatformBehavior::StartCrumbling(float seconds)
{
    // A rider triggers this each time it is carried; without the test the timer would start over
    // and the platform would never fall under a standing rider.
    if (m_state != State::Resting) {
        return;
    }
    m_timer = seconds;
    // The state changes before the event is sent, so a handler that calls StartCrumbling again is
    // ignored.
    m_state = State::Shaking;
    SendToScript(PlatformScriptEvents::Send_onshaking);
}

// Being carried is what counts as standing on the platform, so even a call made just to learn the
// carried position sets off the shaking.
void CrumblePlatformBehavior::CarryRider(const Vec4& position, const Vec4& rotation,
                                         Vec4& carriedPosition, Vec4& carriedRotation)
{
    PlatformBehavior::CarryRider(position, rotation, carriedPosition, carriedRotation);
    StartCrumbling(m_tuning.shakeTime);
}

// The tests follow one another without else, so one call can pass through several states. Fall
// leaves the timer below zero, so the Fallen state is normally left in the same call that entered
// it.
void CrumblePlatformBehavior::Update(float dt)
{
    if (m_state == State::Shaking) {
        Shake(dt);
    }
    if (m_state == State::Fallen) {
        m_timer -= dt;
        if (m_timer < 0) {
            m_state = State::Regenerating;
            // The added dt makes up for the subtraction just below in the same call. With a delay
            // of 2 and a dt of 0.1 the timer is set to 2.1 and leaves this call at 2.
            m_timer = m_tuning.regenerationDelay + dt;
        }
    }
    // With a delay of zero or less the state stays Regenerating for good, and the platform remains
    // hidden and without bodies.
    if (m_state == State::Regenerating && m_tuning.regenerationDelay > 0) {
        m_timer -= dt;
        if (m_timer < 0) {
            Regenerate();
        }
    }
}

void CrumblePlatformBehavior::Shake(float dt)
{
    m_timer -= dt;
    const float amplitude = m_tuning.shakeAmplitude;
    // Each offset starts from the home position, not from the last shaken one, so the platform
    // cannot drift away.
    GetCreature()->SetPosition(m_homePosition + Vec4(RandomSpread(amplitude),
                                                     RandomSpread(amplitude),
                                                     RandomSpread(amplitude), 0));
    if (m_timer < 0) {
        Fall();
    }
}

void CrumblePlatformBehavior::Fall()
{
    Creature& creature = *GetCreature();
    creature.SetHidden(true);
    DestroyCollideables(creature.GetCollisionOwner());
    m_state = State::Fallen;
    SendToScript(PlatformScriptEvents::Send_oncrumbling);
}

void CrumblePlatformBehavior::Regenerate()
{
    Creature& creature = *GetCreature();
    // Undoes the last shake offset, which Fall leaves in place, before the platform is shown and
    // its bodies are made again.
    creature.SetPosition(m_homePosition);
    // Resting is set before the event goes out, so the handler may start the next crumbling at
    // once.
    m_state = State::Resting;
    creature.SetHidden(false);
    RemakeCollideables();
    SendToScript(PlatformScriptEvents::Send_onregenerating);
}

Behavior* TeeterPlatformBehavior::Create(Creature&)
{
    return new (AllocKind::Behaviors) TeeterPlatformBehavior;
}

TeeterPlatformBehavior* TeeterPlatformBehavior::Of(const Creature* creature)
{
    return BehaviorOf<TeeterPlatformBehavior>(creature);
}

TeeterPlatformBehavior::~TeeterPlatformBehavior()
{
    // The instance is held by a plain pointer, unlike the definition, so nothing else in this
    // class ends it.
    if (m_sound) {
        m_sound->Kill();
    }
}

void TeeterPlatformBehavior::Tuning::Correct()
{
    constexpr float kLeastTilt = 0.1f;
    constexpr float kLeastInertia = 0.1f;
    // Step divides by the greatest tilt and CarryRider by the inertia, so both get a floor above
    // zero. A tilt of -30 becomes 30, while an inertia of -5 becomes 0.1, as only the tilt and its
    // speed lose their sign.
    maxTiltDegrees = std::max(std::abs(maxTiltDegrees), kLeastTilt);
    maxTiltSpeedDegrees = std::abs(maxTiltSpeedDegrees);
    inertia = std::max(inertia, kLeastInertia);
    damping = std::clamp(damping, 0.0f, 1.0f);
}

/// Without class data, or with too little, it carries its riders and never tips.
void TeeterPlatformBehavior::InitFromClass(const TuningData*, const TuningData* classData)
{
    Creature& creature = *GetCreature();
    creature.SetFlag(CreatureFlag::kEditModeSimulate, false);
    if (const Tuning* tuning = classData ? classData->GetAs<Tuning>() : nullptr) {
        m_tuning = *tuning;
        m_tuning.Correct();
        m_tuned = true;
    }
    m_spin = g_vecZero;
    m_tilt = g_vecZero;
    // Only the yaw of the placement is kept; the first Step replaces pitch and roll with those of
    // the tilt.
    m_baseYaw = creature.GetRotation().z;
    // The same data is read again as the longer layout, so a class without the sound name can
    // still have its tuning.
    const auto* named = classData ? classData->GetAs<TuningWithSound>() : nullptr;
    const char* creak = named ? classData->GetText(named->creakSound) : nullptr;
    if (creak && *creak && SoundManager::Exists()) {
        m_soundDef = SoundManager::Get().FindSound(Symbol(creak));
        m_sound = m_soundDef ? m_soundDef->CreateInstance() : nullptr;
        if (m_sound) {
            m_sound->SetPosition(creature.GetPosition());
        }
    }
    // Needs the pivot height, so it comes after the tuning has been read.
    ResetPivot();
}

void TeeterPlatformBehavior::ResetPivot()
{
    const Creature& creature = *GetCreature();
    const Vec4 up = EulerToMatrix(creature.GetRotation())[2];
    m_pivot = AsPoint(creature.GetPosition() + AsDirection(up) * m_tuning.pivotHeight);
    m_torque = g_vecZero;
}

/// A rider pushes down with the rider weight at its place, in the platform's unturned frame.
void TeeterPlatformBehavior::CarryRider(const Vec4& position, const Vec4& rotation,
                                        Vec4& carriedPosition, Vec4& carriedRotation)
{
    PlatformBehavior::CarryRider(position, rotation, carriedPosition, carriedRotation);
    if (!m_tuned) {
        return;
    }
    // The lever is taken from the carried place and turned back by the base yaw, because torque,
    // spin and tilt are all kept in the unturned frame.
    Vec4 lever = AsDirection(carriedPosition - m_pivot);
    VectorRotateZ(lever, -m_baseYaw);
    const Vec4 weight{0, 0, -m_tuning.riderWeight, 0};
    // Riders add up until the next Step. A lever of (2,0,0) with a weight of 10 gives (0,20,0),
    // and an inertia of 4 makes that (0,10,0), which tips the rider's side down. The weight points
    // straight down, so the torque has no z part.
    m_torque = m_torque + Cross(lever, weight) / (m_tuning.inertia * 0.5f);
}

void TeeterPlatformBehavior::Step(float dt)
{
    constexpr float kNoTorque = 1e-5f;
    constexpr float kNoProduct = 1e-7f;
    constexpr float kNoTilt = 1e-5f;
    constexpr float kAlignedCosine = 0.5f;
    constexpr float kFarOver = 0.5f;
    if (!m_tuned) {
        return;
    }
    const float maxTilt = DegreesToRadians(m_tuning.maxTiltDegrees);
    const float maxSpeed = DegreesToRadians(m_tuning.maxTiltSpeedDegrees);
    const float keep = 1 - m_tuning.damping;
    if (m_tuning.yAxisOnly != 0) {
        m_torque = Vec4(0, m_torque.y, 0, 0);
    }
    const float tiltLength = Length(m_tilt);
    const Vec4 tiltDirection = Normalize(m_tilt);
    if (Length(m_torque) < kNoTorque) {
        // Righting itself, slowed while it swings away from level.
        m_spin =
            m_spin + tiltDirection * ((tiltLength / maxTilt) * -m_tuning.riderWeight * keep * dt);
        m_spin = ClampLength(m_spin, maxSpeed);
        // A positive product means that the platform is still swinging outwards; the swing back is
        // not slowed.
        if (Dot(m_spin, tiltDirection) > 0) {
            m_spin = m_spin * (1 - dt);
        }
    } else {
        // Far over and still tipping further, it may tip only more slowly.
        float limit = 1;
        const float spinLength = Length(m_spin);
        // The product test comes first to keep the cosine from dividing by nearly zero when the
        // platform is level or still.
        if (spinLength * tiltLength > kNoProduct &&
            Dot(m_spin, m_tilt) / (spinLength * tiltLength) > kAlignedCosine &&
            tiltLength / maxTilt > kFarOver) {
            // Falls evenly from 1 at half of the greatest tilt to 0 at all of it; at three
            // quarters the speed limit is halved.
            limit = 2 * (1 - tiltLength / maxTilt);
        }
        m_spin = m_spin + m_torque * (keep * dt);
        m_spin = ClampLength(m_spin, maxSpeed * limit);
    }
    m_tilt = m_tilt + m_spin * dt;
    if (Length(m_tilt) > maxTilt) {
        // At the stop the spin is dropped, so the platform does not go on pressing against its
        // limit.
        m_spin = g_vecZero;
        m_tilt = ClampLength(m_tilt, maxTilt);
    }

    Creature& creature = *GetCreature();
    const float angle = Length(m_tilt);
    // A tilt this small gives no dependable axis, so a turn of zero about z stands in for it.
    const Mat44 turn = angle < kNoTilt ? AxisAngleToMatrix(kAxisZ, 0)
                                       : AxisAngleToMatrix(Normalize(m_tilt), angle);
    Vec4 rotation = MatrixToEuler(turn);
    rotation.z += m_baseYaw;
    creature.SetRotation(rotation);
    const Vec4 up = EulerToMatrix(rotation)[2];
    // Hangs the origin from the fixed pivot along the tilted up axis. With a pivot height of 10
    // and a tilt of 30 degrees it lies about 8.66 below the pivot and 5 to the side. A position
    // set from outside between steps is overwritten here.
    creature.SetPosition(AsPoint(m_pivot - AsDirection(up) * m_tuning.pivotHeight));
    // The pivot comes out where it was, save for rounding, but the torque is cleared: riders have
    // to be carried again before the next step to keep weighing on the platform.
    ResetPivot();
}

void TeeterPlatformBehavior::Update(float dt)
{
    if (!m_tuned) {
        return;
    }
    Step(dt);
    KeepRocking();
    Creak();
}

/// Nearly level and nearly still, it is given a small swing, so that it never quite rests.
void TeeterPlatformBehavior::KeepRocking()
{
    static const float kLevelSquared = Square(DegreesToRadians(3));
    static const float kSlowSquared = Square(DegreesToRadians(5));
    if (!(LengthSquared(m_tilt) < kLevelSquared && LengthSquared(m_spin) < kSlowSquared)) {
        return;
    }
    // Keeps the direction of the present spin, so a platform passing through level swings on the
    // same way.
    Vec4 direction = Normalize(m_spin);
    if (LengthSquared(direction) == 0) {
        // The same direction every time: the y axis serves both kinds.
        direction = kAxisY;
    }
    // The spin is replaced, not added to: a greatest tilt of 30 degrees gives 5 degrees per
    // second, and one of 12 gives 2.
    m_spin = direction * (DegreesToRadians(5) * m_tuning.maxTiltDegrees / 30);
}

/// It creaks while it is tipped, and stops, coming to rest, once level and still.
void TeeterPlatformBehavior::Creak()
{
    static const float kTippedSquared = Square(DegreesToRadians(1));
    static const float kStillSquared = Square(DegreesToRadians(0.01f));
    if (!m_sound) {
        return;
    }
    const float tilt = LengthSquared(m_tilt);
    if (tilt > kTippedSquared) {
        // A creak that is already playing is left to run, not started afresh in each update.
        if (!m_sound->IsPlaying()) {
            m_sound->Start();
        }
    } else if (tilt < kTippedSquared && LengthSquared(m_spin) < kStillSquared) {
        if (m_sound->IsPlaying()) {
            m_sound->Stop();
        }
        m_spin = g_vecZero;
        m_tilt = g_vecZero;
    }
}

}  // namespace game
