/*
 * Checks the evaluation of key curves against values worked out by other means: scalar curves
 * against a table, and paths against a Bezier curve built by repeated Lerp. Both tests also cover
 * times past the last key and keys that share a time.
 */
#include "cinematic/tracks/KeyCurves.h"

#include <gtest/gtest.h>

namespace qelScene {
namespace {

TEST(KeyCurves, AScalarCurveFollowsItsSegmentsAndRestsOutsideThem)
{
    // Eases from 0 to 10, leaves for 16 at a steady 3 a second, and jumps to 20 at the end.
    const ScalarKey keys[] = {{0, 0, 0}, {10, 0, 1}, {10, 1, 1}, {16, 1, 3}, {20, 7, 3}};
    // Where two keys share a time the later one counts: at 1 the rate is already that of the next
    // segment, (16 - 10) / 2 = 3.
    const struct {
        float time, value, rate;
    } cases[] = {{-1, 0, 0},    {0, 0, 0},  {0.25f, 1.5625f, 11.25f},
                 {0.5f, 5, 15}, {1, 10, 3}, {2, 13, 3},
                 {3, 20, 7},    {4, 20, 0}};
    for (const auto& [time, value, rate] : cases) {
        const CurvePoint<float> point = EvaluateScalarCurve(keys, time);
        EXPECT_FLOAT_EQ(point.value, value) << time;
        EXPECT_FLOAT_EQ(point.rate, rate) << time;
    }

    EXPECT_EQ(EvaluateScalarCurve({}, 1, 42).value, 42);
    const CurvePoint<float> lone = EvaluateScalarCurve({keys + 3, 1}, 3);
    EXPECT_EQ(lone.value, 16);
    EXPECT_EQ(lone.rate, 0);
}

TEST(KeyCurves, APathIsTheBezierCurveOfItsHandles)
{
    const TransformKey keys[] = {{{1, 2, 3}, {5, 2, 0}, 1}, {{30, -8, 9}, {31, -2, 9}, 3}};
    // An inner point lies twice its key's offset away, onwards from the first key and back from
    // the second: 1 + 2 * (5 - 1) = 9, but 30 - 2 * (31 - 30) = 28.
    const Vec4 control[] = {{1, 2, 3}, {9, 2, -3}, {28, -20, 9}, {30, -8, 9}};
    for (const float u : {0.0f, 0.2f, 0.5f, 0.9f, 1.0f}) {
        const Vec4 middle = Lerp(control[1], control[2], u);
        const Vec4 before = Lerp(Lerp(control[0], control[1], u), middle, u);
        const Vec4 after = Lerp(middle, Lerp(control[2], control[3], u), u);

        const CurvePoint<Vec4> point = EvaluatePath(keys, 1 + 2 * u);
        EXPECT_LT(Distance(point.value, Lerp(before, after, u)), 1e-4f) << u;
        // The derivative by u is three times this difference, and u takes two seconds to run from
        // 0 to 1.
        EXPECT_LT(Distance(point.rate, (after - before) * 3 / 2), 1e-4f) << u;
    }
    EXPECT_EQ(EvaluatePath(keys, 9).value, keys[1].position);
    EXPECT_EQ(EvaluatePath(keys, 9).rate, g_vecZero);

    const TransformKey jump[] = {{{1, 2, 3}, {5, 2, 0}, 1}, {{30, -8, 9}, {31, -2, 9}, 1}};
    EXPECT_EQ(EvaluatePath(jump, 1).value, jump[0].position);
    EXPECT_EQ(EvaluatePath(jump, 1).rate, g_vecZero);
}

}  // namespace
}  // namespace qelScene
