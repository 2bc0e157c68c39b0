/*
 * Moves masses in fixed time steps and compares the results with sums done by hand. Leftover time
 * carries into the next Advance, while acceleration and speed limits serve one call and must be
 * set again. The masses of a system add their moves to one shared position.
 */
#include "core/math/PointMass.h"

#include "tests/support/core/MathMatchers.h"

namespace qelSys {
namespace {

using namespace support;

TEST(PointMass, RunsWholeStepsWithAnExtraHalfStepOfAcceleration)
{
    Vec4 position = kOrigin;
    PointMass mass(position, 0.5f);
    mass.drag = 0;
    mass.acceleration = {4, 0, 0};
    EXPECT_TRUE(mass.Advance(1.25f));
    // Each step adds 4 * 0.5 = 2 to the velocity, then moves by velocity * 0.5 plus 0.5 * 4 * 0.5
    // * 0.5, which gives 1.5 and then 2.5.
    EXPECT_EQ(position, (Vec4{(1 + 0.5f) + (2 + 0.5f), 0, 0, 1}));
    EXPECT_EQ(mass.acceleration, g_vecZero);

    // The 0.25 left over grows to 0.375 here, still short of a step; the next call completes it
    // and coasts at speed 4 for another 2.
    EXPECT_FALSE(mass.Advance(0.125f));
    EXPECT_EQ(mass.GetSavedVelocity(), g_vecZero);
    EXPECT_TRUE(mass.Advance(0.125f));
    EXPECT_EQ(position.x, 6);

    for (const float endlessStep : {0.0f, -1.0f, 1e-10f}) {
        EXPECT_FALSE(PointMass(position, endlessStep).Advance(1)) << endlessStep;
    }
}

TEST(PointMass, LimitsHoldForOneAdvance)
{
    Vec4 position;
    PointMass mass(position, 0.01f);
    mass.velocity = {3, 4, 5};
    mass.maxHorizontalSpeed = 1;
    mass.maxRiseSpeed = mass.maxFallSpeed = 2;
    mass.limitHorizontal = true;
    mass.Advance(0.01f);
    EXPECT_TRUE(Near(mass.velocity, {0.6f, 0.8f, 4.975f}));

    mass.verticalDrag = false;
    for (const float sign : {1, -1}) {
        mass.velocity = {100, 0, 10 * sign};
        mass.Advance(0.01f);
        // The horizontal limit set before the first advance no longer holds, so x loses just its
        // 0.5% of drag.
        EXPECT_TRUE(Near(mass.velocity, {99.5f, 0, 10 * sign}));
        mass.limitRise = mass.limitFall = true;
        mass.Advance(0.01f);
        EXPECT_EQ(mass.velocity.z, 2 * sign);
    }
}

TEST(PointMassSystem, MassesShareOnePosition)
{
    Vec4 position{1, 0, 0};
    PointMassSystem system(position, 2, 0.01f);
    system.GetMass(0).velocity = kAxisX;
    system.GetMass(1).velocity = kAxisY;
    EXPECT_TRUE(system.Update(0.01f));
    EXPECT_TRUE(Near(position, {1.00995f, 0.00995f, 0}, 1e-6f));
    EXPECT_TRUE(Near(system.GetVelocity(), position * 100));

    EXPECT_FALSE(system.Update(0));
    EXPECT_EQ(system.GetVelocity(), g_vecZero);
    EXPECT_EQ(system.GetLastPosition(), kAxisX);
    // The sum of both velocities as they stood before drag took each to 0.995.
    EXPECT_EQ(system.GetLastTotalVelocity(), (Vec4{1, 1, 0}));
}

}  // namespace
}  // namespace qelSys
