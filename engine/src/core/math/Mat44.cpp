/*
 * Builds, combines, inverts and takes apart the matrices that move row vectors. Since a vector
 * stands on the left, working on each row with a further transform applies that transform last,
 * while mixing whole rows applies a turn first. The product, the in-place rotations and the
 * pre-rotations all follow from this. Euler angles are about X, then Y, then Z, and the building
 * and reading functions must agree on that order.
 */
#include "core/math/Mat44.h"

namespace qelSys {
namespace {

/// Turns the axis `from` toward the axis `to` within their plane.
void TurnRows(Vec4& from, Vec4& to, float sin, float cos)
{
    // Both results need the old rows, so the first is held back until the second is done.
    const Vec4 turned = from * cos + to * sin;
    to = to * cos - from * sin;
    from = turned;
}

/// The cofactors of the row that three other rows leave out, up to their common sign.
Vec4 Cofactors(const Vec4& a, const Vec4& b, const Vec4& c)
{
    // The six 2 by 2 determinants of rows b and c are shared by the four cofactors, each of which
    // expands along row a.
    const float xy = b.x * c.y - b.y * c.x;
    const float xz = b.x * c.z - b.z * c.x;
    const float xw = b.x * c.w - b.w * c.x;
    const float yz = b.y * c.z - b.z * c.y;
    const float yw = b.y * c.w - b.w * c.y;
    const float zw = b.z * c.w - b.w * c.z;
    return {a.y * zw - a.z * yw + a.w * yz, a.z * xw - a.x * zw - a.w * xz,
            a.x * yw - a.y * xw + a.w * xy, a.y * xz - a.x * yz - a.z * xy};
}

}  // namespace

Mat44 EulerToMatrix(const Vec4& angles)
{
    const auto [sx, cx] = FastSinCos(angles.x);
    const auto [sy, cy] = FastSinCos(angles.y);
    const auto [sz, cz] = FastSinCos(angles.z);
    // The product of the X, Y and Z turns, written out. MatrixToEuler reads its angles from these
    // very entries, so a change here needs one there.
    return MatrixFromAxes({cy * cz, cy * sz, -sy},
                          {sx * sy * cz - cx * sz, sx * sy * sz + cx * cz, sx * cy},
                          {cx * sy * cz + sx * sz, cx * sy * sz - sx * cz, cx * cy});
}

Mat44 ComposeMatrix(const Vec4& scale, const Vec4& angles, const Vec4& position)
{
    const Mat44 turn = EulerToMatrix(angles);
    // Scaling a whole row stretches that axis before the turn, so the scale acts along the body's
    // own axes.
    return {{turn[0] * scale.x, turn[1] * scale.y, turn[2] * scale.z, AsPoint(position)}};
}

Mat44 MatrixFromDirection(const Vec4& direction)
{
    constexpr float kNearlyUp = 0.99f;

    const Vec4 x = Normalize(direction);
    const Vec4 side = Normalize(Cross(kAxisZ, x));
    // Close to straight up, the cross product with Z is too short to give a steady side, and
    // straight down it vanishes. Y then takes the place of Z as the reference: for (0,0,1) the
    // axes become Z, Y and -X.
    if (x.z > kNearlyUp || side == g_vecZero) {
        const Vec4 z = Normalize(Cross(x, kAxisY));
        return MatrixFromAxes(x, Cross(z, x), z);
    }
    return MatrixFromAxes(x, side, Cross(x, side));
}

void MatrixFromDirection(const Vec4& direction, Mat44& m, bool compose)
{
    const Mat44 basis = MatrixFromDirection(direction);
    m = compose ? m * basis : basis;
}

Mat44 MatrixPerspective(float verticalFov, float aspect, float nearDistance, float farDistance)
{
    const float halfHeight = nearDistance * std::tan(verticalFov * 0.5f);
    const float depth = farDistance - nearDistance;
    // Row 2 puts -z into w for the perspective divide. With near 1 and far 3 both depth terms are
    // -1.5: z = -1 gives 0 / 1, and z = -3 gives 3 / 3 = 1.
    return {{{SafeDivide(nearDistance, halfHeight * aspect), 0, 0, 0},
             {0, SafeDivide(nearDistance, halfHeight), 0, 0},
             {0, 0, SafeDivide(-farDistance, depth), -1},
             {0, 0, SafeDivide(-nearDistance * farDistance, depth), 0}}};
}

void MatrixTransformPoints(const Mat44& m, std::span<const Vec4> in, Vec4* out)
{
    for (const Vec4& point : in) {
        *out++ = MatrixTransformPoint(m, point);
    }
}

void MatrixTransformDirections(const Mat44& m, std::span<const Vec4> in, Vec4* out)
{
    for (const Vec4& direction : in) {
        *out++ = MatrixTransformDirection(m, direction);
    }
}

Mat44 operator*(const Mat44& first, const Mat44& second)
{
    // Each row of the first matrix is a vector that the second one transforms. The result is built
    // apart, so an operand may also be the target of the assignment.
    return {{MatrixTransformVec4(second, first[0]), MatrixTransformVec4(second, first[1]),
             MatrixTransformVec4(second, first[2]), MatrixTransformVec4(second, first[3])}};
}

void MatrixMultiply3x3(Mat44& m, const Mat44& rotation)
{
    m = {{MatrixTransformDirection(rotation, m[0]), MatrixTransformDirection(rotation, m[1]),
          MatrixTransformDirection(rotation, m[2]), m[3]}};
}

void MatrixRotateXSinCos(Mat44& m, float sin, float cos)
{
    for (Vec4& row : m.rows) {
        VectorRotateX(row, {sin, cos});
    }
}

void MatrixRotateYSinCos(Mat44& m, float sin, float cos)
{
    for (Vec4& row : m.rows) {
        VectorRotateY(row, {sin, cos});
    }
}

void MatrixRotateZSinCos(Mat44& m, float sin, float cos)
{
    for (Vec4& row : m.rows) {
        VectorRotateZ(row, {sin, cos});
    }
}

void MatrixScale(Mat44& m, const Vec4& scale)
{
    // A w of 1 leaves the fourth lane of every row unscaled.
    const Vec4 factors = WithW(scale, 1);
    for (Vec4& row : m.rows) {
        row = MultiplyLanes(row, factors);
    }
}

void MatrixTranslate(Mat44& m, const Vec4& offset)
{
    const Vec4 shift = AsDirection(offset);
    for (Vec4& row : m.rows) {
        // Weighting by w leaves axes with w = 0 alone and moves the translation row, whose w is 1,
        // by the full offset.
        row += shift * row.w;
    }
}

void MatrixPreRotateXSinCos(Mat44& m, float sin, float cos)
{
    TurnRows(m[1], m[2], sin, cos);
}

void MatrixPreRotateYSinCos(Mat44& m, float sin, float cos)
{
    // The pair runs from Z to X, in the cyclic order of the axes; swapping the arguments would
    // reverse the turn.
    TurnRows(m[2], m[0], sin, cos);
}

void MatrixPreRotateZSinCos(Mat44& m, float sin, float cos)
{
    TurnRows(m[0], m[1], sin, cos);
}

Mat44 MatrixTranspose(const Mat44& m)
{
    return {{{m[0].x, m[1].x, m[2].x, m[3].x},
             {m[0].y, m[1].y, m[2].y, m[3].y},
             {m[0].z, m[1].z, m[2].z, m[3].z},
             {m[0].w, m[1].w, m[2].w, m[3].w}}};
}

Mat44 MatrixInverseRigid(const Mat44& m)
{
    // The transpose of a pure rotation is its inverse. The translation is left out first, or it
    // would end up in the w lanes.
    Mat44 inverse = MatrixTranspose(MatrixFromAxes(m[0], m[1], m[2]));
    // The inverse turns before it moves, so the old translation must be turned back as well as
    // negated. SetTranslation restores the w of 1.
    inverse.SetTranslation(-MatrixTransformDirection(inverse, m.GetTranslation()));
    return inverse;
}

Mat44 MatrixInverse(const Mat44& m)
{
    const Mat44 t = MatrixTranspose(m);
    // Taking cofactors of the transpose yields the adjugate directly, and the alternating signs
    // are the ones Cofactors leaves out. For a diagonal of 2, 4, 5, 1 the first entry is 20 and
    // the determinant 40, so the inverse starts with 0.5.
    Mat44 adjugate{{Cofactors(t[1], t[2], t[3]), -Cofactors(t[0], t[2], t[3]),
                    Cofactors(t[0], t[1], t[3]), -Cofactors(t[0], t[1], t[2])}};
    const float determinant = Dot4(t[0], adjugate[0]);
    for (Vec4& row : adjugate.rows) {
        row = SafeDivide(row, determinant);
    }
    return adjugate;
}

Vec4 MatrixToEuler(const Mat44& m)
{
    constexpr float kGimbalLock = 0x1p-19f;

    const float cosPitch = Length(Horizontal(m[0]));
    const float pitch = Atan2(-m[0].z, cosPitch);
    // Near a quarter turn of pitch the entries that hold the other two angles shrink toward zero
    // and their ratios mean nothing. X and Z then turn about the same line, so the whole turn is
    // given to X, read from entries that do not shrink.
    if (cosPitch > kGimbalLock) {
        return {Atan2(m[1].z, m[2].z), pitch, Atan2(m[0].y, m[0].x)};
    }
    return {Atan2(-m[2].y, m[1].y), pitch, 0};
}

void DecomposeMatrix(const Mat44& m, Vec4& scale, Vec4& angles, Vec4& position)
{
    scale = {Length(m[0]), Length(m[1]), Length(m[2])};
    // A common scale cancels in the ratios. The angle about X compares rows 1 and 2, so unequal Y
    // and Z scales would skew it.
    angles = MatrixToEuler(m);
    position = m.GetTranslation();
}

bool MatrixHasRotation(const Mat44& m)
{
    // The comparison is exact, so rounding left over from a turn and its reverse can count as a
    // rotation. Rebuilding from the axes drops the translation first.
    return MatrixFromAxes(m[0], m[1], m[2]) != g_identityMatrix;
}

}  // namespace qelSys
