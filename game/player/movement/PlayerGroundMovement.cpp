/*
 * Keeps the player on the ground and steps its point-mass body. `MoveGround` runs a probe that
 * clears the ground state, sweeps for the slope, casts a ray for the contact, places the creature,
 * bends its velocity along the floor and reacts to the surface touched. `StepPhysics` reads that
 * state to decide on gravity, adds drag and wind, and integrates the body. Collision and contact
 * reports write to the same `PlayerState`, which is how all these steps talk to each other.
 */
#include "game/player/movement/PlayerGroundMovement.h"

#include "collision/CollisionFlags.h"
#include "collision/CollisionOwner.h"
#include "collision/CollisionQueries.h"
#include "core/math/Angle.h"
#include "core/math/Mat44.h"
#include "game/app/math/CreatureQueries.h"
#include "game/creatures/ZubCreatureScript.h"
#include "game/creatures/level/BaseSurfaceScript.h"
#include "game/creatures/level/Surfaces.h"
#include "game/planner/walkers/WalkerScript.h"
#include "game/player/Player.h"
#include "game/player/PlayerBehaviorSelector.h"
#include "game/player/PlayerMoveInput.h"
#include "game/player/motion/NamedMember.h"
#include "game/player/motion/WindAttachment.h"
#include "scene/script/BaseCreatureScript.h"
#include "world/splines/Spline.h"

#include <cmath>

namespace game {

namespace {

// Tune data read here.
constexpr uint32_t kTuneFloorGravity = 0x0;

/// What the ground probe meets: solid bodies, and the heroes' own.
constexpr uint32_t kGroundMask = CollisionFlag::kSolid | 0x20000;
// Used by the slope sweep, the edge test and the ladder probe, so a body that only the ground ray
// meets gives no slope, edge or ladder.
constexpr uint32_t kFloorMask = CollisionFlag::kSolid;

// The probe along the ground axis, beyond the frame's vertical travel.
constexpr float kMinProbeLength = 10;
constexpr float kProbeAbove = 25;
constexpr float kProbeBelow = 15;

// The look-ahead of the edge test: a gap narrower than it does not make the hero airborne.
constexpr float kEdgeLookAhead = 10;
constexpr float kEdgeRaise = 24;
// With the raise of 24 the edge ray ends 2 below the creature's position, so ground ahead that
// lies lower than that counts as a gap.
constexpr float kEdgeDrop = 26;

// The ladder probe, along the heading.
constexpr float kLadderBehind = 20;
constexpr float kLadderAhead = 100;
constexpr float kLadderSteepest = kPi / 4;

/// The hero's stop: below this horizontal speed, with the stick released, it stops dead.
constexpr float kStopSpeed = 20;
// In seconds. While it runs, a rising hero is not probed for ground.
constexpr float kJumpGrace = 0.1f;

// `FindFloor` answers in degrees, to match the angles passed to `MoveGround`; `Elevation` stays in
// radians.
constexpr float kDegreesPerRadian = 57.2958f;

const NamedMember<int32_t> s_soundSurfaceType("m_soundsurfacetype", ScriptTypeKind::Int);

bool Touches(const ContactSide& side, const char* surface)
{
    return GetSurfaceName(side) == surface;
}

Vec4 GetHeading(const Creature& creature)
{
    // Only the turn about the vertical is used, so the heading stays level even when the creature
    // is tilted on a slide.
    Vec4 heading = kAxisX;
    VectorRotateZ(heading, creature.GetRotation().z);
    return heading;
}

/// The angle of a normal above the horizontal, in radians.
float Elevation(const Vec4& normal)
{
    return std::atan2(normal.z, Length(Horizontal(AsDirection(normal))));
}

/// The ground move of one probe, on the `Player`'s state.
class GroundProbe {
public:
    explicit GroundProbe(Player& player)
        : m_player(player), m_state(player.GetState()), m_creature(*player.GetCreature())
    {
    }

    // Needs the body mass to exist, which `MoveGround` checks first.
    void Run(Vec4& end, CollisionHit& hit, float slidePushAngle, float steepAngle);

private:
    Vec4 GetAxis() const;
    float FindFloor(const Vec4& start, const Vec4& end, Vec4& slope);
    void PlaceOnGround(const Vec4& end, const Vec4& axis);
    void ProjectVelocity();
    void CheckEdge(bool grounded);
    void OnGroundContact(const CollisionHit& hit);
    void OnSurfaceTouched(const CollisionHit& hit, const Vec4& groundNormal);

    Player& m_player;
    PlayerState& m_state;
    Creature& m_creature;
    /// Whether the hero was on a slide when the probe began. Clearing the ground state drops the
    /// flag until the surface found sets it again, but the probe's placing, its velocity and its
    /// edge test still go by the slide the hero stands on.
    bool m_onSlide = false;
};

// Reads the slide flag and floor normal left by the previous probe, so it must be called before
// the ground state is cleared. With no floor known it falls back to straight up.
Vec4 GroundProbe::GetAxis() const
{
    if (m_state.onSlide) {
        return MatrixTransformDirection(EulerToMatrix(m_creature.GetRotation()), kAxisZ);
    }
    return VectorIsNearZero(m_state.floorNormal) ? kAxisZ : AsDirection(m_state.floorNormal);
}

float GroundProbe::FindFloor(const Vec4& start, const Vec4& end, Vec4& slope)
{
    // The sweep works on a copy, so the ray cast that follows still gets the full length of the
    // probe.
    Vec4 stop = end;
    CollisionHit hit;
    if (!CollisionSweepSphere(start, stop, m_creature.GetCollisionOwner(), &hit, kFloorMask,
                              ProbeMode::kSolid, 0)) {
        // Below any angle of zero or more, so a missing floor triggers neither the slide push nor
        // the steep flag.
        return -1;
    }
    const Vec4 n = AsDirection(hit.normal);
    const Vec4 g{0, 0, m_player.GetTune().GetFloat(kTuneFloorGravity), 0};
    // Gives the downhill direction. For a normal of (0.6, 0, 0.8) and a tuned value of 10, the dot
    // product is 8 and the slope (4.8, 0, -3.6); the angle returned is about 37 degrees.
    slope = n * Dot(g, n) - g;
    m_state.floorNormal = n;
    return SafeAcos(std::min(n.z, 1.0f)) * kDegreesPerRadian;
}

void GroundProbe::Run(Vec4& end, CollisionHit& hit, float slidePushAngle, float steepAngle)
{
    PointMass& body = *m_player.GetBodyMass();
    const Vec4 axis = GetAxis();
    // Grows with the fall, so that a fast hero does not pass through the floor in one frame. At a
    // vertical speed of 600 and a frame of 1/30 s it is 20, and the probe runs from 45 above to 35
    // below.
    const float length =
        std::max(std::fabs(body.velocity.z) * m_player.GetFrameTime(), kMinProbeLength);
    const Vec4 position = m_creature.GetPosition();
    const Vec4 start = position + axis * (length + kProbeAbove);
    end = position - axis * (length + kProbeBelow);

    m_onSlide = m_state.onSlide;
    // Has to come after the axis and the slide flag are read, and before `FindFloor`, which stores
    // the new floor normal in the same state.
    m_player.ClearGroundState();
    Vec4 slope;
    const float slopeAngle = FindFloor(start, end, slope);
    if (slidePushAngle <= slopeAngle) {
        m_state.slidePush = WithZ(AsDirection(slope), 0);
    }
    if (steepAngle <= slopeAngle) {
        m_state.steepGround = true;
    }
    bool grounded = CollisionRayCast(start, end, m_creature.GetCollisionOwner(), &hit, kGroundMask,
                                     ProbeMode::kSolid);
    m_state.grounded = grounded;
    // Dropping the normal makes the hero stand upright on steep ground, leaves its velocity
    // unprojected and makes the next probe vertical.
    if (m_state.steepGround && !m_onSlide) {
        m_state.floorNormal = g_vecZero;
    }
    // A corridor holds the hero as grounded whatever the ray found, without moving it or testing
    // for an edge.
    if (m_state.corridorActive) {
        m_state.grounded = grounded = true;
        m_state.airborne = false;
        body.velocity.z = 0;
    } else {
        if (grounded) {
            PlaceOnGround(end, axis);
            ProjectVelocity();
        }
        // Comes last because it changes `airborne`, and `ProjectVelocity` needs to know whether
        // the hero was still in the air before this contact.
        CheckEdge(grounded);
    }
    if (grounded) {
        OnGroundContact(hit);
        // In a corridor the ray may have missed, so there may be no body to ask for its surface.
        if (hit.owner) {
            OnSurfaceTouched(hit, m_state.groundNormal);
        }
    }
    m_creature.UpdateWorldMatrix();
}

void GroundProbe::PlaceOnGround(const Vec4& end, const Vec4& axis)
{
    // On a slide or a known floor the hero sits one unit off the surface along the probe axis and
    // keeps its tilt.
    if (m_onSlide || !VectorIsNearZero(m_state.floorNormal)) {
        m_creature.SetPosition(end + axis);
        return;
    }
    const Vec4 rotation = m_creature.GetRotation();
    // The axis may still lean with the last floor, which would shift the end sideways, so only its
    // height is taken. The tilt is cleared and the heading kept.
    m_creature.SetPosition(WithZ(m_creature.GetPosition(), end.z));
    m_creature.SetRotation({0, 0, rotation.z, rotation.w});
}

/// Takes the part along the floor normal off the body's velocity; on a slide the speed is kept.
void GroundProbe::ProjectVelocity()
{
    Vec4& velocity = m_player.GetBodyMass()->velocity;
    const Vec4 n = m_state.floorNormal;
    if (m_onSlide) {
        const float speed = Length(velocity);
        const Vec4 along = ProjectOnPlane(velocity, n);
        // A hero already sliding at speed 10 whose part along the slope is 8 is turned and still
        // moves at 10. One that lands from the air gets 8, losing the part that went into the
        // surface.
        velocity = Normalize(along) * (m_state.airborne ? Length(along) : speed);
    } else if (!VectorIsNearZero(n)) {
        velocity = ProjectOnPlane(velocity, n);
    }
}

void GroundProbe::CheckEdge(bool grounded)
{
    // In the air or on a slide there is no look-ahead: the ground ray alone decides.
    if (m_state.airborne || m_onSlide) {
        m_state.airborne = !grounded;
        return;
    }
    if (grounded) {
        return;
    }
    // The ray underfoot missed while walking, so the ground a little ahead is tried. If it is
    // there the hero does not become airborne, though `grounded` stays false and gravity still
    // acts.
    const Vec4 start = m_creature.GetPosition() + GetHeading(m_creature) * kEdgeLookAhead +
                       Vec4(0, 0, kEdgeRaise, 0);
    Vec4 end = start - Vec4(0, 0, kEdgeDrop, 0);
    CollisionHit hit;
    m_state.airborne = !CollisionRayCast(start, end, m_creature.GetCollisionOwner(), &hit,
                                         kFloorMask, ProbeMode::kSolid);
}

void GroundProbe::OnGroundContact(const CollisionHit& hit)
{
    Creature* stoodOn = CollideableToCreature(hit.owner);
    if (stoodOn && ZubCreatureScript::Of(stoodOn)) {
        Creature* previous = m_player.GetStoodOnCreature();
        // Staying on the same creature sends nothing. On a change the former one hears of the exit
        // before the new one hears of the entry.
        if (stoodOn != previous) {
            if (ZubCreatureScript* script = ZubCreatureScript::Of(previous)) {
                ZubCreatureScript::Send_onfootexit(*script);
            }
            m_player.SetStoodOnCreature(stoodOn);
            if (ZubCreatureScript* script = ZubCreatureScript::Of(stoodOn)) {
                ZubCreatureScript::Send_onfootenter(*script);
            }
        }
    }
    if (Touches(hit, HeroSurfaces::kDeath)) {
        m_player.OnDeathSurface(CollideableToCreature(hit.owner));
    }
}

void GroundProbe::OnSurfaceTouched(const CollisionHit& hit, const Vec4& groundNormal)
{
    const String surface = GetSurfaceName(hit);
    if (surface == HeroSurfaces::kSlide) {
        // Cleared first, so that a slide without a spline does not inherit the direction of an
        // earlier one.
        m_state.slideDirection = g_vecZero;
        m_state.onSlide = true;
        m_state.groundNormal = groundNormal;
        if (const RefPtr<Spline> spline = FindSplineByContactProperty(hit, String("SlideSpline"))) {
            const SplineNearest nearest = spline->FindNearestSample(m_creature.GetPosition());
            m_state.slideDirection = Normalize(AsDirection(nearest.direction));
        }
    } else if (surface == HeroSurfaces::kDasher) {
        // Counts as a slide with no direction of its own.
        m_state.slideDirection = g_vecZero;
        m_state.onSlide = true;
        m_state.groundNormal = groundNormal;
    } else if (surface == HeroSurfaces::kLadder) {
        // Standing on the surface is not enough: the ladder must also be found along the heading.
        m_player.CheckLadder();
    } else if (surface == HeroSurfaces::kTumble) {
        m_state.onTumble = true;
    }
}

}  // namespace

// Leaves `airborne` alone, since the edge test depends on its earlier value, and also the slide
// direction and the ladder.
void Player::ClearGroundState()
{
    m_state.groundNormal = g_vecZero;
    m_state.floorNormal = g_vecZero;
    m_state.slidePush = g_vecZero;
    m_state.grounded = false;
    m_state.steepGround = false;
    m_state.onSlide = false;
    m_state.onTumble = false;
}

void Player::MoveGround(Vec4& position, float slidePushAngle, float steepAngle)
{
    const PointMass* body = GetBodyMass();
    if (!body) {
        return;
    }
    // The probe reaches at least 25 below the hero, so without this it would snap a hero that has
    // just taken off back to the ground. `position` is then left as the caller gave it.
    if (m_state.jumpGraceTimer > 0 && (body->velocity.z > 0 || IsAligning())) {
        ClearGroundState();
        return;
    }
    CollisionHit hit;
    GroundProbe(*this).Run(position, hit, slidePushAngle, steepAngle);
    // Adds up the frames spent in the air and falls to 0 on the first one that is not.
    m_state.timeAirborne = m_state.airborne ? m_state.timeAirborne + m_state.frameTime : 0;
    if (m_state.inSoftTerrain) {
        return;
    }
    SetSurfaceSoundType(m_state.grounded ? GetSurfaceName(hit) : String());
}

Vec4 Player::GetGravityForce() const
{
    // On the ground the placing holds the hero's height, so no downward force is needed.
    if (m_state.grounded || IsAligning()) {
        return g_vecZero;
    }
    return {0, 0, -m_state.gravity, 0};
}

void Player::SetSurfaceSoundType(const String& name)
{
    m_surfaceSoundName = name;
    const SurfaceRecord surface = SurfaceScript::FindSurface(SurfaceScript::Get(), name);
    // A surface without a record gives type 0.
    s_soundSurfaceType.Set(GetPlayerScript(),
                           surface ? surface[SurfaceRecord::soundSurfaceType] : 0);
}

void Player::CheckLadder()
{
    const Creature& creature = *GetCreature();
    const Vec4 heading = GetHeading(creature);
    // Starts behind the hero, so that a ladder face it already touches or overlaps is still
    // crossed by the ray.
    const Vec4 start = creature.GetPosition() - heading * kLadderBehind;
    Vec4 end = creature.GetPosition() + heading * kLadderAhead;
    // Reset before the cast, so a miss ends as no ladder; the normal keeps its last value and
    // means something only while this flag is true.
    m_state.ladderAhead = false;
    CollisionHit hit;
    if (CollisionRayCast(start, end, creature.GetCollisionOwner(), &hit, kFloorMask,
                         ProbeMode::kSolid) &&
        Touches(hit, HeroSurfaces::kLadder) && Elevation(hit.normal) <= kLadderSteepest) {
        m_state.ladderAhead = true;
        m_state.ladderNormal = AsDirection(hit.normal);
    }
}

void Player::StepPhysics(float dt)
{
    PointMassSystem* system = GetPointMassSystem();
    PointMass* body = GetBodyMass();
    const PlayerMotionBlock* block = GetMotionBlock();
    Creature& creature = *GetCreature();
    // Without a motion block nothing is stepped and the position stays as it is.
    if (!system || !body || !block) {
        return;
    }
    // The hero's script scales its movement; without a walker script nothing is scaled.
    const WalkerScript* script = WalkerScript::Of(&creature);
    const auto scale = [script](const ScriptMember<float>& member) {
        return script ? member.Get(*script) : 1.0f;
    };
    float resistance = block->resistance * scale(WalkerScript::s_resistMult);
    if (m_state.brake) {
        // The factors multiply: a resistance of 2 scaled by 1.5 is 3, and a brake factor of 4
        // scaled by 0.5 makes it 6.
        resistance *= block->brakeFactor * scale(WalkerScript::s_breakMult);
    }
    body->drag = resistance;
    body->verticalDrag = block->verticalDrag != 0;

    // Gravity is added after the scaling, so a script that slows the hero does not make it fall
    // more slowly.
    body->acceleration = body->acceleration * scale(WalkerScript::s_accelMult) + GetGravityForce();
    if (WindAttachment* wind = GetWindAttachment()) {
        // Gravity serves as the lift limit, so a wind raises a hero on the ground only when it is
        // stronger than its weight.
        wind->Apply(IsInGroundBehavior(), m_state.gravity);
    }
    // A net upward force means a take-off, so the grace starts and `MoveGround` lets the hero
    // leave the floor. With a ladder ahead it does not start.
    if (body->acceleration.z > 0 && !m_state.ladderAhead) {
        m_state.jumpGraceTimer = kJumpGrace;
    }
    const PlayerMoveInput* stick = GetMoveInput();
    // The acceleration test keeps a push that is just beginning from being cancelled while the
    // hero is still slow. Only the horizontal speed is zeroed, so a fall goes on.
    if ((!stick || stick->GetY() == 0) && Length(Horizontal(body->velocity)) < kStopSpeed &&
        LengthSquared(Horizontal(body->acceleration)) < 1) {
        body->velocity = WithZ(g_vecZero, body->velocity.z);
    }

    // The body is integrated through this anchor. Copying the position in first keeps the moves
    // made since the last step, such as the ground probe's placing.
    m_bodyAnchor = creature.GetPosition();
    system->Update(dt);
    creature.SetPosition(m_bodyAnchor);
    m_state.positionCopy = creature.GetPosition();
    // A carrying attachment sets its mass's drag to 0 on each update. Restoring the body's drag
    // here lets the speed left from a ride fade once the carrier is gone.
    m_masses[kConveyorMass]->drag = body->drag;
    m_masses[kPlatformMass]->drag = body->drag;
}

bool OnHeroCollisionReport(Player& player, const CollisionReportMessage& message)
{
    PlayerState& state = player.GetState();
    state.contactThisFrame = true;
    if (!message.report.contacts) {
        return false;
    }
    for (const CollisionContact& contact : *message.report.contacts) {
        // A contact whose bodies an earlier notice destroyed is left out.
        if (!contact.other.owner) {
            continue;
        }
        const ContactSide& other = contact.other;
        const float angle = Elevation(other.normal);
        // A normal of (0.6, 0, 0.8) stands about 53 degrees above the horizontal and is kept as
        // ground; (0.8, 0, 0.6), at about 37, is treated as a wall.
        if (std::fabs(angle) >= kPi / 4) {
            state.lastGroundContactNormal = AsDirection(other.normal);
        }
        if (Touches(other, HeroSurfaces::kLadder)) {
            player.CheckLadder();
        } else if (Touches(other, HeroSurfaces::kHurtPlayer) &&
                   CollideableToCreature(other.owner)) {
            // Only a surface that belongs to a creature hurts, as the hit needs someone to come
            // from.
            player.ReceiveHurtSurfaceHit(*CollideableToCreature(other.owner), other.normal);
        } else if (Touches(other, HeroSurfaces::kDeath)) {
            player.OnDeathSurface(CollideableToCreature(other.owner));
        }
        PointMass* body = player.GetBodyMass();
        // Exact equality holds only for a normal with no horizontal part, so a fall is stopped on
        // level ground and left alone on slopes.
        if (body && std::fabs(angle) == kHalfPi && body->velocity.z < 0) {
            body->velocity.z = 0;
        }
    }
    return false;
}

bool Player::OnCollisionReport(CollisionReportMessage& message)
{
    return OnHeroCollisionReport(*this, message);
}

bool Player::OnContactReport(ContactReportMessage& message)
{
    return OnHeroContactReport(*this, message);
}

bool OnHeroContactReport(Player& player, const ContactReportMessage& message)
{
    for (const CollisionContact& contact : message.contacts) {
        if (contact.other.owner && Touches(contact.other, HeroSurfaces::kTumble)) {
            // Set by touch from any side, unlike `onTumble`, which needs the surface to be met by
            // the ground ray.
            player.GetState().touchingTumble = true;
        }
    }
    return false;
}

}  // namespace game
