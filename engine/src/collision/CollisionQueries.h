#pragma once

#include "collision/CollisionOwner.h"

// Questions to the collision world, which move nothing and allocate nothing. Each passes through
// the bodies of the `ignored` owner, which may be null, and looks at those that have one of the
// `CollisionFlag` bits in `mask`, and there at the geometry that the `ProbeMode` bits name.

namespace qelScene {

// The nearest hit. On a hit the stop point is the sphere's centre at that moment, and `hit`, unless
// null, is filled in. On a miss only the hit's owner is cleared. Of equals, the last tested counts.

/// On a hit, `end` becomes the stop point.
bool CollisionRayCast(const Vec4& start, Vec4& end, const CollisionOwner* ignored,
                      CollisionHit* hit, uint32_t mask, uint32_t mode);
bool CollisionSweepSphere(const Vec4& start, Vec4& end, const CollisionOwner* ignored,
                          CollisionHit* hit, uint32_t mask, uint32_t mode, float radius);

bool CollisionRayCastHit(const Vec4& start, const Vec4& displacement, Vec4& stop,
                         const CollisionOwner* ignored, CollisionHit* hit, uint32_t mask,
                         uint32_t mode);
bool CollisionSweepSphereFrom(const Vec4& start, const Vec4& displacement, Vec4& stop,
                              const CollisionOwner* ignored, CollisionHit* hit, uint32_t mask,
                              uint32_t mode, float radius);

/// One sweep of a batch, and its answer.
struct SweepProbe {
    Vec4 start;
    Vec4 displacement;
    float radius = 0.0f;
    const CollisionOwner* ignored = nullptr;
    uint32_t mask = 0;
    uint32_t mode = ProbeMode::kSolid;

    /// Written only on a hit.
    Vec4 stop;
    float time = 1.0f;
    CollisionHit hit;
    bool hasHit = false;
};

/// Nearest hits for sweeps that lie close together, with one pass of the broad phase.
void CollisionSweepBatch(std::span<SweepProbe> probes);

/// Appends the nearest hit on each body that the sweep touches. Returns whether there were any.
bool CollisionSweepAll(const Vec4& start, const Vec4& end, const CollisionOwner* ignored,
                       Array<CollisionHit>& hits, uint32_t mask, uint32_t mode, float radius);

/// Whether a sphere overlaps a body that has solid geometry.
bool CollisionPlannerQuery(const Vec4& centre, const CollisionOwner* ignored, uint32_t mask,
                           float radius);

/// The face across an edge, in the first body of the face's owner. `adjacent` may be `face`.
bool CollisionFindAdjacentFace(const CFace& face, CFace& adjacent, int edge);

}  // namespace qelScene
