#pragma once

#include "core/math/Scalar.h"

// Angles, in radians, and the engine's polynomial trigonometry. Tuned data depends on these
// polynomials' small errors, so they are not interchangeable with the library's functions.

namespace qelSys {

inline constexpr float kPi = 3.14159274f;
inline constexpr float kHalfPi = kPi / 2;
inline constexpr float kTwoPi = kPi * 2;
inline constexpr float kTurnsPerRadian = 0.159154937f;

/// The factors with which angles cross into scripts and data, as those expect them: 57.29578 is one
/// bit above the float nearest to 180 / kPi.
inline constexpr float kRadiansPerDegree = 0.017453292f;
inline constexpr float kDegreesPerRadian = 57.29578f;

constexpr float DegreesToRadians(float degrees)
{
    return degrees * kRadiansPerDegree;
}

constexpr float RadiansToDegrees(float radians)
{
    return radians * kDegreesPerRadian;
}

/// Wraps into [0, 2 pi).
void WrapAngleTwoPi(float& angle);

/// Wraps into (-pi, pi].
void WrapAnglePi(float& angle);

struct SinCos {
    float sin;
    float cos;
};

/// Good to 1e-6 within three quarters of a turn of zero, and to 0.004 just short of a whole turn.
float FastSin(float angle);
float FastCos(float angle);
SinCos FastSinCos(float angle);

/// In [-pi, pi]; exact on the axes and 0.004 off on the diagonals. Zero for the origin.
float Atan2(float y, float x);

/// The vector unit's start-up step. The constants that the console keeps in that unit's memory are
/// compiled into the functions above, so the host has nothing to load.
inline void Vu0Init() {}

}  // namespace qelSys
