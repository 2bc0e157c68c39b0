/*
 * Checks vector, matrix and quaternion functions against each other and against results worked out
 * by hand. Points are row vectors, so the left factor of a matrix product acts first and the
 * translation sits in row 3; QuatMultiply and MatrixMultiply take their factors the other way
 * round. The same three angles run through most of the tests, so that an Euler order that differs
 * between two representations shows up as a mismatch.
 */
#include "tests/support/core/MathMatchers.h"

namespace qelSys {
namespace {

using namespace support;

constexpr Vec4 kAngles{0.3f, -0.5f, 2.7f};

TEST(Vec4, ZeroStaysZero)
{
    EXPECT_EQ(Normalize(kOrigin), g_vecZero);
    // Normalize measures x, y and z alone and clears w: the length is 5, not the root of 26.
    EXPECT_EQ(Normalize({0, 3, 4, 1}), (Vec4{0, 0.6f, 0.8f, 0}));
    // Zero over zero gives 0 for each vector component, whereas the scalar SafeDivide gives
    // kFloatMax for it.
    EXPECT_EQ(SafeDivide(Vec4{0, 2, -2}, 0), (Vec4{0, kFloatMax, -kFloatMax}));
    EXPECT_EQ(AngleBetweenVectors(g_vecZero, kAxisX), 0);
    EXPECT_TRUE(VectorIsNearZero({0.00009f, -0.00009f, 0, 1}));
    EXPECT_FALSE(VectorIsNearZero({0, 0, -0.0001f}));
}

TEST(Mat44, ProductsApplyTheLeftFactorFirst)
{
    const Mat44 turn = EulerToMatrix({0, 0, kHalfPi});
    const Mat44 move = MatrixTranslation({10, 0, 0});
    // The turn takes X to Y and the move then adds 10 to x. With the factors swapped in the next
    // check, (11, 0, 0) is turned to (0, 11, 0).
    EXPECT_TRUE(Near(MatrixTransformPoint(turn * move, kAxisX), {10, 1, 0}));
    EXPECT_TRUE(Near(MatrixTransformPoint(MatrixMultiply(turn, move), kAxisX), {0, 11, 0}));
    // The translation is added once whatever w is, and w passes through: x is 1 + 10, not 1 + 70.
    EXPECT_EQ(MatrixTransformPoint(move, {1, 2, 3, 7}), (Vec4{11, 2, 3, 7}));
    EXPECT_EQ(MatrixTransformVec4(move, kAxisY), kAxisY);

    Vec4 points[] = {kAxisX, kAxisY};
    MatrixTransformPoints(move, points, points);
    // Source and destination are the same array. The move made the second point (10, 1, 0); as a
    // direction it is turned to (-1, 10, 0) without the translation being added.
    MatrixTransformDirections(turn * move, points, points);
    EXPECT_TRUE(Near(points[1], {-1, 10, 0}));

    Mat44 body = move;
    // The translation must stay at (10, 0, 0); a full product with the turn on the right would
    // swing it to (0, 10, 0).
    MatrixMultiply3x3(body, turn);
    EXPECT_TRUE(NearMatrix(body, turn * move));
}

TEST(Mat44, InPlaceStepsEqualProducts)
{
    const Mat44 start = ComposeMatrix({1, 2, 3}, kAngles, {4, 5, 6});
    const struct {
        Vec4 axis;
        void (*after)(Mat44&, float, float);
        void (*before)(Mat44&, float, float);
        void (*vector)(Vec4&, float);
    } cases[] = {{kAxisX, MatrixRotateXSinCos, MatrixPreRotateXSinCos, VectorRotateX},
                 {kAxisY, MatrixRotateYSinCos, MatrixPreRotateYSinCos, VectorRotateY},
                 {kAxisZ, MatrixRotateZSinCos, MatrixPreRotateZSinCos, VectorRotateZ}};
    Mat44 euler;
    for (const auto& turn : cases) {
        // The dot product with a unit axis picks that axis's own angle, for example -0.5 for Y.
        const float angle = Dot(kAngles, turn.axis);
        const Mat44 rotation = AxisAngleToMatrix(turn.axis, angle);
        // Rotations pile up in table order, so the rows must stay X, Y, Z to match EulerToMatrix.
        euler *= rotation;
        Mat44 after = start;
        Mat44 before = start;
        Vec4 point = start[3];
        turn.after(after, std::sin(angle), std::cos(angle));
        turn.before(before, std::sin(angle), std::cos(angle));
        turn.vector(point, angle);
        EXPECT_TRUE(NearMatrix(after, start * rotation));
        EXPECT_TRUE(NearMatrix(before, rotation * start));
        EXPECT_TRUE(Near(point, after[3]));
    }
    EXPECT_TRUE(NearMatrix(EulerToMatrix(kAngles), euler));

    Mat44 m = start;
    MatrixScale(m, {2, 3, 4});
    MatrixTranslate(m, {1, 0, -1});
    // Both in-place calls act on the right: the translation (4, 5, 6) is scaled to (8, 15, 24) and
    // then moved to (9, 15, 23).
    EXPECT_TRUE(NearMatrix(m, start * MatrixScaling({2, 3, 4}) * MatrixTranslation({1, 0, -1})));
}

TEST(Mat44, Inverses)
{
    const Mat44 rigid = ComposeMatrix(g_vecOne, kAngles, {4, 5, 6});
    EXPECT_TRUE(NearMatrix(rigid * MatrixInverseRigid(rigid), g_identityMatrix));
    // The last column is not 0, 0, 0, 1, so an inverse that assumed an affine matrix would fail
    // here.
    const Mat44 general{{{2, 1, 0, 3}, {-1, 4, 2, 1}, {0, 5, 1, -2}, {3, 1, -4, 2}}};
    EXPECT_TRUE(NearMatrix(general * MatrixInverse(general), g_identityMatrix));
    // A zero scale on y makes the matrix singular; the result has no set value but must stay free
    // of infinities and NaN.
    for (const Vec4& row : MatrixInverse(MatrixScaling({1, 0, 4})).rows) {
        EXPECT_TRUE(std::isfinite(row.x) && std::isfinite(row.y) && std::isfinite(row.z));
    }
}

TEST(Mat44, Analysis)
{
    Vec4 scale, angles, position;
    DecomposeMatrix(ComposeMatrix({2, 2, 2}, kAngles, {4, 5, 6}), scale, angles, position);
    EXPECT_TRUE(Near(scale, {2, 2, 2}));
    EXPECT_TRUE(Near(angles, kAngles));
    EXPECT_TRUE(Near(position, {4, 5, 6}));

    // With Y at a quarter turn, the X and Z angles turn about the same line and cannot be told
    // apart. The whole 0.3 is expected in X, with Z zero.
    const Mat44 locked = EulerToMatrix({0.3f, 0, 0}) * MatrixFromAxes(-kAxisZ, kAxisY, kAxisX);
    EXPECT_TRUE(Near(MatrixToEuler(locked), {0.3f, kHalfPi, 0}));
    EXPECT_FALSE(MatrixHasRotation(MatrixTranslation({1, 2, 3})));
    EXPECT_TRUE(MatrixHasRotation(MatrixScaling({2, 2, 2})));
}

TEST(Mat44, EveryDirectionGivesARightHandedBasis)
{
    // Covers a direction that is not of unit length, one close to the z axis, and both ways along
    // that axis, where a cross product with z would vanish.
    for (const Vec4& direction : {Vec4{3, 4, 1}, Vec4{0.01f, 0, 1}, kAxisZ, Vec4{0, 0, -2}}) {
        const Mat44 m = MatrixFromDirection(direction);
        EXPECT_TRUE(Near(m[0], Normalize(direction)));
        EXPECT_TRUE(Near(Cross(m[0], m[1]), m[2]));
        EXPECT_TRUE(NearMatrix(m * MatrixTranspose(m), g_identityMatrix));
    }
    EXPECT_EQ(MatrixFromDirection(g_vecZero), MatrixScaling(g_vecZero));

    Mat44 m = MatrixTranslation(kAxisX);
    MatrixFromDirection(kAxisY, m, true);
    // The translation already in the matrix turns with the new basis: (1, 0, 0) becomes (0, 1, 0).
    EXPECT_TRUE(NearMatrix(m, ComposeMatrix(g_vecOne, {0, 0, kHalfPi}, kAxisY)));
}

TEST(Mat44, PerspectiveMapsTheFrustumToTheUnitVolume)
{
    const Mat44 m = MatrixPerspective(kHalfPi, 2, 10, 100);
    // The view looks down -z. Half of the quarter-turn field has a tangent of 1, so at distance 10
    // the half-height is 10 and, with an aspect of 2, the half-width 20. Depth runs from 0 at the
    // near plane to 1 at the far one.
    const Vec4 nearCorner = MatrixTransformVec4(m, {20, 10, -10, 1});
    const Vec4 farCorner = MatrixTransformVec4(m, {-200, 100, -100, 1});
    EXPECT_TRUE(Near(nearCorner / nearCorner.w, {1, 1, 0}));
    EXPECT_TRUE(Near(farCorner / farCorner.w, {-1, 1, 1}));
}

TEST(Quat, AgreesWithMatrices)
{
    const Quat q = EulerToQuat(kAngles);
    const Quat z = AxisAngleToQuat({0, 0, 5}, kHalfPi);
    EXPECT_TRUE(NearMatrix(QuatToMatrix(q), EulerToMatrix(kAngles)));
    EXPECT_TRUE(Near(QuatToEuler(q), kAngles));
    EXPECT_TRUE(NearMatrix(QuatToMatrix(QuatMultiply(z, q)), QuatToMatrix(q) * QuatToMatrix(z)));
    EXPECT_TRUE(SameRotation(QuatMultiply(QuatConjugate(q), q), kIdentityQuat));
    // Read as quaternions, the three axes are half turns with w = 0, where a conversion that
    // divides by w would break down.
    for (const Quat& each : {q, z, kAxisX, kAxisY, kAxisZ, AxisAngleToQuat({3, 1, 2}, 3)}) {
        EXPECT_TRUE(SameRotation(MatrixToQuat(QuatToMatrix(each)), each));
    }

    const AxisAngle turn = MatrixToAxisAngle(AxisAngleToMatrix({0, 3, 4}, 1));
    EXPECT_TRUE(Near(turn.axis, {0, 0.6f, 0.8f}));
    EXPECT_NEAR(turn.angle, 1, 1e-5f);
    // Rounding can push w just past 1, outside the domain of the arccosine.
    EXPECT_EQ(QuatToAxisAngle({0, 0, 0, 1.0001f}).axis, kOrigin);
}

TEST(Quat, InterpolatesAlongTheShorterArc)
{
    const auto turn = [](float angle) { return AxisAngleToQuat({1, 2, 3}, angle); };
    for (const float gap : {0.0f, 0.004f, 2.0f}) {
        const Quat from = turn(0.5f);
        // Negating the quaternion keeps its rotation but makes the dot product negative, so a
        // plain blend would go the long way round. Gaps of 0 and 0.004 bring the sine that a slerp
        // divides by to zero or close to it.
        Quat to = -turn(0.5f + gap);
        const Quat expected = turn(0.5f + gap / 4);
        EXPECT_TRUE(SameRotation(QuatSlerp(from, to, 0.25f), expected));
        // The setup flips `to` in place, which is why the plain slerp is checked first.
        const SlerpSetup setup = QuatSlerpSetup(from, to);
        EXPECT_GT(Dot4(from, to), 0);
        EXPECT_TRUE(SameRotation(QuatSlerpWithSetup(from, to, setup, 0.25f), expected));
    }
    EXPECT_TRUE(SameRotation(QuatRotateTowards(turn(0), -turn(2), 0.25f), turn(0.5f)));
    // A step past the end stops exactly on the target.
    EXPECT_EQ(QuatRotateTowards(turn(0), turn(2), 1.1f), turn(2));
}

}  // namespace
}  // namespace qelSys
