/*
 * Finds when a moving sphere, or a moving point if its radius is zero, first touches a triangle or
 * another sphere. The sweeps read and lower `impact.time`, a fraction of the sweep, and write the
 * record only on a hit, so one record passed through several shapes ends with the earliest touch.
 * It needs a time to begin with, such as 1 for the whole sweep. A triangle is tried as a face
 * first, then by its edges, then by its corners.
 */
#include "collision/Sweeps.h"

namespace qelScene {
namespace {

constexpr float kShallowOverlap = 0.1f;

/// A sweep at a smaller angle to an edge runs along it.
constexpr float kParallelSine = 1e-6f;

/// Accepts a first touch at `distance` along the sweep, which is negative when the sphere starts
/// `overlap` deep in the shape.
bool AcceptTouch(const SphereSweep& sweep, float distance, float overlap, const Vec4& normal,
                 ImpactRecord& impact)
{
    // A sphere that starts 0.1 or more inside the shape is not stopped by it; a shallower one
    // counts as touching at time 0.
    if (distance < 0.0f && !(overlap < kShallowOverlap)) {
        return false;
    }
    impact.time = distance > 0.0f ? std::min(distance / sweep.GetLength(), impact.time) : 0.0f;
    impact.normal = normal;
    impact.overlap = 0.0f;
    return true;
}

/// Against a point, which the sweep touches when it comes within `reach`.
bool SweepVertex(const SphereSweep& sweep, const Vec4& vertex, float reach, ImpactRecord& impact)
{
    const Vec4 toVertex = vertex - sweep.GetStart();
    const float closest = Dot(toVertex, sweep.GetDirection());
    // Pythagoras across the sweep: with a reach of 5 and a point 10 ahead and 3 to the side, 25 -
    // 9 = 16, so the touch comes at 10 - 4 = 6. A negative value means that the line passes out of
    // reach.
    const float halfChordSquared =
        Square(reach) - LengthSquared(toVertex - sweep.GetDirection() * closest);
    // A point beside or behind the start is no hit, even when it is already within reach.
    if (!(impact.time > 0.0f && closest > 0.0f && halfChordSquared >= 0.0f)) {
        return false;
    }
    const float distance = closest - std::sqrt(halfChordSquared);
    return distance <= sweep.GetLength() * impact.time &&
           AcceptTouch(sweep, distance, reach - Length(toVertex),
                       Normalize(sweep.GetDirection() * distance - toVertex), impact);
}

enum class EdgeResult { Hit, Missed, BeforeStart, BeyondEnd };

/// Against the cylinder around an edge.
EdgeResult SweepEdge(const SphereSweep& sweep, const Vec4& from, const Vec4& to,
                     ImpactRecord& impact)
{
    const Vec4 along = Normalize(to - from);
    const Vec4 across = Cross(sweep.GetDirection(), along);
    const float sine = Length(across);
    if (!(impact.time > 0.0f && sine >= kParallelSine)) {
        return EdgeResult::Missed;
    }
    const Vec4 gapDirection = across / sine;
    const Vec4 offset = sweep.GetStart() - from;
    const float gap = Dot(offset, gapDirection);
    if (std::abs(gap) > sweep.GetRadius()) {
        return EdgeResult::Missed;
    }

    // Along the sweep: where the two lines are closest, and where it enters the cylinder.
    const float closest = Dot(Cross(along, offset), gapDirection) / sine;
    // Across the edge the sphere moves only `sine` per unit of sweep. With radius 5 and gap 3 the
    // half chord is 4, which takes 4 units at a right angle and 8 at a sine of 0.5.
    const float entry = closest - SafeSqrt(Square(sweep.GetRadius()) - Square(gap)) / sine;
    const Vec4 centre = offset + sweep.GetDirection() * entry;
    const float onEdge = Dot(centre, along);
    // A sphere that starts inside the cylinder and closes on the edge touches it beside its start.
    // Where its line entered the cylinder lies behind the start, and can be alongside the edge when
    // the start is beyond an end, or beyond an end when the start is alongside.
    const bool closesFromInside = entry < 0.0f && closest >= 0.0f;
    const float touchOnEdge = closesFromInside ? Dot(offset, along) : onEdge;
    if (touchOnEdge < 0.0f) {
        return EdgeResult::BeforeStart;
    }
    if (touchOnEdge > Distance(from, to)) {
        return EdgeResult::BeyondEnd;
    }

    const float overlap = sweep.GetRadius() - Length(ProjectOnPlane(offset, along));
    const bool hit = closest >= 0.0f && entry <= sweep.GetLength() * impact.time &&
                     AcceptTouch(sweep, entry, overlap, Normalize(centre - along * onEdge), impact);
    return hit ? EdgeResult::Hit : EdgeResult::Missed;
}

bool SweepRim(const SphereSweep& sweep, const Triangle& triangle, const CollisionFace& face,
              bool approaching, ImpactRecord& impact)
{
    const uint16_t testedClasses =
        CollisionFace::kExposed | (approaching ? CollisionFace::kFrontOnly : 0);
    bool hit = false;
    bool testCorner[3] = {};
    for (int edge = 0; edge < 3; ++edge) {
        if (face.GetEdgeClass(edge) & testedClasses) {
            const int next = Triangle::Next(edge);
            const EdgeResult result =
                SweepEdge(sweep, triangle.corners[edge], triangle.corners[next], impact);
            hit |= result == EdgeResult::Hit;
            // Two edges can point to the same corner; the flags let it be swept once at most,
            // after the edges have had their chance to lower the time.
            testCorner[edge] |= result == EdgeResult::BeforeStart;
            testCorner[next] |= result == EdgeResult::BeyondEnd;
        }
    }
    for (int corner = 0; corner < 3; ++corner) {
        // The corner is swept even when `hit` is already true, since it may be touched earlier
        // than the edge was.
        hit |= testCorner[corner] &&
               SweepVertex(sweep, triangle.corners[corner], sweep.GetRadius(), impact);
    }
    return hit;
}

}  // namespace

FaceResult SweepPointTriangle(const SphereSweep& sweep, const Triangle& triangle,
                              const Vec4& normal, ImpactRecord& impact)
{
    const float height = Dot(sweep.GetStart() - triangle.corners[0], normal) - sweep.GetRadius();
    const float descent = -Dot(sweep.GetDisplacement(), normal);
    if (height < -kShallowOverlap) {
        return FaceResult::Missed;
    }
    if (!(height <= descent * impact.time)) {
        return FaceResult::NotReached;
    }
    // A height of 2 and a descent of 8 touch at 0.25. With a positive height the descent is
    // positive too, or the test above would have returned, so this never divides by zero.
    const float time = height > 0.0f ? std::min(height / descent, impact.time) : 0.0f;
    if (!triangle.ContainsProjection(sweep.GetPointAt(time), normal)) {
        return FaceResult::Missed;
    }
    impact.time = time;
    impact.normal = normal;
    impact.overlap = std::max(-height, 0.0f);
    return FaceResult::Hit;
}

bool SweepSphereTriangle(const SphereSweep& sweep, const Triangle& triangle,
                         const CollisionFace& face, ImpactRecord& impact)
{
    const Vec4 normal = triangle.ComputeNormal();
    const bool approaching = Dot(sweep.GetDisplacement(), normal) < 0.0f;
    const bool isSegment = sweep.GetRadius() == 0.0f;
    const FaceResult result =
        approaching ? SweepPointTriangle(sweep, triangle, normal, impact) : FaceResult::Missed;
    if (result == FaceResult::Hit) {
        impact.kind = isSegment ? ImpactKind::SegmentOnFace : ImpactKind::SphereOnFace;
    }
    // The edges lie in the face's plane, so a sphere that doesn't reach the plane in time can't
    // touch them. One that misses the face can still clip the rim.
    const bool testRim = !isSegment && result != FaceResult::NotReached && face.edgeClasses != 0;
    return (testRim && SweepRim(sweep, triangle, face, approaching, impact)) ||
           result == FaceResult::Hit;
}

bool SweepSphereSphere(const SphereSweep& sweep, const Vec4& centre, float radius,
                       ImpactRecord& impact)
{
    // Two spheres touch when their centres are the sum of the radii apart, so the moving one can
    // grow by the other's radius while the other shrinks to a point.
    const bool hit = SweepVertex(sweep, centre, sweep.GetRadius() + radius, impact);
    if (hit) {
        impact.kind = ImpactKind::SphereOnSphere;
    }
    return hit;
}

bool SweepSegmentSphere(const Vec4& start, const Vec4& end, const Vec4& centre, float& time,
                        float radius)
{
    ImpactRecord impact = {.time = 1.0f};
    const bool hit = SweepVertex({start, end - start, 0.0f}, centre, radius, impact);
    time = impact.time;
    return hit;
}

bool SweepSegmentSphereStop(const Vec4& start, const Vec4& end, const Vec4& centre, Vec4& stop,
                            Vec4& normal, float radius)
{
    // Starts with the caller's normal, which therefore comes back unchanged after a miss.
    ImpactRecord impact = {.time = 1.0f, .normal = normal};
    const bool hit = SweepVertex({start, end - start, 0.0f}, centre, radius, impact);
    stop = hit ? Lerp(start, end, impact.time) : end;
    normal = impact.normal;
    return hit;
}

bool SphereOverlapsTriangle(const Vec4& centre, float radius, const Triangle& triangle)
{
    const Vec4 normal = triangle.ComputeNormal();
    if (std::abs(Dot(centre - triangle.corners[0], normal)) > radius) {
        return false;
    }
    for (int edge = 0; edge < 3; ++edge) {
        const Vec4 nearest = ClosestPointOnSegment(triangle.corners[edge],
                                                   triangle.corners[Triangle::Next(edge)], centre);
        if (Distance(nearest, centre) <= radius) {
            return true;
        }
    }
    // Needed for a sphere over the middle: with radius 1, half a unit above a large triangle, it
    // is near no edge. With a zero normal there is no inside to test, and the edges alone decide.
    return normal != g_vecZero && triangle.ContainsProjection(centre, normal);
}

}  // namespace qelScene
