#pragma once

#include "sample/art/Paint.h"
#include "tests/support/render/Mesh.h"

#include <functional>

namespace sample {

/// A smooth sheet whose points `place` gives for u and v from 0 to 1. Seen from its front, u runs
/// to the right and v upwards.
Mesh Sheet(int columns, int rows, const std::function<Vec4(float u, float v)>& place);

struct ProfilePoint {
    float radius;
    float z;
};

/// What a profile sweeps about the z axis, with an edge at each of its points. The outside is to
/// the right of a profile that rises.
Mesh Lathe(const std::vector<ProfilePoint>& profile, int segments = 12);

/// A ball with a radius along each axis.
Mesh Ellipsoid(const Vec4& radii, int segments = 12);
/// The same with dents and bumps, which differ by `seed`.
Mesh Lump(const Vec4& radii, int seed, int segments = 10);
/// A box with enough vertices to be lit well.
Mesh Block(const Vec4& min, const Vec4& max);
/// A square about the origin that faces up.
Mesh Slab(float halfSize, int steps = 1);
/// A disc about the origin that faces up, and shows the middle of its texture.
Mesh Roundel(float radius, int rings = 1);

// Arches spring from z = 0 and stand across the x axis, half of their depth to each side of it.

/// The wall above an arch, from x = -radius to radius and up to `height`.
Mesh Spandrel(float radius, float height, float depth);
/// A band that runs round an arch, or round that part of a whole turn.
Mesh Archivolt(float radius, float width, float depth, float turns = 0.5f);

/// With flat faces.
Mesh Faceted(const Mesh& mesh);
/// With its texture laid on along the nearest axis, one repeat to `tileSize`.
Mesh Papered(const Mesh& mesh, float tileSize);
Mesh Scaled(const Mesh& mesh, const Vec4& scale);
/// About x, then y, then z, in degrees.
Mesh Turned(const Mesh& mesh, const Vec4& degrees);
/// In a colour that changes with the height.
Mesh Graded(const Mesh& mesh, float low, const Colour& below, float high, const Colour& above);

}  // namespace sample
