/*
 * Builds meshes by bending flat grids and joining the pieces. Sheet is the core: it moves a grid's
 * points to where a function puts them and works out normals from neighbouring points; lathed
 * bodies, lumps, discs and arches are made of it. The functions at the end take a mesh and return
 * a changed copy, so their order matters: Papered reads the normals and positions, and Graded the
 * heights, as they are at that moment.
 */
#include "sample/art/Shapes.h"

namespace sample {
namespace {

constexpr int kArchSteps = 12;

Vec4 GetHeading(float turns)
{
    return {std::cos(kTwoPi * turns), std::sin(kTwoPi * turns)};
}

/// The point of an arch that lies `turns` from its left foot.
Vec4 GetArchPoint(float radius, float turns, float y)
{
    // 0 turns is the left foot at x = -radius, 0.25 the crown at z = radius, 0.5 the right foot.
    const Vec4 heading = GetHeading(turns);
    return {-radius * heading.x, y, radius * heading.y};
}

Mesh WithItsBack(const Mesh& front)
{
    // Half a turn about z brings the copy to the other side, facing outwards. A half arch is
    // symmetrical about x = 0, so the two match.
    return front.With(Turned(front, {0, 0, 180}));
}

/// The inside of an arch.
Mesh Soffit(float radius, float depth, float turns)
{
    return Sheet(FloatToInt(2 * turns * kArchSteps), 1, [&](float u, float v) {
        return GetArchPoint(radius, u * turns, (0.5f - v) * depth);
    });
}

}  // namespace

Mesh Sheet(int columns, int rows, const std::function<Vec4(float u, float v)>& place)
{
    // Normals are taken a little inside the edges, where a sheet may come to a point.
    constexpr float kStep = 0.004f;
    return Mesh::Grid({}, kAxisX, kAxisY, columns, rows).Changed([&](MeshVertex& vertex) {
        // Leaves room for a step to either side within 0 and 1. At a pole, where a whole edge is
        // one point, the difference along u would be zero and give no normal.
        const float u = ClampFloat(vertex.u, kStep, 1 - kStep);
        const float v = ClampFloat(vertex.v, kStep, 1 - kStep);
        vertex.position = place(vertex.u, vertex.v);
        vertex.normal = Normalize(Cross(Normalize(place(u + kStep, v) - place(u - kStep, v)),
                                        Normalize(place(u, v + kStep) - place(u, v - kStep))));
    });
}

Mesh Lathe(const std::vector<ProfilePoint>& profile, int segments)
{
    Mesh mesh;
    for (size_t i = 1; i < profile.size(); ++i) {
        const ProfilePoint from = profile[i - 1], to = profile[i];
        // A sheet for each pair of points keeps their normals apart, which makes the edge between
        // them sharp. Fewer than two points give an empty mesh.
        mesh = mesh.With(Sheet(segments, 1, [&](float u, float v) {
            // Fraction takes u = 1 back to 0, so that the last column meets the first exactly.
            return WithZ(GetHeading(Fraction(u)) * Lerp(from.radius, to.radius, v),
                         Lerp(from.z, to.z, v));
        }));
    }
    return mesh;
}

Mesh Ellipsoid(const Vec4& radii, int segments)
{
    return Scaled(Mesh::Sphere(1, segments), radii);
}

Mesh Lump(const Vec4& radii, int seed, int segments)
{
    constexpr float kRoughness = 0.14f;
    return Sheet(segments, segments * 2 / 3, [&](float u, float v) {
        const Vec4 way = WithZ(GetHeading(Fraction(u)) * std::sin(kPi * v), -std::cos(kPi * v));
        // Depends on the direction alone, so the surface closes at the seam and the poles. It
        // stays within 1.5, so a radius changes by 21% at most.
        const float bump = std::sin(5 * way.x + seed) * std::sin(4 * way.y + 2 * seed) +
                           std::sin(6 * way.z + 3 * way.x + 3 * seed) / 2;
        return MultiplyLanes(way, radii) * (1 + kRoughness * bump);
    });
}

Mesh Block(const Vec4& min, const Vec4& max)
{
    constexpr float kVertexSpacing = 72;
    const auto side = [](const Vec4& corner, const Vec4& across, const Vec4& up) {
        // A side 200 long gets 1 + 2 = 3 pieces, none of them longer than the spacing.
        return Mesh::Grid(corner, across, up, 1 + FloatToInt(Length(across) / kVertexSpacing),
                          1 + FloatToInt(Length(up) / kVertexSpacing));
    };
    const Vec4 size = max - min;
    const Vec4 x = kAxisX * size.x, y = kAxisY * size.y, z = kAxisZ * size.z;
    return side(min, x, z)
        .With(side(min + x, y, z))
        .With(side(min + x + y, -x, z))
        .With(side(min + y, -y, z))
        .With(side(min + z, x, y))
        .With(side(min + y, x, -y));
}

Mesh Slab(float halfSize, int steps)
{
    return Mesh::Grid({-halfSize, -halfSize}, kAxisX * 2 * halfSize, kAxisY * 2 * halfSize, steps,
                      steps);
}

Mesh Roundel(float radius, int rings)
{
    constexpr int kSegments = 2 * kArchSteps;
    // v runs from the rim to the middle; the other way round the disc would face down.
    return Sheet(kSegments, rings,
                 [&](float u, float v) { return GetHeading(Fraction(u)) * radius * (1 - v); })
        .Changed([&](MeshVertex& vertex) {
            vertex.u = 0.5f + vertex.position.x / (2 * radius);
            vertex.v = 0.5f + vertex.position.y / (2 * radius);
        });
}

Mesh Spandrel(float radius, float height, float depth)
{
    const Mesh face = Sheet(kArchSteps, 1, [&](float u, float v) {
        const Vec4 point = GetArchPoint(radius, u / 2, -depth / 2);
        return WithZ(point, Lerp(point.z, height, v));
    });
    // The wall is flat, so its normals are set outright, also where the arch may touch `height`
    // and the sheet shrinks to a point.
    return WithItsBack(face.Changed([](MeshVertex& vertex) { vertex.normal = -kAxisY; }));
}

Mesh Archivolt(float radius, float width, float depth, float turns)
{
    const Mesh face = Sheet(FloatToInt(2 * turns * kArchSteps), 1, [&](float u, float v) {
        return GetArchPoint(radius + v * width, u * turns, -depth / 2);
    });
    return WithItsBack(face)
        .With(Soffit(radius, depth, turns))
        .With(Soffit(radius + width, depth, turns).InsideOut());
}

Mesh Faceted(const Mesh& mesh)
{
    Mesh faceted;
    for (const Mesh::Triangle& triangle : mesh.triangles) {
        const auto corner = [&](int i) { return mesh.vertices[triangle[i]].position; };
        const Vec4 normal = Cross(corner(1) - corner(0), corner(2) - corner(0));
        // Triangles at a pole can have two corners in one place, and so no normal.
        if (VectorIsNearZero(normal)) {
            continue;
        }
        const auto first = static_cast<uint32_t>(faceted.vertices.size());
        faceted.triangles.push_back({first, first + 1, first + 2});
        for (const uint32_t index : triangle) {
            faceted.vertices.emplace_back(mesh.vertices[index]).normal = Normalize(normal);
        }
    }
    return faceted;
}

Mesh Papered(const Mesh& mesh, float tileSize)
{
    return mesh.Changed([&](MeshVertex& vertex) {
        const Vec4 facing = Abs(vertex.normal), at = vertex.position / tileSize;
        // A wall facing -y takes u from x and v from z: with tiles of 64, the point (32, 0, 128)
        // gets (0.5, 2). Floors and ceilings use x and y.
        const bool level = facing.z > std::max(facing.x, facing.y);
        vertex.u = level || facing.y > facing.x ? at.x : at.y;
        vertex.v = level ? at.y : at.z;
    });
}

Mesh Scaled(const Mesh& mesh, const Vec4& scale)
{
    return mesh.Transformed(ComposeMatrix(scale, {}, kOrigin));
}

Mesh Turned(const Mesh& mesh, const Vec4& degrees)
{
    return mesh.Transformed(EulerToMatrix(degrees * DegreesToRadians(1)));
}

Mesh Graded(const Mesh& mesh, float low, const Colour& below, float high, const Colour& above)
{
    return mesh.Changed([&](MeshVertex& vertex) {
        vertex.colour = Lerp(below, above, SmoothStep(low, high, vertex.position.z));
    });
}

}  // namespace sample
