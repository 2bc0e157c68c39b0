#pragma once

#include "collision/CollisionModel.h"
#include "tests/support/files/ChunkWriter.h"

namespace support {

/// Collects triangles and spheres for a collision model of one part.
class CollisionShape {
public:
    /// Corners go counter-clockwise as seen from the solid side's outside.
    CollisionShape& AddTriangle(const Vec4& a, const Vec4& b, const Vec4& c,
                                uint16_t surface = CollisionFace::kNoSurface);
    CollisionShape& AddQuad(const Vec4& a, const Vec4& b, const Vec4& c, const Vec4& d,
                            uint16_t surface = CollisionFace::kNoSurface);
    /// A level rectangle at the height of `min`, facing up.
    CollisionShape& AddFloor(const Vec4& min, const Vec4& max,
                             uint16_t surface = CollisionFace::kNoSurface);
    /// An upright rectangle that faces right as one goes from `from` to `to`.
    CollisionShape& AddWall(const Vec4& from, const Vec4& to, float height);
    CollisionShape& AddSphere(const CollisionSphere& sphere);

    std::unique_ptr<CollisionModel> Build(const CollisionModelContext& context = {}) const;

private:
    std::vector<Vec4> m_vertices;
    std::vector<CollisionPrimitive> m_primitives;
};

/// Cooks a model's chain of parts, as `ReadCollisionModels` reads it.
void WriteCollisionModels(ChunkWriter& out, const CollisionModel& first);

}  // namespace support
