/*
 * Finds launch velocities by way of the flight time. The constructor reduces the two points to a
 * horizontal distance, a rise and a heading; the solvers work out a time in that vertical plane,
 * from a launch speed or from a pitch, and Compose turns the resulting pair of speeds back into a
 * vector. When no time fits, the result is a 45-degree shot.
 */
#include "game/creatures/trajectory/LobSolver.h"

namespace game {
namespace {

constexpr float kSqrt2 = 1.41421356f;

}  // namespace

LobSolver::LobSolver(const Vec4& start, const Vec4& target, float gravity) : m_gravity(gravity)
{
    const Vec4 offset = target - start;
    m_distance = Length(Horizontal(offset));
    m_rise = offset.z;
    m_heading = Normalize(Horizontal(offset));
}

float LobSolver::SpeedForDistance(float distance, float gravity)
{
    // The range on level ground at 45 degrees is speed² / gravity: for 40 units under a gravity of
    // 10 the speed is 20.
    return SafeSqrt(distance * gravity);
}

LobSolver::Times LobSolver::SolveTimes(float speed, float distance, float rise) const
{
    const float g = m_gravity;
    if (g == 0) {
        const float length = std::sqrt(distance * distance + rise * rise);
        return speed > 0 ? Times{1, length / speed, 0} : Times{};
    }
    const float speedSquared = speed * speed;
    // With u = time² / 2 the flight obeys g²u² + 2(g·rise - speed²)u + distance² + rise² = 0,
    // whose roots are a - b and a + b below. Speed 20, gravity 10, distance 24 and no rise give a
    // = 4 and b = 3.2, so times of about 1.26 and 3.79.
    const float discriminant =
        speedSquared * speedSquared - 2 * g * rise * speedSquared - g * g * distance * distance;
    if (discriminant < 0) {
        return {};
    }
    const float a = speedSquared / (g * g) - rise / g;
    const float b = std::sqrt(discriminant) / (g * g);
    if (a - b < 0 && a + b < 0) {
        return {};
    }
    if (a - b >= 0) {
        return {2, kSqrt2 * std::sqrt(a - b), kSqrt2 * std::sqrt(a + b)};
    }
    return {1, kSqrt2 * std::sqrt(a + b), 0};
}

LobSolver::Launch LobSolver::VelocityForTime(float time, float distance, float rise) const
{
    if (time <= 0) {
        return {};
    }
    return {distance / time, (rise + m_gravity * time * time / 2) / time};
}

std::optional<float> LobSolver::TimeForPitch(float slope, float distance, float rise) const
{
    // How far the line of aim passes above the target. Gravity must pull the shot down by just
    // that much in flight, so time² = 2 · lift / gravity.
    const float lift = distance * slope - rise;
    if (lift < 0 || m_gravity <= 0) {
        return std::nullopt;
    }
    return kSqrt2 * std::sqrt(lift) / std::sqrt(m_gravity);
}

bool LobSolver::SolveGivenMaxDist(bool flat, Vec4& out, float maxDistance) const
{
    const float speed = SpeedForDistance(maxDistance, m_gravity);
    const Times times = SolveTimes(speed, m_distance, m_rise);
    if (times.count == 0 || m_gravity == 0) {
        out = FortyFiveDegrees(speed);
        return false;
    }
    // The longer time belongs to the higher arc.
    const float time = times.count == 2 && !flat ? times.second : times.first;
    out = Compose(VelocityForTime(time, m_distance, m_rise));
    return true;
}

bool LobSolver::SolveGivenPitch(Vec4& out, float pitch, float fallbackDistance) const
{
    float wrapped = pitch;
    WrapAnglePi(wrapped);
    // A negative pitch is taken as the same pitch upward; past the vertical the slope keeps the
    // sign of its tangent.
    const float slope = wrapped < 0 ? -std::tan(wrapped) : std::tan(wrapped);
    if (const std::optional<float> time = TimeForPitch(slope, m_distance, m_rise)) {
        const float horizontal = *time > 0 ? m_distance / *time : 0;
        out = Compose({horizontal, horizontal * slope});
        return true;
    }
    out = FortyFiveDegrees(SpeedForDistance(fallbackDistance, m_gravity));
    return false;
}

Vec4 LobSolver::Compose(const Launch& launch) const
{
    return WithZ(m_heading * launch.horizontal, launch.vertical);
}

Vec4 LobSolver::FortyFiveDegrees(float speed) const
{
    if (m_heading == g_vecZero) {
        return {0, 0, speed, 0};
    }
    return Compose({speed / kSqrt2, speed / kSqrt2});
}

}  // namespace game
