#pragma once

#include "core/containers/Array.h"
#include "core/math/Rect2D.h"
#include "core/object/RefPtr.h"

namespace qelSys {

/// Replaces the points by their convex hull: counter-clockwise from the leftmost point (the topmost
/// of several), without repeated or collinear points.
void ConvexHull2D(Array<Point2>& points);

/// Positive for counter-clockwise order.
float PolygonArea(std::span<const Point2> points);

/// The part of `subject` inside the convex `clip`; nothing if that is clockwise or has no area.
Array<Point2> ClipConvexPolygons(std::span<const Point2> clip, const Array<Point2>& subject);

/// The convex area around a set of points, empty at first. Copies share their points until one of
/// them is changed.
class Polygon2D {
public:
    Polygon2D();
    Polygon2D(const Polygon2D&) = default;
    Polygon2D& operator=(const Polygon2D&) = default;

    bool IsEmpty() const { return m_shape->points.IsEmpty(); }
    const Rect2D& GetBounds() const { return m_shape->bounds; }
    /// The hull, which is made now if points were added.
    const Array<Point2>& GetPoints() const;

    void Clear();
    void AddPoints(std::span<const Point2> points);
    void AddPoints(const Polygon2D& other) { AddPoints(other.m_shape->points); }
    void Intersect(const Polygon2D& other);

private:
    struct Shape final : RefCounted {
        Array<Point2> points{AllocKind::QelSys};
        bool isHull = true;
        Rect2D bounds;
    };

    Shape& MakeUnique();
    void SetHull(Array<Point2> hull);

    RefPtr<Shape> m_shape;
};

}  // namespace qelSys
