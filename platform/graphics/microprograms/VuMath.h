#pragma once

#include "platform/graphics/Vu1.h"

#include <cmath>

#ifdef __SSE__
#include <xmmintrin.h>
#endif

// The vector unit's arithmetic: four lanes at a time, and row vectors.

namespace host::vu {

using Float4 [[gnu::vector_size(16)]] = float;
using Int4 [[gnu::vector_size(16)]] = int32_t;

enum Lane { X, Y, Z, W };

struct Matrix {
    Float4 row[4];
};

inline Float4 AsFloats(const Qword& qword)
{
    return std::bit_cast<Float4>(qword);
}

inline Float4 FromIntegers(Int4 integers)
{
    return __builtin_convertvector(integers, Float4);
}

inline Float4 FromIntegers(const Qword& qword)
{
    return FromIntegers(std::bit_cast<Int4>(qword));
}

/// Truncates. The lanes must be within range.
inline Qword ToIntegers(Float4 value)
{
    return std::bit_cast<Qword>(__builtin_convertvector(value, Int4));
}

/// `a > b ? a : b`, which is what the processor's maximum does, NaNs and signed zeros included.
inline Float4 Max(Float4 a, Float4 b)
{
#ifdef __SSE__
    return _mm_max_ps(a, b);
#else
    return a > b ? a : b;
#endif
}

/// `a < b ? a : b`, as the processor's minimum.
inline Float4 Min(Float4 a, Float4 b)
{
#ifdef __SSE__
    return _mm_min_ps(a, b);
#else
    return a < b ? a : b;
#endif
}

/// A NaN gives `low`.
inline Float4 Clamp(Float4 value, Float4 low, Float4 high)
{
    return Min(Max(value, low), high);
}

inline Float4 Positive(Float4 value)
{
    return Max(value, Float4{});
}

inline Float4 Lerp(Float4 from, Float4 to, float t)
{
    return from + (to - from) * t;
}

inline float Dot3(Float4 a, Float4 b)
{
    const Float4 product = a * b;
    return product[X] + product[Y] + product[Z];
}

inline Float4 Cross(Float4 a, Float4 b)
{
    return Float4{a[Y], a[Z], a[X]} * Float4{b[Z], b[X], b[Y]} -
           Float4{a[Z], a[X], a[Y]} * Float4{b[Y], b[Z], b[X]};
}

/// Zero stays zero.
inline Float4 Normalize(Float4 direction)
{
    const float square = Dot3(direction, direction);
    return square > 0 ? direction / std::sqrt(square) : Float4{};
}

inline Float4 Rotate(const Matrix& m, Float4 direction)
{
    return m.row[X] * direction[X] + m.row[Y] * direction[Y] + m.row[Z] * direction[Z];
}

/// The point's w is taken as 1.
inline Float4 Transform(const Matrix& m, Float4 point)
{
    return Rotate(m, point) + m.row[W];
}

/// An object's matrix, whose fourth column is taken as (0, 0, 0, 1), followed by any other.
inline Matrix Concatenate(const Matrix& object, const Matrix& then)
{
    return {{Rotate(then, object.row[X]), Rotate(then, object.row[Y]), Rotate(then, object.row[Z]),
             Transform(then, object.row[W])}};
}

inline Matrix LoadMatrix(Vu1& vu, uint32_t address)
{
    return {{AsFloats(vu.At(address)), AsFloats(vu.At(address + 1)), AsFloats(vu.At(address + 2)),
             AsFloats(vu.At(address + 3))}};
}

inline Matrix LoadInputMatrix(Vu1& vu, uint32_t offset)
{
    return LoadMatrix(vu, vu.GetTop() + offset);
}

}  // namespace host::vu
