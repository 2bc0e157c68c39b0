/*
 * Builds small splines whose shape can be worked out by hand, and checks sampling, the
 * nearest-place search, conversion between parameters and distances, and walking along the
 * samples. The fixture creates the shared SplineManager before a test body runs and destroys it
 * afterwards, so the body's own RefPtrs are released while the manager still exists. Splines made
 * straight from the constructor reach the manager too, which the last test relies on. Many of the
 * expected numbers rest on the three subdivisions per segment that a new spline starts with.
 */
#include "core/text/SymbolTable.h"
#include "tests/support/core/MathMatchers.h"
#include "world/cells/loading/GroupRecords.h"
#include "world/splines/SplineManager.h"

#include <gtest/gtest.h>

#include <random>

namespace qelScene {
namespace {

using namespace support;

class SplineTest : public testing::Test {
protected:
    SplineTest() { SplineManager::Create(); }
    ~SplineTest() override { SplineManager::Destroy(); }

    /// With its handles a third of the way along each leg, it runs straight and at an even pace.
    static RefPtr<Spline> Polyline(const std::vector<Vec4>& points, const char* name = "")
    {
        // Both handle lists start as copies of the points, so the two outermost handles, which the
        // loop leaves alone, lie on the end points themselves. An empty list skips the loop.
        std::vector<Vec4> before = points, after = points;
        for (size_t i = 1; i < points.size(); ++i) {
            // On the leg from 0 to 30 the handles land at 10 and 20, and the cubic over 0, 10, 20,
            // 30 is exactly 30 t.
            after[i - 1] = Lerp(points[i - 1], points[i], 1.0f / 3);
            before[i] = Lerp(points[i - 1], points[i], 2.0f / 3);
        }
        return new Spline(Symbol(name), points, before, after);
    }

    /// 30 along x, and then 60 along y.
    static RefPtr<Spline> Corner() { return Polyline({{0, 0, 0}, {30, 0, 0}, {30, 60, 0}}); }

    /// The parabola (90 t, 90 t^2).
    static RefPtr<Spline> Parabola()
    {
        const Vec4 points[] = {{0, 0, 0}, {90, 90, 0}};
        // With x at 0, 30, 60, 90 and y at 0, 0, 30, 90 the cubic terms cancel and leave 90 t and
        // 90 t^2. The first "before" and the last "after" belong to no segment and stay zero.
        const Vec4 before[] = {{}, {60, 30, 0}}, after[] = {{30, 0, 0}, {}};
        return new Spline(kEmptySymbol, points, before, after);
    }
};

TEST_F(SplineTest, SamplesTheCubicAndReportsHowFarTheChordsStray)
{
    const RefPtr<Spline> spline = Parabola();
    Vec4 position, direction;
    ASSERT_EQ(spline->GetSampleCount(), 4);
    ASSERT_TRUE(spline->GetSample(1, position, direction));
    EXPECT_TRUE(Near(position, {30, 10, 0}));
    EXPECT_TRUE(Near(direction, {30, 30, 0}));
    // A direction is the step to the next sample, not a unit vector. The last sample has no next
    // one and gives the chord that ends there, (90, 90) - (60, 40).
    ASSERT_TRUE(spline->GetSample(3, position, direction));
    EXPECT_TRUE(Near(position, {90, 90, 0}));
    EXPECT_TRUE(Near(direction, {30, 50, 0}));
    EXPECT_FALSE(spline->GetSample(4, position, direction));
    EXPECT_FALSE(spline->GetSample(-1, position, direction));

    // A chord over h of the parameter passes 90 (h / 2)^2 from the parabola.
    EXPECT_NEAR(spline->SetSubdivisions(3), 2.5f, 0.001f);
    EXPECT_NEAR(spline->SetSubdivisions(10), 0.225f, 0.001f);
    // A single chord answers 0, not the 22.5 of the formula above.
    EXPECT_EQ(spline->SetSubdivisions(1), 0);
    EXPECT_EQ(spline->GetSampleCount(), 2);
    EXPECT_NEAR(spline->GetLength(), 90 * std::sqrt(2.0f), 0.001f);
}

TEST_F(SplineTest, FindsTheNearestPlace)
{
    const RefPtr<Spline> spline = Corner();
    // Samples lie at x = 0, 10, 20, 30 and then at y = 20, 40, 60. So y = 25 is a quarter into
    // interval 4, 1.25 / 3 into segment 1, and 55 of 90 along the whole. The offset (4, 0, 3)
    // squares to 25.
    const SplineNearest nearest = spline->FindNearest({34, 25, 3, 1});
    EXPECT_TRUE(Near(nearest.position, {30, 25, 0}));
    EXPECT_TRUE(Near(nearest.direction, {0, 1, 0}));
    EXPECT_NEAR(nearest.distanceSquared, 25, 0.01f);
    EXPECT_EQ(nearest.interval, 4);
    EXPECT_NEAR(nearest.intervalFraction, 0.25f, 0.001f);
    EXPECT_EQ(nearest.segment, 1);
    EXPECT_NEAR(nearest.segmentFraction, 25.0f / 60, 0.001f);
    EXPECT_NEAR(nearest.curveFraction, 55.0f / 90, 0.001f);

    // Past the end the fractions stop just short of 1, so that they still name a place within the
    // last interval.
    const SplineNearest beyond = spline->FindNearest({30, 500, 0, 1});
    EXPECT_EQ(beyond.interval, 5);
    EXPECT_EQ(beyond.intervalFraction, 0.9999f);
    EXPECT_EQ(beyond.segmentFraction, 0.9999f);
    EXPECT_EQ(beyond.curveFraction, 0.9999f);
}

TEST_F(SplineTest, AgreesWithABruteForceSearchOfTheCurve)
{
    const RefPtr<Spline> spline = Parabola();
    // Fifty chords stray at most 90 * 0.01^2 = 0.009 from the curve, well inside the tolerance of
    // 0.05.
    spline->SetSubdivisions(50);
    // The default seed makes the points the same on each run.
    std::mt19937 random;
    std::uniform_real_distribution<float> place(-50, 140);
    for (int i = 0; i < 50; ++i) {
        const Vec4 point{place(random), place(random), place(random), 1};
        float least = kFloatMax;
        for (int step = 0; step <= 2000; ++step) {
            const float t = step / 2000.0f;
            least = std::min(least, Distance(point, {90 * t, 90 * t * t, 0}));
        }
        const SplineNearest nearest = spline->FindNearest(point);
        EXPECT_NEAR(Distance(point, spline->NearestPoint(point)), least, 0.05f);
        // The round trip from segment fraction to distance and back to a point must end where the
        // search did.
        const float distance = spline->DistanceAt(nearest.segment, nearest.segmentFraction);
        EXPECT_LT(Distance(spline->PointAtDistance(distance).position, nearest.position), 0.05f);
    }
}

TEST_F(SplineTest, ConvertsBetweenParametersAndDistances)
{
    const RefPtr<Spline> spline = Corner();
    // A segment past the last, such as 7, answers with the whole length.
    const struct {
        int segment;
        float fraction, distance;
    } places[] = {{0, 0, 0}, {0, 0.5f, 15}, {0, 1, 30}, {1, 0.25f, 45}, {1, 1, 90}, {7, 0, 90}};
    for (const auto& [segment, fraction, distance] : places) {
        EXPECT_NEAR(spline->DistanceAt(segment, fraction), distance, 0.01f) << segment + fraction;
    }

    const SplinePoint within = spline->PointAtDistance(55);
    EXPECT_TRUE(Near(within.position, {30, 25, 0}));
    EXPECT_TRUE(Near(within.direction, {0, 1, 0}));
    EXPECT_EQ(within.interval, 4);

    // Outside the curve the end chords are extended in a straight line. The direction there is the
    // raw chord of length 10, unlike the unit vector within.
    const SplinePoint before = spline->PointAtDistance(-4);
    EXPECT_TRUE(Near(before.position, {-4, 0, 0}));
    EXPECT_TRUE(Near(before.direction, {10, 0, 0}));
    EXPECT_TRUE(Near(spline->PointAtDistance(100).position, {30, 70, 0}));
}

TEST_F(SplineTest, WalksAlongTheSamplesAndStopsAtTheEnds)
{
    const RefPtr<Spline> spline = Corner();
    // The walk starts at x = 25, between sample 2 at 20 and sample 3 at 30. Going 30 uses up 5 to
    // the corner and 25 of the second leg. A distance of 0 answers with sample 2 itself, not with
    // the starting place.
    const struct {
        float distance, x, y;
    } walks[] = {{3, 28, 0},  {30, 30, 25}, {500, 30, 60}, {-2, 23, 0},
                 {-18, 7, 0}, {-500, 0, 0}, {0, 20, 0}};
    for (const auto& [distance, x, y] : walks) {
        EXPECT_TRUE(Near(spline->MoveAlongSamples({25, 0, 0}, 2, distance), {x, y, 0})) << distance;
    }
}

TEST_F(SplineTest, AnswersSanelyWithoutLength)
{
    const Vec4 point{5, 6, 0};
    for (const std::vector<Vec4>& points : {std::vector{point}, std::vector{point, point}}) {
        const RefPtr<Spline> spline = new Spline(kEmptySymbol, points, points, points);
        EXPECT_EQ(spline->GetLength(), 0);
        EXPECT_EQ(spline->DistanceAt(0, 0.5f), 0);
        EXPECT_TRUE(Near(spline->PointAtDistance(3).position, {5, 6, 0}));
        EXPECT_TRUE(Near(spline->MoveAlongSamples(point, 0, 3), {5, 6, 0}));
        // One point makes no interval, so the search finds nothing and leaves the largest float.
        // Two equal points make an interval without length, at 5^2 + 6^2 = 61.
        EXPECT_EQ(spline->FindNearest(kOrigin).distanceSquared,
                  points.size() == 1 ? kFloatMax : 61);
    }

    Vec4 ignored;
    const RefPtr<Spline> empty = Polyline({});
    EXPECT_EQ(empty->GetSampleCount(), 0);
    EXPECT_FALSE(empty->GetEndPoint(ignored));
    EXPECT_FALSE(empty->GetEndDirection(ignored));
}

TEST_F(SplineTest, TheManagerListsThoseThatLive)
{
    SplineManager& manager = SplineManager::Get();
    SymbolTable symbols;
    // Another name goes in first, so that the record's index is not 0 and has to be looked up.
    symbols.Add("wind"_sym);
    EditSpline record;
    record.nameIndex = symbols.Add("rail"_sym);
    record.firstVectors = {{0, 0, 0}, {90, 90, 0}};
    record.secondVectors = {{}, {60, 30, 0}};
    record.thirdVectors = {{30, 0, 0}, {}};

    RefPtr<Spline> first = manager.CreateSpline(record, symbols);
    const RefPtr<Spline> second = Polyline({{}, {1, 0, 0}}, "rail");
    // The parabola made here dies with the statement, so two splines are left and index 2 is out
    // of range below.
    EXPECT_EQ(first->GetLength(), Parabola()->GetLength());
    EXPECT_EQ(manager.FindSpline("rail"_sym), first);
    EXPECT_FALSE(manager.FindSpline("wind"_sym) || manager.GetSpline(-1) || manager.GetSpline(2));

    // The manager holds no reference of its own: dropping this one removes the spline, and the
    // second moves up to index 0.
    first.Reset();
    EXPECT_EQ(manager.FindSpline("rail"_sym), second);
    EXPECT_EQ(manager.GetSpline(0), second);
}

}  // namespace
}  // namespace qelScene
