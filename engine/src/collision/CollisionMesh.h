#pragma once

#include "core/containers/Array.h"
#include "core/math/Bounds.h"

#include <array>
#include <cassert>
#include <functional>
#include <span>

namespace qelResource {
class ResourceInput;
}

namespace qelScene {

/// Three corners, counter-clockwise as seen from the front. Edge i runs from corner i to the next.
struct Triangle {
    static constexpr int Next(int corner) { return corner == 2 ? 0 : corner + 1; }

    /// Zero for a triangle without area.
    Vec4 ComputeNormal() const { return Normalize(Cross(GetEdge(0), corners[2] - corners[0])); }
    Vec4 GetEdge(int edge) const { return corners[Next(edge)] - corners[edge]; }
    /// Whether the point lies over or under the triangle, its edges included.
    bool ContainsProjection(const Vec4& point, const Vec4& normal) const;

    std::array<Vec4, 3> corners;
};

/// A triangle of a mesh, as files hold it.
struct CollisionFace {
    static constexpr uint16_t kNoSurface = 0x3ff;

    /// When a moving sphere is tested against an edge. An edge between faces that are flat or
    /// concave has no class, so that nothing catches on it.
    enum EdgeClass : uint16_t {
        kFrontOnly = 1,  ///< When it comes towards the face's front.
        kExposed = 2,    ///< Always.
    };

    uint16_t GetCorner(int corner) const { return corner == 0 ? a : corner == 1 ? b : c; }
    bool HasCorner(uint16_t vertex) const { return a == vertex || b == vertex || c == vertex; }

    uint16_t GetEdgeClass(int edge) const { return edgeClasses >> 2 * edge & 3; }
    void AddEdgeClass(int edge, EdgeClass edgeClass)
    {
        edgeClasses = edgeClasses | edgeClass << 2 * edge;
    }

    uint16_t a = 0;
    uint16_t surface : 10 = kNoSurface;
    uint16_t edgeClasses : 6 = 0;
    uint16_t b = 0;
    uint16_t c = 0;
};

static_assert(sizeof(CollisionFace) == 8);

/// Whole-unit coordinates.
struct QuantisedPoint {
    Vec4 ToPoint() const { return {float(x), float(y), float(z), 1}; }

    int16_t x = 0;
    int16_t y = 0;
    int16_t z = 0;
};

static_assert(sizeof(QuantisedPoint) == 6);

/// A mesh's vertices: quantised when they fit, else floats.
class CollisionVertexStore {
public:
    /// The coordinates must be whole numbers.
    void Assign(std::span<const Vec4> vertices);
    void Read(ResourceInput& input);

    bool IsQuantised() const { return m_floats.IsEmpty(); }
    uint32_t GetCount() const { return m_quantised.GetCount() + m_floats.GetCount(); }
    Vec4 operator[](uint32_t index) const
    {
        return IsQuantised() ? m_quantised[index].ToPoint() : m_floats[index];
    }

private:
    Array<QuantisedPoint> m_quantised{AllocKind::CModelVert};
    Array<Vec4> m_floats{AllocKind::CModelVert};
};

/// A node of a mesh's tree. Its box is rounded outwards; a side at the end of the 16-bit range is
/// open, as what lies beyond cannot be told.
struct CollisionTreeNode {
    static constexpr uint16_t kLeaf = 1;

    void SetBox(const Box3& box);
    Box3 GetBox() const { return {min.ToPoint(), max.ToPoint()}; }
    bool IsLeaf() const { return flags & kLeaf; }

    QuantisedPoint min;
    QuantisedPoint max;
    uint16_t flags = kLeaf;
    uint16_t faceCount = 0;
    /// A leaf's first face, or an inner node's first child.
    uint32_t first = 0;
    uint32_t second = 0;
};

/// A query box in whole units. A node's corners are whole numbers, and a whole number lies below a
/// value exactly when it lies below the value's floor, so a node's box meets the query box exactly
/// when it meets this one; the walk then compares integers instead of converting every corner.
class NodeRange {
public:
    /// Clamped to the 16-bit range first: a side at its end is open.
    explicit NodeRange(const Box3& box);

    bool Meets(const CollisionTreeNode& node) const
    {
        return node.min.x <= m_max[0] && m_min[0] <= node.max.x && node.min.y <= m_max[1] &&
               m_min[1] <= node.max.y && node.min.z <= m_max[2] && m_min[2] <= node.max.z;
    }

private:
    std::array<int32_t, 3> m_min;
    std::array<int32_t, 3> m_max;
};

/// The triangles of one collision model part, under a tree of boxes. A leaf's faces lie together.
class CollisionMesh {
public:
    /// Rounds the vertices to whole units, merges equal ones, drops the faces that have no area
    /// then, and works out the edge classes. The root's box also holds `otherBounds`.
    void Build(std::span<const Vec4> vertices, std::span<const CollisionFace> faces,
               const Box3& otherBounds);

    // A model's stream has its spheres between these two.
    void ReadFaces(ResourceInput& input);
    void ReadTree(ResourceInput& input);

    /// Geometry that is not solid is met from its front only.
    void FoldEdgeClasses();

    const CollisionVertexStore& GetVertices() const { return m_vertices; }
    std::span<const CollisionFace> GetFaces() const { return m_faces; }
    std::span<const CollisionTreeNode> GetNodes() const { return m_nodes; }
    /// Null without a tree.
    const CollisionTreeNode* GetRoot() const
    {
        return m_nodes.IsEmpty() ? nullptr : &m_nodes[m_root];
    }

    Triangle GetTriangle(const CollisionFace& face) const
    {
        return {{m_vertices[face.a], m_vertices[face.b], m_vertices[face.c]}};
    }

    /// Visits the faces of the leaves that meet the box, first subtrees first, until `visit`
    /// returns true. Returns whether it did.
    template <class Visit>
    bool AnyFaceNear(const Box3& box, Visit visit) const
    {
        if (!GetRoot()) {
            return false;
        }
        const NodeRange range(box);
        // The second children of the inner nodes above the one in hand; a tree is no deeper than
        // its reader or builder allows.
        std::array<const CollisionTreeNode*, kMaxTreeDepth> pending;
        size_t pendingCount = 0;
        const CollisionTreeNode* node = GetRoot();
        for (;;) {
            if (range.Meets(*node)) {
                if (!node->IsLeaf()) {
                    assert(pendingCount < pending.size());
                    pending[pendingCount++] = &m_nodes[node->second];
                    node = &m_nodes[node->first];
                    continue;
                }
                if (std::ranges::any_of(GetFaces().subspan(node->first, node->faceCount),
                                        std::ref(visit))) {
                    return true;
                }
            }
            if (pendingCount == 0) {
                return false;
            }
            node = pending[--pendingCount];
        }
    }

private:
    class Builder;

    /// Far deeper than any tool makes a tree; it bounds the walks.
    static constexpr uint32_t kMaxTreeDepth = 128;

    bool IsTree(uint32_t node, uint32_t depth, uint32_t& visitsLeft) const;

    CollisionVertexStore m_vertices;
    Array<CollisionFace> m_faces{AllocKind::CModelFace};
    Array<CollisionTreeNode> m_nodes{AllocKind::CModelBsp};
    uint32_t m_root = 0;
};

/// The axis along which a box is longest; ties go to the later axis.
int GetLongestAxis(const Box3& box);

Vec4 ClosestPointOnSegment(const Vec4& a, const Vec4& b, const Vec4& point);
/// The line runs on beyond both points.
float DistancePointToLine(const Vec4& point, const Vec4& a, const Vec4& b);

}  // namespace qelScene
