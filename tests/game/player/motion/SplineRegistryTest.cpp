/*
 * Checks how the registry sorts the live splines into scurries and rails by name, and how it finds
 * the one nearest to a point. Splines are built first and kept by the test's references, then an
 * Add call fills a list with a search radius, and the Find calls answer from that list.
 */
#include "game/player/motion/SplineRegistry.h"
#include "tests/support/core/MathMatchers.h"
#include "world/splines/SplineManager.h"

#include <gtest/gtest.h>

#include <vector>

namespace game {
namespace {

using namespace support;

class SplineRegistryTest : public testing::Test {
protected:
    /// Both managers, for the fixture's lifetime.
    struct Managers {
        Managers()
        {
            SplineManager::Create();
            SplineRegistry::CreateOnce();
        }
        ~Managers()
        {
            // Taken down in the reverse order, so the registry goes while the spline manager still
            // exists.
            SplineRegistry::Destroy();
            SplineManager::Destroy();
        }
    };

    /// A straight spline from `from` to `to`, evenly paced.
    static RefPtr<Spline> Line(const char* name, const Vec4& from, const Vec4& to)
    {
        const Vec4 points[] = {from, to};
        // Handles at one and two thirds of the way make the cubic's speed constant, so its
        // parameter grows evenly with distance.
        const Vec4 before[] = {from, Lerp(from, to, 2.0f / 3)};
        const Vec4 after[] = {Lerp(from, to, 1.0f / 3), to};
        return new Spline(Symbol(name), points, before, after);
    }

    // Must stay above the reference below, which is bound to the registry that this member
    // creates.
    Managers managers;
    SplineRegistry& registry = SplineRegistry::Get();
};

TEST_F(SplineRegistryTest, SortsSplinesByTheTagsInTheirNames)
{
    // The tag counts only after an underscore, at the end or in the middle. "guardrail" and a bare
    // "scurry" are therefore left out, which gives two scurries and one rail.
    const std::vector<RefPtr<Spline>> splines = {
        Line("ledge_scurry", {0, 0, 0, 1}, {100, 0, 0, 1}),
        Line("a_scurry_b", {0, 50, 0, 1}, {100, 50, 0, 1}),
        Line("pipe_rail", {0, 0, 50, 1}, {100, 0, 50, 1}),
        Line("guardrail", {0, 0, 80, 1}, {100, 0, 80, 1}),
        Line("scurry", {0, 0, 90, 1}, {100, 0, 90, 1}),
    };
    registry.AddScurrySplines(nullptr, SplineRegistry::kScurryRadius);
    registry.AddRailSplines(SplineRegistry::kRailRadius);
    EXPECT_EQ(registry.GetScurryCount(), 2);
    EXPECT_EQ(registry.GetRailCount(), 1);

    // Refilling replaces the lists, and keeps no spline that has gone.
    Spline* const rail = splines[2].Get();
    registry.AddRailSplines(SplineRegistry::kRailRadius);
    EXPECT_EQ(registry.GetRailCount(), 1);
    EXPECT_EQ(registry.FindNearestRail({50, 0, 60, 1}).spline.Get(), rail);
}

TEST_F(SplineRegistryTest, FindsTheNearestSplineStrictlyWithinTheRadius)
{
    const RefPtr<Spline> near = Line("near_scurry", {0, 0, 0, 1}, {100, 0, 0, 1});
    const RefPtr<Spline> far = Line("far_scurry", {0, 40, 0, 1}, {100, 40, 0, 1});
    registry.AddScurrySplines(nullptr, 30);

    const SplineRegistry::Nearest found = registry.FindNearestScurry({50, 10, 0, 1});
    EXPECT_EQ(found.spline.Get(), near.Get());
    EXPECT_TRUE(Near(found.point, {50, 0, 0, 1}, 1e-3f));
    EXPECT_NEAR(found.distanceSquared, 100, 1e-2f);
    EXPECT_TRUE(Near(found.direction, {1, 0, 0, 0}));

    // The point is 25 from the near spline and 15 from the far one. Both are within 30, so the
    // smaller distance decides.
    EXPECT_EQ(registry.FindNearestScurry({50, 25, 0, 1}).spline.Get(), far.Get());

    // Exactly on the radius is outside, as is everything beyond.
    const SplineRegistry::Nearest none = registry.FindNearestScurry({50, -30, 0, 1});
    // The near spline is exactly 30 away and the far one 70, so neither is returned.
    EXPECT_EQ(none.spline.Get(), nullptr);
    EXPECT_EQ(none.distanceSquared, kFloatMax);
}

TEST_F(SplineRegistryTest, EmptyListsFindNothing)
{
    EXPECT_EQ(registry.FindNearestScurry(kOrigin).spline.Get(), nullptr);
    EXPECT_EQ(registry.FindNearestRail(kOrigin).distanceSquared, kFloatMax);
    EXPECT_EQ(registry.FindNearestWind(kOrigin).spline.Get(), nullptr);

    // Filling the list must also work with no manager, and then leaves it empty.
    SplineManager::Destroy();
    registry.AddScurrySplines(nullptr, 60);
    EXPECT_EQ(registry.GetScurryCount(), 0);
    // The fixture destroys the manager at its end, so one has to exist again by then.
    SplineManager::Create();
}

}  // namespace
}  // namespace game
