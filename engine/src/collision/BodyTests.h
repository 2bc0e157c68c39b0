#pragma once

#include "collision/Collideable.h"
#include "collision/Sweeps.h"

// The narrow phase. Only spheres move: a mesh is always the fixed side, tested in its own space.

namespace qelScene {

enum class ProbeWant { Any = 0, Nearest = 1, All = 2 };

struct ProbeParams {
    uint32_t mode = ProbeMode::kSolid;
    ProbeWant want = ProbeWant::Nearest;
};

/// A sweep in a body's own space.
struct SweepQuery {
    SphereSweep sweep;
    /// The `GeometryKind` bits of what moves.
    uint32_t moverKinds;
    ProbeParams params;
};

/// Tests a body's mesh and spheres up to `impact.time`. A hit sets the time, normal, kind and side
/// b of `impact`. When all are wanted each one is appended to `all`, and `impact` is left alone.
bool SweepModel(const SweepQuery& query, Collideable& body, ImpactRecord& impact,
                Array<ImpactRecord>* all = nullptr);

/// Takes a sweep from the world into the space of a rigid matrix.
SphereSweep ToLocalSweep(const Mat44& matrix, const Vec4& start, const Vec4& displacement,
                         float radius);

/// When two bodies first touch, as they move and turn for `interval`; the time is in that unit too.
bool PairTestOnce(Collideable& a, Collideable& b, ImpactRecord& impact, ProbeParams params,
                  float interval);
/// The same, but as a turning sphere's way is taken for straight, it looks again for an earlier
/// impact, and reports bodies that keep having one as jammed.
bool PairTest(Collideable& a, Collideable& b, ImpactRecord& impact, ProbeParams params,
              float interval);

/// Whatever the kinds of the body's geometry.
bool SphereOverlapsBody(const Vec4& centre, float radius, const Collideable& body);

}  // namespace qelScene
