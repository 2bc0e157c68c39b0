#pragma once

#include "core/math/Mat44.h"
#include "core/math/Polygon2D.h"

namespace qelRender {
class Camera;
}

namespace qelScene {

/// The whole screen or a convex part of it, from 0 to 1 on both axes with y upwards.
class ScreenRegion {
public:
    /// All of the screen, or nothing.
    explicit ScreenRegion(bool full) : m_full(full) {}

    void Set(bool full);
    void AddPoint(Point2 point);
    void Intersect(const ScreenRegion& other);
    /// Grows to the convex hull of both.
    void Union(const ScreenRegion& other);

    bool IsFull() const { return m_full; }
    bool IsVisible() const { return m_full || !m_polygon.GetBounds().IsEmpty(); }
    /// Has the render device cull what lies outside the region's bounds.
    void ApplyScissor() const;

private:
    bool m_full;
    Polygon2D m_polygon;
};

/// Finds what polygons of the world cover of a camera's picture.
class PolygonProjector {
public:
    /// Null stands at the origin, and does not project.
    void SetCamera(const Camera* camera);
    const Vec4& GetCameraPosition() const { return m_cameraPosition; }

    /// A polygon that comes too near to be projected covers the whole screen.
    void Project(std::span<const Vec4> points, ScreenRegion& region);

private:
    /// Keeps what lies on the plane's positive side, and returns whether anything did not.
    bool Clip(const Vec4& plane);

    Mat44 m_viewProjection;
    Vec4 m_cameraPosition = kOrigin;
    Array<Vec4> m_polygon{AllocKind::QelScene};
    Array<Vec4> m_clipped{AllocKind::QelScene};
};

}  // namespace qelScene
