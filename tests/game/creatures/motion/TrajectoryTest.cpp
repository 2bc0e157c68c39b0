#include "game/bindings/values/TrajectoryMath.h"
#include "game/creatures/trajectory/LobSolver.h"
#include "tests/game/creatures/motion/MotionFixture.h"

namespace game {
namespace {

constexpr float kTolerance = 0.001f;

void ExpectNear(const Vec4& actual, const Vec4& expected)
{
    EXPECT_NEAR(actual.x, expected.x, kTolerance) << actual;
    EXPECT_NEAR(actual.y, expected.y, kTolerance) << actual;
    EXPECT_NEAR(actual.z, expected.z, kTolerance) << actual;
}

// From (0, 0, 0) to (100, 0, 0) under g = 10. At maximum distance 200 the speed is sqrt(2000) =
// 44.7214; with A = 20 and B = sqrt(2000^2 - 10^6) / 100 = 17.3205 the times are sqrt(2 (A -+ B)):
// 2.3149 and 8.6395, so the horizontal speed is 100 / t and the vertical one 5 t.
TEST(LobSolver, SolvesTheWorkedExamples)
{
    const LobSolver solver(kOrigin, {100, 0, 0, 1}, 10);
    const LobSolver::Times times = solver.SolveTimes(LobSolver::SpeedForDistance(200, 10), 100, 0);
    EXPECT_EQ(times.count, 2);
    EXPECT_NEAR(times.first, 2.3149f, kTolerance);
    EXPECT_NEAR(times.second, 8.6395f, kTolerance);

    const struct {
        bool flat;
        float maxDistance;
        bool solved;
        Vec4 velocity;
    } cases[] = {
        {true, 200, true, {43.1975f, 0, 11.5747f}},
        {false, 200, true, {11.5747f, 0, 43.1975f}},
        {false, 50, false, {15.8114f, 0, 15.8114f}},  // sqrt(500 / 2) at 45 degrees
    };
    for (const auto& [flat, maxDistance, solved, velocity] : cases) {
        Vec4 out;
        EXPECT_EQ(solver.SolveGivenMaxDist(flat, out, maxDistance), solved) << maxDistance;
        ExpectNear(out, velocity);
    }

    // At 45 degrees the time is sqrt(2 * 100 / 10) = 4.4721, so both speeds are 100 / t.
    for (const float pitch : {kPi / 4, -kPi / 4}) {
        Vec4 out;
        EXPECT_TRUE(solver.SolveGivenPitch(out, pitch, 0)) << pitch;
        ExpectNear(out, {22.3607f, 0, 22.3607f});
    }
}

TEST(LobSolver, APitchPastTheVerticalSlopesAsItsTangentDoes)
{
    // At 3 pi / 4 the slope is tan = -1, and a negative pitch is its upward twin, so -3 pi / 4 is
    // -1 as well. To (100, 0, -200): q = -100 + 200 = 100, t = sqrt(2 * 100 / 10) = 4.4721, and the
    // shot leaves at 100 / t forward and as fast downward.
    const LobSolver solver(kOrigin, {100, 0, -200, 1}, 10);
    for (const float pitch : {3 * kPi / 4, -3 * kPi / 4, 3 * kPi / 4 + 2 * kPi}) {
        Vec4 out;
        EXPECT_TRUE(solver.SolveGivenPitch(out, pitch, 0)) << pitch;
        ExpectNear(out, {22.3607f, 0, -22.3607f});
    }
}

TEST(LobSolver, FallsBackWhenThePitchPassesUnderTheTarget)
{
    // tan(pi / 8) * 100 = 41.4 is below the target's 50: the 45-degree shot at sqrt(10 * 90).
    const LobSolver solver(kOrigin, {0, 100, 50, 1}, 10);
    Vec4 out;
    EXPECT_FALSE(solver.SolveGivenPitch(out, kPi / 8, 90));
    ExpectNear(out, {0, 21.2132f, 21.2132f});
}

TEST(LobSolver, AtTheReachLimitHasOneDoubleRoot)
{
    // Speed 10 with g = 10 reaches 10 on level ground, in the time sqrt(2) * v / g = 1.4142.
    const LobSolver solver(kOrigin, {10, 0, 0, 1}, 10);
    const LobSolver::Times times = solver.SolveTimes(10, 10, 0);
    EXPECT_EQ(times.count, 2);
    EXPECT_FLOAT_EQ(times.first, times.second);
    EXPECT_NEAR(times.first, 1.4142f, kTolerance);
}

TEST(LobSolver, DegenerateTargets)
{
    // Straight above, 20 up at the speed of 200 (sqrt(2000)): whichever root, the launch is
    // straight up at that speed; too high for the speed, straight up all the same.
    const LobSolver above(kOrigin, {0, 0, 20, 1}, 10);
    for (const bool flat : {true, false}) {
        Vec4 out;
        EXPECT_TRUE(above.SolveGivenMaxDist(flat, out, 200));
        ExpectNear(out, {0, 0, 44.7214f});
    }
    Vec4 out;
    EXPECT_FALSE(above.SolveGivenMaxDist(true, out, 2));
    ExpectNear(out, {0, 0, 4.4721f});

    // The start itself: the flat arc takes no time and needs no velocity; the high one goes up at
    // full speed and comes back down.
    const LobSolver here({5, 5, 5, 1}, {5, 5, 5, 1}, 10);
    EXPECT_TRUE(here.SolveGivenMaxDist(true, out, 200));
    ExpectNear(out, g_vecZero);
    EXPECT_TRUE(here.SolveGivenMaxDist(false, out, 200));
    ExpectNear(out, {0, 0, 44.7214f});
    EXPECT_TRUE(here.SolveGivenPitch(out, 1, 200));
    ExpectNear(out, g_vecZero);

    // Without gravity no distance stands for a speed: no arc, and no velocity.
    const LobSolver weightless(kOrigin, {100, 0, 0, 1}, 0);
    EXPECT_FALSE(weightless.SolveGivenMaxDist(true, out, 200));
    ExpectNear(out, g_vecZero);
    EXPECT_FALSE(weightless.SolveGivenPitch(out, 0.5f, 200));
    ExpectNear(out, g_vecZero);
    const LobSolver::Times straight = weightless.SolveTimes(20, 100, 0);
    EXPECT_EQ(straight.count, 1);
    EXPECT_FLOAT_EQ(straight.first, 5);
}

class TrajectoryNatives : public MotionFixture {
protected:
    const Probe math = world.Value("trajectorymath");
};

TEST_F(TrajectoryNatives, StartFromTheCreatureAndAnswerZeroWithoutOne)
{
    // Facing +y: the forward axis is the first row of its world matrix.
    Creature& thrower = Birth({.position = {0, 0, 0, 1}, .rotation = {0, 0, kHalfPi}});
    const Vec4 target{100, 0, 0, 1};
    ExpectNear(math.Call<Vec4>("getflatinitvelgivenworldpos", &thrower, target, 5), {5, 0, 0});
    ExpectNear(math.Call<Vec4>("getflatinitvelgivenforwarddist", &thrower, 5), {0, 5, 0});
    ExpectNear(
        math.Call<Vec4>("getlobinitvelgivenworldposandmaxdist", &thrower, target, 200, 10, true),
        {43.1975f, 0, 11.5747f});
    ExpectNear(
        math.Call<Vec4>("getlobinitvelgivenworldposandpitch", &thrower, target, kPi / 4, 0, 10),
        {22.3607f, 0, 22.3607f});
    ExpectNear(
        math.Call<Vec4>("getlobinitvelgivenforwarddistandmaxdist", &thrower, 100, 200, 10, false),
        {0, 11.5747f, 43.1975f});
    ExpectNear(
        math.Call<Vec4>("getlobinitvelgivenforwarddistandpitch", &thrower, 100, kPi / 4, 0, 10),
        {0, 22.3607f, 22.3607f});

    EXPECT_EQ(math.Call<Vec4>("getflatinitvelgivenworldpos", nullptr, target, 5), g_vecZero);
    EXPECT_EQ(math.Call<Vec4>("getlobinitvelgivenforwarddistandpitch", nullptr, 100, 1, 0, 10),
              g_vecZero);
    // A position left out is the origin, where the thrower stands: no flight, no velocity.
    EXPECT_EQ(
        math.Call<Vec4>("getlobinitvelgivenworldposandmaxdist", &thrower, nullptr, 200, 10, true),
        g_vecZero);
}

}  // namespace
}  // namespace game
