#pragma once

#include "collision/CollisionModel.h"

// The geometry of a point that moves within one face.

namespace qelScene {

/// Bit i stands for a face's edge i.
using EdgeMask = uint32_t;

constexpr EdgeMask EdgeBit(int edge)
{
    return 1u << edge;
}

/// A point as a + u (b - a) + v (c - a).
struct Barycentric {
    /// Of a point in the face's plane; nothing for a face without area.
    static std::optional<Barycentric> Of(const Vec4& point, const CFace& face);

    bool IsInside(float tolerance) const;
    /// The edges that the point lies on or beyond.
    EdgeMask GetEdges() const;

    float u = 0.0f;
    float v = 0.0f;
};

/// In the face's plane, away from the face.
Vec4 GetOutwardNormal(const CFace& face, int edge);

/// The edges that a direction does not point in through.
EdgeMask GetEdgesFacing(const CFace& face, const Vec4& direction);

/// Whether a direction points out through one of the edges.
bool LeavesThrough(const CFace& face, EdgeMask edges, const Vec4& direction);

/// How far along `move` from `start` the edge's line is crossed; the largest float if never.
float GetEdgeCrossing(const CFace& face, int edge, const Vec4& start, const Vec4& move);

}  // namespace qelScene
