/*
 * Holds a collision mesh's vertices, reads its faces and tree from a stream, and supplies the
 * geometry helpers around them. ReadFaces has to run before ReadTree, because leaves are checked
 * against the faces already held. Neither returns a result: bad data is reported to the input
 * through its checks, so a caller has to ask the input whether it failed.
 */
#include "collision/CollisionMesh.h"

#include "files/resource/ResourceInput.h"

#include <cmath>

namespace qelScene {
namespace {

constexpr Vec4 kLowestQuantised = g_vecOne * INT16_MIN;
constexpr Vec4 kHighestQuantised = g_vecOne * INT16_MAX;

// Two corners of 6 bytes, two children of 4, flags and face count of 2 each and a face offset of
// 4: 12 + 8 + 4 + 4 = 28.
constexpr uint32_t kStoredNodeSize = 28;

Vec4 ClampToQuantisedRange(const Vec4& point)
{
    return Max(kLowestQuantised, Min(kHighestQuantised, point));
}

/// Rounds down.
QuantisedPoint Quantise(const Vec4& point)
{
    const Vec4 clamped = ClampToQuantisedRange(point);
    const auto lane = [](float value) { return static_cast<int16_t>(std::floor(value)); };
    return {lane(clamped.x), lane(clamped.y), lane(clamped.z)};
}

/// Exact for values that fit the 16-bit range, without a call into the library.
int32_t Floor(float value)
{
    const auto truncated = static_cast<int32_t>(value);
    // The conversion cuts towards zero, so just negative fractions need correcting: -2.5 gives -2,
    // which is greater than -2.5, so the result is -3.
    return truncated - (static_cast<float>(truncated) > value);
}

int32_t Ceil(float value)
{
    const auto truncated = static_cast<int32_t>(value);
    return truncated + (static_cast<float>(truncated) < value);
}

QuantisedPoint ReadQuantised(ResourceInput& input)
{
    return {input.ReadS16(), input.ReadS16(), input.ReadS16()};
}

/// A byte count, then as many whole records as those bytes hold.
template <class Record>
void ReadRecords(ResourceInput& input, Array<Record>& records)
{
    const uint32_t size = input.ReadCount(1);
    records.Resize(size / sizeof(Record));
    if (!records.IsEmpty()) {
        input.Read(records.GetData(), records.GetCount() * sizeof(Record));
    }
    // Passes over a partial record so that the next read starts behind the block: 20 bytes of
    // 8-byte faces give two faces and skip 4.
    input.Skip(size % sizeof(Record));
}

}  // namespace

// Each edge is judged alone: products of the corners' cross products lose a point on the edge that
// two faces share to both of them. A negative zero counts as outside.
bool Triangle::ContainsProjection(const Vec4& point, const Vec4& normal) const
{
    for (int i = 0; i < 3; ++i) {
        // On the inner side of an edge the cross product leans along the normal. With corners
        // (0,0,0), (4,0,0), (0,4,0) and normal (0,0,1), the point (1,1,5) gives 4, 8 and 4; its
        // height drops out.
        if (std::signbit(Dot(Cross(GetEdge(i), point - corners[i]), normal))) {
            return false;
        }
    }
    return true;
}

void CollisionVertexStore::Assign(std::span<const Vec4> vertices)
{
    const auto fits = [](const Vec4& v) {
        return Box3{kLowestQuantised, kHighestQuantised}.Contains(v);
    };
    // A single vertex out of range moves the whole mesh to floats, since IsQuantised answers for
    // all vertices at once.
    if (!std::ranges::all_of(vertices, fits)) {
        m_floats.InsertRange(m_floats.end(), vertices.data(), vertices.data() + vertices.size());
        return;
    }
    m_quantised.Resize(static_cast<uint32_t>(vertices.size()));
    std::ranges::transform(vertices, m_quantised.begin(), Quantise);
}

void CollisionVertexStore::Read(ResourceInput& input)
{
    const bool quantised = input.ReadU8() != 0;
    if (quantised) {
        ReadRecords(input, m_quantised);
        return;
    }
    m_floats.Resize(input.ReadCount(3 * sizeof(float)), kOrigin);
    for (Vec4& vertex : m_floats) {
        input.ReadVector3(vertex);
    }
}

void CollisionTreeNode::SetBox(const Box3& box)
{
    min = Quantise(box.min);
    // Quantise rounds down, so one is added first to round outwards: 3.2 becomes 4. A whole 3
    // becomes 4 as well.
    max = Quantise(box.max + g_vecOne);
}

void CollisionMesh::ReadFaces(ResourceInput& input)
{
    const bool hasVertices = input.ReadU32() != 0;
    if (hasVertices) {
        m_vertices.Read(input);
    }
    const uint32_t triangleCount = input.ReadU32();
    ReadRecords(input, m_faces);
    if (!hasVertices) {
        // The faces had to be read to get past them, but their corners have no vertices to refer
        // to.
        m_faces.Clear();
        return;
    }
    input.Require(triangleCount <= m_faces.GetCount());
    for (const CollisionFace& face : m_faces) {
        // GetTriangle looks corners up by index and makes no check itself.
        input.Require(std::max({face.a, face.b, face.c}) < m_vertices.GetCount());
    }
}

void CollisionMesh::ReadTree(ResourceInput& input)
{
    m_nodes.Resize(input.ReadCount(kStoredNodeSize));
    for (CollisionTreeNode& node : m_nodes) {
        node.min = ReadQuantised(input);
        node.max = ReadQuantised(input);
        const uint32_t firstChild = input.ReadU32();
        const uint32_t secondChild = input.ReadU32();
        node.flags = input.ReadU16();
        const uint16_t faceCount = input.ReadU16();
        const int32_t faceOffset = input.ReadS32();

        if (!node.IsLeaf()) {
            node.first = input.CheckIndex(firstChild, m_nodes.GetCount());
            node.second = input.CheckIndex(secondChild, m_nodes.GetCount());
        } else if (faceOffset >= 0 && faceCount > 0 && !m_faces.IsEmpty()) {
            // The stream gives a byte offset, the node an index: offset 24 is face 3. A leaf that
            // fails the condition above keeps a count of 0, so a walk finds no faces in it.
            node.first = faceOffset / sizeof(CollisionFace);
            node.faceCount = faceCount;
            input.Require(faceOffset % sizeof(CollisionFace) == 0 &&
                          node.first + faceCount <= m_faces.GetCount());
        }
    }

    const uint16_t root = input.ReadU16();
    if (!m_nodes.IsEmpty()) {
        m_root = input.CheckIndex(root, m_nodes.GetCount());
        // One visit per node is enough for a proper tree; a node that names itself as its child
        // uses them up and fails.
        uint32_t visitsLeft = m_nodes.GetCount();
        input.Require(IsTree(m_root, 1, visitsLeft));
    }
}

/// False for children that loop back or are shared, either of which would make a walk endless.
bool CollisionMesh::IsTree(uint32_t node, uint32_t depth, uint32_t& visitsLeft) const
{
    // The depth limit also guards AnyFaceNear's fixed array: a leaf at depth 128 has 127 inner
    // nodes above it, each with one pending child.
    if (visitsLeft == 0 || depth > kMaxTreeDepth) {
        return false;
    }
    --visitsLeft;
    return m_nodes[node].IsLeaf() || (IsTree(m_nodes[node].first, depth + 1, visitsLeft) &&
                                      IsTree(m_nodes[node].second, depth + 1, visitsLeft));
}

void CollisionMesh::FoldEdgeClasses()
{
    for (CollisionFace& face : m_faces) {
        const CollisionFace original = face;
        // AddEdgeClass can only set bits; without clearing, kExposed (2) and kFrontOnly (1) would
        // combine into 3.
        face.edgeClasses = 0;
        for (int edge = 0; edge < 3; ++edge) {
            if (original.GetEdgeClass(edge) != 0) {
                face.AddEdgeClass(edge, CollisionFace::kFrontOnly);
            }
        }
    }
}

NodeRange::NodeRange(const Box3& box)
{
    const Vec4 low = ClampToQuantisedRange(box.min);
    const Vec4 high = ClampToQuantisedRange(box.max);
    // A side from 2.3 to 5.7 becomes 3 to 5. A thin one from 2.3 to 2.6 becomes 3 to 2, and that
    // reversed range is still right: it is met by nodes that reach from 2 or below to 3 or above.
    m_min = {Ceil(low.x), Ceil(low.y), Ceil(low.z)};
    m_max = {Floor(high.x), Floor(high.y), Floor(high.z)};
}

int GetLongestAxis(const Box3& box)
{
    const Vec4 size = box.max - box.min;
    if (size.x > size.y && size.x > size.z) {
        return 0;
    }
    return size.y > size.z ? 1 : 2;
}

Vec4 ClosestPointOnSegment(const Vec4& a, const Vec4& b, const Vec4& point)
{
    const Vec4 direction = Normalize(b - a);
    // From (0,0,0) to (10,0,0), the point (4,3,0) gives 4 and so (4,0,0), (12,3,0) gives 12 and so
    // b, and (-2,3,0) gives -2 and so a.
    const float along = Dot(point - a, direction);
    if (along > Distance(a, b)) {
        return b;
    }
    return along > 0.0f ? a + direction * along : a;
}

float DistancePointToLine(const Vec4& point, const Vec4& a, const Vec4& b)
{
    return Length(ProjectOnPlane(point - a, Normalize(b - a)));
}

}  // namespace qelScene
