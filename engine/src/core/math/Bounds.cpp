/*
 * Builds bounding spheres from points, tests and merges them, and tests segments against
 * axis-aligned boxes. A sphere is found in two passes: the points' box gives the centre, then the
 * farthest point gives the radius. Merging relies on the containment test to settle nested spheres
 * before it spans the two. The segment test runs from cheap rejection to the crossing of single
 * faces.
 */
#include "core/math/Bounds.h"

#include <cstring>

namespace qelSys {
namespace {

bool IsStrictlyInside(const Vec4& p, const Box3& box)
{
    return box.min.x < p.x && p.x < box.max.x && box.min.y < p.y && p.y < box.max.y &&
           box.min.z < p.z && p.z < box.max.z;
}

/// Whether the segment meets the box's face that lies at `face` on `axis`.
bool CrossesFace(const Vec4& start, const Vec4& delta, const Box3& box, int axis, float face)
{
    // The caller must rule out a zero delta on this axis. A t outside [0, 1] means that the plane
    // is met beyond an end of the segment.
    const float t = (face - start[axis]) / delta[axis];
    if (t < 0 || t > 1) {
        return false;
    }
    Vec4 crossing = start + delta * t;
    // Rounding could put the computed point a hair off the face, and Contains would then reject a
    // true hit, so the lane is set exactly.
    crossing[axis] = face;
    return box.Contains(crossing);
}

}  // namespace

void ComputeBoundingSphere(size_t count, const void* points, size_t stride, Vec4& centre,
                           float& radius)
{
    if (count == 0) {
        return;
    }
    const auto pointAt = [&](size_t index) {
        float xyz[3];
        // Copying the bytes puts no demand on the alignment of the points or on the stride.
        std::memcpy(xyz, static_cast<const std::byte*>(points) + index * stride, sizeof xyz);
        return Vec4{xyz[0], xyz[1], xyz[2]};
    };

    Box3 box = Box3::Empty();
    for (size_t i = 0; i < count; ++i) {
        box.AddPoint(pointAt(i));
    }
    centre = box.GetCentre();

    float farthest = 0;
    for (size_t i = 0; i < count; ++i) {
        // Comparing squares leaves a single square root for the end. For (0,0,0), (4,0,0) and
        // (0,2,0) the centre is (2,1,0) and the radius is the root of 5.
        farthest = std::max(farthest, DistanceSquared(centre, pointAt(i)));
    }
    radius = std::sqrt(farthest);
}

BoundingSphere ComputeBoundingSphere(std::span<const Vec4> points)
{
    BoundingSphere sphere;
    ComputeBoundingSphere(points.size(), points.data(), sizeof(Vec4), sphere.centre, sphere.radius);
    return sphere;
}

bool SphereContainsSphere(const BoundingSphere& outer, const BoundingSphere& inner)
{
    const Vec4 gap = Abs(inner.centre - outer.centre);
    // The distance is at least as long as its largest lane, so this rejects far spheres without a
    // square root.
    if (std::max({gap.x, gap.y, gap.z}) > outer.radius) {
        return false;
    }
    return Length(gap) + inner.radius <= outer.radius;
}

BoundingSphere MergeSpheres(const BoundingSphere& a, const BoundingSphere& b)
{
    constexpr float kSameCentre = 0.01f;

    const Vec4 gap = AsDirection(b.centre - a.centre);
    const float distance = Length(gap);
    // This must come before the division by the distance below, which could otherwise be by zero.
    if (distance < kSameCentre) {
        return {a.centre, std::max(a.radius, b.radius)};
    }
    // Nested spheres must be settled first. With radius 5 at x = 0 and radius 1 at x = 1, the span
    // below would run from -5 to 2 and give radius 3.5, too small for the outer one.
    if (SphereContainsSphere(a, b)) {
        return a;
    }
    if (SphereContainsSphere(b, a)) {
        return b;
    }
    const Vec4 direction = gap / distance;
    // The far ends of both spheres on the line through the centres span the result. Radius 1 at x
    // = 0 and radius 2 at x = 4 reach from -1 to 6: centre 2.5, radius 3.5.
    const Vec4 backOfA = a.centre - direction * a.radius;
    const Vec4 frontOfB = b.centre + direction * b.radius;
    const Vec4 centre = (backOfA + frontOfB) * 0.5f;
    return {centre, Distance(backOfA, centre)};
}

bool SegmentIntersectsBox(const Vec4& a, const Vec4& b, const Box3& box)
{
    if (!box.Overlaps({Min(a, b), Max(a, b)})) {
        return false;
    }
    // A segment that lies wholly inside crosses no face, so the ends are tested before the faces.
    if (IsStrictlyInside(a, box) || IsStrictlyInside(b, box)) {
        return true;
    }
    const Vec4 delta = b - a;
    for (int axis = 0; axis < 3; ++axis) {
        // A segment parallel to this pair of faces would divide by zero in CrossesFace.
        if (delta[axis] != 0 && (CrossesFace(a, delta, box, axis, box.min[axis]) ||
                                 CrossesFace(a, delta, box, axis, box.max[axis]))) {
            return true;
        }
    }
    return false;
}

}  // namespace qelSys
