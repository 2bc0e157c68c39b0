#pragma once

#include "platform/graphics/microprograms/VuMath.h"

#include <array>

// Four vectors at a time, one to a lane: the x of all four together, then their y, z and w. Each
// operation here does per lane what its namesake in VuMath.h does to one vector, step for step, so
// that both give the same bits.

namespace host::vu {

inline constexpr uint32_t kLaneCount = 4;

/// A mask has all bits set in the lanes where it holds.
using Mask = Int4;

struct Vectors {
    Float4 lane[4];

    Float4& operator[](int component) { return lane[component]; }
    const Float4& operator[](int component) const { return lane[component]; }
};

/// The same vector in every lane.
inline Vectors Uniform(Float4 vector)
{
    const auto splat = [](float value) { return Float4{value, value, value, value}; };
    return {{splat(vector[X]), splat(vector[Y]), splat(vector[Z]), splat(vector[W])}};
}

/// Turns four vectors into their components, and back.
template <class Vector>
std::array<Vector, 4> Transpose(Vector a, Vector b, Vector c, Vector d)
{
    const Vector ab01 = __builtin_shufflevector(a, b, 0, 4, 1, 5);
    const Vector cd01 = __builtin_shufflevector(c, d, 0, 4, 1, 5);
    const Vector ab23 = __builtin_shufflevector(a, b, 2, 6, 3, 7);
    const Vector cd23 = __builtin_shufflevector(c, d, 2, 6, 3, 7);
    return {__builtin_shufflevector(ab01, cd01, 0, 1, 4, 5),
            __builtin_shufflevector(ab01, cd01, 2, 3, 6, 7),
            __builtin_shufflevector(ab23, cd23, 0, 1, 4, 5),
            __builtin_shufflevector(ab23, cd23, 2, 3, 6, 7)};
}

inline Vectors ToLanes(Float4 a, Float4 b, Float4 c, Float4 d)
{
    const auto [x, y, z, w] = Transpose(a, b, c, d);
    return {{x, y, z, w}};
}

inline std::array<Float4, 4> FromLanes(const Vectors& vectors)
{
    return Transpose(vectors[X], vectors[Y], vectors[Z], vectors[W]);
}

inline Float4 Sqrt(Float4 value)
{
#ifdef __SSE__
    return _mm_sqrt_ps(value);
#else
    return Float4{std::sqrt(value[X]), std::sqrt(value[Y]), std::sqrt(value[Z]),
                  std::sqrt(value[W])};
#endif
}

inline bool AnyLane(Mask mask)
{
#ifdef __SSE__
    return _mm_movemask_ps(Float4(mask)) != 0;
#else
    return (mask[0] | mask[1] | mask[2] | mask[3]) != 0;
#endif
}

/// Bit i is set where lane i of the mask holds.
inline uint32_t LaneBits(Mask mask)
{
#ifdef __SSE__
    return uint32_t(_mm_movemask_ps(Float4(mask)));
#else
    return (mask[0] & 1) | (mask[1] & 2) | (mask[2] & 4) | (mask[3] & 8);
#endif
}

/// `LaneBits` of a mask that holds in every lane.
inline constexpr uint32_t kAllLanes = (1 << kLaneCount) - 1;

inline Float4 Select(Mask mask, Float4 chosen, Float4 other)
{
    return mask ? chosen : other;
}

inline Vectors Select(Mask mask, const Vectors& chosen, const Vectors& other)
{
    return {{Select(mask, chosen[X], other[X]), Select(mask, chosen[Y], other[Y]),
             Select(mask, chosen[Z], other[Z]), Select(mask, chosen[W], other[W])}};
}

inline Vectors operator+(const Vectors& a, const Vectors& b)
{
    return {{a[X] + b[X], a[Y] + b[Y], a[Z] + b[Z], a[W] + b[W]}};
}

inline Vectors operator-(const Vectors& a, const Vectors& b)
{
    return {{a[X] - b[X], a[Y] - b[Y], a[Z] - b[Z], a[W] - b[W]}};
}

inline Vectors operator*(const Vectors& a, const Vectors& b)
{
    return {{a[X] * b[X], a[Y] * b[Y], a[Z] * b[Z], a[W] * b[W]}};
}

/// By a number for each lane, or one for all.
template <class Factor>
Vectors operator*(const Vectors& a, Factor factor)
{
    return {{a[X] * factor, a[Y] * factor, a[Z] * factor, a[W] * factor}};
}

inline Vectors Positive(const Vectors& value)
{
    return {{Positive(value[X]), Positive(value[Y]), Positive(value[Z]), Positive(value[W])}};
}

inline Float4 Dot3(const Vectors& a, const Vectors& b)
{
    return a[X] * b[X] + a[Y] * b[Y] + a[Z] * b[Z];
}

/// Zero stays zero.
inline Vectors Normalize(const Vectors& direction)
{
    const Float4 square = Dot3(direction, direction);
    const Float4 length = Sqrt(square);
    const Mask nonZero = square > 0;
    return {{Select(nonZero, direction[X] / length, Float4{}),
             Select(nonZero, direction[Y] / length, Float4{}),
             Select(nonZero, direction[Z] / length, Float4{}),
             Select(nonZero, direction[W] / length, Float4{})}};
}

inline Vectors Rotate(const Matrix& m, const Vectors& direction)
{
    const auto component = [&](int c) {
        return m.row[X][c] * direction[X] + m.row[Y][c] * direction[Y] + m.row[Z][c] * direction[Z];
    };
    return {{component(X), component(Y), component(Z), component(W)}};
}

/// The points' w is taken as 1.
inline Vectors Transform(const Matrix& m, const Vectors& point)
{
    return Rotate(m, point) + Uniform(m.row[W]);
}

/// A matrix with each of its numbers in all four lanes, spread out once for the many vertices that
/// it moves.
struct LaneMatrix {
    Vectors row[4];  ///< `row[r][c]` holds the number in row r and column c.
};

inline LaneMatrix SpreadOut(const Matrix& m)
{
    return {{Uniform(m.row[X]), Uniform(m.row[Y]), Uniform(m.row[Z]), Uniform(m.row[W])}};
}

/// As `Rotate` by the matrix that was spread out.
inline Vectors Rotate(const LaneMatrix& m, const Vectors& direction)
{
    const auto component = [&](int c) {
        return m.row[X][c] * direction[X] + m.row[Y][c] * direction[Y] + m.row[Z][c] * direction[Z];
    };
    return {{component(X), component(Y), component(Z), component(W)}};
}

inline Vectors Transform(const LaneMatrix& m, const Vectors& point)
{
    return Rotate(m, point) + m.row[W];
}

/// The four vectors that `indices` pick from `table`.
template <class Index>
Vectors Gather(const Float4* table, Index indices)
{
    return ToLanes(table[indices[0]], table[indices[1]], table[indices[2]], table[indices[3]]);
}

}  // namespace host::vu
