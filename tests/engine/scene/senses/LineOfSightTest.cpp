/*
 * Tests the two halves of seeing: a cone of distances and angles in front of the eye, and a ray
 * that scenery can block. The cone is plain arithmetic and is checked from a table. The ray tests
 * put walls between a guard and a thief 400 units along x, and also check how long an answer is
 * remembered and when the map behind it stops being scheduled.
 */
#include "scene/senses/LineOfSight.h"

#include "tests/support/core/LeakCheck.h"
#include "tests/support/scene/SceneFixture.h"

#include <gtest/gtest.h>

namespace qelScene {
namespace {

using namespace support;

TEST(ViewCone, LimitsAreInclusiveAndMeasuredFromWhereTheEyeFaces)
{
    // Nearest and farthest distance, then the widest angles to the left, right, up and down, in
    // radians. For example, (50, -20) lies 0.38 to the right, within 0.5, while (50, -50) lies
    // 0.79 to the right and is out.
    constexpr ViewLimits kLimits{10, 100, kHalfPi, 0.5f, 0.8f, 0.1f};
    const struct {
        Vec4 offset;
        float yaw, pitch;
        bool isInside;
    } cases[] = {
        {{100, 0, 0}, 0, 0, true},
        {{101, 0, 0}, 0, 0, false},
        {{10, 0, 0}, 0, 0, true},
        {{9, 0, 0}, 0, 0, false},
        {{0, 50, 0}, 0, 0, true},
        {{-1, 50, 0}, 0, 0, false},
        {{50, -20, 0}, 0, 0, true},
        {{50, -50, 0}, 0, 0, false},
        {{-50, -10, 0}, 3, 0, true},
        {{50, 0, -10}, 0, 0, false},
        {{50, 0, -10}, 0, -0.2f, true},
        {{0, 0, 50}, 0, 0, true},  // Straight up counts as an eighth of a turn.
        {{0, 0, 50}, 0, -0.02f, false},
    };
    // Away from the origin, so a test that forgot to subtract the eye would fail.
    const Vec4 eye{5, 6, 7, 1};
    for (const auto& [offset, yaw, pitch, isInside] : cases) {
        EXPECT_EQ(InViewCone(eye, eye + offset, kLimits, yaw, pitch), isInside)
            << offset.x << " " << offset.y << " " << offset.z << " " << pitch;
    }
}

class LineOfSight : public testing::Test {
protected:
    /// Across the x axis, and solid from both sides.
    void BuildWall(float x, float height)
    {
        const Vec4 ends[] = {{x, -50, 0, 1}, {x, 50, 0, 1}};
        scene.AddScenery(
            CollisionShape().AddWall(ends[0], ends[1], height).AddWall(ends[1], ends[0], height));
    }

    LeakCheck leaks;
    SceneFixture scene;
    Creature* guard = Creature::Create({});
    Creature* thief = Creature::Create({.position = {400, 0, 0}});
};

TEST_F(LineOfSight, RunsFromAHighEyeToALowerAim)
{
    BuildWall(100, 80);
    // The wall stands a quarter of the way from the guard, where the ray is still high enough to
    // clear 80. From the thief it is three quarters along, and the lower ray hits it.
    EXPECT_TRUE(HasLineOfSight(guard, thief));
    EXPECT_FALSE(HasLineOfSight(thief, guard));
    EXPECT_FALSE(HasLineOfSight(guard, nullptr));
}

TEST_F(LineOfSight, IsRememberedForTwelveTicksOfRealTime)
{
    EXPECT_TRUE(HasLineOfSight(guard, thief));
    BuildWall(200, 300);
    // With the time groups paused the answer must still expire: the old one holds after 0.62
    // seconds and is gone after 0.67.
    TimeGroups::Get().SetPaused(true);
    CoreFixture::RunFrames(62, 0.01f);
    EXPECT_TRUE(HasLineOfSight(guard, thief));
    CoreFixture::RunFrames(5, 0.01f);
    EXPECT_FALSE(HasLineOfSight(guard, thief));
}

TEST_F(LineOfSight, ForgetsTheDeadAndRestsWithoutObservers)
{
    EXPECT_TRUE(HasLineOfSight(guard, thief));
    // Keeps the object's memory valid after Destroy, so that a dead creature can be asked about.
    const RefPtr shell = thief;
    thief->Destroy();
    EXPECT_FALSE(HasLineOfSight(shell.Get(), guard));
    EXPECT_TRUE(LOSMap::Get().IsScheduled());

    guard->Destroy();
    EXPECT_FALSE(LOSMap::Get().IsScheduled());
}

TEST_F(LineOfSight, SeeingTakesTheConeAndTheRay)
{
    constexpr ViewLimits kLimits{0, 500, 1, 1, 1, 1};
    EXPECT_TRUE(CanSeeCreature(guard, thief, kLimits));
    EXPECT_FALSE(CanSeeCreature(guard, guard, kLimits));
    // The thief also faces along x, away from the guard, so only the head matrix turned by half a
    // circle below lets it see.
    EXPECT_FALSE(CanSeeCreature(thief, guard, kLimits));

    const Mat44 turnedHead = ComposeMatrix(g_vecOne, {0, 0, kPi}, thief->GetPosition());
    EXPECT_TRUE(CanSeeCreatureFromMatrix(thief, guard, kLimits, turnedHead));

    BuildWall(200, 300);
    // Uses a creature not asked about before, so no answer remembered from before the wall can
    // stand in.
    EXPECT_FALSE(CanSeeCreature(guard, Creature::Create({.position = {300, 0, 0}}), kLimits));
}

}  // namespace
}  // namespace qelScene
