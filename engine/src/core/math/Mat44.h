#pragma once

#include "core/math/Vec4.h"

#include <span>

namespace qelSys {

/// A row-major matrix for row vectors: rows 0 to 2 are the images of the axes, row 3 is the
/// translation, and `a * b` applies a first. Starts as the identity.
struct Mat44 {
    Vec4 rows[4] = {kAxisX, kAxisY, kAxisZ, kOrigin};

    constexpr Vec4& operator[](int row) { return rows[row]; }
    constexpr const Vec4& operator[](int row) const { return rows[row]; }

    constexpr const Vec4& GetTranslation() const { return rows[3]; }
    constexpr void SetTranslation(const Vec4& position) { rows[3] = AsPoint(position); }

    constexpr bool operator==(const Mat44&) const = default;
};

static_assert(sizeof(Mat44) == 64 && alignof(Mat44) == 16);

inline constexpr Mat44 g_identityMatrix;

// Construction.

constexpr Mat44 MatrixIdentity()
{
    return {};
}

constexpr void MatrixCopy(Mat44& out, const Mat44& in)
{
    out = in;
}

constexpr Mat44 MatrixScaling(const Vec4& scale)
{
    return {{{scale.x, 0, 0, 0}, {0, scale.y, 0, 0}, {0, 0, scale.z, 0}, kOrigin}};
}

constexpr Mat44 MatrixTranslation(const Vec4& offset)
{
    return {{kAxisX, kAxisY, kAxisZ, AsPoint(offset)}};
}

constexpr Mat44 MatrixFromAxes(const Vec4& x, const Vec4& y, const Vec4& z)
{
    return {{AsDirection(x), AsDirection(y), AsDirection(z), kOrigin}};
}

/// A turn about the fixed X axis, then Y, then Z.
Mat44 EulerToMatrix(const Vec4& angles);

/// Scales, turns by the Euler angles, then moves.
Mat44 ComposeMatrix(const Vec4& scale, const Vec4& angles, const Vec4& position);

/// A basis whose X axis is the direction and whose Z axis leans upward. A zero direction gives zero
/// axes.
Mat44 MatrixFromDirection(const Vec4& direction);

/// Replaces the matrix by that basis, or, composing, applies the basis after it.
void MatrixFromDirection(const Vec4& direction, Mat44& m, bool compose);

/// For a camera that looks down -z: depth is 0 at the near plane and 1 at the far one.
Mat44 MatrixPerspective(float verticalFov, float aspect, float nearDistance, float farDistance);

// Transforms and products.

/// All four lanes: the translation counts v.w times.
constexpr Vec4 MatrixTransformVec4(const Mat44& m, const Vec4& v)
{
    return m[0] * v.x + m[1] * v.y + m[2] * v.z + m[3] * v.w;
}

/// Adds the translation whatever the point's w, which is kept.
constexpr Vec4 MatrixTransformPoint(const Mat44& m, const Vec4& point)
{
    return WithW(m[0] * point.x + m[1] * point.y + m[2] * point.z + m[3], point.w);
}

/// Leaves out the translation whatever the direction's w, which is kept.
constexpr Vec4 MatrixTransformDirection(const Mat44& m, const Vec4& direction)
{
    return WithW(m[0] * direction.x + m[1] * direction.y + m[2] * direction.z, direction.w);
}

constexpr void VectorRotateInPlace(const Mat44& m, Vec4& v)
{
    v = MatrixTransformDirection(m, v);
}

/// `out` has room for all of `in`, and may be the same storage.
void MatrixTransformPoints(const Mat44& m, std::span<const Vec4> in, Vec4* out);
void MatrixTransformDirections(const Mat44& m, std::span<const Vec4> in, Vec4* out);

/// `first`, then `second`: a bone's world matrix is `local * parentWorld`.
Mat44 operator*(const Mat44& first, const Mat44& second);

inline Mat44& operator*=(Mat44& m, const Mat44& then)
{
    return m = m * then;
}

/// Mind the order: this is `first * second`.
inline Mat44 MatrixMultiply(const Mat44& second, const Mat44& first)
{
    return first * second;
}

/// Turns the axes and leaves the translation, so that a body turns about its own origin.
void MatrixMultiply3x3(Mat44& m, const Mat44& rotation);

// These apply one more step after the matrix, so they move its translation too.

void MatrixRotateXSinCos(Mat44& m, float sin, float cos);
void MatrixRotateYSinCos(Mat44& m, float sin, float cos);
void MatrixRotateZSinCos(Mat44& m, float sin, float cos);
void MatrixScale(Mat44& m, const Vec4& scale);
void MatrixTranslate(Mat44& m, const Vec4& offset);

// These apply a turn before the matrix, about its own axes.

void MatrixPreRotateXSinCos(Mat44& m, float sin, float cos);
void MatrixPreRotateYSinCos(Mat44& m, float sin, float cos);
void MatrixPreRotateZSinCos(Mat44& m, float sin, float cos);

// Inverses and analysis.

Mat44 MatrixTranspose(const Mat44& m);

/// For a rotation and a translation without scale.
Mat44 MatrixInverseRigid(const Mat44& m);

/// For any matrix, and slower. A singular one gives finite but meaningless values.
Mat44 MatrixInverse(const Mat44& m);

/// Inverts EulerToMatrix; w is 0. At a pitch of a quarter turn the angle about Z is taken as 0.
Vec4 MatrixToEuler(const Mat44& m);

/// Splits a matrix for ComposeMatrix. The angles are read from the axes as they are, so they are
/// right for a uniform scale only.
void DecomposeMatrix(const Mat44& m, Vec4& scale, Vec4& angles, Vec4& position);

/// Whether the axes differ at all from the identity's; a scale counts.
bool MatrixHasRotation(const Mat44& m);

}  // namespace qelSys
