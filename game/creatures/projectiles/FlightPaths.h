#pragma once

#include "core/math/PointMass.h"
#include "core/object/WeakPtr.h"
#include "game/Namespace.h"
#include "scene/Creature.h"

// The ways in which a thrown thing flies. A flight path steers the first mass of a body that it
// does not own; the body moves the anchor, which is where the thrown creature is. Angles are
// radians.

namespace game {

class FlightPath {
public:
    /// The body, its anchor and the rest point must outlive the path.
    FlightPath(PointMassSystem& body, Vec4& anchor, const Vec4& restPoint)
        : m_body(&body), m_anchor(&anchor), m_restPoint(&restPoint)
    {
    }
    FlightPath(const FlightPath&) = delete;
    FlightPath& operator=(const FlightPath&) = delete;
    virtual ~FlightPath() = default;

    virtual void Update([[maybe_unused]] float dt) {}

protected:
    PointMass& GetMass() const { return m_body->GetMass(0); }
    void StepBody(float dt) const { m_body->Update(dt); }
    const Vec4& GetAnchor() const { return *m_anchor; }
    const Vec4& GetRestPoint() const { return *m_restPoint; }

private:
    PointMassSystem* m_body;
    Vec4* m_anchor;
    const Vec4* m_restPoint;
};

/// A straight flight, without gravity.
class FlatFlightPath final : public FlightPath {
public:
    using FlightPath::FlightPath;

    /// Toward the target at `speed`, turned a random way by up to `deflection`.
    void Start(const Vec4& target, float speed, float deflection);
    void StartAlong(const Vec4& direction, float speed, float deflection);

    void Update(float dt) override { StepBody(dt); }
};

/// A ballistic flight under its own gravity. A body that has come to rest at the rest point stays.
class LobFlightPath final : public FlightPath {
public:
    using FlightPath::FlightPath;

    /// With the solver's velocity for the speed of `maxDistance`; its 45-degree fallback if none
    /// reaches the target.
    void Launch(const Vec4& target, float maxDistance, float gravity, bool flat, float deflection);
    void LaunchGivenPitch(const Vec4& target, float pitch, float fallbackDistance, float gravity,
                          float deflection);
    /// At the speed whose 45-degree shot reaches `distance`.
    void LaunchAlong(const Vec4& direction, float distance, float gravity, float deflection);

    void Update(float dt) override;

    float GetGravity() const { return m_gravity; }

private:
    void SetVelocity(const Vec4& velocity, float deflection) const;

    float m_gravity = 10.0f;
};

/// Flies out to a target and back to its thrower, who hears "onboomerangreturn" when it is about to
/// be caught. Once the target has died it steers for where it last aimed, so that it still turns
/// and comes back; once the thrower has died it stops steering.
class BoomerangFlightPath final : public FlightPath {
public:
    struct Launch {
        Creature* thrower;
        Vec4 returnOffset;  ///< Turned with the thrower's heading.
        Creature* target;
        Vec4 outgoingOffset;  ///< Turned with the target's heading.
        float yawDegrees;
        float launchSpeed;  ///< Also the speed of the return.
        float outgoingSpeed;
        float turnDegreesPerSecond;
        float acceleration;
        bool flat;
        float catchTime;  ///< Seconds before the catch at which the thrower is told.
    };

    BoomerangFlightPath(PointMassSystem& body, Vec4& anchor, const Vec4& restPoint,
                        const Launch& launch);

    void Update(float dt) override;

    bool IsReturning() const { return m_returning; }
    bool IsLocked() const { return m_locked; }
    const Vec4& GetAimPoint() const { return m_aimPoint; }

private:
    void Steer(Vec4& velocity, float dt) const;
    void CheckCatch(const Creature& thrower, const Vec4& velocity);

    WeakPtr<Creature> m_thrower;
    Vec4 m_returnOffset;
    WeakPtr<Creature> m_target;
    Vec4 m_outgoingOffset;
    float m_launchSpeed;
    float m_outgoingSpeed;
    float m_turnRate;
    float m_acceleration;
    bool m_returning = false;
    bool m_locked = false;
    Vec4 m_aimPoint;
    float m_targetSpeed = 0;
    bool m_flat;
    float m_catchTime;
};

}  // namespace game
