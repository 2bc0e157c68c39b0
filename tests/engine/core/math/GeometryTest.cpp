/*
 * Checks bounding volumes, rectangles and convex polygons. Points given in any order become a
 * counter-clockwise hull, which clipping then relies on, and areas serve to compare the results.
 * The segment test has no table of answers and is compared with a walk along random segments
 * instead.
 */
#include "core/math/Bounds.h"
#include "core/math/Polygon2D.h"
#include "core/math/Random.h"
#include "tests/support/core/MathMatchers.h"

#include <vector>

namespace qelSys {
namespace {

using namespace support;
using Points = std::vector<Point2>;

Polygon2D MakePolygon(const Points& points)
{
    Polygon2D polygon;
    polygon.AddPoints(points);
    return polygon;
}

Polygon2D MakeSquare(float low, float high)
{
    // The corners come crosswise on purpose, as the hull puts them in order.
    return MakePolygon({{low, low}, {high, high}, {low, high}, {high, low}});
}

Points HullOf(const Points& points)
{
    const Array<Point2> hull = MakePolygon(points).GetPoints();
    return {hull.begin(), hull.end()};
}

TEST(Bounds, SphereAroundStridedPoints)
{
    // Two further floats follow each position; a wrong stride would pull the 99s into the sphere.
    const float vertices[][5] = {{0, 0, 0, 99, 99}, {6, 8, 0, 99, 99}, {5, 4, 0, 99, 99}};
    Vec4 centre;
    float radius = -1;
    // Without points the outputs stay as they were.
    ComputeBoundingSphere(0, vertices, sizeof vertices[0], centre, radius);
    EXPECT_EQ(radius, -1);
    ComputeBoundingSphere(3, vertices, sizeof vertices[0], centre, radius);
    // The centre is the middle of the extent from (0, 0) to (6, 8), and the farthest points lie 5
    // away.
    EXPECT_TRUE(Near(centre, {3, 4, 0}));
    EXPECT_EQ(radius, 5);
}

TEST(Bounds, MergesSpheres)
{
    const BoundingSphere a{{0, 0, 0}, 2};
    // Centres 0.005 apart count as one, so the larger radius wins. A sphere inside the other adds
    // nothing, in either direction. In the last case the spheres span -2 to 8 on y, which gives
    // centre 3 and radius 5.
    const struct {
        BoundingSphere b, merged;
    } cases[] = {{{{0.005f, 0, 0}, 3}, {{0, 0, 0}, 3}},
                 {{{1, 0, 0}, 1}, a},
                 {{{1, 0, 0}, 5}, {{1, 0, 0}, 5}},
                 {{{0, 7, 0}, 1}, {{0, 3, 0}, 5}}};
    for (const auto& [b, merged] : cases) {
        EXPECT_TRUE(Near(MergeSpheres(a, b).centre, merged.centre));
        EXPECT_FLOAT_EQ(MergeSpheres(a, b).radius, merged.radius);
    }
}

TEST(Bounds, SegmentTestAgreesWithWalkingTheSegment)
{
    const Box3 box{{-1, -2, -1}, {1, 2, 3}};
    // Steps of 0.001 on a segment of at most 17.4 units are shorter than 0.02, so a brief touch
    // cannot slip between two samples of the padded box.
    const Box3 padded{box.min - g_vecOne * 0.02f, box.max + g_vecOne * 0.02f};
    Random random;
    const auto pick = [&] {
        return Vec4{random.NextUnit(), random.NextUnit(), random.NextUnit()} * 10 - g_vecOne * 5;
    };
    for (int i = 0; i < 200; ++i) {
        const Vec4 a = pick();
        const Vec4 b = pick();
        bool enters = false;
        bool comesClose = false;
        for (float t = 0; t <= 1; t += 0.001f) {
            enters |= box.Contains(Lerp(a, b, t));
            comesClose |= padded.Contains(Lerp(a, b, t));
        }
        // Compares in one direction each way: a reported hit must at least come near the box, and
        // a reported miss must never be inside it. Grazing segments may go either way.
        EXPECT_TRUE(SegmentIntersectsBox(a, b, box) ? comesClose : !enters) << a << b;
    }
    // Starting on a face counts as a hit, even when the segment leads away.
    EXPECT_TRUE(SegmentIntersectsBox({1, 0, 0}, {5, 0, 0}, box));
}

TEST(Rect2D, TouchingIsNotEmpty)
{
    Rect2D rect({0, 0}, {1, 1});
    // Leaves a strip of width 0 at x = 1, which still counts as a rectangle. A default one is
    // empty and makes the result empty.
    rect.Intersect({{1, -5}, {2, 5}});
    EXPECT_FALSE(rect.IsEmpty());
    EXPECT_EQ(rect.GetMin(), (Point2{1, 0}));
    rect.Intersect({});
    EXPECT_TRUE(rect.IsEmpty());
}

TEST(Polygon2D, HullIsCounterClockwiseWithoutNeedlessPoints)
{
    EXPECT_EQ(HullOf({{0, 0}, {1, 1}, {0, 1}, {1, 0}, {0.5f, 0.5f}}),
              (Points{{0, 1}, {0, 0}, {1, 0}, {1, 1}}));
    // Points on one line keep their two ends.
    EXPECT_EQ(HullOf({{1, 1}, {2, 2}, {0, 0}}), (Points{{0, 0}, {2, 2}}));
    // Points closer together than the tolerance merge into one.
    EXPECT_EQ(HullOf({{0, 0}, {0.0000005f, 0}}), (Points{{0, 0}}));
    EXPECT_EQ(HullOf({{3, 4}}), (Points{{3, 4}}));
}

TEST(Polygon2D, IntersectsWithoutChangingItsCopies)
{
    const Polygon2D square = MakeSquare(0, 2);
    // The triangle's long side runs along x + y = 3 and cuts a corner with legs of 1 off the
    // square: 4 - 0.5 = 3.5.
    const struct {
        Polygon2D other;
        float area;
    } cases[] = {{MakeSquare(1, 3), 1},
                 {square, 4},
                 {MakePolygon({{-1, -1}, {4, -1}, {-1, 4}}), 3.5f},
                 {MakeSquare(5, 6), 0},
                 {Polygon2D(), 0}};
    for (const auto& [other, area] : cases) {
        // Works on a copy, since Intersect changes its object and the square is needed again.
        Polygon2D overlap = square;
        overlap.Intersect(other);
        EXPECT_NEAR(PolygonArea(overlap.GetPoints()), area, 1e-5f);
        EXPECT_EQ(overlap.GetBounds().IsEmpty(), area == 0);
    }
    Polygon2D grown = square;
    // The added polygon has just two points, and the new hull is 4 by 2.
    grown.AddPoints(MakePolygon({{4, 0}, {4, 2}}));
    EXPECT_EQ(PolygonArea(grown.GetPoints()), 8);
    EXPECT_EQ(PolygonArea(square.GetPoints()), 4);

    // The triangle overlaps the square, but its winding is clockwise, and clipping expects the
    // opposite; nothing is left.
    const Points clockwise{{0, 0}, {0, 9}, {9, 0}};
    EXPECT_TRUE(ClipConvexPolygons(clockwise, square.GetPoints()).IsEmpty());
}

}  // namespace
}  // namespace qelSys
