#pragma once

#include "core/math/PointMass.h"
#include "core/object/WeakPtr.h"
#include "game/Namespace.h"
#include "scene/Creature.h"

// The heroes ride conveyors and platforms and are pushed by wind through masses of their own
// point-mass body, so that each of these motions adds to the hero's own.

namespace game {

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

/// Pushes a rider along the nearest wind spline, through two masses of its body: one for the lift
/// and one for the horizontal push.
class WindAttachment {
public:
    /// The drag of the push mass.
    static constexpr float kPushDrag = 0.2f;

    /// What a wind's script may say of its vertical push.
    enum class Type : int32_t {
        DragWhenMostlyVertical =
            0,  ///< Vertical drag on the lift only where it outweighs the push.
        NoDrag = 1,
        AlwaysDrag = 2,
    };

    WindAttachment(PointMassSystem& motion, int liftMass, int pushMass, Creature& rider);

    /// Finds the wind and keeps its pushes for `Apply`; false when no wind reaches the rider.
    bool Update();
    /// Adds the pushes as forces and forgets them. On the ground, a lift that points up is applied
    /// only when it is stronger than `maxLift`.
    void Apply(bool onGround, float maxLift);

    const Vec4& GetHorizontalPush() const { return m_horizontalPush; }
    const Vec4& GetVerticalPush() const { return m_verticalPush; }
    Type GetType() const { return m_type; }
    void SetPushesForTest(const Vec4& horizontal, const Vec4& vertical)
    {
        m_horizontalPush = horizontal;
        m_verticalPush = vertical;
    }

private:
    PointMass* m_liftMass;
    PointMass* m_pushMass;
    Creature* m_rider;
    Vec4 m_horizontalPush;
    Vec4 m_verticalPush;
    Type m_type = Type::DragWhenMostlyVertical;
};

}  // namespace game
