#pragma once

#include "core/math/Angle.h"
#include "core/math/Scalar.h"

#include <cassert>

namespace qelSys {

/// A point (w = 1), a direction (w = 0), Euler angles, a colour or a quaternion. Up is +z.
///
/// The operators work on all four lanes, so point - point is a direction and point + direction a
/// point. The geometric functions (Dot, Cross, Length...) look at x, y and z only.
struct alignas(16) Vec4 {
    float x = 0;
    float y = 0;
    float z = 0;
    float w = 0;

    constexpr float& operator[](int lane) { return this->*Lane(lane); }
    constexpr float operator[](int lane) const { return this->*Lane(lane); }

    constexpr Vec4 operator-() const { return {-x, -y, -z, -w}; }
    constexpr Vec4 operator+(const Vec4& v) const { return {x + v.x, y + v.y, z + v.z, w + v.w}; }
    constexpr Vec4 operator-(const Vec4& v) const { return {x - v.x, y - v.y, z - v.z, w - v.w}; }
    constexpr Vec4 operator*(float s) const { return {x * s, y * s, z * s, w * s}; }
    /// For divisors known not to be zero; otherwise see SafeDivide.
    constexpr Vec4 operator/(float s) const { return {x / s, y / s, z / s, w / s}; }
    friend constexpr Vec4 operator*(float s, const Vec4& v) { return v * s; }

    constexpr Vec4& operator+=(const Vec4& v) { return *this = *this + v; }
    constexpr Vec4& operator-=(const Vec4& v) { return *this = *this - v; }
    constexpr Vec4& operator*=(float s) { return *this = *this * s; }
    constexpr Vec4& operator/=(float s) { return *this = *this / s; }

    constexpr bool operator==(const Vec4&) const = default;

private:
    static constexpr float Vec4::*Lane(int lane)
    {
        assert(lane >= 0 && lane < 4);
        return lane == 0 ? &Vec4::x : lane == 1 ? &Vec4::y : lane == 2 ? &Vec4::z : &Vec4::w;
    }
};

static_assert(sizeof(Vec4) == 16);

inline constexpr Vec4 g_vecZero{0, 0, 0, 0};
inline constexpr Vec4 g_vecOne{1, 1, 1, 0};
inline constexpr Vec4 kOrigin{0, 0, 0, 1};
inline constexpr Vec4 kAxisX{1, 0, 0, 0};
inline constexpr Vec4 kAxisY{0, 1, 0, 0};
inline constexpr Vec4 kAxisZ{0, 0, 1, 0};

constexpr Vec4 WithZ(const Vec4& v, float z)
{
    return {v.x, v.y, z, v.w};
}

constexpr Vec4 WithW(const Vec4& v, float w)
{
    return {v.x, v.y, v.z, w};
}

constexpr Vec4 AsPoint(const Vec4& v)
{
    return WithW(v, 1);
}

constexpr Vec4 AsDirection(const Vec4& v)
{
    return WithW(v, 0);
}

/// The projection on the ground plane.
constexpr Vec4 Horizontal(const Vec4& v)
{
    return WithZ(v, 0);
}

/// Copies x, y and z, and leaves w.
constexpr void Vector3Copy(Vec4& out, const Vec4& in)
{
    out = WithW(in, out.w);
}

// Lane by lane, on all four.

constexpr Vec4 MultiplyLanes(const Vec4& a, const Vec4& b)
{
    return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w};
}

constexpr Vec4 Min(const Vec4& a, const Vec4& b)
{
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z), std::min(a.w, b.w)};
}

constexpr Vec4 Max(const Vec4& a, const Vec4& b)
{
    return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z), std::max(a.w, b.w)};
}

inline Vec4 Abs(const Vec4& v)
{
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z), std::fabs(v.w)};
}

constexpr Vec4 Lerp(const Vec4& from, const Vec4& to, float t)
{
    return from + (to - from) * t;
}

/// Multiplies by the saturated reciprocal, as the vector unit does: a zero lane stays zero.
inline Vec4 SafeDivide(const Vec4& v, float divisor)
{
    const Vec4 product = v * SafeDivide(1.0f, divisor);
    return {Saturate(product.x), Saturate(product.y), Saturate(product.z), Saturate(product.w)};
}

constexpr float Dot4(const Vec4& a, const Vec4& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

// Geometry, on x, y and z.

constexpr float Dot(const Vec4& a, const Vec4& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

/// A direction: w is 0.
constexpr Vec4 Cross(const Vec4& a, const Vec4& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0};
}

constexpr float LengthSquared(const Vec4& v)
{
    return Dot(v, v);
}

inline float Length(const Vec4& v)
{
    return std::sqrt(LengthSquared(v));
}

constexpr float DistanceSquared(const Vec4& a, const Vec4& b)
{
    return LengthSquared(b - a);
}

inline float Distance(const Vec4& a, const Vec4& b)
{
    return Length(b - a);
}

/// The unit direction (w = 0) of a vector; zero stays zero.
inline Vec4 Normalize(const Vec4& v)
{
    const float square = LengthSquared(v);
    return square < kSmallestNormalFloat ? g_vecZero : AsDirection(v) / std::sqrt(square);
}

/// Shortens a vector that is longer than `limit`; w is kept.
inline Vec4 ClampLength(const Vec4& v, float limit)
{
    return Length(v) > limit ? WithW(Normalize(v) * limit, v.w) : v;
}

/// What is left of a vector without its part along a unit normal.
constexpr Vec4 ProjectOnPlane(const Vec4& v, const Vec4& normal)
{
    return v - AsDirection(normal) * Dot(v, normal);
}

inline bool VectorIsNearZero(const Vec4& v)
{
    constexpr float kTolerance = 0.0001f;
    const Vec4 size = Abs(v);
    return size.x < kTolerance && size.y < kTolerance && size.z < kTolerance;
}

/// In [0, pi]; the vectors need not be unit length. 0 when either is zero.
inline float AngleBetweenVectors(const Vec4& a, const Vec4& b)
{
    return SafeAcos(SafeDivide(Dot(a, b), Length(a) * Length(b)));
}

// Right-handed turns about the axes, in place; w is kept. An angle goes through FastSinCos.

constexpr void VectorRotateX(Vec4& v, SinCos a)
{
    v = {v.x, a.cos * v.y - a.sin * v.z, a.sin * v.y + a.cos * v.z, v.w};
}

constexpr void VectorRotateY(Vec4& v, SinCos a)
{
    v = {a.cos * v.x + a.sin * v.z, v.y, a.cos * v.z - a.sin * v.x, v.w};
}

constexpr void VectorRotateZ(Vec4& v, SinCos a)
{
    v = {a.cos * v.x - a.sin * v.y, a.sin * v.x + a.cos * v.y, v.z, v.w};
}

inline void VectorRotateX(Vec4& v, float angle)
{
    VectorRotateX(v, FastSinCos(angle));
}

inline void VectorRotateY(Vec4& v, float angle)
{
    VectorRotateY(v, FastSinCos(angle));
}

inline void VectorRotateZ(Vec4& v, float angle)
{
    VectorRotateZ(v, FastSinCos(angle));
}

}  // namespace qelSys
