/*
 * Builds a portal from its record and works out, once in a frame, what it covers of the screen.
 */
#include "world/cells/Portal.h"

#include "world/cells/loading/GroupRecords.h"

namespace qelScene {

Portal::Portal(const EditPortal2& record, Cell& cell)
    : m_name(record.name),
      m_destinationName(record.destination),
      m_cell(&cell),
      m_points(record.points),
      m_normal(record.facing),
      m_sphere(ComputeBoundingSphere(record.points)),
      m_mask(record.mask)
{
}

const ScreenRegion& Portal::GetScreenRegion(PolygonProjector& projector, int32_t frame)
{
    // The first call of a frame fixes the region, whatever projector later calls bring. Without
    // points it stays as it was built.
    if (m_points.IsEmpty() || std::exchange(m_regionFrame, frame) == frame) {
        return m_region;
    }
    // With a normal of (0, 0, 1) and points at z 0, a camera at z 5 gives -5 and looks through.
    // One at z -5, or in the plane, does not.
    if (Dot(m_normal, m_points[0] - projector.GetCameraPosition()) < 0) {
        projector.Project(m_points, m_region);
    } else {
        m_region.Set(false);
    }
    return m_region;
}

}  // namespace qelScene
