/*
 * Finds when and where two moving bodies first touch within an interval. `PairTest` calls
 * `PairTestOnce`, which runs up to two passes: one body's spheres are swept through the other's
 * local space, where `SweepModel` tests them against faces and spheres, and then the roles change.
 * One impact record goes through both passes; its time goes in as the limit of the search and
 * comes out as the time of the hit. Passes count time as a fraction of the interval, and
 * `PairTestOnce` scales it back.
 */
#include "collision/BodyTests.h"

#include "collision/ExtentsLists.h"

namespace qelScene {
namespace {

/// A tenth of a degree: below it, a turning point is taken to move along its tangent.
constexpr float kSmallTurn = 0.00174533f;

constexpr int kMaxRetests = 5;
constexpr float kRetestFactor = 0.9f;
constexpr float kShortestRetest = 1e-5f;

Vec4 ToLocalDirection(const Mat44& matrix, const Vec4& direction)
{
    // Projecting on the axes inverts the matrix only while they are orthogonal and of unit length.
    return {Dot(direction, matrix[0]), Dot(direction, matrix[1]), Dot(direction, matrix[2]), 0};
}

Vec4 ToLocalPoint(const Mat44& matrix, const Vec4& point)
{
    return AsPoint(ToLocalDirection(matrix, point - matrix.GetTranslation()));
}

/// The mean velocity that a body's turning gives one of its points over the interval.
Vec4 GetTurningVelocity(const Collideable& body, const Vec4& point, float interval)
{
    const BodyMotion& motion = body.GetMotion();
    const Vec4 offset = AsDirection(point - body.GetTransform().GetTranslation());
    // An interval of 0 ends up here too, so there is no division by zero below.
    if (Length(motion.angularVelocity) * interval < kSmallTurn) {
        return Cross(motion.angularVelocity, offset);
    }
    // The chord and not the tangent: a point 1 from the centre that turns 90 degrees in a second
    // gets a speed of 1.41, not 1.57.
    return (MatrixTransformDirection(motion.GetRotation(interval), offset) - offset) / interval;
}

void SwapSides(ImpactRecord& impact)
{
    std::swap(impact.a, impact.b);
    // The normal points from side b towards side a, so it has to turn with them.
    impact.normal = -impact.normal;
}

/// One half of a pair test: the mover's spheres against the target. Times are fractions of the
/// interval here.
class PairPass {
public:
    PairPass(Collideable& mover, Collideable& target, ProbeParams params, float interval)
        : m_mover(mover), m_target(target), m_params(params), m_interval(interval)
    {
    }

    bool Run(ImpactRecord& impact) const
    {
        const CollisionModel& model = m_mover.GetModel();
        // By the second pass the time may be that of the first pass's hit, so a body that could
        // only be reached later is skipped.
        if (model.GetBoundingSphere() && !MayTouch(*model.GetBoundingSphere(), impact.time)) {
            return false;
        }
        bool hit = false;
        for (const CollisionSphere& sphere : model.GetSpheres()) {
            // There is no early exit, as a later sphere may hit sooner.
            hit |= m_mover.IsSphereOn(sphere) && Sweep(sphere, impact);
        }
        return hit;
    }

private:
    bool MayTouch(const CollisionSphere& bound, float limit) const
    {
        ImpactRecord unused = {.time = limit};
        const Vec4 centre = MatrixTransformPoint(m_mover.GetTransform(), bound.centre);
        return SphereOverlapsBody(centre, bound.radius, m_target) || Sweep(bound, unused);
    }

    /// The sphere's way as the target sees it, which may itself move and turn.
    SphereSweep GetRelativeSweep(const Vec4& start, const Vec4& velocity, float radius) const
    {
        const Mat44& frame = m_target.GetTransform();
        const BodyMotion& motion = m_target.GetMotion();
        if (!motion.IsTurning()) {
            // Without turning, the relative velocity is constant: 3 against the target's 1 over an
            // interval of 2 gives a way of 4.
            return ToLocalSweep(frame, start, (velocity - motion.velocity) * m_interval, radius);
        }
        // The start is seen from the target's present frame, and the end from its frame after the
        // interval. The straight line between them only approximates the true curve, which the
        // retests in `PairTest` make up for.
        const Vec4 localStart = ToLocalPoint(frame, start);
        const Vec4 localEnd =
            ToLocalPoint(motion.Advance(frame, m_interval), start + velocity * m_interval);
        return {localStart, localEnd - localStart, radius};
    }

    bool Sweep(const CollisionSphere& sphere, ImpactRecord& impact) const
    {
        if (!TakesPartIn(m_params.mode, sphere.kinds)) {
            return false;
        }
        const Vec4 centre = MatrixTransformPoint(m_mover.GetTransform(), sphere.centre);
        const Vec4 turning = GetTurningVelocity(m_mover, centre, m_interval);
        const SphereSweep sweep =
            GetRelativeSweep(centre, m_mover.GetMotion().velocity + turning, sphere.radius);
        if (!SweepModel({sweep, sphere.kinds, m_params}, m_target, impact)) {
            return false;
        }

        const Mat44& frame = m_target.GetTransform();
        // Needs the normal while it is still in the target's space, so this comes before it is
        // turned to the world. The frame is the one at the start, from which `GetTurningVelocity`
        // measures.
        const Vec4 touch = MatrixTransformPoint(frame, sweep.GetPointAt(impact.time) -
                                                           impact.normal * sphere.radius);
        impact.normal = MatrixTransformDirection(frame, impact.normal);
        impact.a = {.body = &m_mover, .sphere = &sphere, .allowance = Dot(turning, impact.normal)};
        // Each side's turning counts along its own plane's normal, which is -n for the body that is
        // hit: along n a turning body would make room for itself only when it is the one tested.
        impact.b.allowance = -Dot(GetTurningVelocity(m_target, touch, m_interval), impact.normal);
        return true;
    }

    Collideable& m_mover;
    Collideable& m_target;
    ProbeParams m_params;
    float m_interval;
};

}  // namespace

bool SweepModel(const SweepQuery& query, Collideable& body, ImpactRecord& impact,
                Array<ImpactRecord>* all)
{
    const auto& [sweep, moverKinds, params] = query;
    const CollisionModel& model = body.GetModel();
    const CollisionMesh& mesh = model.GetMesh();

    bool hit = false;
    // Tests write to this copy, so a candidate that fails leaves the caller's impact as it was.
    ImpactRecord candidate = impact;
    // Returns whether that is enough.
    const auto record = [&](const ImpactSide& side) {
        hit = true;
        candidate.b = side;
        // `all` must not be null here. `impact` stays unchanged, so each hit is measured against
        // the first limit and none shortens the search for another.
        if (params.want == ProbeWant::All) {
            all->PushBack(std::exchange(candidate, impact));
        } else {
            impact = candidate;
        }
        return params.want == ProbeWant::Any;
    };
    const auto testFace = [&](const CollisionFace& face) {
        return SweepSphereTriangle(sweep, mesh.GetTriangle(face), face, candidate) &&
               record({.body = &body, .face = &face});
    };
    const auto testSphere = [&](const CollisionSphere& sphere) {
        return body.IsSphereOn(sphere) && PassesKindGate(params.mode, moverKinds, sphere.kinds) &&
               SweepSphereSphere(sweep, sphere.centre, sphere.radius, candidate) &&
               record({.body = &body, .sphere = &sphere});
    };

    const bool testsMesh =
        !mesh.GetFaces().empty() && PassesKindGate(params.mode, moverKinds, model.GetMeshKinds());
    const bool done =
        testsMesh && mesh.AnyFaceNear(MakeSweepBox(sweep.GetStart(), sweep.GetPointAt(impact.time),
                                                   sweep.GetRadius()),
                                      testFace);
    if (!done && !(params.mode & ProbeMode::kMeshOnly)) {
        std::ranges::any_of(model.GetSpheres(), testSphere);
    }
    return hit;
}

SphereSweep ToLocalSweep(const Mat44& matrix, const Vec4& start, const Vec4& displacement,
                         float radius)
{
    return {ToLocalPoint(matrix, start), ToLocalDirection(matrix, displacement), radius};
}

bool PairTestOnce(Collideable& a, Collideable& b, ImpactRecord& impact, ProbeParams params,
                  float interval)
{
    // Spheres meet spheres in the first pass only, and best in the frame that turns less.
    const bool swapped =
        !a.GetModel().GetSpheres().empty() && !b.GetModel().GetSpheres().empty() &&
        LengthSquared(b.GetAngularVelocity()) > LengthSquared(a.GetAngularVelocity());
    Collideable& first = swapped ? b : a;
    Collideable& second = swapped ? a : b;

    ImpactRecord found = {.time = 1.0f};
    bool hit = PairPass(first, second, params, interval).Run(found);
    if (!first.GetModel().GetMesh().GetFaces().empty()) {
        // Keeps the second pass from meeting the sphere pairs again. `params` is a copy, so the
        // caller's mode stays.
        params.mode |= ProbeMode::kMeshOnly;
        hit |= PairPass(second, first, params, interval).Run(found);
    }
    if (!hit) {
        return false;
    }

    // Written only on a hit, which `PairTest` relies on to keep its last impact when a retest
    // finds nothing.
    impact = found;
    impact.time *= interval;
    // True after a swap or a hit in the second pass, but not after both.
    if (impact.a.body != &a) {
        SwapSides(impact);
    }
    return true;
}

bool PairTest(Collideable& a, Collideable& b, ImpactRecord& impact, ProbeParams params,
              float interval)
{
    if (!PairTestOnce(a, b, impact, params, interval)) {
        return false;
    }
    if (!a.GetMotion().IsTurning() && !b.GetMotion().IsTurning()) {
        return true;
    }
    for (int retest = 0; retest < kMaxRetests; ++retest) {
        // A hit at 0.1 is tried again over 0.09. If nothing is found, 0.1 stands; a hit at 0.05 is
        // tried next over 0.045.
        const float shorter = impact.time * kRetestFactor;
        if (shorter <= kShortestRetest || !PairTestOnce(a, b, impact, params, shorter)) {
            return true;
        }
    }
    // Even the last and shortest interval had a hit, so the bodies are given no time to move.
    impact.kind = ImpactKind::Jammed;
    impact.time = 0.0f;
    return true;
}

bool SphereOverlapsBody(const Vec4& centre, float radius, const Collideable& body)
{
    // Neither kinds nor `IsSphereOn` are asked here. For `MayTouch` that is enough, as a needless
    // yes only costs the full test.
    const Vec4 local = ToLocalPoint(body.GetTransform(), centre);
    const CollisionMesh& mesh = body.GetModel().GetMesh();
    const auto overlapsFace = [&](const CollisionFace& face) {
        return SphereOverlapsTriangle(local, radius, mesh.GetTriangle(face));
    };
    const auto overlapsSphere = [&](const CollisionSphere& sphere) {
        return Distance(local, sphere.centre) < radius + sphere.radius;
    };
    return mesh.AnyFaceNear(MakeSweepBox(local, local, radius), overlapsFace) ||
           std::ranges::any_of(body.GetModel().GetSpheres(), overlapsSphere);
}

}  // namespace qelScene
