#pragma once

#include "core/math/Mat44.h"

#include <array>

namespace qelRender {

/// In clip space x, y and z lie between -w and w.
inline constexpr int kClipPlaneCount = 6;

/// Negative outside. The planes are z = -w, z = w, then those of y, then those of x.
constexpr float GetClipDistance(const Vec4& position, int plane)
{
    const float lane = position[2 - plane / 2];
    return position.w + (plane % 2 ? -lane : lane);
}

/// A bit for each plane that the position lies outside.
uint32_t GetClipFlags(const Vec4& position);

enum class Containment { Outside, Crossing, Inside };

/// `Outside` only when one plane has the whole box outside it.
Containment ClassifyBox(const Mat44& toClip, const Vec4& min, const Vec4& max);

/// A convex volume in the world. It starts as all of space.
class ConvexVolume {
public:
    /// Each plane has its normal, of any length, pointing inwards, and its offset in w.
    template <class... Planes>
    void SetPlanes(const Planes&... planes)
    {
        m_planes = {NormalizePlane(planes)...};
    }

    /// The radius is not scaled by the matrix.
    bool IsSphereOutside(const Mat44& matrix, const Vec4& centre, float radius) const;

private:
    static Vec4 NormalizePlane(const Vec4& plane) { return SafeDivide(plane, Length(plane)); }

    std::array<Vec4, kClipPlaneCount> m_planes;
};

/// The plane through a point, as a vector whose `Dot4` with another point is its height above it.
constexpr Vec4 MakePlane(const Vec4& normal, const Vec4& point)
{
    return WithW(normal, -Dot(normal, point));
}

}  // namespace qelRender
