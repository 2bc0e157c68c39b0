/*
 * Moves a rider with what lies under it, or along a wind, by driving point masses of its body, so
 * the motion shows once that body is stepped. For a surface, the base update probes for a carrier,
 * links the rider's thread to it, asks the subclass where it takes the rider and turns the
 * distance into a velocity. Only the turn is written to the rider directly. For wind, one call
 * works out the pushes and the next adds them to the masses and clears them, so the two must
 * alternate.
 */
#include "game/player/motion/SurfaceAttachments.h"

#include "collision/CollisionFlags.h"
#include "collision/CollisionQueries.h"
#include "game/app/math/CreatureQueries.h"
#include "game/creatures/level/LevelScripts.h"
#include "game/creatures/level/PlatformBehaviors.h"
#include "game/creatures/level/Surfaces.h"
#include "game/player/motion/SplineRegistry.h"

namespace game {

namespace {

/// The carrier probe meets solid bodies only.
constexpr uint32_t kCarrierMask = CollisionFlag::kSolid;

/// A body carries a surface that it is named by, or whose keyword its properties hold: scripted
/// carriers are named by their scripts, so only the keyword finds them.
bool CarriesSurface(const CollisionHit& hit, const char* surfaceName)
{
    return GetSurfaceName(hit) == surfaceName || IsTouchingSurface(String(surfaceName), hit);
}

}  // namespace

SurfaceAttachment::SurfaceAttachment(PointMassSystem& motion, int massIndex, Creature& rider)
    : m_mass(&motion.GetMass(massIndex)), m_rider(&rider)
{
}

Creature* SurfaceAttachment::FindCarrier(const char* surfaceName)
{
    // A forced carrier skips the probe, the surface test and `AcceptsCarrier`, so the motion
    // methods must cope with one of the wrong kind.
    if (Creature* forced = m_forcedCarrier.Get()) {
        return forced;
    }
    // For a rider at height 100 the ray runs from 105 to 95, so feet sunk slightly into the
    // surface still meet it.
    const Vec4 reach{0, 0, kProbeReach, 0};
    const Vec4 start = m_rider->GetPosition() + reach;
    Vec4 end = m_rider->GetPosition() - reach;
    CollisionHit hit;
    if (!CollisionRayCast(start, end, m_rider->GetCollisionOwner(), &hit, kCarrierMask,
                          ProbeMode::kSolid) ||
        !CarriesSurface(hit, surfaceName)) {
        return nullptr;
    }
    Creature* carrier = CollideableToCreature(hit.owner);
    return carrier && AcceptsCarrier(*carrier) ? carrier : nullptr;
}

void SurfaceAttachment::Update(const char* surfaceName, float dt)
{
    Creature* const previous = m_carrier.Get();
    Creature* const carrier = FindCarrier(surfaceName);
    m_carrier = carrier;
    // The old link goes before the new one is made. A carrier that has died reads as null here, so
    // there is nothing to unlink.
    if (previous && previous != carrier) {
        m_rider->GetThread().Unlink(previous->GetThread());
    }
    if (!carrier) {
        return;
    }
    if (carrier != previous) {
        m_rider->GetThread().Link(carrier->GetThread());
        carrier->GetThread().Sync();
    }
    // Drag would eat into the velocity set below, and the rider would fall short of the carried
    // place.
    m_mass->drag = 0;
    // In no time the carrier takes the rider nowhere.
    if (dt <= 0) {
        m_mass->velocity = g_vecZero;
        return;
    }
    // Starts at the rider's own position, so a subclass that returns early yields zero velocity. A
    // target 3 units away with a `dt` of 0.1 gives a speed of 30.
    Vec4 target = m_rider->GetPosition();
    ComputeCarrierMotion(target, dt);
    m_mass->velocity = AsDirection(target - m_rider->GetPosition()) / dt;
}

void ConveyorAttachment::ComputeCarrierMotion(Vec4& position, float dt)
{
    Creature* carrier = GetCarrier();
    const BaseConveyorScript* conveyor =
        carrier ? BaseConveyorScript::From(carrier->GetScriptObject()) : nullptr;
    if (!conveyor) {
        return;
    }
    Creature& rider = GetRider();
    Vec4 rotation = rider.GetRotation();
    conveyor->MoveAlongSpline(rider.GetPosition(), position, rider.GetRotation(), rotation, dt);
    rider.SetRotation(rotation);
}

bool PlatformAttachment::AcceptsCarrier(Creature& carrier)
{
    return carrier.GetBehavior() != nullptr;
}

void PlatformAttachment::ComputeCarrierMotion(Vec4& position, [[maybe_unused]] float dt)
{
    Creature* carrier = GetCarrier();
    PlatformBehavior* platform = PlatformBehavior::Of(carrier);
    if (!platform) {
        return;
    }
    Creature& rider = GetRider();
    Vec4 rotation = rider.GetRotation();
    // The new place goes back through `position` and becomes a velocity, while the new turn is set
    // on the rider at once.
    platform->CarryRider(rider.GetPosition(), rider.GetRotation(), position, rotation);
    rider.SetRotation(rotation);
}

WindAttachment::WindAttachment(PointMassSystem& motion, int liftMass, int pushMass, Creature& rider)
    : m_liftMass(&motion.GetMass(liftMass)), m_pushMass(&motion.GetMass(pushMass)), m_rider(&rider)
{
    m_pushMass->drag = kPushDrag;
}

bool WindAttachment::Update()
{
    const SplineRegistry* registry = SplineRegistry::Find();
    if (!registry) {
        return false;
    }
    const SplineRegistry::NearestWind wind = registry->FindNearestWind(m_rider->GetPosition());
    if (!wind.spline) {
        return false;
    }
    const SplineNearest nearest = wind.spline->FindNearest(m_rider->GetPosition());
    const float progress = nearest.curveFraction;
    float accel = wind.accel;
    // The wind dies out between its taper start and the end of its spline.
    if (progress > wind.taperStart) {
        // With accel 50, a taper start of 0.6 and progress 0.9, the factor is 1 - 0.3 / 0.4 = 0.25
        // and the push 12.5.
        accel *= 1 - SafeDivide(progress - wind.taperStart, 1 - wind.taperStart);
    }
    const Vec4 push = AsDirection(nearest.direction) * accel;
    m_horizontalPush = Horizontal(push);
    m_verticalPush = {0, 0, push.z, 0};
    m_type = static_cast<Type>(wind.type);
    return true;
}

void WindAttachment::Apply(bool onGround, float maxLift)
{
    m_pushMass->acceleration += m_horizontalPush;
    const float lift = m_verticalPush.z;
    // A lift above the limit is applied whole, not less the limit.
    if (!onGround || lift < 0 || lift > maxLift) {
        m_liftMass->acceleration += m_verticalPush;
        if (m_type == Type::AlwaysDrag ||
            (m_type == Type::DragWhenMostlyVertical &&
             LengthSquared(m_verticalPush) > LengthSquared(m_horizontalPush))) {
            m_liftMass->verticalDrag = true;
        }
    }
    m_horizontalPush = g_vecZero;
    m_verticalPush = g_vecZero;
}

}  // namespace game
