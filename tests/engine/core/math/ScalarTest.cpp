/*
 * Pins down the scalar helpers at their edges: division by zero, out-of-range arguments, angle
 * wrapping, and the accuracy of the fast trigonometry. The generator is compared with a sequence
 * built here from its recurrence.
 */
#include "core/math/Angle.h"
#include "core/math/Random.h"

#include <gtest/gtest.h>

#include <vector>

namespace qelSys {
namespace {

TEST(Scalar, DegenerateOperandsGiveFiniteResults)
{
    EXPECT_EQ(SafeDivide(3, 2), 1.5f);
    EXPECT_EQ(SafeDivide(0, 0), kFloatMax);
    EXPECT_EQ(SafeDivide(-1, 0), -kFloatMax);
    // The true quotient, -1e60, does not fit a float and is held at the largest magnitude.
    EXPECT_EQ(SafeDivide(1e30f, -1e-30f), -kFloatMax);
    EXPECT_EQ(SafeSqrt(-4), 0);
    EXPECT_EQ(SafeAcos(1.0001f), 0);
    EXPECT_FLOAT_EQ(SafeAsin(-2), -kHalfPi);
    // Conversion drops the fraction towards zero, saturates at both ends of the range and maps NaN
    // to 0.
    EXPECT_EQ(FloatToInt(-2.9f), -2);
    EXPECT_EQ(FloatToInt(3e9f), INT32_MAX);
    EXPECT_EQ(FloatToInt(-3e9f), INT32_MIN);
    EXPECT_EQ(FloatToInt(NAN), 0);
}

TEST(Scalar, ClampsReturnTheOldValue)
{
    float value = -7;
    EXPECT_EQ(ClampMagnitudeInPlace(value, 5), -7);
    // The first clamp left -5, which this call returns before lowering the value to -6.
    EXPECT_EQ(ClampInPlace(value, -9, -6), -5);
    EXPECT_EQ(value, -6);
}

TEST(Angle, Wraps)
{
    const struct {
        float angle, fullTurn, halfTurn;
    } cases[] = {{kPi, kPi, kPi},
                 {3.2f, 3.2f, 3.2f - kTwoPi},
                 {-0.5f, kTwoPi - 0.5f, -0.5f},
                 {7, 7 - kTwoPi, 7 - kTwoPi},
                 {kTwoPi, 0, 0},
                 {-1e-9f, 0, 0}};
    // One range includes 0 but not a full turn, the other includes pi but not -pi. Adding a full
    // turn to -1e-9 would round to the full turn itself, so 0 is expected.
    for (const auto& [angle, fullTurn, halfTurn] : cases) {
        float full = angle;
        float half = angle;
        WrapAngleTwoPi(full);
        WrapAnglePi(half);
        EXPECT_NEAR(full, fullTurn, 1e-6f) << angle;
        EXPECT_NEAR(half, halfTurn, 1e-6f) << angle;
    }
}

TEST(Angle, PolynomialsFollowTheLibrary)
{
    EXPECT_EQ(FastSin(0), 0);
    for (float angle = -20; angle < 20; angle += 0.01f) {
        // The sine is held to the tight bound only within one and a half pi of zero.
        const float sineTolerance = std::fabs(angle) < 1.5f * kPi ? 2e-6f : 0.004f;
        ASSERT_NEAR(FastSin(angle), std::sin(angle), sineTolerance) << angle;
        ASSERT_NEAR(FastCos(angle), std::cos(angle), 1e-5f) << angle;
    }
    for (float angle = -3.14f; angle < 3.14f; angle += 0.01f) {
        ASSERT_NEAR(Atan2(5 * std::sin(angle), 5 * std::cos(angle)), angle, 0.004f);
    }
    // Pins the approximation's own error near its peak, so an exact arctangent would fail here.
    EXPECT_NEAR(Atan2(1, 1), kPi / 4 + 0.0039f, 1e-4f);
}

TEST(Angle, ArctangentOnTheAxes)
{
    EXPECT_EQ(Atan2(0, -1), kPi);
    EXPECT_EQ(Atan2(-0.0f, -1), -kPi);
    // A y this small counts as zero, even straight above the origin.
    EXPECT_EQ(Atan2(0.00005f, 0), 0);
    EXPECT_EQ(Atan2(0.0001f, 1), 0);
    EXPECT_EQ(Atan2(1, 0), kHalfPi);
    EXPECT_EQ(Atan2(-1, 0), -kHalfPi);
}

TEST(Random, IsTheLaggedSumOfAParkMillerSequence)
{
    std::vector<uint32_t> sequence{12345};
    while (sequence.size() < 55) {
        // The product needs more than 32 bits before the modulo.
        sequence.push_back(uint64_t{sequence.back()} * 16807 % 2147483647);
    }
    Random random;
    for (size_t n = 55; n < 300; ++n) {
        // Unsigned addition wraps at 2^32, as the generator's must. The first draw is sequence[0]
        // + sequence[31].
        sequence.push_back(sequence[n - 55] + sequence[n - 24]);
        ASSERT_EQ(random.Next(), sequence[n]) << n;
    }
}

}  // namespace
}  // namespace qelSys
