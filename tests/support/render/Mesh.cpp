/*
 * Builds shapes from sheets of quads, each bent into place by a function that sets a vertex's
 * position and normal from its u and v. MakeSheet fixes the order of the corners, so the way a
 * sheet's u and v run decides which side is its front. Boxes and cylinders are several sheets
 * joined by With, which keeps their vertices apart and so the edges between them sharp. The
 * changes work on a copy and leave the original mesh as it was.
 */
#include "tests/support/render/Mesh.h"

#include <numbers>

namespace support {
namespace {

constexpr float kHalfTurn = std::numbers::pi_v<float>;

/// A sheet whose vertices `place` positions from their u and v.
template <class Place>
Mesh MakeSheet(uint32_t columns, uint32_t rows, Place place)
{
    Mesh mesh;
    for (uint32_t row = 0; row <= rows; ++row) {
        for (uint32_t column = 0; column <= columns; ++column) {
            MeshVertex vertex{.u = float(column) / float(columns), .v = float(row) / float(rows)};
            place(vertex);
            mesh.vertices.push_back(vertex);
        }
    }
    for (uint32_t row = 0; row < rows; ++row) {
        for (uint32_t column = 0; column < columns; ++column) {
            // A row has one vertex more than it has columns: with 2 columns, the quad at row 1,
            // column 0 has below = 3 and above = 6.
            const uint32_t below = row * (columns + 1) + column, above = below + columns + 1;
            mesh.triangles.push_back({above, below, above + 1});
            mesh.triangles.push_back({below, below + 1, above + 1});
        }
    }
    return mesh;
}

/// The direction on the ground that u stands for, once round from the x axis.
Vec4 GetHeading(const MeshVertex& vertex)
{
    // At u = 1 the angle is exactly 0 again, so the two edges of the seam meet without the error
    // of a rounded full turn.
    const float angle = vertex.u < 1 ? 2 * kHalfTurn * vertex.u : 0;
    return {std::cos(angle), std::sin(angle)};
}

/// The band that a line from (radius, height) to another sweeps about the z axis.
Mesh MakeBand(float fromRadius, float fromZ, float toRadius, float toZ, int segments)
{
    return MakeSheet(segments, 1, [&](MeshVertex& vertex) {
        const Vec4 heading = GetHeading(vertex);
        vertex.position =
            WithZ(heading * Lerp(fromRadius, toRadius, vertex.v), Lerp(fromZ, toZ, vertex.v));
        // This is the line's direction turned by a quarter: a band going up faces outwards, a flat
        // one going outwards faces down, and a flat one going inwards faces up.
        vertex.normal = Normalize(WithZ(heading * (toZ - fromZ), fromRadius - toRadius));
    });
}

}  // namespace

Mesh Mesh::Grid(const Vec4& corner, const Vec4& across, const Vec4& up, int columns, int rows)
{
    return MakeSheet(columns, rows, [&](MeshVertex& vertex) {
        vertex.position = corner + across * vertex.u + up * vertex.v;
        vertex.normal = Normalize(Cross(across, up));
    });
}

Mesh Mesh::Box(const Vec4& min, const Vec4& max)
{
    const Vec4 x = kAxisX * (max.x - min.x), y = kAxisY * (max.y - min.y),
               z = kAxisZ * (max.z - min.z);
    return Grid(min, x, z)
        .With(Grid(min + x, y, z))
        .With(Grid(min + x + y, -x, z))
        .With(Grid(min + y, -y, z))
        .With(Grid(min + z, x, y))
        .With(Grid(min + y, x, -y));
}

Mesh Mesh::Sphere(float radius, int segments)
{
    return MakeSheet(segments, segments / 2, [&](MeshVertex& vertex) {
        const float fromSouth = kHalfTurn * vertex.v;
        vertex.normal = WithZ(GetHeading(vertex) * std::sin(fromSouth), -std::cos(fromSouth));
        vertex.position = vertex.normal * radius;
    });
}

Mesh Mesh::Cylinder(float bottomRadius, float topRadius, float height, int segments)
{
    const Mesh open = MakeBand(0, 0, bottomRadius, 0, segments)
                          .With(MakeBand(bottomRadius, 0, topRadius, height, segments));
    // The lid of a cone would have no area, and a zero vector to normalise.
    return topRadius > 0 ? open.With(MakeBand(topRadius, height, 0, height, segments)) : open;
}

Mesh Mesh::With(const Mesh& other) const
{
    Mesh mesh = *this;
    const auto first = static_cast<uint32_t>(vertices.size());
    mesh.vertices.insert(mesh.vertices.end(), other.vertices.begin(), other.vertices.end());
    // The other mesh's indices move up behind this one's vertices: after 4 vertices, {2, 0, 3}
    // becomes {6, 4, 7}.
    for (const auto [a, b, c] : other.triangles) {
        mesh.triangles.push_back({first + a, first + b, first + c});
    }
    return mesh;
}

Mesh Mesh::Transformed(const Mat44& matrix) const
{
    // The inverse transpose keeps normals perpendicular to a surface that is scaled unevenly, so
    // the matrix must have an inverse.
    const Mat44 forNormals = MatrixTranspose(MatrixInverse(matrix));
    return Changed([&](MeshVertex& vertex) {
        vertex.position = MatrixTransformPoint(matrix, vertex.position);
        vertex.normal = Normalize(MatrixTransformDirection(forNormals, vertex.normal));
    });
}

Mesh Mesh::InsideOut() const
{
    Mesh mesh = Changed([](MeshVertex& vertex) { vertex.normal = -vertex.normal; });
    for (Triangle& triangle : mesh.triangles) {
        // Swapping two corners reverses the winding, which has to change together with the
        // normals.
        std::swap(triangle[0], triangle[1]);
    }
    return mesh;
}

Mesh Mesh::Painted(const Vec4& colour) const
{
    return Changed([&](MeshVertex& vertex) { vertex.colour = colour; });
}

Mesh Mesh::Tiled(float timesU, float timesV) const
{
    return Changed([&](MeshVertex& vertex) {
        vertex.u *= timesU;
        vertex.v *= timesV;
    });
}

Mesh Mesh::BoundTo(uint32_t bone) const
{
    return Changed([&](MeshVertex& vertex) { vertex.bones = {{{bone, 1}}}; });
}

}  // namespace support
