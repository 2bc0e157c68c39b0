/*
 * Turns the motion of the conveyor or platform under a rider into the velocity of one mass in the
 * rider's body. Update looks for the carrier, moves the thread link when it changes, asks
 * ComputeCarrierMotion for the carried place and divides the distance by dt. Both subclasses get
 * that place from the one hook table kept here, so until SetCarrierHooks has filled it a carrier
 * moves nobody.
 */
#include "game/creatures/motion/SurfaceAttachments.h"

#include "collision/CollisionFlags.h"
#include "collision/CollisionQueries.h"
#include "game/app/math/CreatureQueries.h"

namespace game {

namespace {

CarrierHooks s_carriers;

/// The carrier probe meets solid bodies only.
constexpr uint32_t kCarrierMask = CollisionFlag::kSolid;

/// A body carries a surface that it is named by, or whose keyword its properties hold: scripted
/// carriers are named by their scripts, so only the keyword finds them.
bool CarriesSurface(const CollisionHit& hit, const char* surfaceName)
{
    const bool named = s_carriers.getSurfaceName && s_carriers.getSurfaceName(hit) == surfaceName;
    return named || IsTouchingSurface(String(surfaceName), hit);
}

}  // namespace

void SetCarrierHooks(const CarrierHooks& hooks)
{
    s_carriers = hooks;
}

SurfaceAttachment::SurfaceAttachment(PointMassSystem& motion, int massIndex, Creature& rider)
    : m_mass(&motion.GetMass(massIndex)), m_rider(&rider)
{
}

Creature* SurfaceAttachment::FindCarrier(const char* surfaceName)
{
    // A forced carrier skips the probe, the surface test and AcceptsCarrier alike.
    if (Creature* forced = m_forcedCarrier.Get()) {
        return forced;
    }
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

void SurfaceAttachment::LetGo()
{
    m_forcedCarrier = nullptr;
    // The link goes only while the carrier still exists; the mass is stopped either way.
    if (Creature* carrier = m_carrier.Get()) {
        m_rider->GetThread().Unlink(carrier->GetThread());
    }
    m_carrier = nullptr;
    m_mass->velocity = g_vecZero;
}

void SurfaceAttachment::Update(const char* surfaceName, float dt)
{
    Creature* const previous = m_carrier.Get();
    Creature* const carrier = FindCarrier(surfaceName);
    m_carrier = carrier;
    // The old link goes even when no new carrier is found. The mass then keeps its last velocity,
    // since only LetGo or a further ride changes it here.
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
    m_mass->drag = 0;
    // In no time the carrier takes the rider nowhere.
    if (dt <= 0) {
        m_mass->velocity = g_vecZero;
        return;
    }
    Vec4 target = m_rider->GetPosition();
    ComputeCarrierMotion(target, dt);
    // The mass covers the whole offset in one dt: a carrier that takes the rider 2 units in 0.05
    // seconds gives 40 units per second.
    m_mass->velocity = AsDirection(target - m_rider->GetPosition()) / dt;
}

void ConveyorAttachment::ComputeCarrierMotion(Vec4& position, float dt)
{
    Creature* carrier = GetCarrier();
    Creature& rider = GetRider();
    Vec4 rotation = rider.GetRotation();
    // When the hook is absent or refuses, position still holds the rider's own place, so Update
    // works out a velocity of zero.
    if (carrier && s_carriers.moveAlongConveyor &&
        s_carriers.moveAlongConveyor(*carrier, rider.GetPosition(), position, rider.GetRotation(),
                                     rotation, dt)) {
        rider.SetRotation(rotation);
    }
}

bool PlatformAttachment::AcceptsCarrier(Creature& carrier)
{
    return carrier.GetBehavior() != nullptr;
}

void PlatformAttachment::ComputeCarrierMotion(Vec4& position, [[maybe_unused]] float dt)
{
    Creature* carrier = GetCarrier();
    Creature& rider = GetRider();
    Vec4 rotation = rider.GetRotation();
    if (carrier && s_carriers.carryOnPlatform &&
        s_carriers.carryOnPlatform(*carrier, rider.GetPosition(), rider.GetRotation(), position,
                                   rotation)) {
        rider.SetRotation(rotation);
    }
}

}  // namespace game
