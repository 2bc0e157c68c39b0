#pragma once

#include "core/math/Bounds.h"
#include "core/text/Symbol.h"
#include "world/cells/visibility/ScreenRegion.h"

namespace qelScene {

class Cell;
struct EditPortal2;

/// An opening through which a cell sees a neighbour: a convex polygon that is looked through from
/// the side its normal points to. One without points hides nothing of the neighbour.
class Portal final : public RefCounted {
public:
    Portal(const EditPortal2& record, Cell& cell);

    const Symbol& GetName() const { return m_name; }
    Cell* GetCell() const { return m_cell; }
    const Symbol& GetDestinationName() const { return m_destinationName; }
    /// Null while no cell has that name.
    Cell* GetDestination() const { return m_destination; }
    void SetDestination(Cell* cell) { m_destination = cell; }

    std::span<const Vec4> GetPoints() const { return m_points; }
    const Vec4& GetNormal() const { return m_normal; }
    const BoundingSphere& GetSphere() const { return m_sphere; }
    /// A line of sight passes only portals whose masks all share a bit.
    uint32_t GetMask() const { return m_mask; }

    bool IsOpen() const { return m_open; }
    void SetOpen(bool open) { m_open = open; }
    /// Whether a view has ever looked through it.
    bool WasSeen() const { return m_seen; }
    void MarkSeen() { m_seen = true; }

    /// What the portal covers of the screen; worked out once in each frame.
    const ScreenRegion& GetScreenRegion(PolygonProjector& projector, int32_t frame);

private:
    Symbol m_name;
    Symbol m_destinationName;
    Cell* m_cell;
    Cell* m_destination = nullptr;
    Array<Vec4> m_points;
    Vec4 m_normal;
    BoundingSphere m_sphere;
    uint32_t m_mask;
    bool m_open = true;
    bool m_seen = false;
    ScreenRegion m_region{true};
    int32_t m_regionFrame = -1;
};

}  // namespace qelScene
