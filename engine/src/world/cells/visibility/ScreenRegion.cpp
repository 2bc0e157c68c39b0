/*
 * Clips world polygons to a camera's view and keeps what they cover as screen regions, which can
 * be intersected, merged and handed to the render device as a clip rectangle. SetCamera must come
 * before Project, which uses the matrix made there.
 */
#include "world/cells/visibility/ScreenRegion.h"

#include "render/RenderDevice.h"
#include "render/view/Camera.h"

namespace qelScene {
namespace {

// In homogeneous space; a point is inside where its product with the plane is not negative.
constexpr Vec4 kSideAndFarPlanes[] = {
    {-1, 0, 0, 1}, {1, 0, 0, 1}, {0, 1, 0, 1}, {0, -1, 0, 1}, {0, 0, -1, 1}};
// Kept apart because only a cut at this plane makes the region full; the others just trim the
// polygon.
constexpr Vec4 kNearPlane{0, 0, 1, 1};

/// From -w..w to 0..1. The clamp takes up rounding, and what absurd coordinates come to.
float ToScreen(float value, float w)
{
    // At w = 4, a value of -4 gives 0 and a value of 2 gives 0.75.
    return std::min(1.0f, std::max(0.0f, SafeDivide(value, w) * 0.5f + 0.5f));
}

}  // namespace

void ScreenRegion::Set(bool full)
{
    m_full = full;
    m_polygon.Clear();
}

void ScreenRegion::AddPoint(Point2 point)
{
    // A full region already holds every point. Project relies on this when it adds points after a
    // cut at the near plane.
    if (!m_full) {
        m_polygon.AddPoints({&point, 1});
    }
}

void ScreenRegion::Intersect(const ScreenRegion& other)
{
    if (other.m_full) {
        return;
    }
    if (m_full) {
        *this = other;
    } else {
        m_polygon.Intersect(other.m_polygon);
    }
}

void ScreenRegion::Union(const ScreenRegion& other)
{
    if (m_full) {
        return;
    }
    if (other.m_full || m_polygon.IsEmpty()) {
        *this = other;
    } else {
        m_polygon.AddPoints(other.m_polygon);
    }
}

void ScreenRegion::ApplyScissor() const
{
    const Rect2D bounds = m_full ? Rect2D({0, 0}, {1, 1}) : m_polygon.GetBounds();
    // The region's y runs upwards and the clip rectangle's downwards, so heights 0.5 to 0.75
    // become 0.25 to 0.5.
    RenderDevice::Get().SetClipRect(bounds.GetMin().x, bounds.GetMax().x, 1 - bounds.GetMax().y,
                                    1 - bounds.GetMin().y);
}

void PolygonProjector::SetCamera(const Camera* camera)
{
    m_cameraPosition = camera ? camera->GetPosition() : kOrigin;
    m_viewProjection = {};
    if (camera && camera->GetFov() != 0) {
        m_viewProjection = MatrixInverse(camera->GetMatrix()) *
                           MatrixPerspective(camera->GetFov(), camera->GetAspect(),
                                             camera->GetNear(), camera->GetFar());
    }
}

void PolygonProjector::Project(std::span<const Vec4> points, ScreenRegion& region)
{
    m_polygon.Clear();
    for (const Vec4& point : points) {
        m_polygon.PushBack(MatrixTransformVec4(m_viewProjection, AsPoint(point)));
    }
    // The near plane comes last, so a polygon wholly outside one of these planes is gone by then
    // and gives an empty region, not a full one.
    for (const Vec4& plane : kSideAndFarPlanes) {
        Clip(plane);
    }
    region.Set(Clip(kNearPlane));
    for (const Vec4& point : m_polygon) {
        region.AddPoint({ToScreen(point.x, point.w), ToScreen(point.y, point.w)});
    }
}

bool PolygonProjector::Clip(const Vec4& plane)
{
    bool cut = false;
    m_clipped.Clear();
    for (uint32_t i = 0; i < m_polygon.GetCount(); ++i) {
        const Vec4& start = m_polygon[i];
        const Vec4& end = m_polygon[(i + 1) % m_polygon.GetCount()];
        const float startDistance = Dot4(start, plane);
        const float endDistance = Dot4(end, plane);
        if ((startDistance >= 0) != (endDistance >= 0)) {
            // One distance is negative and the other is not, so the divisor is not 0. Distances 3
            // and -1 put the cut 3/4 of the way from start to end.
            m_clipped.PushBack(Lerp(start, end, startDistance / (startDistance - endDistance)));
        }
        if (endDistance >= 0) {
            m_clipped.PushBack(end);
        } else {
            cut = true;
        }
    }
    m_polygon.Swap(m_clipped);
    return cut;
}

}  // namespace qelScene
