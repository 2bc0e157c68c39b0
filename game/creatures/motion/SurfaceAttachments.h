#pragma once

#include "collision/CollisionContact.h"
#include "core/math/PointMass.h"
#include "core/object/WeakPtr.h"
#include "core/text/String.h"
#include "game/Namespace.h"
#include "scene/Creature.h"

// Riders (the heroes, and the creatures' physics bodies) ride conveyors and platforms through a
// mass of their own point-mass body, so that the carrier's motion adds to the rider's own.

namespace game {

/// What the level's carriers do for a rider. The level objects are built above the riders and
/// fill this in at start-up; an empty entry carries nothing.
struct CarrierHooks {
    /// The surface name of what a probe hit; empty for none.
    String (*getSurfaceName)(const CollisionHit& hit) = nullptr;
    /// Where a conveyor takes a rider at this place and rotation in `dt` seconds. False, leaving
    /// the outputs alone, when the creature is no conveyor.
    bool (*moveAlongConveyor)(Creature& conveyor, const Vec4& position, Vec4& movedPosition,
                              const Vec4& rotation, Vec4& movedRotation, float dt) = nullptr;
    /// Where a platform's last movement takes a rider at this place and rotation. False, leaving
    /// the outputs alone, when the creature is no platform.
    bool (*carryOnPlatform)(Creature& platform, const Vec4& position, const Vec4& rotation,
                            Vec4& carriedPosition, Vec4& carriedRotation) = nullptr;
};

void SetCarrierHooks(const CarrierHooks& hooks);

/// Carries a rider along with the creature under its feet, by driving one mass of the rider's body.
/// Its owner (the hero's controller or the rabbit's script) updates it before the body steps.
class SurfaceAttachment {
public:
    /// The probe reaches this far above and below the rider's position.
    static constexpr float kProbeReach = 5;

    /// The body must outlive the attachment; the mass keeps its address as long as the body lives.
    SurfaceAttachment(PointMassSystem& motion, int massIndex, Creature& rider);
    virtual ~SurfaceAttachment() = default;
    SurfaceAttachment(const SurfaceAttachment&) = delete;
    SurfaceAttachment& operator=(const SurfaceAttachment&) = delete;

    /// Rides this creature whatever the probe finds, until it is cleared with null.
    virtual void ForceCarrier(Creature* carrier) = 0;
    virtual bool AcceptsCarrier([[maybe_unused]] Creature& carrier) { return true; }
    /// Where the carrier takes the rider in `dt` seconds; it may turn the rider as well.
    virtual void ComputeCarrierMotion(Vec4& position, float dt) = 0;

    /// Null when it rides nothing, or the carrier has gone.
    Creature* GetCarrier() const { return m_carrier.Get(); }
    Creature* GetForcedCarrier() const { return m_forcedCarrier.Get(); }
    PointMass& GetMass() const { return *m_mass; }
    /// Rides nothing any more, forced or found: unlinks the rider's thread from the carrier's and
    /// stops the mass, which would otherwise go on at the carrier's last speed.
    void LetGo();

protected:
    /// Finds the carrier, keeps the rider's thread linked to it so that the carrier moves first,
    /// and sets the mass's velocity to bring the rider onto the carried place in `dt`.
    void Update(const char* surfaceName, float dt);
    /// The forced carrier, or the creature whose body with that surface lies under the rider.
    Creature* FindCarrier(const char* surfaceName);

    Creature& GetRider() const { return *m_rider; }
    void SetForcedCarrier(Creature* carrier) { m_forcedCarrier = carrier; }

private:
    PointMass* m_mass;
    Creature* m_rider;
    /// Weak: a carrier can die while it is ridden, and its dying thread unlinks the rider's.
    WeakPtr<Creature> m_carrier;
    WeakPtr<Creature> m_forcedCarrier;
};

/// Rides a conveyor, whose script moves the rider along its spline.
class ConveyorAttachment final : public SurfaceAttachment {
public:
    static constexpr const char* kSurfaceName = "Conveyor";

    using SurfaceAttachment::SurfaceAttachment;

    void Update(float dt) { SurfaceAttachment::Update(kSurfaceName, dt); }
    void ForceCarrier(Creature* carrier) override { SetForcedCarrier(carrier); }
    void ComputeCarrierMotion(Vec4& position, float dt) override;
};

/// Rides a platform, whose behaviour carries the rider by its last movement.
class PlatformAttachment final : public SurfaceAttachment {
public:
    static constexpr const char* kSurfaceName = "Platform";

    using SurfaceAttachment::SurfaceAttachment;

    void Update(float dt) { SurfaceAttachment::Update(kSurfaceName, dt); }
    void ForceCarrier(Creature* carrier) override { SetForcedCarrier(carrier); }
    /// Only a creature with a behaviour carries.
    bool AcceptsCarrier(Creature& carrier) override;
    void ComputeCarrierMotion(Vec4& position, float dt) override;
};

}  // namespace game
