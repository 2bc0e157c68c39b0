#pragma once

#include "core/math/Mat44.h"
#include "tests/support/core/Support.h"

#include <array>
#include <vector>

namespace support {

struct BoneWeight {
    uint32_t bone = 0;  ///< As the skeleton knows it.
    float weight = 0;
};

struct MeshVertex {
    Vec4 position;
    Vec4 normal = kAxisZ;
    float u = 0, v = 0;  ///< v = 0 is the bottom of the image.
    Vec4 colour{1, 1, 1, 1};

    /// For skinned models. The weights add up to 1, and those in use come first.
    std::array<BoneWeight, 4> bones{{{0, 1}}};

    /// For parts that bend: one of the eight bend vectors, and how much of it moves the vertex.
    uint8_t bendVector = 0;
    float bendWeight = 0;

    /// For animated materials: where the vertex is in each channel's wave, from 0 to 15, and how
    /// strongly it follows them.
    std::array<uint8_t, 3> wavePhases{};
    float waveWeight = 1;
};

/// Triangles that run anticlockwise as seen from the front. The makers of shapes and the changes
/// chain: `Mesh::Box(min, max).Painted(red).Transformed(matrix)`.
struct Mesh {
    using Triangle = std::array<uint32_t, 3>;

    /// A flat sheet of `columns` by `rows` quads, whose front is the side that `across` x `up`
    /// points to. It shows its texture once, upright.
    static Mesh Grid(const Vec4& corner, const Vec4& across, const Vec4& up, int columns = 1,
                     int rows = 1);
    /// Each side shows the texture once.
    static Mesh Box(const Vec4& min, const Vec4& max);
    /// Around the origin, with its poles on the z axis.
    static Mesh Sphere(float radius, int segments = 16);
    /// Closed, from the origin up the z axis. A top radius of 0 makes a cone.
    static Mesh Cylinder(float bottomRadius, float topRadius, float height, int segments = 12);

    Mesh With(const Mesh& other) const;
    /// The matrix must not mirror.
    Mesh Transformed(const Mat44& matrix) const;
    Mesh Moved(const Vec4& offset) const { return Transformed(MatrixTranslation(offset)); }
    /// With its fronts on the other side, as a room's box or a sky's sphere has them.
    Mesh InsideOut() const;
    Mesh Painted(const Vec4& colour) const;
    /// With the texture repeated. No one triangle may span more than 14 repeats.
    Mesh Tiled(float timesU, float timesV) const;
    /// With every vertex on that one bone.
    Mesh BoundTo(uint32_t bone) const;

    /// With `change` applied to each vertex.
    template <class Change>
    Mesh Changed(Change change) const
    {
        Mesh mesh = *this;
        for (MeshVertex& vertex : mesh.vertices) {
            change(vertex);
        }
        return mesh;
    }

    std::vector<MeshVertex> vertices;
    std::vector<Triangle> triangles;
};

}  // namespace support
