/*
 * Spawns a row of rats on a straight spline and checks where they are after given times, for each
 * way in which a SplineTracker moves its row. Start writes the settings into the native class and
 * then births the tracker, so that it begins with them; Places reads the positions of its records
 * back. As the spline runs 100 along x, a rat's x is also its place in percent of the length.
 */
#include "game/creatures/level/SplineTracker.h"
#include "regions/RegionDBase.h"
#include "tests/support/game/creatures/CreatureFixture.h"

#include <algorithm>

namespace game {
namespace {

/// Rats spawned along a straight spline 100 long, along +x from the origin.
class SplineTrackerTest : public CreatureFixture {
protected:
    // The class must exist before a tracker is born, as the spawner data in Start names it.
    SplineTrackerTest() { scene.AddClass("rat"); }

    /// The tracker's settings are those that its class inherits.
    SplineTracker& Start(float spacing, float initialOffset, float motionRange,
                         SplineTracker::Mode mode, float speed, int maxCreatures = 5)
    {
        // Spacing and speed are given in world units, offset and range as fractions of the spline.
        // All must be set before the birth below, which spawns the row at once. The name "track"
        // is the one that MakeLine gives its spline.
        world.GetNativeClass("splinetracker")
            .SetInitial("spawner",
                        NativeData([](ChunkWriter& out) { out.Name("rat").Name("").Name(""); }))
            .SetInitial("spline", "track")
            .SetInitial("spacing", spacing)
            .SetInitial("initialoffset", initialOffset)
            .SetInitial("motionrange", motionRange)
            .SetInitial("mode", int(mode))
            .SetInitial("speed", speed)
            .SetInitial("maxcreatures", maxCreatures);
        world.Class("tracker", "splinetracker");
        Creature& creature = Birth("tracker", {.region = region.Get()});
        return static_cast<SplineTracker&>(*creature.GetScriptObject());
    }

    /// Where the rats are along the spline, in order.
    static std::vector<float> Places(const SplineTracker& tracker)
    {
        std::vector<float> places;
        for (const SplineTracker::Record& record : tracker.GetRecords()) {
            // Rounds to thousandths, so that places can be compared exactly in spite of float
            // error.
            places.push_back(std::round(record.creature.Get()->GetPosition().x * 1000) / 1000);
        }
        // A rat that wraps comes in behind the others, so the order of the records need not be
        // that of the places.
        std::ranges::sort(places);
        return places;
    }

    // Held by the test, so that a tracker can find it by name; dropping it leaves the tracker
    // without a spline.
    RefPtr<Spline> track = MakeLine();
    RefPtr<RegionDBase> region = MakeRef<RegionDBase>(AllocKind::Region);

private:
    static RefPtr<Spline> MakeLine()
    {
        const Vec4 points[] = {kOrigin, {100, 0, 0, 1}};
        // The inner handles lie at one third and two thirds of the line, which for a cubic curve
        // makes x grow evenly from 0 to 100.
        const Vec4 before[] = {kOrigin, {200.0f / 3, 0, 0, 1}};
        const Vec4 after[] = {{100.0f / 3, 0, 0, 1}, {100, 0, 0, 1}};
        return MakeRef<Spline>(AllocKind::QelScene, "track"_sym, points, before, after);
    }
};

/// Spacing 20 over a range of 0.5 gives three rats, at 10, 30 and 50; at 20 a second, one second
/// takes the last past 60, and it comes back in at 10 + its overshoot.
TEST_F(SplineTrackerTest, ARowWrapsAroundItsRangeKeepingTheOvershoot)
{
    SplineTracker& tracker = Start(20, 0.1f, 0.5f, SplineTracker::Mode::Wrap, 20);
    ASSERT_TRUE(tracker.IsActive());
    EXPECT_EQ(Places(tracker), (std::vector<float>{10, 30, 50}));
    EXPECT_NEAR(Member<float>(tracker, "spacing"), 0.2f, 1e-6f) << "now a fraction of the length";
    EXPECT_NEAR(Member<float>(tracker, "speed"), 0.2f, 1e-6f);

    // The rats go from 10 to 30, from 30 to 50 and from 50 to 70, which is 10 past the end and so
    // becomes 10 + 10 = 20.
    tracker.Tick(1);
    EXPECT_EQ(Places(tracker), (std::vector<float>{20, 30, 50}));
}

/// Each rat keeps to its own stretch of 0.1, so that the row keeps its spacing.
TEST_F(SplineTrackerTest, APingPongRowReflectsItsOvershootAtBothEnds)
{
    SplineTracker& tracker = Start(20, 0.1f, 0.5f, SplineTracker::Mode::PingPong, 15);
    // The first rat's stretch is 10 to 20. It would reach 25, 5 too far, and turns back to 15; in
    // the next second it would reach 0, 10 too low, and turns out to 20.
    tracker.Tick(1);
    EXPECT_EQ(Places(tracker), (std::vector<float>{15, 35, 55})) << "out by 15 and back by 5";
    tracker.Tick(1);
    EXPECT_EQ(Places(tracker), (std::vector<float>{20, 40, 60})) << "back by 10 under 10, and out";
    EXPECT_FALSE(tracker.IsFinished());
}

TEST_F(SplineTrackerTest, ARowRunOnceStopsWhenItsLeaderLeavesItsStretch)
{
    SplineTracker& tracker = Start(20, 0.1f, 0.5f, SplineTracker::Mode::Once, 20);
    tracker.Tick(0.25f);
    EXPECT_EQ(Places(tracker), (std::vector<float>{15, 35, 55}));
    // This step of 10 would take the leader from 55 to 65, past the end of its stretch at 60, so
    // the row finishes and stays where it was.
    tracker.Tick(0.5f);
    EXPECT_TRUE(tracker.IsFinished());
    tracker.Tick(1);
    EXPECT_EQ(Places(tracker), (std::vector<float>{15, 35, 55})) << "nothing moves again";
}

TEST_F(SplineTrackerTest, TheRangeIsCutToTheSplineAndNoSpacingSharesItOut)
{
    // An offset of 0.5 and a range of 0.7 would end at 1.2, beyond the spline, so the range is cut
    // to just under 0.5. With a spacing of 0 the two rats share it: 0.49999 / 2 = 0.249995.
    SplineTracker& tracker = Start(0, 0.5f, 0.7f, SplineTracker::Mode::Wrap, 0, 2);
    EXPECT_FLOAT_EQ(Member<float>(tracker, "motionrange"), 0.49999f);
    EXPECT_EQ(tracker.GetRecords().size(), 2u);
    EXPECT_NEAR(Member<float>(tracker, "spacing"), 0.249995f, 1e-6f);
}

TEST_F(SplineTrackerTest, WithoutItsSplineATrackerSpawnsNothing)
{
    // Must come before Start, as the tracker looks for its spline when it is born.
    track = nullptr;
    const SplineTracker& tracker = Start(20, 0.1f, 0.5f, SplineTracker::Mode::Wrap, 20);
    EXPECT_FALSE(tracker.IsActive());
    EXPECT_TRUE(tracker.GetRecords().empty());
}

}  // namespace
}  // namespace game
