/*
 * Compares the math helpers with results worked out by hand, and turns orientations into axes and
 * back to see that the same angles return.
 */
#include "game/app/math/GameMath.h"

#include <gtest/gtest.h>

namespace game {
namespace {

TEST(GameMath, WrapsAngles)
{
    EXPECT_NEAR(GameMath::WrapAnglePi(2.5f * kPi), kHalfPi, 1e-5f);
    EXPECT_NEAR(GameMath::WrapAnglePi(-1.5f * kPi), kHalfPi, 1e-5f);
    EXPECT_NEAR(GameMath::AngleDifference(0.1f, kTwoPi - 0.1f), -0.2f, 1e-5f);
    EXPECT_NEAR(GameMath::AngleDifference(-3.0f, 3.0f), 6.0f - kTwoPi, 1e-5f);

    // The angle is wrapped in place. A full negative turn ends at two pi, while 0 stays 0.
    for (auto [angle, wrapped] : {std::pair{-kTwoPi, kTwoPi}, {0.0f, 0.0f}, {-1.0f, kTwoPi - 1}}) {
        GameMath::WrapAngleTwoPi(angle);
        EXPECT_NEAR(angle, wrapped, 1e-5f);
    }
}

TEST(GameMath, FindsTheAnglesOfAnOrientationAgain)
{
    for (const Vec4 angles : {Vec4{0.3f, 0.5f, 1.0f}, {4.0f, 1.2f, 4.5f}, {2.0f, 0.1f, 3.0f}}) {
        EXPECT_LT(Distance(EulerFromDirection(EulerToAxisX(angles), EulerToAxisZ(angles)), angles),
                  0.02f);
        EXPECT_LT(Distance(EulerToAxisY(angles), EulerToMatrix(angles)[1]), 0.01f);

        Vec4 turned = angles;
        RotateEulerAngles(turned, EulerToMatrix({0, 0, 0.25f}));
        EXPECT_LT(Distance(turned, angles + kAxisZ * 0.25f), 0.02f);
    }
}

TEST(GameMath, RampsAndMapsValues)
{
    // From 0 to 10 at rate 20 takes half of the one second: 2.5 is covered on the way and 5 at
    // full value, which makes 7.5.
    const struct {
        float from, to, rate, value, distance;
    } cases[] = {{0, 10, 20, 10, 7.5f}, {10, 0, 4, 6, 8}, {3, 9, 0, 3, 3}};
    for (const auto& [from, to, rate, value, distance] : cases) {
        const Ramp ramp = MoveTowards(from, to, rate, 1.0f);
        EXPECT_EQ(std::pair(ramp.value, ramp.distance), std::pair(value, distance));
    }
    // An input range without width answers with the middle of the output range.
    EXPECT_EQ(MapRangeClamped(5, 1, 1, 10, 20), 15);
    EXPECT_EQ(MapRangeClamped(-5, 0, 4, 20, 10), 20);
    EXPECT_EQ(MapRangeClamped(1, 0, 4, 20, 10), 17.5f);
}

TEST(GameMath, ARayMeetsASphereAheadAroundOrBehindIt)
{
    // The 4 is the squared radius, so the sphere around 10 is met at 10 - 2 = 8. From inside, the
    // hit is the way out, 1 + 2 = 3.
    for (const auto& [centre, x] : {std::pair{10.0f, 8.0f}, {1.0f, 3.0f}, {-10.0f, -8.0f}}) {
        Vec4 point;
        ASSERT_TRUE(RaySphereIntersect(kOrigin, kAxisX * 5, {centre, 0, 0, 1}, 4, point));
        EXPECT_EQ(point.x, x);
    }
    Vec4 point;
    // This line only touches the sphere, at distance 2 from its centre, which counts as a miss.
    EXPECT_FALSE(RaySphereIntersect(kOrigin, kAxisX, {10, 2, 0, 1}, 4, point));
}

TEST(GameMath, DeflectsWithinTheCone)
{
    float widest = 0;
    for (int i = 0; i < 200; ++i) {
        const Vec4 deflected = RandomDeflect(kAxisZ * 3, 0.5f);
        EXPECT_NEAR(Length(deflected), 3, 0.01f);
        widest = std::max(widest, AngleBetweenVectors(deflected, kAxisZ));
    }
    // The bounds are 0.459 and 0.501, so the draws must come near the cone's edge and not leave
    // it.
    EXPECT_NEAR(widest, 0.48f, 0.021f);
}

}  // namespace
}  // namespace game
