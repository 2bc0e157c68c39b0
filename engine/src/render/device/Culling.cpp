/*
 * Tests points, boxes and spheres against bounding planes. A shape is rejected only when it lies
 * wholly beyond a single plane, so one that is outside near an edge of the volume may still be
 * kept.
 */
#include "render/device/Culling.h"

namespace qelRender {

uint32_t GetClipFlags(const Vec4& p)
{
    return (p.z < -p.w) << 0 | (p.z > p.w) << 1 | (p.y < -p.w) << 2 | (p.y > p.w) << 3 |
           (p.x < -p.w) << 4 | (p.x > p.w) << 5;
}

Containment ClassifyBox(const Mat44& toClip, const Vec4& min, const Vec4& max)
{
    // Corners with flags 1 and 3 leave 1 here, a plane that all are outside of. Flags 1 and 2
    // leave 0, but 3 in `outsideAny`, and the box counts as crossing.
    uint32_t outsideAll = ~0u;
    uint32_t outsideAny = 0;
    for (const float x : {min.x, max.x}) {
        for (const float y : {min.y, max.y}) {
            for (const float z : {min.z, max.z}) {
                const uint32_t flags = GetClipFlags(MatrixTransformVec4(toClip, {x, y, z, 1}));
                outsideAll &= flags;
                outsideAny |= flags;
            }
        }
    }
    return outsideAll   ? Containment::Outside
           : outsideAny ? Containment::Crossing
                        : Containment::Inside;
}

bool ConvexVolume::IsSphereOutside(const Mat44& matrix, const Vec4& centre, float radius) const
{
    // The planes have unit normals, so `Dot4` gives a distance that can be compared with the
    // radius.
    const Vec4 position = MatrixTransformPoint(matrix, AsPoint(centre));
    return std::ranges::any_of(m_planes,
                               [&](const Vec4& plane) { return Dot4(plane, position) < -radius; });
}

}  // namespace qelRender
