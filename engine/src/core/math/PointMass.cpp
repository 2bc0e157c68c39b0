/*
 * Moves a position by point masses that advance in fixed time steps. Frame time collects in an
 * accumulator, and each whole step held there applies acceleration, drag, speed limits and then
 * the move. Callers set acceleration and limits before each update, because Advance clears them at
 * its end, even when no step was due. The system advances its masses together and derives an
 * overall velocity from the change in position.
 */
#include "core/math/PointMass.h"

namespace qelSys {

bool PointMass::Advance(float dt)
{
    m_accumulator += dt;
    const bool steps = IsStepDue();
    if (steps) {
        m_savedVelocity = velocity;
        // The remainder carries over: with a step of 0.1, a dt of 0.25 runs two steps and keeps
        // 0.05. The steps of one call share the same acceleration and limits.
        for (; IsStepDue(); m_accumulator -= m_step) {
            Step();
        }
    }
    acceleration = g_vecZero;
    limitRise = limitFall = limitHorizontal = false;
    return steps;
}

void PointMass::Step()
{
    // Drag is a share lost per step, not per second, so a different step length changes the
    // damping. At 0.1, a speed of 10 loses 1 in each step.
    const Vec4 loss = (verticalDrag ? velocity : Horizontal(velocity)) * drag;
    velocity = AsDirection(velocity + acceleration * m_step - loss);
    // Limiting before the move lets the capped velocity drive it. From rest, acceleration 10 with
    // step 0.1 and no drag gives velocity 1 and a move of 0.1 + 0.05.
    ApplyLimits();
    // The velocity holds this step's acceleration already; jumps are tuned to the extra half step.
    *m_position += velocity * m_step + AsDirection(acceleration) * (0.5f * m_step * m_step);
}

/// A step that takes nothing off the accumulator would be due for ever.
bool PointMass::IsStepDue(float accumulated) const
{
    // The second test fails for a step of zero or less, and for one so small that subtracting it
    // from a large accumulator rounds away.
    return m_step <= accumulated && accumulated - m_step < accumulated;
}

void PointMass::ApplyLimits()
{
    if (limitHorizontal) {
        // Only the horizontal part is shortened; the vertical speed is put back unchanged.
        velocity = WithZ(ClampLength(Horizontal(velocity), maxHorizontalSpeed), velocity.z);
    }
    if (limitRise) {
        velocity.z = std::min(velocity.z, maxRiseSpeed);
    }
    if (limitFall) {
        velocity.z = std::max(velocity.z, -maxFallSpeed);
    }
}

PointMassSystem::PointMassSystem(Vec4& position, int count, float step)
    : m_position(&position), m_lastPosition(position)
{
    m_masses.Resize(std::max(count, 0), PointMass(position, step));
}

bool PointMassSystem::Update(float dt)
{
    // Advancing the masses changes the position, so the starting values must be taken before the
    // loop.
    const Vec4 startPosition = *m_position;
    const Vec4 startVelocity = SumVelocities();
    bool stepped = false;
    for (PointMass& mass : m_masses) {
        // Unlike ||, this calls Advance even after an earlier mass has stepped, so each mass gets
        // its time.
        stepped |= mass.Advance(dt);
    }
    if (stepped) {
        m_lastPosition = startPosition;
        m_lastTotalVelocity = startVelocity;
    }
    // Measured from the position that the preceding update stored, so a move made by other code in
    // between counts too.
    m_velocity = SafeDivide(AsDirection(*m_position - m_previousPosition), dt);
    m_previousPosition = *m_position;
    return stepped;
}

Vec4 PointMassSystem::SumVelocities() const
{
    Vec4 sum;
    for (const PointMass& mass : m_masses) {
        sum += mass.velocity;
    }
    return AsDirection(sum);
}

}  // namespace qelSys
