/*
 * Moves a point over walkable triangles by looking ahead first and committing afterwards. `Place`
 * must find a walkable face before `MoveAlong` goes anywhere; that loops over `Step`, which sends
 * up to three probes from `m_stand` and moves it by their result. When a step is blocked,
 * `EdgeStep` tries a ledge, and only if that fails does `Slide` turn the heading along the
 * obstacles met so far. The probes are const and hand back a new stand, so `m_stand` changes only
 * in `Place`, `Step` and `TryLedge`.
 */
#include "collision/PolyWalker.h"

#include "collision/CollisionQueries.h"
#include "core/log/DebugDraw.h"

#include <bit>

namespace qelScene {
namespace {

/// The sine of 55 degrees.
constexpr float kSteepestWalkableNormalZ = 0.81915206f;
/// A direction that is more than this along a face's normal has no way in the face.
constexpr float kMostAlongNormal = 0.99f;

constexpr Vec4 kFaceSearchReach = kAxisZ * 12.0f;
constexpr float kRayLift = 2.0f;
constexpr float kObstacleRadius = 30.0f;
// The sphere's lowest point is 50 - 30 = 20 above the walker, the height of a ledge, so whatever
// is lower passes beneath it and is left to the ray and to `EdgeStep`.
constexpr Vec4 kObstacleLift = kAxisZ * 50.0f;

// The small sphere that feels for ground beyond an edge without a neighbour.
constexpr float kFeelerRadius = 1.8f;
// The sphere starts 4 above the face and ends 4 below it, centred 2 beyond the edge. As its radius
// is only 1.8, it stays 0.2 clear of the face being left.
constexpr float kFeelerReach = 2.0f;
constexpr float kFeelerHeight = 4.0f;

constexpr Vec4 kLedgeHeight = kAxisZ * 20.0f;
constexpr Vec4 kLedgeClearance = kAxisZ * 0.5f;
constexpr float kLedgeCost = 1.0f;

constexpr float kShortestSlideNormal = 0.001f;
constexpr float kSlideLift = 0.01f;

constexpr Vec4 kDebugColour = {0, 0, 1, 1};
constexpr float kDebugMarkerSize = 1.5f;

class CycleScope {
public:
    explicit CycleScope(uint64_t& total) : m_total(total) {}
    // Runs on every way out of the scope, early returns included. `moves` also covers the probes
    // made during a move, so the four totals overlap and don't add up.
    ~CycleScope() { m_total += ReadCycleCounter() - m_start; }

private:
    uint64_t& m_total;
    Ticks m_start = ReadCycleCounter();
};

bool IsWalkable(const CollisionHit& hit)
{
    return hit.featureKind == FeatureKind::Triangle && PolyWalker::IsWalkableSlope(hit.triangle);
}

}  // namespace

PolyWalker::Profile PolyWalker::s_profile;

bool PolyWalker::Place(const CollisionOwner* owner, const Vec4& goal, uint32_t obstacleMask,
                       uint32_t surfaceMask, Mode mode)
{
    m_mode = mode;
    m_owner = owner;
    m_obstacleMask = obstacleMask;
    m_surfaceMask = surfaceMask & ~CollisionFlag::kDynamic;
    m_stand.position = goal;
    m_found = FindFace(m_stand.position, m_stand.face, m_owner, m_surfaceMask) &&
              IsWalkableSlope(m_stand.face);
    return m_found;
}

bool PolyWalker::Walk(const CollisionOwner* owner, const Vec4& goal, uint32_t obstacleMask)
{
    return Place(owner, goal, obstacleMask, CollisionFlag::kStaticSolid, Mode::FollowFaces);
}

void PolyWalker::DebugDraw() const
{
    if (m_found) {
        DebugDrawMarker(m_stand.position, kDebugColour, kDebugMarkerSize);
    }
}

bool PolyWalker::IsWalkableSlope(const CFace& face)
{
    return face.normal.z > kSteepestWalkableNormalZ;
}

bool PolyWalker::FindFace(Vec4& position, CFace& face, const CollisionOwner* owner,
                          uint32_t surfaceMask)
{
    CollisionHit hit;
    // Goes in as the far end of the ray and comes out as the point hit, which becomes the
    // position. For a goal at z = 100 the ray runs from 112 to 88.
    Vec4 end = position - kFaceSearchReach;
    if (!CollisionRayCast(position + kFaceSearchReach, end, owner, &hit, surfaceMask,
                          ProbeMode::kSolid) ||
        hit.featureKind != FeatureKind::Triangle) {
        return false;
    }
    face = hit.triangle;
    position = end;
    return true;
}

EdgeMask PolyWalker::SnapToFace(Vec4& point, const CFace& face)
{
    point -= face.normal * Dot(point - face.corners[0], face.normal);
    // Without area there are no coordinates; the default u = v = 0 lies on edges 0 and 2, so the
    // loop puts the point on corner 0.
    const EdgeMask edges = Barycentric::Of(point, face).value_or(Barycentric()).GetEdges();
    for (int edge = 0; edge < 3; ++edge) {
        const int next = Triangle::Next(edge);
        if (edges == EdgeBit(edge)) {
            point = ClosestPointOnSegment(face.corners[edge], face.corners[next], point);
        } else if (edges == (EdgeBit(edge) | EdgeBit(next))) {
            point = face.corners[next];
        }
    }
    return edges;
}

EdgeMask PolyWalker::MoveInFace(Vec4& position, const Vec4& direction, const CFace& face,
                                float distance)
{
    const EdgeMask startEdges = SnapToFace(position, face);
    const Vec4 move = AsDirection(direction) * distance;
    if (LeavesThrough(face, startEdges, move)) {
        return startEdges;
    }

    EdgeMask crossed = 0;
    float fraction = 1.0f;
    for (int edge = 0; edge < 3; ++edge) {
        const float crossing = GetEdgeCrossing(face, edge, position, move);
        // An edge met exactly at the end of the move counts, hence `<=` while none is found. After
        // that only a nearer one replaces it: with crossings at 0.6 and 0.9 of a 10-unit move, the
        // point stops after 6.
        const bool isFirst = crossed ? crossing < fraction : crossing <= fraction;
        if (!(startEdges & EdgeBit(edge)) && crossing > 0.0f && isFirst) {
            crossed = EdgeBit(edge);
            fraction = crossing;
        }
    }
    position += move * fraction;
    return crossed;
}

/// Walks to the rim of the face, and onto the ground beyond it.
PolyWalker::Probe PolyWalker::InFaceWalk(const Vec4& direction, float distance) const
{
    const CycleScope cycles(s_profile.inFaceWalks);
    Probe probe = {.stand = m_stand};
    // At a corner the move can report two edges although the heading points in through one of
    // them; the second mask drops that one.
    const EdgeMask edges = MoveInFace(probe.stand.position, direction, m_stand.face, distance) &
                           GetEdgesFacing(m_stand.face, direction);
    if (edges == 0) {
        return probe;
    }

    const int edge = std::countr_zero(edges);
    probe.result = Probe::kOnNewFace;
    if (CFace adjacent;
        CollisionFindAdjacentFace(m_stand.face, adjacent, edge) && IsWalkableSlope(adjacent)) {
        probe.stand.face = adjacent;
    } else if (!StepOverEdge(probe.stand, edge, direction)) {
        probe.result = Probe::kBlocked;
        // Points back into the face, as a wall's normal points back at the walker, so `EdgeStep`
        // and `Slide` can treat an edge like a wall.
        probe.normal = -GetOutwardNormal(m_stand.face, edge);
    }
    return probe;
}

/// Finds ground that meets the edge without sharing it, such as another model's.
bool PolyWalker::StepOverEdge(Stand& stand, int edge, const Vec4& direction) const
{
    const Vec4 beyond = stand.position + GetOutwardNormal(stand.face, edge) * kFeelerReach;
    const Vec4 height = stand.face.normal * kFeelerHeight;
    CollisionHit hit;
    Vec4 stop = beyond - height;
    if (!CollisionSweepSphere(beyond + height, stop, m_owner, &hit, m_surfaceMask,
                              ProbeMode::kSolid, kFeelerRadius) ||
        !IsWalkable(hit)) {
        return false;
    }

    // Ground that the walk would leave again at once is no way on.
    Vec4 snapped = stand.position;
    const EdgeMask edges = SnapToFace(snapped, hit.triangle);
    if (std::has_single_bit(edges) && LeavesThrough(hit.triangle, edges, direction)) {
        return false;
    }
    // `stop` is the centre of the sphere; one radius back along the hit normal is the ground it
    // touched.
    stand = {stop - hit.normal * kFeelerRadius, hit.triangle};
    return true;
}

/// Looks just above the ground for a wall or a rise.
PolyWalker::Probe PolyWalker::RayProbe(const Vec4& direction, float distance,
                                       uint32_t probeMode) const
{
    const CycleScope cycles(s_profile.rayProbes);
    // Keeps the ray from running within the face it starts on. A blocked stop is lowered by the
    // same amount again, but a stop on a new face is already on the ground.
    const Vec4 lift = m_stand.face.normal * kRayLift;
    const Vec4 move = direction * distance;
    CollisionHit hit;
    Vec4 stop;
    if (!CollisionRayCastHit(m_stand.position + lift, move, stop, m_owner, &hit, m_surfaceMask,
                             probeMode)) {
        return {Probe::kClear, {m_stand.position + move, m_stand.face}};
    }
    if (IsWalkable(hit)) {
        return {Probe::kOnNewFace, {stop, hit.triangle}};
    }
    return {Probe::kBlocked, {stop - lift, m_stand.face}, hit.normal, hit.owner};
}

/// Looks at body height for an obstacle.
PolyWalker::Probe PolyWalker::SweepProbe(const Vec4& direction, float distance,
                                         uint32_t probeMode) const
{
    const CycleScope cycles(s_profile.sweepProbes);
    const Vec4 move = direction * distance;
    CollisionHit hit;
    Vec4 stop;
    if (!CollisionSweepSphereFrom(m_stand.position + kObstacleLift, move, stop, m_owner, &hit,
                                  m_obstacleMask, probeMode, kObstacleRadius)) {
        return {Probe::kClear, {m_stand.position + move, m_stand.face}};
    }
    return {Probe::kBlocked, {stop - kObstacleLift, m_stand.face}, hit.normal, hit.owner};
}

/// Goes straight on, from face to face, until the distance is used up or something is in the way.
PolyWalker::StepOutcome PolyWalker::Step(const Vec4& direction, float& distance, Corridor& corridor,
                                         uint32_t probeMode)
{
    for (int iteration = 1; distance > 0.0f; ++iteration) {
        const float length = Length(direction);
        if (length == 0.0f ||
            std::abs(Dot(direction, GetFaceNormal())) / length > kMostAlongNormal) {
            return {StepResult::Failed};
        }
        const Vec4 heading = Normalize(ProjectOnPlane(direction, GetFaceNormal()));
        const Vec4 start = m_stand.position;
        const auto covered = [&](const Probe& probe) {
            return Distance(start, probe.stand.position);
        };

        // Each probe looks only as far as the one before it got.
        const bool follows = m_mode == Mode::FollowFaces;
        const Probe walk = follows ? InFaceWalk(heading, distance) : Probe();
        const Probe ray = RayProbe(heading, follows ? covered(walk) : distance, probeMode);
        const Probe sweep = SweepProbe(heading, covered(ray), probeMode);

        const auto take = [&](const Probe& probe) {
            // A clear probe uses up all that is left; a new face met 4 units into a 10-unit walk
            // leaves 6.
            distance =
                probe.result == Probe::kClear ? 0.0f : std::max(distance - covered(probe), 0.0f);
            m_stand = probe.stand;
            corridor.PushBack({m_stand.position});
        };
        // Nearest first: the sweep looked no further than the ray got, and the ray no further than
        // the face walk, so a body is reported before a wall, and a wall before an edge.
        const std::pair<const Probe&, StepResult> stops[] = {
            {sweep, StepResult::AtBody}, {ray, StepResult::AtWall}, {walk, StepResult::AtEdge}};
        for (const auto& [probe, result] : stops) {
            if (probe.result == Probe::kBlocked) {
                take({Probe::kBlocked, {probe.stand.position, m_stand.face}});
                return {result, probe.normal, probe.blocker};
            }
        }
        const Probe& next = ray.result == Probe::kOnNewFace ? ray : follows ? walk : sweep;
        take(next);
        if (next.result == Probe::kClear) {
            return {StepResult::Arrived};
        }
        // Changing to a new face can cover no distance, as when the walk starts on the rim, so the
        // distance alone would not surely end this loop.
        if (iteration == kMaxIterations) {
            return {StepResult::Failed};
        }
    }
    return {StepResult::Arrived};
}

/// Steps down from an edge, or up from an edge or onto a wall, one unit further on.
bool PolyWalker::EdgeStep(const StepOutcome& blocked, float& distance)
{
    // The normal points back at the walker, so subtracting its level part goes one unit on, across
    // the edge or into the wall.
    const Vec4 beyond = m_stand.position - Normalize(Horizontal(blocked.normal));
    const bool atEdge = blocked.result == StepResult::AtEdge;
    // With the walker at z = 100, the ray down runs from 99.5 to 79.5 and the ray up's counterpart
    // from 120 to 100.5. A wall gets only the second, and a stop by `AtBody` gets neither.
    const bool stepped =
        (atEdge && TryLedge(beyond - kLedgeClearance, beyond - kLedgeClearance - kLedgeHeight)) ||
        ((atEdge || blocked.result == StepResult::AtWall) &&
         TryLedge(beyond + kLedgeHeight, beyond + kLedgeClearance));
    if (stepped) {
        distance -= kLedgeCost;
    }
    return stepped;
}

bool PolyWalker::TryLedge(const Vec4& from, Vec4 to)
{
    CollisionHit hit;
    // The face it stands on is refused: landing there would be no step, and the walk would meet
    // the same edge again.
    if (!CollisionRayCast(from, to, m_owner, &hit, m_surfaceMask, ProbeMode::kSolid) ||
        !IsWalkable(hit) || hit.triangle.IsSameFace(m_stand.face)) {
        return false;
    }
    m_stand = {to, hit.triangle};
    return true;
}

bool PolyWalker::Slide(Vec4& direction, const CFace& face, std::span<const Vec4> blockingNormals)
{
    const auto inPlane = [&](const Vec4& normal) { return ProjectOnPlane(normal, face.normal); };
    std::optional<Vec4> mostOpposed;
    for (size_t i = 0; i < blockingNormals.size(); ++i) {
        const Vec4 away = inPlane(blockingNormals[i]);
        // Normals a right angle or more apart in the face's plane leave no way along both walls:
        // (1, 0) and (0, 1) have a dot product of 0 and make a corner. `direction` is still
        // unchanged when this returns false.
        const auto makesCorner = [&](const Vec4& earlier) {
            return Dot(inPlane(earlier), away) <= 0.0f;
        };
        if (Length(away) < kShortestSlideNormal ||
            std::ranges::any_of(blockingNormals.first(i), makesCorner)) {
            return false;
        }
        if (!mostOpposed || Dot(Normalize(away), direction) < Dot(*mostOpposed, direction)) {
            mostOpposed = Normalize(away);
        }
    }
    if (mostOpposed) {
        // Takes out the part that goes into the obstacle and adds a little away from it. Direction
        // (0.8, -0.6) against normal (0, 1) gives a push of 0.01 + 0.6 + 0.01 = 0.62, hence (0.8,
        // 0.02), or about (1, 0.025) once normalized.
        const float push =
            kSlideLift * Length(direction) - Dot(direction, *mostOpposed) + kSlideLift;
        direction = Normalize(direction + *mostOpposed * push);
    }
    return true;
}

Vec4 PolyWalker::MoveAlong(const Vec4& direction, Corridor& corridor, Creature** blocker,
                           bool probeFlag, float distance)
{
    if (blocker) {
        *blocker = nullptr;
    }
    if (!m_found) {
        return m_stand.position;
    }
    const CycleScope cycles(s_profile.moves);
    const uint32_t probeMode = ProbeMode::kSolid | (probeFlag ? ProbeMode::kWalkerProbe : 0u);
    corridor.Clear();
    corridor.PushBack({m_stand.position});

    Vec4 heading = Normalize(direction);
    // Each turn adds at most one normal, so the array can't overflow. Earlier ones are kept after
    // a slide or a ledge, since a new heading is checked against them too.
    std::array<Vec4, kMaxIterations> normals;
    size_t normalCount = 0;
    for (int iteration = 0; iteration < kMaxIterations && distance > 0.0f; ++iteration) {
        const StepOutcome outcome = Step(heading, distance, corridor, probeMode);
        if (outcome.result == StepResult::Failed) {
            corridor.PushBack({m_stand.position});
            break;
        }
        if (outcome.result == StepResult::Arrived) {
            break;
        }
        if (EdgeStep(outcome, distance)) {
            // `Step` has just added the point where it was stopped, so the last point is the one
            // that the ledge is taken from.
            corridor.Back().kind = CorridorPoint::Kind::BeforeLedge;
            corridor.PushBack({m_stand.position});
            continue;
        }

        // An edge has no blocker; leaving it out keeps the creature met in an earlier turn.
        if (blocker && outcome.result != StepResult::AtEdge) {
            *blocker = CollideableToCreature(outcome.blocker);
        }
        normals[normalCount++] = outcome.normal;
        const Vec4 oldHeading = heading;
        if (!Slide(heading, m_stand.face, std::span(normals).first(normalCount))) {
            break;
        }
        // Scales by the cosine of the turn. From (0.8, -0.6) to about (1, 0.025), 10 units become
        // 7.85; a turn past a right angle makes the distance negative, which ends the loop.
        distance *= Dot(oldHeading, heading);
    }
    corridor.Back().kind = CorridorPoint::Kind::End;
    return m_stand.position;
}

Vec4 PolyWalker::Move(const Vec4& direction, Creature** blocker, bool probeFlag, float distance)
{
    Corridor corridor(AllocKind::CollTemp);
    return MoveAlong(direction, corridor, blocker, probeFlag, distance);
}

}  // namespace qelScene
