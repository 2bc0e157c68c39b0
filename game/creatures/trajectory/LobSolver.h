#pragma once

#include "core/math/Vec4.h"
#include "game/Namespace.h"

#include <optional>

namespace game {

/// The launch velocity that carries a point mass under gravity from one point to another. Up is
/// +z; `gravity` is the size of the downward acceleration. The solver does not change.
///
/// Degenerate cases: straight above or below the start the launch is vertical; a flight that takes
/// no time (the target is the start) needs no velocity; without gravity there is no speed that a
/// maximum distance stands for, so both solvers give zero and report no arc.
class LobSolver {
public:
    struct Times {
        int count = 0;  ///< 0, 1 or 2, the shorter time first.
        float first = 0;
        float second = 0;
    };

    /// The horizontal and vertical speeds of a launch.
    struct Launch {
        float horizontal = 0;
        float vertical = 0;
    };

    LobSolver(const Vec4& start, const Vec4& target, float gravity);

    /// The speed whose 45-degree shot reaches the distance on level ground.
    static float SpeedForDistance(float distance, float gravity);

    /// The flight times at launch speed `speed` over the horizontal distance `distance` and the
    /// rise `rise`. Without gravity, the straight line's time.
    Times SolveTimes(float speed, float distance, float rise) const;
    /// A time of 0 needs no velocity.
    Launch VelocityForTime(float time, float distance, float rise) const;
    /// `slope` is the tangent of the pitch. None when the pitch passes under the target.
    std::optional<float> TimeForPitch(float slope, float distance, float rise) const;

    /// Returns whether an arc at the speed of `maxDistance` reaches the target; without one `out`
    /// is that speed's 45-degree shot toward it. `flat` picks the flatter of two arcs.
    bool SolveGivenMaxDist(bool flat, Vec4& out, float maxDistance) const;
    /// `pitch` in radians, a negative one counted as upward. Without an arc, `out` is the 45-degree
    /// shot at the speed of `fallbackDistance`.
    bool SolveGivenPitch(Vec4& out, float pitch, float fallbackDistance) const;

private:
    /// The launch along the horizontal direction, or straight up when there is none.
    Vec4 Compose(const Launch& launch) const;
    Vec4 FortyFiveDegrees(float speed) const;

    float m_gravity;
    float m_distance;  ///< Horizontal.
    float m_rise;
    Vec4 m_heading;  ///< Horizontal and of unit length, or zero straight above or below.
};

}  // namespace game
