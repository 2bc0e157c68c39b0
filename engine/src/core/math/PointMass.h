#pragma once

#include "core/containers/Array.h"
#include "core/math/Vec4.h"

#include <span>

namespace qelSys {

/// One velocity that moves a position, integrated in steps of a fixed length. Its owner steers it
/// by writing the public members.
class PointMass {
public:
    /// The position must outlive the mass. With a step of 0 or less, or one so short that it is
    /// lost in rounding, it never moves.
    PointMass(Vec4& position, float step) : m_position(&position), m_step(step) {}

    /// Runs the whole steps that fit and keeps the rest of the time. Returns whether any ran.
    bool Advance(float dt);
    void Step();
    /// Whether `Advance(dt)` would run a step.
    bool WillStep(float dt) const { return IsStepDue(m_accumulator + dt); }

    /// As it was before the last advance that ran a step.
    const Vec4& GetSavedVelocity() const { return m_savedVelocity; }

    Vec4 velocity;
    float drag = 0.005f;  ///< The fraction of the velocity lost in each step, whatever its length.
    bool verticalDrag = true;

    float maxRiseSpeed = 0;
    float maxFallSpeed = 0;  ///< Positive.
    float maxHorizontalSpeed = 0;

    // These hold for one advance only.
    Vec4 acceleration;
    bool limitRise = false;
    bool limitFall = false;
    bool limitHorizontal = false;

private:
    bool IsStepDue() const { return IsStepDue(m_accumulator); }
    bool IsStepDue(float accumulated) const;
    void ApplyLimits();

    Vec4* m_position;
    Vec4 m_savedVelocity;
    float m_step;
    float m_accumulator = 0;
};

/// Several independently driven masses that all move one position, such as a hero's own motion, the
/// platform's and the wind's.
class PointMassSystem {
public:
    /// The position must outlive the system.
    PointMassSystem(Vec4& position, int count, float step);

    /// Returns whether any mass stepped.
    bool Update(float dt);

    /// A mass keeps its address for as long as the system lives.
    PointMass& GetMass(int index) { return m_masses[index]; }
    const PointMass& GetMass(int index) const { return m_masses[index]; }
    std::span<PointMass> GetMasses() { return m_masses; }
    Vec4 SumVelocities() const;

    // As they were before the last update in which a mass stepped.
    const Vec4& GetLastPosition() const { return m_lastPosition; }
    const Vec4& GetLastTotalVelocity() const { return m_lastTotalVelocity; }

    /// Measured over the last update, so it includes whatever else moved the position. The first
    /// update measures from the origin.
    const Vec4& GetVelocity() const { return m_velocity; }

private:
    Vec4* m_position;
    Vec4 m_lastPosition;
    Vec4 m_lastTotalVelocity;
    Vec4 m_velocity;
    Vec4 m_previousPosition;
    Array<PointMass> m_masses{AllocKind::RefCountObj};
};

}  // namespace qelSys
