/*
 * Answers ray, sphere sweep and overlap queries, and finds the neighbour of a face. A world query
 * moves a probe clone to a box around its whole path, then offers the clone's pairs and the bodies
 * of the static trees to a `BodyFilter`. Sweeps test the accepted bodies in each body's own space
 * and turn the normal back to the world; a ray is a sweep of radius 0. The single-sweep functions
 * all end in `CollisionSweepSphereFrom`, while the search for a neighbour uses just the mesh.
 */
#include "collision/CollisionQueries.h"

#include "collision/BodyTests.h"
#include "collision/CollisionSystem.h"

namespace qelScene {
namespace {

/// Which bodies a query looks at.
struct BodyFilter {
    // The first body of the ignored owner lends its user word as the flags to pass through.
    // Without an owner or a body the word is 0, which excludes nothing.
    static BodyFilter ForSweep(const CollisionOwner* ignored, uint32_t mask, uint32_t mode)
    {
        const Collideable* own = ignored ? ignored->GetFirstCollideable() : nullptr;
        return {ignored, mask, mode, own ? own->GetUserWord() : 0};
    }

    bool Accepts(const Collideable& body) const
    {
        // Works both ways, but counts only in solid mode. With a mask of 01, a body with flags 01
        // and user word 01 is rejected there, though its flags match the mask.
        const bool passesThrough = (body.GetFlags() & ignoredFlags) || (body.GetUserWord() & mask);
        return body.GetOwner() != ignored && (body.GetFlags() & mask) && body.CanBeHit() &&
               PassesKindGate(mode, GeometryKind::kAttack, body.GetModel().GetKinds()) &&
               !((mode & ProbeMode::kSolid) && passesThrough);
    }

    const CollisionOwner* ignored;
    uint32_t mask;
    uint32_t mode;
    uint32_t ignoredFlags = 0;
};

/// Visits the accepted bodies among a clone's pairs, then those of the box trees that are near
/// `box`, until `visit` returns true.
template <class Visit>
bool AnyCandidate(const PairRecord* pairs, const Box3& box, const BodyFilter& filter, Visit visit)
{
    const auto offer = [&](Collideable& body) { return filter.Accepts(body) && visit(body); };
    for (const PairRecord* pair = pairs; pair; pair = pair->next) {
        if (offer(*pair->other)) {
            return true;
        }
    }
    return CollisionSystem::Get().AnyStaticBodyNear(box, offer);
}

const PairRecord* MoveClone(const CollisionOwner* owner, const Box3& box)
{
    return CollisionSystem::Get().ChooseProbeClone(owner).MoveTo(box);
}

/// A sweep through the world.
class Probe {
public:
    Probe(const Vec4& start, const Vec4& displacement, float radius, const BodyFilter& filter)
        : m_start(start),
          m_displacement(AsDirection(displacement)),
          m_radius(radius),
          m_filter(filter),
          m_box(MakeSweepBox(start, start + displacement, radius))
    {
    }

    const Box3& GetBox() const { return m_box; }
    // Time is a fraction of the displacement, not seconds: from 0 along 10, a time of 0.25 gives
    // 2.5.
    Vec4 GetPointAt(float time) const { return m_start + m_displacement * time; }

    /// `pairs` are those of a clone that covers the box.
    std::optional<ImpactRecord> FindNearest(const PairRecord* pairs, CollisionHit* hit) const
    {
        // One record goes through all the bodies, so each is measured against the best hit so far.
        // A body pointer that is still null afterwards means a miss.
        ImpactRecord nearest = {.time = 1.0f};
        AnyCandidate(pairs, m_box, m_filter, [&](Collideable& body) {
            ProbeBody(body, nearest);
            // A hit must not end the walk, since a later body may be nearer.
            return false;
        });
        if (!nearest.b.body) {
            if (hit) {
                hit->owner = nullptr;
            }
            return std::nullopt;
        }
        if (hit) {
            *hit = CollisionHit::From(nearest.b, nearest.normal);
        }
        return nearest;
    }

    void FindAll(const PairRecord* pairs, Array<CollisionHit>& hits) const
    {
        AnyCandidate(pairs, m_box, m_filter, [&](Collideable& body) {
            // A fresh record for each body, so that a near hit on one does not hide a farther hit
            // on another.
            if (ImpactRecord impact = {.time = 1.0f}; ProbeBody(body, impact)) {
                hits.PushBack(CollisionHit::From(impact.b, impact.normal));
            }
            return false;
        });
    }

private:
    bool ProbeBody(Collideable& body, ImpactRecord& impact) const
    {
        // Moving the sweep into the body's space spares transforming the model's geometry. The
        // time needs no conversion back, being a fraction of the same path.
        const SphereSweep local =
            ToLocalSweep(body.GetTransform(), m_start, m_displacement, m_radius);
        if (!SweepModel({local, GeometryKind::kAttack, {m_filter.mode}}, body, impact)) {
            return false;
        }
        // Done only on a hit. After a miss the record may still hold an earlier body's normal,
        // which is in world space already and must not be turned again.
        impact.normal = MatrixTransformDirection(body.GetTransform(), impact.normal);
        return true;
    }

    Vec4 m_start;
    Vec4 m_displacement;
    float m_radius;
    BodyFilter m_filter;
    Box3 m_box;
};

}  // namespace

bool CollisionRayCast(const Vec4& start, Vec4& end, const CollisionOwner* ignored,
                      CollisionHit* hit, uint32_t mask, uint32_t mode)
{
    return CollisionSweepSphere(start, end, ignored, hit, mask, mode, 0.0f);
}

bool CollisionSweepSphere(const Vec4& start, Vec4& end, const CollisionOwner* ignored,
                          CollisionHit* hit, uint32_t mask, uint32_t mode, float radius)
{
    // `end` is both target and stop point; the displacement is worked out before anything is
    // written to it.
    return CollisionSweepSphereFrom(start, end - start, end, ignored, hit, mask, mode, radius);
}

bool CollisionRayCastHit(const Vec4& start, const Vec4& displacement, Vec4& stop,
                         const CollisionOwner* ignored, CollisionHit* hit, uint32_t mask,
                         uint32_t mode)
{
    return CollisionSweepSphereFrom(start, displacement, stop, ignored, hit, mask, mode, 0.0f);
}

bool CollisionSweepSphereFrom(const Vec4& start, const Vec4& displacement, Vec4& stop,
                              const CollisionOwner* ignored, CollisionHit* hit, uint32_t mask,
                              uint32_t mode, float radius)
{
    const Probe probe(start, displacement, radius, BodyFilter::ForSweep(ignored, mask, mode));
    const std::optional<ImpactRecord> nearest =
        probe.FindNearest(MoveClone(ignored, probe.GetBox()), hit);
    if (nearest) {
        // The probe holds its own copies of the start and displacement, so `stop` may be the same
        // variable as either.
        stop = probe.GetPointAt(nearest->time);
    }
    return nearest.has_value();
}

void CollisionSweepBatch(std::span<SweepProbe> probes)
{
    if (probes.empty()) {
        return;
    }
    Box3 box = Box3::Empty();
    const CollisionOwner* cloneOwner = nullptr;
    for (const SweepProbe& probe : probes) {
        GrowSweepBox(box, probe.start, probe.start + probe.displacement, probe.radius);
        const Collideable* body = probe.ignored ? probe.ignored->GetFirstCollideable() : nullptr;
        // The first ignored owner whose first body has a probe clone provides the clone for the
        // whole batch. If there is none, the choice is made for a null owner.
        if (!cloneOwner && body && body->GetProbeClone()) {
            cloneOwner = probe.ignored;
        }
    }

    // The pairs cover the union of all the sweeps, so they may include bodies far from a given
    // one. Each sweep below still applies its own filter and test.
    const PairRecord* pairs = MoveClone(cloneOwner, box);
    for (SweepProbe& asked : probes) {
        const Probe probe(asked.start, asked.displacement, asked.radius,
                          BodyFilter::ForSweep(asked.ignored, asked.mask, asked.mode));
        const std::optional<ImpactRecord> nearest = probe.FindNearest(pairs, &asked.hit);
        asked.hasHit = nearest.has_value();
        // Set on a miss too, so that a probe used again does not keep the time of an old hit.
        asked.time = nearest ? nearest->time : 1.0f;
        if (nearest) {
            asked.stop = probe.GetPointAt(nearest->time);
        }
    }
}

bool CollisionSweepAll(const Vec4& start, const Vec4& end, const CollisionOwner* ignored,
                       Array<CollisionHit>& hits, uint32_t mask, uint32_t mode, float radius)
{
    // The caller's array may already hold hits, which must not count as found here.
    const uint32_t countBefore = hits.GetCount();
    const Probe probe(start, end - start, radius, BodyFilter::ForSweep(ignored, mask, mode));
    probe.FindAll(MoveClone(ignored, probe.GetBox()), hits);
    return hits.GetCount() > countBefore;
}

bool CollisionPlannerQuery(const Vec4& centre, const CollisionOwner* ignored, uint32_t mask,
                           float radius)
{
    // A sweep of no length gives the box around the sphere. The filter's ignored flags stay 0
    // here, so the ignored owner's user word plays no part, unlike in the sweeps.
    const Box3 box = MakeSweepBox(centre, centre, radius);
    return AnyCandidate(
        MoveClone(ignored, box), box, {ignored, mask, ProbeMode::kSolid},
        [&](const Collideable& body) { return SphereOverlapsBody(centre, radius, body); });
}

bool CollisionFindAdjacentFace(const CFace& face, CFace& adjacent, int edge)
{
    const Collideable* body = face.owner ? face.owner->GetFirstCollideable() : nullptr;
    if (!body) {
        return false;
    }
    const CollisionModel& model = body->GetModel();
    const std::span<const CollisionFace> faces = model.GetMesh().GetFaces();
    // The face may belong to another part than the first body's, and its corner indices would then
    // mean nothing in this mesh. `std::less` orders even pointers into different arrays, which a
    // plain < does not promise.
    if (std::less()(face.face, faces.data()) ||
        !std::less()(face.face, faces.data() + faces.size())) {
        return false;
    }

    const uint16_t from = face.face->GetCorner(edge);
    const uint16_t to = face.face->GetCorner(Triangle::Next(edge));
    const Vec4 corner = model.GetMesh().GetVertices()[from];
    // A neighbour across the edge also touches its first corner, so a box of just that point is
    // enough.
    return model.GetMesh().AnyFaceNear({corner, corner}, [&](const CollisionFace& other) {
        const bool sharesEdge = &other != face.face && other.HasCorner(from) && other.HasCorner(to);
        if (sharesEdge) {
            adjacent = model.GetWorldTriangle(other, body->GetTransform(), face.owner);
        }
        // Kept in a variable because writing `adjacent` may have changed `face`. Returning true
        // ends the search before `face` is read again.
        return sharesEdge;
    });
}

}  // namespace qelScene
