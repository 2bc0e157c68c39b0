/*
 * Collects triangles and spheres into a shape, has a `CollisionModel` built from them, and writes
 * a built model out in cooked form. Quads, floors and walls all come down to `AddTriangle`, so
 * each inherits its rule on the order of corners. `WriteCollisionModels` follows the chain of
 * parts, and `WritePart` lays down the vertices, faces, spheres, tree and settings of each in a
 * fixed order.
 */
#include "tests/support/collision/CollisionWriter.h"

namespace support {
namespace {

void WriteVertices(ChunkWriter& out, const CollisionVertexStore& vertices)
{
    const uint32_t count = vertices.GetCount();
    out.U32(count > 0);
    if (count == 0) {
        return;
    }
    out.U8(vertices.IsQuantised());
    // A size in bytes for quantised points but a number of vertices otherwise, so the flag before
    // it decides how it is read.
    out.U32(vertices.IsQuantised() ? count * sizeof(QuantisedPoint) : count);
    for (uint32_t i = 0; i < count; ++i) {
        const Vec4 v = vertices[i];
        vertices.IsQuantised() ? out.S16(int16_t(v.x)).S16(int16_t(v.y)).S16(int16_t(v.z))
                               : out.Vector3(v);
    }
}

void WriteSphere(ChunkWriter& out, const CollisionSphere& sphere)
{
    out.Vector3(sphere.centre).Float(sphere.radius).U32(sphere.kinds).U32(sphere.id);
}

void WriteTree(ChunkWriter& out, const CollisionMesh& mesh)
{
    out.U32(mesh.GetNodes().size());
    for (const CollisionTreeNode& node : mesh.GetNodes()) {
        out.Raw(&node.min, sizeof node.min).Raw(&node.max, sizeof node.max);
        out.U32(node.IsLeaf() ? 0 : node.first)
            .U32(node.second)
            .U16(node.flags)
            .U16(node.faceCount);
        // In a node with faces, `first` is the index of a face. It is written as a byte offset, so
        // 3 becomes three times the size of a face, and -1 stands for no faces.
        out.S32(node.faceCount > 0 ? int32_t(node.first * sizeof(CollisionFace)) : -1);
    }
    out.U16(mesh.GetRoot() ? mesh.GetRoot() - mesh.GetNodes().data() : 0);
}

void WritePart(ChunkWriter& out, const CollisionModel& part)
{
    const std::span<const CollisionFace> faces = part.GetMesh().GetFaces();
    WriteVertices(out, part.GetMesh().GetVertices());
    out.U32(faces.size()).U32(faces.size_bytes());
    for (const CollisionFace& face : faces) {
        out.Raw(&face, sizeof face);
    }

    out.U8(part.GetBoundingSphere().has_value());
    // The record is written even without a sphere, then with no kinds, so that what follows keeps
    // its place.
    WriteSphere(out, part.GetBoundingSphere().value_or(CollisionSphere{.kinds = 0}));
    out.U32(part.GetSpheres().size());
    for (const CollisionSphere& sphere : part.GetSpheres()) {
        WriteSphere(out, sphere);
    }

    WriteTree(out, part.GetMesh());
    out.U16(part.GetBinding().bone).S32(part.GetBinding().animated).U8(part.IsPrimary());
    out.U32(part.GetMeshKinds()).U32(part.GetKinds());
    out.U32(part.GetDefaultFlags()).U32(part.GetDefaultMask());
}

}  // namespace

CollisionShape& CollisionShape::AddTriangle(const Vec4& a, const Vec4& b, const Vec4& c,
                                            uint16_t surface)
{
    const auto first = static_cast<uint16_t>(m_vertices.size());
    m_vertices.insert(m_vertices.end(), {a, b, c});
    m_primitives.push_back(CollisionFace{
        .a = first, .surface = surface, .b = uint16_t(first + 1), .c = uint16_t(first + 2)});
    return *this;
}

CollisionShape& CollisionShape::AddQuad(const Vec4& a, const Vec4& b, const Vec4& c, const Vec4& d,
                                        uint16_t surface)
{
    // Both halves keep the winding of the quad and meet along the diagonal from a to c. Six
    // vertices are stored, since triangles share none.
    return AddTriangle(a, b, c, surface).AddTriangle(a, c, d, surface);
}

CollisionShape& CollisionShape::AddFloor(const Vec4& min, const Vec4& max, uint16_t surface)
{
    // A `min` of (0, 0, 5) and a `max` of (10, 20, 9) give (0, 0), (10, 0), (10, 20) and (0, 20),
    // all at height 5: `max.z` plays no part.
    return AddQuad(min, {max.x, min.y, min.z}, {max.x, max.y, min.z}, {min.x, max.y, min.z},
                   surface);
}

CollisionShape& CollisionShape::AddWall(const Vec4& from, const Vec4& to, float height)
{
    return AddQuad(from, to, to + kAxisZ * height, from + kAxisZ * height);
}

CollisionShape& CollisionShape::AddSphere(const CollisionSphere& sphere)
{
    m_primitives.push_back(sphere);
    return *this;
}

std::unique_ptr<CollisionModel> CollisionShape::Build(const CollisionModelContext& context) const
{
    return CollisionModel::Build(m_vertices, m_primitives, {}, context);
}

void WriteCollisionModels(ChunkWriter& out, const CollisionModel& first)
{
    // The length of the chain is known only after the walk, so its place is held here and filled
    // in last.
    const uint32_t countPosition = out.ReserveU32();
    uint32_t count = 0;
    for (const CollisionModel* part = &first; part; part = part->GetNext(), ++count) {
        WritePart(out, *part);
    }
    out.PatchU32(countPosition, count);
}

}  // namespace support
