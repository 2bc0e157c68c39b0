/*
 * Builds convex outlines and cuts them against each other. Points are only gathered as they
 * arrive; the hull is built when the outline is next read, by two sweeps over the sorted points.
 * An intersection clips one hull by a line through each edge of the other. Copies of a polygon
 * share one shape, so adding, clearing or intersecting first takes a private copy if the shape is
 * shared.
 */
#include "core/math/Polygon2D.h"

#include <cmath>

namespace qelSys {
namespace {

constexpr float kEpsilon = 0.000001f;

bool Coincide(Point2 a, Point2 b)
{
    return std::fabs(a.x - b.x) < kEpsilon && std::fabs(a.y - b.y) < kEpsilon;
}

bool ComesFirstFromLeft(Point2 a, Point2 b)
{
    return a.x < b.x || (a.x == b.x && a.y > b.y);
}

bool ComesFirstFromRight(Point2 a, Point2 b)
{
    return ComesFirstFromLeft(b, a);
}

/// Gathers the left-turning chain through sorted points at their front; returns its last index.
size_t HullChain(std::span<Point2> p)
{
    size_t top = 1;
    for (size_t i = 2; i < p.size(); ++i) {
        // p[0] to p[top] is the chain so far. Its last point is dropped when the path over it to
        // p[i] runs straight or turns right: from (0, 0) over (1, 1) to (2, 0) the product is -2.
        while (top > 0 && Cross2D(p[i] - p[top], p[top - 1] - p[top]) <= 0) {
            --top;
        }
        // Swapping instead of overwriting keeps the dropped points behind the chain, where the
        // second sweep of ConvexHull2D still finds them.
        std::swap(p[++top], p[i]);
    }
    return top;
}

void DropRepeatedPoints(Array<Point2>& points)
{
    points.Truncate(std::unique(points.begin(), points.end(), Coincide) - points.begin());
    // The outline is closed, so the last point is also a neighbour of the first.
    while (points.GetCount() > 1 && Coincide(points.Back(), points.Front())) {
        points.PopBack();
    }
}

/// The inside lies behind the normal.
struct ClipLine {
    Point2 point;
    Point2 normal;
};

/// Appends what the edge from a to b adds to the clipped outline.
void ClipEdge(Array<Point2>& out, Point2 a, Point2 b, const ClipLine& line)
{
    const float height = Dot2D(line.normal, a - line.point);
    const float descent = -Dot2D(line.normal, b - a);
    bool endsInside = height <= 0;
    if (descent != 0) {
        // Heights of 1 at a and -3 at b give a descent of 4 and t = 0.25. Without a crossing, b
        // lies on the same side as a.
        const float t = height / descent;
        if (t >= 0 && t <= 1) {
            out.PushBack(a + (b - a) * t);
            endsInside = descent > 0;
        }
    }
    if (endsInside) {
        out.PushBack(b);
    }
}

void ClipByLine(Array<Point2>& points, Array<Point2>& scratch, const ClipLine& line)
{
    scratch.Clear();
    for (uint32_t i = 0; i < points.GetCount(); ++i) {
        ClipEdge(scratch, points[i], points[(i + 1) % points.GetCount()], line);
    }
    points.Swap(scratch);
}

}  // namespace

void ConvexHull2D(Array<Point2>& points)
{
    if (points.GetCount() < 2) {
        return;
    }
    std::ranges::sort(points, ComesFirstFromLeft);
    const size_t lowerEnd = HullChain(points);

    // The second sweep runs back from the rightmost point, at lowerEnd, to this copy of the
    // leftmost one; the last Truncate cuts the copy off again.
    points.PushBack(points.Front());
    const std::span<Point2> rest = std::span<Point2>(points).subspan(lowerEnd);
    std::ranges::sort(rest, ComesFirstFromRight);
    points.Truncate(lowerEnd + HullChain(rest));
    DropRepeatedPoints(points);
}

float PolygonArea(std::span<const Point2> points)
{
    float doubled = 0;
    for (size_t i = 2; i < points.size(); ++i) {
        doubled += Cross2D(points[i - 1] - points[0], points[i] - points[0]);
    }
    return doubled * 0.5f;
}

Array<Point2> ClipConvexPolygons(std::span<const Point2> clip, const Array<Point2>& subject)
{
    if (PolygonArea(clip) < kEpsilon) {
        return {};
    }
    Array<Point2> result = subject;
    Array<Point2> scratch;
    scratch.Reserve(subject.GetCount() + clip.size());
    for (size_t i = 0; i < clip.size(); ++i) {
        const Point2 edge = clip[(i + 1) % clip.size()] - clip[i];
        const float length = std::sqrt(Dot2D(edge, edge));
        if (length > kEpsilon) {
            // In counter-clockwise order the outward normal is the edge turned right: (1, 0) gives
            // (0, -1).
            ClipByLine(result, scratch, {clip[i], {edge.y / length, -edge.x / length}});
        }
    }
    return result;
}

Polygon2D::Polygon2D() : m_shape(MakeRef<Shape>(AllocKind::QelSys)) {}

const Array<Point2>& Polygon2D::GetPoints() const
{
    // The hull is the same area, so the other holders of the shape need not be spared.
    if (!std::exchange(m_shape->isHull, true)) {
        ConvexHull2D(m_shape->points);
    }
    return m_shape->points;
}

void Polygon2D::Clear()
{
    if (!IsEmpty()) {
        SetHull({});
    }
}

void Polygon2D::AddPoints(std::span<const Point2> points)
{
    if (points.empty()) {
        return;
    }
    Shape& shape = MakeUnique();
    shape.bounds.AddPoints(points);
    shape.points.InsertRange(shape.points.end(), points.data(), points.data() + points.size());
    shape.isHull = false;
}

void Polygon2D::Intersect(const Polygon2D& other)
{
    Rect2D overlap = GetBounds();
    overlap.Intersect(other.GetBounds());
    if (overlap.IsEmpty()) {
        Clear();
        return;
    }
    const Array<Point2>& mine = GetPoints();
    const Array<Point2>& theirs = other.GetPoints();
    // The hull with fewer points does the clipping, which takes fewer passes.
    SetHull(mine.GetCount() < theirs.GetCount() ? ClipConvexPolygons(mine, theirs)
                                                : ClipConvexPolygons(theirs, mine));
}

Polygon2D::Shape& Polygon2D::MakeUnique()
{
    if (m_shape->GetRefCount() > 1) {
        m_shape = MakeRef<Shape>(AllocKind::QelSys, *m_shape);
    }
    return *m_shape;
}

void Polygon2D::SetHull(Array<Point2> hull)
{
    Shape& shape = MakeUnique();
    // AddPoints can only grow the bounds, so they restart from empty, and they are measured before
    // the move takes the points out of `hull`.
    shape.bounds = {};
    shape.bounds.AddPoints(hull);
    shape.points = std::move(hull);
    shape.isHull = true;
}

}  // namespace qelSys
