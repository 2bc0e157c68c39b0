/*
 * Turns loose triangles into a finished collision mesh in three steps that depend on their order.
 * Merging vertices comes first, because edges are matched by vertex index. Classifying edges comes
 * next and keeps pointers to faces, so it has to end before the tree is built, which reorders the
 * faces in place. Each face carries its edge classes along when it moves.
 */
#include "collision/CollisionMesh.h"

#include "core/containers/Map.h"

namespace qelScene {

/// Fills an empty mesh.
class CollisionMesh::Builder {
public:
    explicit Builder(CollisionMesh& mesh) : m_mesh(mesh) {}

    void AddFaces(std::span<const Vec4> vertices, std::span<const CollisionFace> faces);
    void ClassifyEdges();
    void BuildTree(const Box3& otherBounds);

private:
    static constexpr float kSmallestDoubleArea = 0.01f;
    static constexpr float kFlatTolerance = 1e-5f;
    static constexpr size_t kLeafSize = 8;
    // Well under the mesh's kMaxTreeDepth, so walks over built trees fit their pending array.
    static constexpr int kMaxDepth = 16;

    using Edge = std::pair<uint16_t, uint16_t>;

    static Edge GetEdge(const CollisionFace& face, int edge)
    {
        // Neighbours usually run along a shared edge in opposite directions; sorting gives both
        // the same key, so 7 to 4 and 4 to 7 are (4, 7). The braces matter: this form of minmax
        // returns values, while the two-argument form would return references to temporaries.
        return std::minmax({face.GetCorner(edge), face.GetCorner(Triangle::Next(edge))});
    }

    Box3 GetBounds(std::span<const CollisionFace> faces) const;
    size_t Split(std::span<CollisionFace> faces, const Box3& bounds) const;
    uint32_t AddNode(std::span<CollisionFace> faces, const Box3& bounds, int depth);

    CollisionMesh& m_mesh;
};

void CollisionMesh::Build(std::span<const Vec4> vertices, std::span<const CollisionFace> faces,
                          const Box3& otherBounds)
{
    Builder builder(*this);
    builder.AddFaces(vertices, faces);
    builder.ClassifyEdges();
    builder.BuildTree(otherBounds);
}

void CollisionMesh::Builder::AddFaces(std::span<const Vec4> vertices,
                                      std::span<const CollisionFace> faces)
{
    // A part made of spheres alone keeps no vertices.
    if (faces.empty()) {
        return;
    }
    Array<Vec4> merged(AllocKind::CollTemp);
    Array<uint16_t> renumbered(AllocKind::CollTemp);
    Map<std::array<float, 3>, uint16_t> indices;
    for (const Vec4& vertex : vertices) {
        // Rounds to the nearest unit, halves upwards: 2.5 becomes 3 and -2.5 becomes -2.
        const Vec4 point = {std::floor(vertex.x + 0.5f), std::floor(vertex.y + 0.5f),
                            std::floor(vertex.z + 0.5f), 1};
        // Offers the index that the point would get if new; a known point keeps its first index.
        // (0.2,0,0), (0,0,0.4) and (3,0,0) are renumbered 0, 0 and 1.
        const auto [entry, isNew] =
            indices.try_emplace({point.x, point.y, point.z}, merged.GetCount());
        if (isNew) {
            merged.PushBack(point);
        }
        renumbered.PushBack(entry->second);
    }
    // Has to come before the loop below, as GetTriangle reads the stored vertices.
    m_mesh.m_vertices.Assign(merged);

    m_mesh.m_faces.Reserve(static_cast<uint32_t>(faces.size()));
    for (const CollisionFace& given : faces) {
        const CollisionFace face = {.a = renumbered[given.a],
                                    .surface = given.surface,
                                    .b = renumbered[given.b],
                                    .c = renumbered[given.c]};
        const Triangle triangle = m_mesh.GetTriangle(face);
        // The cross product's length is twice the area. With whole-unit corners it is either 0 or
        // at least 1, so the limit drops just the collapsed triangles, such as those with two
        // merged corners.
        if (Length(Cross(triangle.GetEdge(0), triangle.GetEdge(2))) > kSmallestDoubleArea) {
            m_mesh.m_faces.PushBack(face);
        }
    }
}

/// An edge is exposed when it has no neighbour, or one that bends away behind the face.
void CollisionMesh::Builder::ClassifyEdges()
{
    // The pointers hold because the loop below changes faces in place and neither adds nor moves
    // them.
    MultiMap<Edge, const CollisionFace*> facesByEdge;
    for (const CollisionFace& face : m_mesh.m_faces) {
        for (int edge = 0; edge < 3; ++edge) {
            facesByEdge.emplace(GetEdge(face, edge), &face);
        }
    }

    for (CollisionFace& face : m_mesh.m_faces) {
        const Triangle triangle = m_mesh.GetTriangle(face);
        const Vec4 normal = triangle.ComputeNormal();
        for (int edge = 0; edge < 3; ++edge) {
            // Lies in the face's plane and points away from it: for a face with normal (0,0,1), an
            // edge along +x gives (0,-1,0).
            const Vec4 outwards = Normalize(Cross(triangle.GetEdge(edge), normal));
            const auto bendsAway = [&](const auto& entry) {
                // With that edge, a neighbour that drops away has normal (0,-1,0) and gives 1, so
                // the edge is exposed. One that rises like a wall has (0,1,0) and gives -1, and a
                // flat one gives 0.
                return entry.second != &face &&
                       Dot(m_mesh.GetTriangle(*entry.second).ComputeNormal(), outwards) >
                           kFlatTolerance;
            };
            const auto [first, last] = facesByEdge.equal_range(GetEdge(face, edge));
            // The face itself is in the range, so a single entry means no neighbour. Where several
            // faces share the edge, one that bends away is enough.
            if (std::next(first) == last || std::any_of(first, last, bendsAway)) {
                face.AddEdgeClass(edge, CollisionFace::kExposed);
            }
        }
    }
}

void CollisionMesh::Builder::BuildTree(const Box3& otherBounds)
{
    constexpr Vec4 kEmptyExtent = g_vecOne * 0.1f;
    constexpr Vec4 kRootMargin = g_vecOne * 0.01f;

    const std::span<CollisionFace> faces = m_mesh.m_faces;
    // Without faces a small box around the origin still yields a root, an empty leaf, so a built
    // mesh has a tree in every case.
    const Box3 bounds = faces.empty() ? Box3{-kEmptyExtent, kEmptyExtent} : GetBounds(faces);
    m_mesh.m_root = AddNode(faces, bounds, 1);
    // Widened after the tree is made, so that the other bounds do not shift the cuts. The margin
    // pushes whole numbers over a unit: 5 to 8 is stored as 4 to 9.
    m_mesh.m_nodes[m_mesh.m_root].SetBox({Min(bounds.min, otherBounds.min) - kRootMargin,
                                          Max(bounds.max, otherBounds.max) + kRootMargin});
}

Box3 CollisionMesh::Builder::GetBounds(std::span<const CollisionFace> faces) const
{
    Box3 bounds = Box3::Empty();
    for (const CollisionFace& face : faces) {
        for (const Vec4& corner : m_mesh.GetTriangle(face).corners) {
            bounds.AddPoint(corner);
        }
    }
    return bounds;
}

/// Moves the faces below the middle of the box to the front, and returns their number: 0 when no
/// axis separates the faces.
size_t CollisionMesh::Builder::Split(std::span<CollisionFace> faces, const Box3& bounds) const
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        // Starts with the longest axis and goes on in cyclic order: after y come z and x.
        const int axis = (GetLongestAxis(bounds) + attempt) % 3;
        const float cut = bounds.GetCentre()[axis];
        const auto upper = std::ranges::stable_partition(faces, [&](const CollisionFace& face) {
            // Corner a alone decides, so a face may reach across the cut; AddNode therefore
            // measures each half's bounds afresh.
            return m_mesh.m_vertices[face.a][axis] < cut;
        });
        // An axis that puts all faces on one side is no split, and the stable partition has then
        // left their order as it was.
        if (!upper.empty() && upper.size() < faces.size()) {
            return faces.size() - upper.size();
        }
    }
    return 0;
}

/// Children come before their parent. Returns the new node's index.
uint32_t CollisionMesh::Builder::AddNode(std::span<CollisionFace> faces, const Box3& bounds,
                                         int depth)
{
    // Kept as a local copy, since the recursive calls below append to m_nodes and may move its
    // elements.
    CollisionTreeNode node;
    node.SetBox(bounds);
    // A leaf can hold more than kLeafSize faces, at the depth limit or when Split finds no cut.
    const size_t lowerCount =
        faces.size() > kLeafSize && depth < kMaxDepth ? Split(faces, bounds) : 0;
    if (lowerCount == 0) {
        // The span is a window into m_faces, so the pointer difference is the index of its first
        // face.
        node.first = static_cast<uint32_t>(faces.data() - m_mesh.m_faces.GetData());
        node.faceCount = static_cast<uint16_t>(faces.size());
    } else {
        const auto lower = faces.first(lowerCount);
        const auto upper = faces.subspan(lowerCount);
        node.flags = 0;
        node.first = AddNode(lower, GetBounds(lower), depth + 1);
        node.second = AddNode(upper, GetBounds(upper), depth + 1);
    }
    // Twelve faces split into 5 and 7 give leaf 0, leaf 1 and then their parent as node 2.
    m_mesh.m_nodes.PushBack(node);
    return m_mesh.m_nodes.GetCount() - 1;
}

}  // namespace qelScene
