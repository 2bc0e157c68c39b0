/*
 * Works out, for a point and a direction in a triangle's plane, which edges the point is on and
 * how far it can go before it crosses one. Edge i runs from corner i to the next, and an
 * `EdgeMask` carries sets of edges between the functions. Nothing is kept between calls.
 */
#include "collision/FaceWalk.h"

namespace qelScene {

std::optional<Barycentric> Barycentric::Of(const Vec4& point, const CFace& face)
{
    // As seen along the axis that the face is most square to.
    const int axis = GetLongestAxis({g_vecZero, Abs(face.normal)});
    const Vec4 toB = face.corners[1] - face.corners[0];
    const Vec4 toC = face.corners[2] - face.corners[0];
    const Vec4 toPoint = point - face.corners[0];

    const float area = Cross(toB, toC)[axis];
    const float scaledV = Cross(toB, toPoint)[axis];
    if (std::abs(area) < 1.0f && std::abs(scaledV) >= std::abs(area) * kFloatMax) {
        return std::nullopt;
    }
    return Barycentric{SafeDivide(Cross(toPoint, toC)[axis], area), scaledV / area};
}

bool Barycentric::IsInside(float tolerance) const
{
    return v >= -tolerance && v <= 1.0f + tolerance && u >= -tolerance && u + v <= 1.0f + tolerance;
}

EdgeMask Barycentric::GetEdges() const
{
    constexpr float kOnEdge = 0.0001f;
    // A corner lies on two edges and sets two bits: at corner 1, u = 1 and v = 0, so edges 0 and 1
    // give a mask of 3.
    return (v < kOnEdge ? EdgeBit(0) : 0) | (u + v > 1.0f - kOnEdge ? EdgeBit(1) : 0) |
           (u < kOnEdge ? EdgeBit(2) : 0);
}

Vec4 GetOutwardNormal(const CFace& face, int edge)
{
    return Normalize(Cross(face.GetEdge(edge), face.normal));
}

EdgeMask GetEdgesFacing(const CFace& face, const Vec4& direction)
{
    EdgeMask edges = 0;
    for (int edge = 0; edge < 3; ++edge) {
        edges |= Dot(GetOutwardNormal(face, edge), direction) >= 0.0f ? EdgeBit(edge) : 0;
    }
    return edges;
}

bool LeavesThrough(const CFace& face, EdgeMask edges, const Vec4& direction)
{
    for (int edge = 0; edge < 3; ++edge) {
        if ((edges & EdgeBit(edge)) &&
            Dot(Cross(face.GetEdge(edge), direction), face.normal) < 0.0f) {
            return true;
        }
    }
    return false;
}

float GetEdgeCrossing(const CFace& face, int edge, const Vec4& start, const Vec4& move)
{
    const Vec4 outwards = GetOutwardNormal(face, edge);
    const float speed = Dot(move, outwards);
    // A fraction of `move`: an edge 6 units ahead of a 10-unit move straight at it gives 0.6, and
    // one behind the start gives a negative value.
    return speed == 0.0f ? kFloatMax : SafeDivide(Dot(face.corners[edge] - start, outwards), speed);
}

}  // namespace qelScene
