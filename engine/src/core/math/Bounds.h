#pragma once

#include "core/math/Vec4.h"

#include <cstddef>
#include <span>

namespace qelSys {

struct BoundingSphere {
    Vec4 centre;
    float radius = 0;
};

/// An axis-aligned box.
struct Box3 {
    Vec4 min;
    Vec4 max;

    /// Holds nothing, until the first point added becomes both corners.
    static constexpr Box3 Empty() { return {g_vecOne * kFloatMax, g_vecOne * -kFloatMax}; }

    constexpr void AddPoint(const Vec4& point)
    {
        Vector3Copy(min, Min(min, point));
        Vector3Copy(max, Max(max, point));
    }

    constexpr Vec4 GetCentre() const { return AsPoint((min + max) * 0.5f); }

    /// The faces count as inside.
    constexpr bool Contains(const Vec4& point) const { return Overlaps({point, point}); }
    constexpr bool Overlaps(const Box3& other) const
    {
        return min.x <= other.max.x && other.min.x <= max.x && min.y <= other.max.y &&
               other.min.y <= max.y && min.z <= other.max.z && other.min.z <= max.z;
    }
};

/// The sphere about the centre of the points' box. Each point is three floats, `stride` bytes after
/// the one before. Without points nothing is written.
void ComputeBoundingSphere(size_t count, const void* points, size_t stride, Vec4& centre,
                           float& radius);

/// The same for whole vectors; without points, a zero sphere.
BoundingSphere ComputeBoundingSphere(std::span<const Vec4> points);

bool SphereContainsSphere(const BoundingSphere& outer, const BoundingSphere& inner);

/// The smallest sphere around both; centres that all but coincide count as a's.
BoundingSphere MergeSpheres(const BoundingSphere& a, const BoundingSphere& b);

/// Touching counts.
bool SegmentIntersectsBox(const Vec4& a, const Vec4& b, const Box3& box);

}  // namespace qelSys
